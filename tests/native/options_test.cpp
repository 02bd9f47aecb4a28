/*
 * Checks how a command line becomes a RunOptions value plus a list of arguments that were not
 * recognised. Most tests are tables: each row is passed to the parser as a list of string views
 * and one or two resulting fields are compared. Together they pin the rules shared by the options:
 * a value option takes the next argument whatever it looks like, a bare one at the end restores
 * its default, and a later use overrides an earlier one.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The vector of views is gone once this returns, but the views point at string literals in the
// callers, which live for the whole program.
ParsedOptions parse(std::initializer_list<const char*> list) {
    std::vector<std::string_view> args(list.begin(), list.end());
    return parse_run_options(args);
}

}  // namespace

TEST(ParseRunOptions, NoArgumentsGiveTheDefaults) {
    const ParsedOptions p = parse({});
    const RunOptions& o = p.options;
    EXPECT_TRUE(p.unknown.empty());
    EXPECT_EQ(o.out, "bench.json");
    EXPECT_EQ(o.out_dir, ".");
    EXPECT_EQ(o.scenario, "ai");
    // screenshot and script test false while unset, so "not given" stays distinct from any text,
    // unlike out, out_dir and scenario, which have a default text.
    EXPECT_FALSE(o.screenshot);
    EXPECT_FALSE(o.script);
    EXPECT_EQ(o.seconds, 0.0);
    EXPECT_EQ(o.units, 130u);
    EXPECT_EQ(o.shot_ticks, 450u);
    EXPECT_EQ(o.gpu_load, 0u);
    EXPECT_EQ(o.difficulty, 1);
    EXPECT_FALSE(o.bench || o.vsync || o.windowed || o.sim_only || o.debug_input || o.anim_off || o.gpu_sweep ||
                 o.game || o.app || o.audio_test);
}

// Argument lists and the unit count they leave.
struct UnitsCase { const char* what; std::vector<const char*> args; uint64_t want; };
// Two steps decide the result. Text that is not wholly digits, with at most one leading plus, or
// that exceeds u64, falls back to 130; a number that does parse is then clamped to 1..512. So
// 18446744073709551615 ends as 512, while one more ends as 130.
TEST(ParseRunOptions, UnitCount) {
    const UnitsCase cases[] = {
        {"0 becomes 1", {"--units", "0"}, 1},
        {"9999 is capped at 512", {"--units", "9999"}, 512},
        {"512 stays", {"--units", "512"}, 512},
        {"513 is capped", {"--units", "513"}, 512},
        {"letters give the default", {"--units", "abc"}, 130},
        {"a minus sign does not parse", {"--units", "-5"}, 130},
        {"a leading plus is allowed", {"--units", "+20"}, 20},
        {"a plus alone does not parse", {"--units", "+"}, 130},
        {"empty text does not parse", {"--units", ""}, 130},
        {"a blank inside does not parse", {"--units", "2 0"}, 130},
        {"a trailing blank does not parse", {"--units", "20 "}, 130},
        {"two plus signs do not parse", {"--units", "++20"}, 130},
        {"leading zeros are digits", {"--units", "007"}, 7},
        {"no value gives the default", {"--units"}, 130},
        {"no value after an earlier one resets it", {"--units", "40", "--units"}, 130},
        {"the largest u64 parses, then is capped", {"--units", "18446744073709551615"}, 512},
        {"beyond u64 does not parse", {"--units", "18446744073709551616"}, 130},
        {"zeros beyond u64 digits still parse", {"--units", "00000000000000000000000000004"}, 4},
        {"a later value wins", {"--units", "4", "--units", "60"}, 60},
        {"a value option takes an option name as its value", {"--units", "--sim-only"}, 130},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parse_run_options(std::vector<std::string_view>(c.args.begin(), c.args.end())).options.units,
                  c.want);
    }
}

struct U32Case { const char* what; std::vector<const char*> args; uint32_t shot_ticks, gpu_load; };
// Unlike the unit count, a number too large here is not capped: 4294967296 gives the default, 450
// or 0. Zero is kept as well, and a bare --gpu-load after a 7 puts the 0 back.
TEST(ParseRunOptions, ShotTicksAndGpuLoadStayWithinU32) {
    const U32Case cases[] = {
        {"plain values", {"--shot-ticks", "90", "--gpu-load", "3"}, 90, 3},
        {"not numbers", {"--shot-ticks", "x", "--gpu-load", "1.5"}, 450, 0},
        {"largest u32", {"--gpu-load", "4294967295"}, 450, 4294967295u},
        {"beyond u32", {"--gpu-load", "4294967296", "--shot-ticks", "4294967296"}, 450, 0},
        {"zero shot ticks is kept", {"--shot-ticks", "0"}, 0, 0},
        {"missing value", {"--gpu-load", "7", "--gpu-load"}, 450, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The options are moved out of the temporary result into o, so they stay valid for both
        // checks after this statement ends.
        const RunOptions o =
            parse_run_options(std::vector<std::string_view>(c.args.begin(), c.args.end())).options;
        EXPECT_EQ(o.shot_ticks, c.shot_ticks);
        EXPECT_EQ(o.gpu_load, c.gpu_load);
    }
}

struct SecondsCase { const char* text; double want; };   // want NaN: the value is NaN
// The whole text has to be a decimal number, so "5s" gives 0.0 and not 5, and "0x10" is not read
// as hex. A digit is needed on at least one side of the point: ".5" and "5." parse, "." does not.
// An exponent too large for a double, 1e999, becomes infinity and is not rejected.
TEST(ParseRunOptions, SecondsParseAsDecimalNumbers) {
    const double nan = std::nan("");
    const SecondsCase cases[] = {
        {"5", 5.0},       {"-3", -3.0},     {"+2.5", 2.5},   {"1e1", 10.0},    {"2.5E-1", 0.25},
        {".5", 0.5},      {"5.", 5.0},      {"nan", nan},    {"NaN", nan},     {"inf", HUGE_VAL},
        {"-Infinity", -HUGE_VAL},           {"1e999", HUGE_VAL},               {"abc", 0.0},
        {"", 0.0},        {".", 0.0},       {"e5", 0.0},     {"5e", 0.0},      {" 5", 0.0},
        {"5s", 0.0},      {"0x10", 0.0},    {"1,5", 0.0},    {"--", 0.0},      {"infinit", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const double got = parse({"--seconds", c.text}).options.seconds;
        // NaN never equals itself, so EXPECT_EQ would fail even on the right result.
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(got, c.want);
        }
    }
    EXPECT_EQ(parse({"--seconds", "4", "--seconds"}).options.seconds, 0.0);
}

struct DifficultyCase { std::vector<const char*> args; uint8_t want; };
// The words map to 0 easy, 1 normal, 2 hard and 3 chill. Matching is case-sensitive and takes no
// numbers: "HARD" and "2" both end as 1, the default.
TEST(ParseRunOptions, DifficultyWords) {
    const DifficultyCase cases[] = {
        {{"--difficulty", "easy"}, 0},  {{"--difficulty", "normal"}, 1}, {{"--difficulty", "hard"}, 2},
        {{"--difficulty", "chill"}, 3}, {{"--difficulty", "HARD"}, 1},   {{"--difficulty", "Easy"}, 1},
        {{"--difficulty", "2"}, 1},     {{"--difficulty"}, 1},           {{"--difficulty", "hard", "--difficulty"}, 1},
        {{"--difficulty", "easy", "--difficulty", "chill"}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(parse_run_options(std::vector<std::string_view>(c.args.begin(), c.args.end())).options.difficulty,
                  c.want);
    }
}

TEST(ParseRunOptions, TextOptionsKeepTheirValueWhateverItLooksLike) {
    // The arguments are consumed in pairs from the left, so --bench is used up by --out before it
    // could be seen as a switch.
    const RunOptions o = parse({"--out", "--bench", "--out-dir", "", "--scenario", "orders", "--screenshot",
                                "a b.ppm"})
                             .options;
    EXPECT_EQ(o.out, "--bench");
    EXPECT_FALSE(o.bench) << "--bench was the value of --out, not a switch";
    // An empty value that was given is kept; only a missing one brings back the default ".".
    EXPECT_EQ(o.out_dir, "");
    EXPECT_EQ(o.scenario, "orders");
    EXPECT_EQ(o.screenshot, "a b.ppm");
}

TEST(ParseRunOptions, ABareTextOptionAtTheEndGoesBackToItsDefault) {
    // Only the final --script lacks a value. It undoes a.txt and leaves the options before it as
    // they were.
    const RunOptions o = parse({"--script", "a.txt", "--screenshot", "s.ppm", "--out", "x.json", "--scenario",
                                "game", "--sim-only", "--script"})
                             .options;
    EXPECT_FALSE(o.script) << "a later bare --script leaves no script";
    EXPECT_EQ(o.screenshot, "s.ppm");
    EXPECT_TRUE(o.sim_only);
    EXPECT_FALSE(parse({"--screenshot"}).options.screenshot);
    EXPECT_EQ(parse({"--out", "x", "--out"}).options.out, "bench.json");
    EXPECT_EQ(parse({"--out-dir", "d", "--out-dir"}).options.out_dir, ".");
    EXPECT_EQ(parse({"--scenario", "orders", "--scenario"}).options.scenario, "ai");
}

TEST(ParseRunOptions, SwitchesSetTheirFieldAndRepeatHarmlessly) {
    // --bench comes twice to show that a switch sets its field and does not toggle it.
    const RunOptions o = parse({"--app", "--game", "--bench", "--vsync", "--windowed", "--sim-only", "--anim-off",
                                "--gpu-sweep", "--audio-test", "--debug-input", "--bench"})
                             .options;
    EXPECT_TRUE(o.app && o.game && o.bench && o.vsync && o.windowed && o.sim_only && o.anim_off && o.gpu_sweep &&
                o.audio_test && o.debug_input);
}

TEST(ParseRunOptions, UnknownArgumentsAreListedAndSkipped) {
    const ParsedOptions p = parse({"--sim-onyl", "--units", "4", "-u", "--units=8", "--SIM-ONLY", "", "orders",
                                   "--bench"});
    // Names have to match exactly, case included, and --units=8 is one unknown argument, so units
    // stays 4. The list keeps the order given and includes the empty argument, but not the "4"
    // that --units consumed.
    EXPECT_EQ(p.unknown, (std::vector<std::string>{"--sim-onyl", "-u", "--units=8", "--SIM-ONLY", "", "orders"}));
    EXPECT_EQ(p.options.units, 4u);
    EXPECT_FALSE(p.options.sim_only);
    EXPECT_TRUE(p.options.bench);
}
