// The script runner from the shell: script files in, report lines, error lines
// and exit statuses out, as a tuner of the game reads them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_kalvo.h"
#include "test_support.h"

namespace {

// A fresh directory for one test's script files, removed at the end.
struct ScriptDir {
    std::string path;
    ScriptDir() {
        // mkdtemp writes the chosen letters over the X characters, so name itself becomes the path
        // of the new directory.
        std::string name = temp_dir() + "kalvo_script_cli_XXXXXX";
        path = mkdtemp(name.data()) ? name : temp_dir();
    }
    ~ScriptDir() {
        // With an error_code a failed removal is ignored, where the other overload would throw out
        // of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string write(const std::string& name, const std::string& text) const {
        const std::string file = path + "/" + name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a run is given its name. Binary mode and the string's own length keep line endings and
        // NUL bytes as the test wrote them.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
};

// A script's run split the way a tuner reads it: the report lines before the
// summary, the summary and the standard error text.
struct Played {
    KalvoRun run;
    std::vector<std::string> report;   // stdout lines before SCRIPT_DONE
    std::string done;                  // the SCRIPT_DONE line, empty when missing
};

// Puts --script and the file in front of the given arguments. A caller that passes its own list
// replaces the default one entirely, so it must repeat --sim-only and --units where it wants them.
Played play_file(const std::string& file, std::vector<std::string> args = {"--sim-only", "--units", "4"},
                 const std::vector<std::string>& env = {}) {
    args.insert(args.begin(), {"--script", file});
    Played p;
    p.run = run_kalvo(args, env);
    for (const std::string& l : lines_of(p.run.out)) {
        // Lines after the summary, such as TICKSTATS, go into neither report nor done; tests that
        // need them read run.out.
        if (starts_with(l, "SCRIPT_DONE ")) p.done = l;
        else if (p.done.empty()) p.report.push_back(l);
    }
    return p;
}

// Ends every line with a line feed, the last one too, so the text compares directly with the
// expected reports in the tables. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

std::string data_script(const char* name) { return std::string(KALVO_TEST_DATA) + "/scripts/" + name; }

}  // namespace

// One script text and its full outcome. An empty error means that standard error must be empty,
// and fails is text because it is compared with the field as printed.
struct FormatCase {
    const char* what;
    std::string text;
    const char* report;   // stdout before the summary
    const char* error;    // standard error after "{path}:", empty for none
    const char* fails;
    int status;
};
TEST(ScriptCli, FileFormatAndTheLineInError) {
    const FormatCase cases[] = {
        {"comments and blank lines only: one frame, tick 0", "# nothing\n\n   \n", "", "", "0", 0},
        {"CRLF lines and a last line without a line feed", "hash\r\nexpect winner none\r\nexpect winner red", 
         "HASH tick=0 hash=*\nEXPECT winner none: got none -> PASS\nEXPECT winner red: got none -> FAIL\n", "", "1", 2},
        {"the error line names the line number, the line and the error",
         "# header\n\nexpect winner red\n  launch   rockets # go\nhash\n",
         "EXPECT winner red: got none -> FAIL\n", "4: launch   rockets: unknown command launch\n", "2", 2},
        {"quit on line 3 of 10", "hash\nexpect winner none\nquit\nexpect winner red\nbogus\nx\nx\nx\nx\nx\n",
         "HASH tick=0 hash=*\nEXPECT winner none: got none -> PASS\n", "", "0", 0},
        {"mode game behind a hash sign keeps the battle", "# mode game\nexpect buildings_min 1\n",
         "EXPECT buildings_min 1: got 0 -> FAIL\n", "", "1", 2},
        {"mode game with two blanks keeps the battle", "mode  game\nexpect buildings_min 1\n",
         "EXPECT buildings_min 1: got 0 -> FAIL\n", "", "1", 2},
        {"mode game anywhere, even after quit, plays the full match", "expect buildings_min 1\nquit\nmode game\n",
         "EXPECT buildings_min 1: got 1 -> PASS\n", "", "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptDir dir;
        const std::string file = dir.write("s.txt", c.text);
        const Played p = play_file(file);
        // The loop below swaps the 16 digits of each hash for one star and resumes 6 characters
        // on, just past "hash=*", so it cannot find the same hash twice.
        std::string report = joined(p.report);
        // Hashes differ between maps; the line's form is what this table checks.
        for (size_t at = report.find("hash="); at != std::string::npos; at = report.find("hash=", at + 6))
            report.replace(at + 5, 16, "*");
        EXPECT_EQ(report, c.report);
        // The table's error text starts with the line number, so joining it to the path and a
        // colon gives the whole of standard error.
        EXPECT_EQ(p.run.err, *c.error ? file + ":" + c.error : "");
        EXPECT_EQ(field_of(p.done, "fails"), c.fails);
        EXPECT_EQ(p.run.status, c.status);
        ASSERT_FALSE(p.done.empty());
        // None of these scripts advances the game, so the summary is at tick 0 in every row.
        // units=4 is the option's value and stays so in the row that plays the full match.
        EXPECT_TRUE(starts_with(p.done, "SCRIPT_DONE " + file + " units=4 tick=0 hash=")) << p.done;
        const auto stats = lines_starting(lines_of(p.run.out), "TICKSTATS script units=4 ticks=0 ");
        EXPECT_EQ(stats.size(), 1u) << p.run.out;
    }
}

// One script and its outcome, with "@" in report matching a value that is not pinned. When error
// is set, it belongs to the last line of the script.
struct OutputCase {
    const char* script;
    const char* report;
    const char* error;   // after "{path}:1: {line}: " of the line in error
    int status;
};
TEST(ScriptCli, ReportLinesOfTheCommands) {
    // Some rows fix how numbers are read. "wait 2.9" runs 2 ticks, so the fraction is dropped, and
    // "oreset 1e30" leaves 1000000000. The bound 4294967296 is 2 to the power 32 and passes
    // against that smaller amount, so it is not compared at its full size. A failed expectation
    // and a line in error both give status 2.
    const OutputCase cases[] = {
        {"wait 2.9\nhash\nhash", "HASH tick=2 hash=@\nHASH tick=2 hash=@\n", "", 0},
        {"waitwin 5", "WAITWIN ticks=5 winner=none\n", "", 0},
        {"waitwin 0", "WAITWIN ticks=0 winner=none\n", "", 0},
        {"shot a.ppm", "SHOT a.ppm: skipped (--sim-only)\n", "", 0},
        {"shot", "", "shot needs a file name", 2},
        {"focus idle 1", "FOCUS unit=Some(1) state=idle pos=Some((@))\n", "", 0},
        {"focus die", "FOCUS unit=None state=die pos=None\n", "", 0},
        {"spawn blue mason 10 10 6\nexpect workers_min 6", "EXPECT workers_min 6: got 6 -> PASS\n", "", 0},
        {"spawn blue mason 10 10 0\nexpect workers_min 1", "EXPECT workers_min 1: got 0 -> FAIL\n", "", 2},
        {"spawnb blue granary 20 20\nexpect granaries_min 1", "EXPECT granaries_min 1: got 1 -> PASS\n", "", 0},
        {"oreset 1e30\nexpect ore_min 1000000000\nexpect ore_min 4294967296",
         "EXPECT ore_min 1000000000: got 1000000000 -> PASS\nEXPECT ore_min 4294967296: got 1000000000 -> PASS\n", "",
         0},
        {"faction thalm oru\nexpect faction_blue 2\nexpect faction_red 1\nexpect buildings_min 1",
         "EXPECT faction_blue 2: got 2 -> PASS\nEXPECT faction_red 1: got 1 -> PASS\n"
         "EXPECT buildings_min 1: got 1 -> PASS\n",
         "", 0},
        {"stats",
         "STATS tick=0 states[idle,move,attack,die]=[4, 0, 0, 0] orders[none,move,attack,auto,amove]=[4, 0, 0, 0, 0] "
         "blue_alive=2 red_alive=2 selected=0 commands_sent=0 last_command=\"\" flow_fields=0 ore=[0,0] workers=[0,0] "
         "fighters=[@] buildings=[0,0] queue=[0,0] winner=none\n",
         "", 0},
        {"show tower 1 2\npose walk 1\nyaw 90\nlod 3\nlod off\nshowyaw 4\nisolate\nisolate off\nisolateb 1", "", "", 0},
        {"walkcamp", "", "missing argument", 2},
        {"expect bogus", "", "missing argument", 2},
        {"expect bogus 1", "", "unknown expectation bogus", 2},
        {"expect winner", "", "expect winner needs blue|red", 2},
        {"expect red_kind_min 1", "", "red_kind_min needs a unit kind", 2},
        {"press z", "", "unknown button Z", 2},
        {"build foundry 10 10", "", "the Foundry cannot be built", 2},
        {"build foundry x 10", "", "invalid float literal", 2},
        {"difficulty hard\ndifficulty hard blue\nai off\nmode x", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptDir dir;
        const std::string file = dir.write("s.txt", c.script);
        const Played p = play_file(file);
        // "@" stands for a value this table does not pin: a hash, a position.
        const std::string want = c.report;
        const std::string got = joined(p.report);
        // Walks the pattern with w and the output with g. An "@" skips output up to the character
        // that follows it in the pattern: in "pos=Some((@))" it runs to the first closing
        // parenthesis, and in "hash=@" to the line feed. The skipped value may be empty but cannot
        // contain that stop character.
        size_t w = 0, g = 0;
        bool same = true;
        while (w < want.size() && same) {
            if (want[w] == '@') {
                // An "@" that ends the pattern has no following character, so it runs to the end
                // of the line.
                const char stop = w + 1 < want.size() ? want[w + 1] : '\n';
                while (g < got.size() && got[g] != stop) ++g;
                ++w;
            } else {
                // The bounds test turns output shorter than the pattern into a mismatch.
                same = g < got.size() && got[g] == want[w];
                ++w, ++g;
            }
        }
        // g must also have reached the end, or extra output after a full match would go unnoticed.
        EXPECT_TRUE(same && g == got.size()) << "got:\n" << got << "want:\n" << want;
        // The expected error is built from the script's last line and its number, so a row with an
        // error has to put the bad line last and write it without a comment or outer blanks. For
        // "build foundry x 10" alone that gives ":1: build foundry x 10: invalid float literal".
        const std::vector<std::string> lines = lines_of(c.script);
        const std::string err = *c.error ? file + ":" + std::to_string(lines.size()) + ": " + lines.back() + ": " +
                                               c.error + "\n"
                                         : "";
        EXPECT_EQ(p.run.err, err);
        EXPECT_EQ(p.run.status, c.status);
        // The summary is printed even when a line in error stopped the script.
        EXPECT_FALSE(p.done.empty());
    }
}

// One hostile or oversized input and how the run must end: status 1 when the file cannot be read
// as text, 2 when a line in it fails, 0 when the input is accepted.
struct BadInputCase {
    const char* what;
    std::string text;          // the script; "<dir>" runs the directory itself, "<missing>" a missing file
    int status;
    const char* error_part;    // text standard error holds
};
TEST(ScriptCli, BadInputGivesAClearLineAndNeverACrash) {
    std::string long_line = "expect ";
    // 1 << 20 is 1,048,576, so this is a single word of that many letters after "expect ". It has
    // no value behind it, which is why its row expects "missing argument".
    long_line.append(1 << 20, 'x');
    std::string comments;
    for (int i = 0; i < 100000; ++i) comments += "# comment line " + std::to_string(i) + "\n";
    // A real command after the comments, so the script does not consist of skipped lines alone.
    comments += "hash\n";
    std::string buildings;
    // 64 towers on a grid with steps of 4: i % 30 picks the column and i / 30 the row. The first
    // stands at (0,40), number 30 at (0,44) and the last, 63, at (12,48). They fill the list, so
    // that the tower the table adds at (60,60) is refused.
    for (int i = 0; i < 64; ++i) buildings += "spawnb blue tower " + std::to_string(4 * (i % 30)) + " " +
                                              std::to_string(4 * (i / 30) + 40) + "\n";
    // The NUL row gives its length, 8, because a string built from the bare literal would end at
    // the NUL. Values far outside the map or the number range must be absorbed with status 0,
    // except in spawnb, which refuses a footprint off the map.
    const BadInputCase cases[] = {
        {"a missing file", "<missing>", 1, "FATAL: cannot read "},
        {"a directory", "<dir>", 1, ": Is a directory"},
        {"not UTF-8", "hash\n\xc3\x28\n", 1, ": not valid UTF-8"},
        {"valid UTF-8 junk", "\xe2\x98\x83 \xf0\x9f\x92\xa3 \xef\xbf\xbf\n", 2, "unknown command \xe2\x98\x83"},
        {"NUL bytes", std::string("wait\0 1\n", 8), 2, "unknown command wait"},
        {"a 1 MB line", long_line + "\n", 2, "missing argument"},
        {"100,000 comment lines", comments, 0, ""},
        {"spawn off the map and past the list", "spawn red fighter 1e30 -1e30 100000\nspawn blue guard -5 -5\n", 0,
         ""},
        {"spawnb off the map", "spawnb red hut -1e30 5\n", 2, "spawnb footprint off the map"},
        {"spawnb past the list", buildings + "spawnb blue tower 60 60\n", 2, "spawnb building list full"},
        {"zoomclose 0 and -5", "zoomclose 0\ncursor 10 10\nzoomclose -5\ndrag 10 10\n", 0, ""},
        {"cursor far off", "cursor 1e39 -1e39\ncursor -1e39 1e39\ndrag 1e39 1e39\n", 0, ""},
        {"oreset 1e30", "oreset 1e30\nwait 3\noreset -1e30\nwait 3\n", 0, ""},
        {"expect ore_min 4294967296", "expect ore_min 4294967296\n", 0, ""},
        {"counts past every range", "train mason 18446744073709551616\nselect all 99999999999999999999\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptDir dir;
        // The two markers are first written out as an ordinary script too; the lines below then
        // point the run at the directory or at a name that does not exist.
        std::string file = dir.write("s.txt", c.text);
        if (c.text == "<dir>") file = dir.path;
        if (c.text == "<missing>") file = dir.path + "/none.txt";
        const Played p = play_file(file, {"--sim-only"});
        EXPECT_EQ(p.run.status, c.status) << p.run.err;
        // An empty error_part demands silence on standard error; it does not mean that the row
        // leaves it unchecked.
        if (*c.error_part) {
            // Cut to 300 characters, because the error can quote the bad line and one of them is
            // over a million characters long.
            EXPECT_NE(p.run.err.find(c.error_part), std::string::npos) << p.run.err.substr(0, 300);
        } else {
            EXPECT_EQ(p.run.err, "");
        }
        // An unreadable file is found before anything runs, so there is one fatal line and no
        // summary. With the other statuses the script was played and is summed up.
        if (c.status == 1) {
            EXPECT_TRUE(p.done.empty()) << "a file that cannot be read gets no summary";
            EXPECT_EQ(lines_of(p.run.err).size(), 1u);
            EXPECT_TRUE(starts_with(p.run.err, "FATAL: cannot read " + file + ": "));
        } else {
            EXPECT_FALSE(p.done.empty());
        }
    }
}

TEST(ScriptCli, BattleScriptHashesAreTheHeadlessBattles) {
    // The unit count has to match that of the headless run below, since the hashes are compared
    // across the two modes.
    const Played p = play_file(data_script("battle_hashes.txt"), {"--sim-only", "--units", "130"});
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    const KalvoRun headless = run_kalvo({"--sim-only", "--units", "130"});
    const auto want = lines_starting(lines_of(headless.out), "HASH units=130 tick=");
    // Both sizes are asserted before the lines are indexed, so a run that printed too little fails
    // here and does not read past the end.
    ASSERT_EQ(want.size(), 2u);
    ASSERT_EQ(p.report.size(), 2u);
    EXPECT_EQ(p.report[0], "HASH tick=600 hash=" + field_of(want[0], "hash"));
    EXPECT_EQ(p.report[1], "HASH tick=3000 hash=" + field_of(want[1], "hash"));
    EXPECT_EQ(field_of(p.done, "fails"), "0");
}

TEST(ScriptCli, WholeMatchScriptIsTheHeadlessFullMatch) {
    const Played p = play_file(data_script("whole_match.txt"), {"--sim-only"});
    ASSERT_EQ(p.run.status, 0) << p.run.err;
    const KalvoRun headless = run_kalvo({"--sim-only", "--scenario", "game"});
    // The blank after 600 closes the tick number. The tick=3000 line is left out, as its hash is
    // "none" in a match that ends sooner.
    const auto at600 = lines_starting(lines_of(headless.out), "GAME HASH tick=600 ");
    const auto end = lines_starting(lines_of(headless.out), "GAMEEND ");
    ASSERT_EQ(at600.size(), 1u);
    ASSERT_EQ(end.size(), 1u);
    ASSERT_EQ(p.report.size(), 3u) << joined(p.report);
    EXPECT_EQ(p.report[0], "HASH tick=600 hash=" + field_of(at600[0], "hash"));
    const std::string tick = field_of(end[0], "tick"), winner = field_of(end[0], "winner");
    // waitwin starts counting after the 600 ticks already played, so a match ending at tick 7000
    // must print ticks=6400. The subtraction is unsigned and needs a match that lasts at least 600
    // ticks.
    const uint64_t ran = std::stoull(tick) - 600;
    EXPECT_EQ(p.report[1], "WAITWIN ticks=" + std::to_string(ran) + " winner=" + winner);
    // The last hash is taken at the tick where the match ended, so both ways of playing have to
    // stop on the same tick and in the same state.
    EXPECT_EQ(p.report[2], "HASH tick=" + tick + " hash=" + field_of(end[0], "hash"));
}

TEST(ScriptCli, DeliberateFailuresExitWithStatus2) {
    const std::string file = data_script("deliberate_failures.txt");
    const Played p = play_file(file, {"--sim-only"});
    EXPECT_EQ(p.run.status, 2);
    // red_alive is 65, half of the 130 units a battle has without --units. The passing line after
    // three failures shows that a failed expectation lets the script go on.
    EXPECT_EQ(joined(p.report),
              "EXPECT winner blue: got none -> FAIL\nEXPECT red_alive_max 0: got 65 -> FAIL\n"
              "EXPECT ore_min 1: got 0 -> FAIL\nEXPECT winner none: got none -> PASS\n");
    EXPECT_EQ(p.run.err, file + ":8: launch rockets: unknown command launch\n");
    // Three failed expectations and the line in error make 4.
    EXPECT_EQ(field_of(p.done, "fails"), "4");
    EXPECT_EQ(field_of(p.done, "tick"), "5");
}

TEST(ScriptCliWindow, ScreenshotHashIsTheBattleScriptsAndAWindowedRunReportsAlike) {
    NEED_DISPLAY();
    ScriptDir dir;
    // SDL's dummy audio driver needs no sound device, so the windowed runs also work on a machine
    // without one.
    const std::vector<std::string> env = window_env({"SDL_AUDIODRIVER=dummy"});
    const std::string shot = dir.path + "/mode.ppm";
    const KalvoRun mode = run_kalvo({"--screenshot", shot, "--windowed"}, env);
    ASSERT_EQ(mode.status, 0) << mode.err;
    const auto shot_line = lines_starting(lines_of(mode.out), "screenshot ");
    ASSERT_EQ(shot_line.size(), 1u) << mode.out;

    const std::string script = data_script("battle_shot.txt");
    // This run writes battle.ppm, which is checked further down; the headless run shares the
    // directory but only reports its shot as skipped.
    KalvoRun windowed = run_kalvo({"--script", script, "--windowed", "--out-dir", dir.path}, env);
    ASSERT_EQ(windowed.status, 0) << windowed.err;
    const KalvoRun headless = run_kalvo({"--script", script, "--sim-only", "--out-dir", dir.path});
    ASSERT_EQ(headless.status, 0) << headless.err;

    const auto hash = lines_starting(lines_of(windowed.out), "HASH tick=450 ");
    ASSERT_EQ(hash.size(), 1u) << windowed.out;
    // The screenshot mode is given no tick count, and its state must equal the script's at tick
    // 450. This fails if either side changes its number of ticks.
    EXPECT_EQ(field_of(hash[0], "hash"), field_of(shot_line[0], "hash"));

    // Compares whole lists, so order and number of lines count as well. SHOT lines are left out
    // because they differ by design, and the timing lines because they vary from run to run.
    for (const char* tag : {"HASH ", "STATS ", "EXPECT ", "SCRIPT_DONE "})
        EXPECT_EQ(lines_starting(lines_of(windowed.out), tag), lines_starting(lines_of(headless.out), tag)) << tag;
    const auto shots = lines_starting(lines_of(windowed.out), "SHOT ");
    ASSERT_EQ(shots.size(), 1u);
    // The windowed line gives the full path under --out-dir, while the headless one below repeats
    // the name as the script has it.
    EXPECT_TRUE(starts_with(shots[0], "SHOT " + dir.path + "/battle.ppm tick=450 draws=")) << shots[0];
    EXPECT_NE(shots[0].find(" cam=("), std::string::npos);
    struct stat st {};
    // Asks the file system for the size, which proves that the file is there without reading the
    // image.
    ASSERT_EQ(stat((dir.path + "/battle.ppm").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 921615);
    EXPECT_EQ(lines_starting(lines_of(headless.out), "SHOT "), std::vector<std::string>{"SHOT battle.ppm: skipped (--sim-only)"});
}

// One script from the test data and what it must report. Other lines may stand between the listed
// ones, and an empty list checks only the status, the fails count and the general rules at the end
// of the loop.
struct ScenarioCase {
    const char* file;
    int status;
    const char* fails;
    std::vector<std::string> lines;   // report lines the run must print, in order
};
TEST(ScriptCli, ScenarioScriptsOfTheRepository) {
    const ScenarioCase cases[] = {
        {"proto_economy.txt",
         0,
         "0",
         {"EXPECT queue_min 2: got 2 -> PASS", "EXPECT age_min 2: got 2 -> PASS",
          "BUILD granary at (26,60): mode=None msg=\"\"", "EXPECT granaries_min 1: got 1 -> PASS",
          "BUILD granary at (21,63): mode=Place(1) msg=\"BLOCKED\"",
          "BUILD granary at (100,100): mode=Place(1) msg=\"TOO FAR FROM YOUR BASE\""}},
        {"proto_orders.txt",
         0,
         "0",
         {"EXPECT commands_min 1: got 1 -> PASS", "EXPECT commands_min 2: got 2 -> PASS"}},
        {"oru_walking_camp.txt",
         0,
         "0",
         {"WALKCAMP mode=None msg=\"\" walk=0", "EXPECT camp_walking 1: got 1 -> PASS",
          "EXPECT camp_walking 0: got 0 -> PASS"}},
        {"battle_camera.txt", 0, "0", {"EXPECT selected_min 65: got 65 -> PASS"}},
        {"battle_hashes.txt", 0, "0", {}},
        {"battle_shot.txt", 0, "0", {"SHOT battle.ppm: skipped (--sim-only)"}},
        {"building_marks_shot.txt",
         0,
         "0",
         {"EXPECT sites_min 2: got 2 -> PASS", "EXPECT queue_min 1: got 1 -> PASS",
          "EXPECT enemy_buildings_max 6: got 6 -> PASS", "SHOT building_marks.ppm: skipped (--sim-only)"}},
        {"deliberate_failures.txt", 2, "4", {"EXPECT winner none: got none -> PASS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Played p = play_file(data_script(c.file), {"--sim-only"});
        EXPECT_EQ(p.run.status, c.status) << p.run.err;
        EXPECT_EQ(field_of(p.done, "fails"), c.fails) << p.done;
        // Carried over from one wanted line to the next, so each search starts where the last one
        // stopped and a line printed before that point does not count. Once a line is missing, at
        // stays at the end and the wanted lines after it fail too.
        size_t at = 0;
        for (const std::string& want : c.lines) {
            while (at < p.report.size() && p.report[at] != want) ++at;
            EXPECT_LT(at, p.report.size()) << "missing or out of order: " << want << "\n" << joined(p.report);
        }
        // Covers the expectations that the table does not list. The script with deliberate
        // failures is exempt through its status of 2.
        for (const std::string& l : p.report) {
            if (starts_with(l, "EXPECT ") && c.status == 0) {
                EXPECT_TRUE(l.ends_with("PASS")) << l;
            }
        }
        const auto stats = lines_starting(lines_of(p.run.out), "STATS ");
        // No script here may have a winner at a point where it prints STATS; a script without such
        // lines passes this loop untouched.
        for (const std::string& s : stats) EXPECT_EQ(field_of(s, "winner"), "none") << s;
    }
}

TEST(ScriptCli, GameSwitchPlaysTheFullMatchAndUnitsStayInTheSummary) {
    ScriptDir dir;
    // The text has no "mode game" line, so the building that the first expectation needs can come
    // only from the --game switch.
    const std::string file = dir.write("s.txt", "expect buildings_min 1\nexpect faction_blue 1\n");
    const Played p = play_file(file, {"--sim-only", "--game", "--units", "9"});
    EXPECT_EQ(p.run.status, 0) << p.run.err;
    EXPECT_EQ(field_of(p.done, "units"), "9") << "the option's value, even in the full match";
    // The match brings its own 5 blue units; the 9 from the option appears in the summary but does
    // not set the army.
    EXPECT_EQ(field_of(p.done, "blue_alive"), "5");
}

// A script of one or more lines and the error its last line must give; an empty error means that
// every line is accepted.
struct ShowcaseCase { const char* line; const char* error; };
TEST(ScriptCliWindow, ShowcaseLinesWithARenderer) {
    NEED_DISPLAY();
    const std::vector<std::string> env = window_env({"SDL_AUDIODRIVER=dummy"});
    // Rows that test a showcase command first load an asset with a good "show" line, so the error
    // has to come from the second line. The first row checks that the reset forms are accepted,
    // including a bare "isolate".
    const ShowcaseCase cases[] = {
        {"show off\npose walk 0.5\npose off\nyaw 45\nyaw off\nlod 300\nlod off\nisolate 3\nisolate\nisolateb 1\n"
         "isolateb off",
         ""},
        {"show hesh_fighter 40 40", "unknown asset 'hesh_fighter'"},
        {"showyaw 90", "no showcase loaded (use `show NAME X Y`)"},
        {"show oru_camp 40 40\nshowhide", "needs a part slot"},
        {"show oru_camp 40 40\nshowlift claws 1", "no part 'claws'"},
        {"show oru_tinker 40 40\nshowhide base", "not a static asset"},
        {"show oru_tinker 40 40\nshowpose walk", "missing argument 1"},
        {"show oru_tinker 40 40\nshowteam blue", "bad number: invalid float literal"},
        {"show oru_tinker 40 40\nshowspin 1", "unknown command showspin"},
        {"show", "show needs an asset name"},
        {"show tower 1 x", "invalid float literal"},
        {"pose", "pose needs a clip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptDir dir;
        const std::string file = dir.write("s.txt", c.line);
        const Played p = play_file(file, {"--windowed", "--units", "4"}, env);
        const std::vector<std::string> lines = lines_of(c.line);
        // A line in error gives 2 here as in the headless runs; opening a window does not change
        // the exit status.
        EXPECT_EQ(p.run.status, *c.error ? 2 : 0) << p.run.err;
        if (*c.error) {
            // Searches for the error and does not compare the whole stream, so other text on
            // standard error in a windowed run does not fail the row. The line number is the count
            // of lines, as the bad line comes last.
            EXPECT_NE(p.run.err.find(file + ":" + std::to_string(lines.size()) + ": " + lines.back() + ": " + c.error),
                      std::string::npos)
                << p.run.err;
        }
        EXPECT_FALSE(p.done.empty());
    }
}
