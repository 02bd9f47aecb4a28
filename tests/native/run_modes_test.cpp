/*
 * Checks the decisions taken around a run and the text lines that report it, as plain calls with
 * values in and values out. Command words go through parse_run_options, and the resulting options
 * decide the run mode, the audio output directory and the benchmark length. The settings path is
 * worked out from a variable and the executable's path, both passed in, so its test does not
 * depend on the real environment. The report lines are compared letter for letter, since spacing
 * and padding belong to their format.
 */
#include "run_modes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "headless.h"
#include "process.h"
#include "window_modes.h"

namespace {

// Keeps only the options and drops the rest of the parse result, so a skipped word such as
// --sim-onyl goes unremarked here. The string views point at the literals of the caller's table,
// which outlive the call.
RunOptions options_of(const std::vector<const char*>& list) {
    return parse_run_options(std::vector<std::string_view>(list.begin(), list.end())).options;
}

}  // namespace

struct DispatchCase { const char* what; std::vector<const char*> args; RunMode want; };
// Fixed precedence: audio test, script, sim-only, screenshot, sweep, then the run loop. Several
// rows put the winning switch last to show that the order among different switches does not
// matter.
TEST(ChooseRunMode, FirstModeThatAppliesWins) {
    const DispatchCase cases[] = {
        {"no arguments: the run loop", {}, RunMode::RunLoop},
        {"bench and game run in the run loop", {"--bench", "--game", "--app"}, RunMode::RunLoop},
        {"audio test wins over everything",
         {"--script", "s", "--sim-only", "--screenshot", "p", "--gpu-sweep", "--audio-test"}, RunMode::AudioTest},
        {"script wins over sim-only", {"--sim-only", "--script", "s"}, RunMode::Script},
        {"script wins over screenshot and sweep", {"--screenshot", "p", "--gpu-sweep", "--script", "s"},
         RunMode::Script},
        {"a bare --script later leaves no script", {"--script", "s", "--sim-only", "--script"},
         RunMode::HeadlessBattle},
        {"sim-only: the default scenario is the battle", {"--sim-only"}, RunMode::HeadlessBattle},
        {"sim-only game", {"--sim-only", "--scenario", "game"}, RunMode::HeadlessGame},
        {"sim-only orders", {"--sim-only", "--scenario", "orders"}, RunMode::HeadlessOrders},
        {"scenario names are exact", {"--sim-only", "--scenario", "Orders"}, RunMode::HeadlessBattle},
        {"any other scenario is the battle", {"--sim-only", "--scenario", "game "}, RunMode::HeadlessBattle},
        {"sim-only wins over window modes", {"--screenshot", "p", "--sim-only"}, RunMode::HeadlessBattle},
        {"a scenario without sim-only does nothing", {"--scenario", "game"}, RunMode::RunLoop},
        {"screenshot wins over the sweep", {"--gpu-sweep", "--screenshot", "p"}, RunMode::Screenshot},
        {"the sweep wins over the run loop", {"--gpu-sweep", "--bench"}, RunMode::GpuSweep},
        {"a misspelt switch is skipped", {"--sim-onyl"}, RunMode::RunLoop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(choose_run_mode(options_of(c.args)), c.want);
    }
}

TEST(RunModes, AudioTestDirectoryAndBenchSeconds) {
    EXPECT_EQ(audio_test_dir(options_of({})), "out/audio");
    EXPECT_EQ(audio_test_dir(options_of({"--out-dir", "./"})), "./");
    EXPECT_EQ(audio_test_dir(options_of({"--out-dir", "w"})), "w");
    // Only a length above zero is taken, even 1e-9; the rest becomes 30. NaN needs its own row
    // because it compares false both ways, so a plain test for <= 0 would let it through.
    EXPECT_EQ(bench_seconds(options_of({"--seconds", "0"}).seconds), 30.0);
    EXPECT_EQ(bench_seconds(options_of({"--seconds", "-3"}).seconds), 30.0);
    EXPECT_EQ(bench_seconds(options_of({"--seconds", "nan"}).seconds), 30.0);
    EXPECT_EQ(bench_seconds(options_of({"--seconds", "5"}).seconds), 5.0);
    EXPECT_EQ(bench_seconds(options_of({"--seconds", "1e-9"}).seconds), 1e-9);
}

// A null env means the variable is not set, while an empty one is set and wins with an empty path.
// For exe, an absent and an empty path both end in the working directory.
struct SettingsCase { const char* what; const char* env; std::optional<std::string> exe; const char* want; };
TEST(SettingsPath, VariableThenExecutableDirectoryThenWorkingDirectory) {
    const SettingsCase cases[] = {
        {"the variable wins", "/tmp/s.txt", "/opt/kalvo/kalvo", "/tmp/s.txt"},
        {"an empty variable is an empty path", "", "/opt/kalvo/kalvo", ""},
        {"a variable that is not text is ignored", "\xff\xfe", "/opt/kalvo/kalvo", "/opt/kalvo/kalvo_settings.txt"},
        {"beside the executable", nullptr, "/opt/kalvo/kalvo", "/opt/kalvo/kalvo_settings.txt"},
        {"an executable in the root", nullptr, "/kalvo", "/kalvo_settings.txt"},
        {"no executable path", nullptr, std::nullopt, "kalvo_settings.txt"},
        {"an empty executable path", nullptr, "", "kalvo_settings.txt"},
        {"the root has no parent", nullptr, "/", "kalvo_settings.txt"},
        {"a relative executable", nullptr, "kalvo", "kalvo_settings.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(settings_path_for(c.env, c.exe), c.want);
    }
}

TEST(MonotonicClock, NeverGoesBackAndSpansAreMilliseconds) {
    const uint64_t a = monotonic_ns();
    const uint64_t b = monotonic_ns();
    // Two readings may fall on the same tick of the clock, so equal is allowed.
    EXPECT_GE(b, a);
    EXPECT_EQ(span_ms(0, 1'500'000), 1.5);
    EXPECT_DOUBLE_EQ(span_ms(0, 2'000'000'250), 2000.00025);
    // Unsigned 3 - 7 would wrap to a huge span, hence the zero.
    EXPECT_EQ(span_ms(7, 3), 0.0) << "a clock that went backwards spans nothing";
}

TEST(HeadlessLines, HashAndStateLines) {
    EXPECT_EQ(hash_line("ORDERS ", 4, 600, 0x00ab), "ORDERS HASH units=4 tick=600 hash=00000000000000ab");
    EXPECT_EQ(hash_line("", 130, 3000, std::nullopt), "HASH units=130 tick=3000 hash=none");
    EXPECT_EQ(battle_state_line(4, "orders", 2, 1, 17),
              "STATE units=4 scenario=orders blue_alive=2 red_alive=1 flow_fields=17");
    EXPECT_EQ(game_hash_line(3000, std::nullopt), "GAME HASH tick=3000 hash=none");
    EXPECT_EQ(game_end_line(24000, 255, 1), "GAMEEND tick=24000 winner=none hash=0000000000000001");
    EXPECT_EQ(game_end_line(812, 1, 0xffffffffffffffffull), "GAMEEND tick=812 winner=red hash=ffffffffffffffff");
    // Twenty-six characters end just after a four-letter winner, leaving out the hash. Winner 0 is
    // blue, 1 red and 2 draw; 3 and 255 read none.
    EXPECT_EQ(game_end_line(9, 0, 0).substr(0, 26), "GAMEEND tick=9 winner=blue");
    EXPECT_EQ(game_end_line(9, 2, 0).substr(0, 26), "GAMEEND tick=9 winner=draw");
    EXPECT_EQ(game_end_line(9, 3, 0).substr(0, 26), "GAMEEND tick=9 winner=none");
    const GameStateCounts c{{-5, 300}, {12, 0}, {3, 1}, {2, 255}, 40};
    EXPECT_EQ(game_state_line(c), "STATE scenario=game ore=[-5,300] blue_units=12 red_units=0 blue_buildings=3 "
                                  "red_buildings=1 waves=[2,255] flow_fields=40");
}
