// The executable's own report lines, read as a tuner of the game reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_kalvo.h"

namespace {

// A line with every "*_ms=" figure blanked: what two runs must print alike.
std::string without_timings(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        out += line[i++];
        // Looks at the end of what was copied, so the key survives and only its value is dropped:
        // "p50_ms=0.0123 p95_ms=0.0200" becomes "p50_ms=* p95_ms=*".
        if (out.size() >= 4 && out.compare(out.size() - 4, 4, "_ms=") == 0) {
            while (i < line.size() && line[i] != ' ') ++i;
            out += '*';
        }
    }
    return out;
}

bool all_of_set(const std::string& s, const char* set) {
    // The emptiness test matters because field_of gives an empty string for a missing field, and
    // that must not count as a number or a hash.
    return !s.empty() && s.find_first_not_of(set) == std::string::npos;
}
bool is_count(const std::string& s) { return all_of_set(s, "0123456789"); }
bool is_hash(const std::string& s) { return s.size() == 16 && all_of_set(s, "0123456789abcdef"); }
// A {:.4} figure: digits, a point, four digits.
bool is_fixed4(const std::string& s) {
    // For "0.0123" the point is at 1 and the size is 6, which is 1 + 5. A sign, a second point,
    // "nan" or a fifth decimal fails.
    const size_t dot = s.find('.');
    return dot != std::string::npos && dot > 0 && is_count(s.substr(0, dot)) && s.size() == dot + 5 &&
           is_count(s.substr(dot + 1));
}

}  // namespace

TEST(KalvoCli, UnknownArgumentIsReportedAndTheRunGoesOn) {
    // The script file does not exist, which ends the run early with a fatal line; both unknown
    // arguments have to be reported before that.
    const KalvoRun run = run_kalvo({"--bogus", "-x", "--script", "/nonexistent/kalvo/none.txt"});
    const auto err = lines_of(run.err);
    ASSERT_GE(err.size(), 3u) << run.err;
    EXPECT_EQ(err[0], "unknown arg --bogus");
    EXPECT_EQ(err[1], "unknown arg -x");
    EXPECT_EQ(err.back().rfind("FATAL: ", 0), 0u) << "the script mode still ran and stopped: " << run.err;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
}

TEST(KalvoCli, HeadlessBattleLines) {
    // One command line and what its report must say. hash_prefix runs up to "tick=", units is the
    // count as printed, which need not be the count asked for, and err is the whole of standard
    // error.
    struct Case {
        std::vector<std::string> args;
        const char* hash_prefix;
        const char* units;
        const char* label;
        const char* err;
    };
    // Without --units the battle has 130 units, and a request for 0 is reported as 1. The drill
    // row also puts its options in another order and adds an unknown one, which must cost no more
    // than its error line.
    const Case cases[] = {
        {{"--sim-only"}, "HASH units=130 tick=", "130", "ai", ""},
        {{"--sim-only", "--scenario", "orders", "--units", "4"}, "ORDERS HASH units=4 tick=", "4", "orders", ""},
        {{"--scenario", "drill", "--units", "0", "--nope", "--sim-only"}, "HASH units=1 tick=", "1", "drill",
         "unknown arg --nope\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const KalvoRun run = run_kalvo(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto out = lines_of(run.out);
        ASSERT_EQ(out.size(), 5u) << run.out;
        const std::string label(c.label), units(c.units);
        // The expected line borrows the hash from the line under test, so everything around the
        // value is pinned and the value is left free. An empty or malformed hash would slip
        // through here, and is_hash below catches it.
        EXPECT_EQ(out[0], c.hash_prefix + std::string("600 hash=") + field_of(out[0], "hash"));
        EXPECT_EQ(out[1], c.hash_prefix + std::string("3000 hash=") + field_of(out[1], "hash"));
        EXPECT_TRUE(is_hash(field_of(out[0], "hash")) && is_hash(field_of(out[1], "hash")))
            << "3000 ticks always run, so both hashes are kept";
        // Built the same way as the hash lines: names, order and spacing of the fields are fixed,
        // while the three counts are only checked to be digits.
        EXPECT_EQ(out[2], "STATE units=" + units + " scenario=" + label + " blue_alive=" +
                              field_of(out[2], "blue_alive") + " red_alive=" + field_of(out[2], "red_alive") +
                              " flow_fields=" + field_of(out[2], "flow_fields"));
        for (const char* key : {"blue_alive", "red_alive", "flow_fields"}) EXPECT_TRUE(is_count(field_of(out[2], key)));
        EXPECT_EQ(out[3].rfind("TICKSTATS " + label + " units=" + units + " ticks=3000 p50_ms=", 0), 0u) << out[3];
        for (const char* key : {"p50_ms", "p95_ms", "p99_ms", "max_ms"}) {
            EXPECT_TRUE(is_fixed4(field_of(out[3], key))) << key << " in " << out[3];
        }
        EXPECT_EQ(out[4].rfind("FLOWSTATS " + label + " units=" + units + " fields_computed=", 0), 0u) << out[4];
        for (const char* key : {"per_field_mean_ms", "per_field_max_ms", "per_tick_mean_ms", "per_tick_max_ms",
                                "astar_mean_ms", "astar_max_ms"}) {
            EXPECT_TRUE(is_fixed4(field_of(out[4], key))) << key << " in " << out[4];
        }
        EXPECT_EQ(field_of(out[4], "fields_computed"), field_of(out[2], "flow_fields"))
            << "every field the Sim built was built inside a timed tick";
        // Compared whole, so a stray warning in a run without bad arguments fails the test.
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(KalvoCli, HeadlessBattleRepeatsExactly) {
    for (const char* scenario : {"ai", "orders"}) {
        SCOPED_TRACE(scenario);
        const KalvoRun a = run_kalvo({"--sim-only", "--scenario", scenario});
        const KalvoRun b = run_kalvo({"--sim-only", "--scenario", scenario});
        const auto la = lines_of(a.out), lb = lines_of(b.out);
        // Stops here on different lengths, since the loop indexes both lists by the first one's
        // size.
        ASSERT_EQ(la.size(), lb.size());
        for (size_t i = 0; i < la.size(); ++i) EXPECT_EQ(without_timings(la[i]), without_timings(lb[i]));
    }
}

TEST(KalvoCli, ALostReportLineStopsTheRunInsteadOfPassingAsSuccess) {
    // Every write to /dev/full fails for lack of space, which stands in for a full disk under
    // standard output. The path goes in as stdout_path, so run.out stays empty and only the status
    // and standard error can be checked.
    const KalvoRun run = run_kalvo({"--sim-only", "--scenario", "orders", "--units", "4"}, {}, "/dev/full");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("invariant broken"), std::string::npos) << run.err;
}

TEST(KalvoCli, HeadlessFullMatchLines) {
    // The full match ignores the unit count: the statistics lines below say units=0, and the
    // second run, without the option, has to print the same report.
    const KalvoRun a = run_kalvo({"--sim-only", "--scenario", "game", "--units", "9"});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.err, "");
    const auto out = lines_of(a.out);
    ASSERT_EQ(out.size(), 6u) << a.out;
    EXPECT_EQ(out[0].rfind("GAME HASH tick=600 hash=", 0), 0u) << out[0];
    EXPECT_EQ(out[1].rfind("GAME HASH tick=3000 hash=", 0), 0u) << out[1];
    EXPECT_EQ(out[2].rfind("GAMEEND tick=", 0), 0u) << out[2];
    const std::string tick = field_of(out[2], "tick"), winner = field_of(out[2], "winner");
    // Must hold before std::stoul, which throws on text that does not start with a number.
    ASSERT_TRUE(is_count(tick)) << out[2];
    const unsigned long end = std::stoul(tick);
    EXPECT_LE(end, 24000u);
    EXPECT_TRUE(winner == "blue" || winner == "red" || winner == "draw" || winner == "none") << out[2];
    EXPECT_EQ(winner == "none", end == 24000u) << "the match stops at its first tick with a winner, or at 24000";
    EXPECT_TRUE(is_hash(field_of(out[2], "hash")));
    // The tick=3000 line is printed in either case: a match that ends at tick 2500 shows
    // "hash=none" there, so the report keeps its six lines.
    EXPECT_EQ(field_of(out[1], "hash") == "none", end < 3000u) << "a hash is kept only when its tick was reached";
    EXPECT_EQ(out[3].rfind("STATE scenario=game ore=[", 0), 0u) << out[3];
    for (const char* key : {"blue_units", "red_units", "blue_buildings", "red_buildings", "flow_fields"}) {
        EXPECT_TRUE(is_count(field_of(out[3], key))) << key << " in " << out[3];
    }
    // The blank after the tick closes the number, so that ticks=2400 cannot pass for ticks=24000
    // or the other way round.
    EXPECT_EQ(out[4].rfind("TICKSTATS game units=0 ticks=" + tick + " ", 0), 0u) << "every tick run was timed";
    EXPECT_EQ(out[5].rfind("FLOWSTATS game units=0 fields_computed=" + field_of(out[3], "flow_fields") + " ", 0), 0u)
        << out[5];

    // A second run of the same match, without --units, must repeat the first one line by line,
    // apart from the timings.
    const KalvoRun b = run_kalvo({"--sim-only", "--scenario", "game"});
    const auto again = lines_of(b.out);
    ASSERT_EQ(again.size(), out.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(without_timings(again[i]), without_timings(out[i]));
}
