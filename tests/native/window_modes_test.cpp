// The window modes on the real SDL2 and GL: under Xvfb with Mesa's software GL in
// the test runs, skipped where no display is set (failed when the CI script asks). Each mode runs in a child
// process, as it runs in its own, so its lines, files and exit status can be read.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/report.h"
#include "child_run.h"
#include "headless.h"
#include "options.h"
#include "sim/sim.h"
#include "test_support.h"
#include "window_modes.h"

namespace {

// The lambda copies the views, not the text behind them, so strings such as an output path must
// live until run_child returns. The variable is cleared inside the child, so the desktop setting
// of the caller's environment cannot change the run and the test process keeps its own.
ChildRun run_mode_with(std::vector<std::string_view> args) {
    return run_child([args] {
        unsetenv("KALVO_DESKTOP_GL");
        return run_window_mode(parse_run_options(args).options);
    });
}

}  // namespace

TEST(WindowModes, DirectMatchPrintsReportPadAndStatusLines) {
    NEED_DISPLAY();
    const ChildRun r = run_mode_with({"--game", "--windowed", "--seconds", "2"});
    for (const auto& l : r.lines) std::printf("  %s\n", l.c_str());
    ASSERT_EQ(r.status, 0);
    // Three report lines, the sound line, the pad line and at least one status line.
    ASSERT_GE(r.lines.size(), 6u);
    EXPECT_TRUE(starts_with(r.lines[0], "SDL video driver: "));
    EXPECT_TRUE(starts_with(r.lines[1], "GL_RENDERER="));
    EXPECT_TRUE(starts_with(r.lines[2], "GL attrs: "));
    EXPECT_TRUE(starts_with(r.lines[3], "AUDIO ")) << "a match reports its sound before the pad";
    EXPECT_TRUE(starts_with(r.lines[4], "PAD kind="));
    const auto status = lines_starting(r.lines, "t=");
    ASSERT_GE(status.size(), 1u);
    EXPECT_NE(status[0].find(" fps="), std::string::npos);
    EXPECT_NE(status[0].find(" sim_tick="), std::string::npos);
    EXPECT_TRUE(lines_starting(r.lines, "ORDERS HASH").empty()) << "a direct match writes no report";
}

TEST(WindowModes, BenchmarkWritesBenchJsonWithTheHeadlessHashes) {
    NEED_DISPLAY();
    const std::string out = temp_path("bench_test.json");
    // Removes a file left by an earlier run, which could otherwise pass for this run's output.
    std::remove(out.c_str());
    const ChildRun r = run_mode_with({"--bench", "--windowed", "--seconds", "2", "--units", "40", "--out", out});
    for (const auto& l : r.lines) std::printf("  %s\n", l.c_str());
    ASSERT_EQ(r.status, 0);
    const auto hashes = lines_starting(r.lines, "ORDERS HASH units=40 ");
    // One line for each of the two ticks, 600 first and 3000 second; the comparisons with the JSON
    // below rely on that order.
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(lines_starting(r.lines, "TICKSTATS orders_headless units=40 ").size(), 1u);
    EXPECT_EQ(r.lines.back(), "wrote " + out);
    const std::string json = file_text(out);
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(hex_after(json, "\"orders_hash_tick_600\": \""), hex_after(hashes[0], "hash="));
    EXPECT_EQ(hex_after(json, "\"orders_hash_tick_3000\": \""), hex_after(hashes[1], "hash="));
    // The same units headless give the same hashes.
    const HeadlessRun headless = headless_bench(40, true);
    ASSERT_TRUE(headless.sim->hash_at_3000.has_value());
    EXPECT_EQ(hex_after(json, "\"orders_hash_tick_3000\": \""), fmt_hash(*headless.sim->hash_at_3000));
    // Each key has to be found further on than the one before, which fixes the order of the
    // fields. Starting at 0 works because the first key cannot stand at the very start of a JSON
    // object.
    size_t last = 0;
    for (const char* key : {"\"frames\"", "\"frame_time_ms\"", "\"units\": 40", "\"gl_renderer\"",
                            "\"sdl_video_driver\"", "\"orders_hash_tick_3000\"", "\"live_sim_ticks_reached\""}) {
        const size_t at = json.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key << " out of order";
        last = at;
    }
    std::remove(out.c_str());
}

TEST(WindowModes, ScreenshotWritesOneFrameAfterTheTicks) {
    NEED_DISPLAY();
    const std::string shot = temp_path("shot_test.ppm");
    std::remove(shot.c_str());
    const ChildRun r = run_mode_with({"--screenshot", shot, "--windowed", "--shot-ticks", "20"});
    for (const auto& l : r.lines) std::printf("  %s\n", l.c_str());
    ASSERT_EQ(r.status, 0);
    ASSERT_FALSE(r.lines.empty());
    EXPECT_TRUE(starts_with(r.lines.back(), "screenshot " + shot + ": draw_calls="));
    // The tick in the line equals the --shot-ticks value, so the picture is taken after exactly
    // that many ticks.
    EXPECT_NE(r.lines.back().find(" sim_tick=20 hash="), std::string::npos);
    // 640 x 480 pixels at three bytes each make 921600 bytes, and the other 15 are the PPM header.
    EXPECT_EQ(file_text(shot).size(), 921615u);
    std::remove(shot.c_str());
}

TEST(WindowModes, UnwritableOutputIsFatalAfterTheLines) {
    NEED_DISPLAY();
    // The directory does not exist, so the write fails for root as well, whom a read-only
    // directory would not stop.
    const ChildRun r = run_mode_with({"--screenshot", "/nonexistent-kalvo-dir/x.ppm", "--windowed", "--shot-ticks", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(lines_starting(r.lines, "screenshot ").empty()) << "no line for a file that was not written";
}
