// The window modes from the shell, as a tuner runs them: under Xvfb with Mesa in
// the test runs, skipped where no display is set (failed when the CI script asks).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "run_kalvo.h"
#include "test_support.h"

namespace {

// Each test starts the built program as a child process in a window, then judges it by exit
// status, output lines and the file it wrote. Tests that write a file delete it before the run, so
// that one left from earlier cannot pass for a new result, and again at the end. The status is
// checked before the output is read, with the error text as the failure message. Runs that need
// one more environment entry call window_env themselves instead of using this shared list.
const std::vector<std::string> kWindowEnv = window_env();

}  // namespace

TEST(WindowModesCli, DirectMatchRunsTwoSecondsWithStatusLines) {
    NEED_DISPLAY();
    const KalvoRun r = run_kalvo({"--game", "--windowed", "--seconds", "2"}, window_env({"KALVO_AUDIO=0"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    // Fatal, since the first three lines are read by position: driver, renderer and attributes
    // must come in this order, ahead of all else.
    ASSERT_GE(lines.size(), 5u) << r.out;
    EXPECT_TRUE(starts_with(lines[0], "SDL video driver: "));
    EXPECT_TRUE(starts_with(lines[1], "GL_RENDERER="));
    EXPECT_TRUE(starts_with(lines[2], "GL attrs: "));
    EXPECT_EQ(lines_starting(lines, "PAD kind=").size(), 1u);
    const auto status = lines_starting(lines, "t=");
    ASSERT_GE(status.size(), 1u) << r.out;
    EXPECT_NE(status[0].find(" fps="), std::string::npos) << "fps is padded, so it has no plain field";
    EXPECT_NE(field_of(status[0], "sim_tick"), "");
    EXPECT_NE(field_of(status[0], "blue"), "");
    EXPECT_TRUE(lines_starting(lines, "ORDERS HASH").empty()) << "a direct match writes no report";
}

TEST(WindowModesCli, BenchmarkHashesMatchTheHeadlessOrdersRun) {
    NEED_DISPLAY();
    const std::string out = temp_path("cli_bench.json");
    std::remove(out.c_str());
    const KalvoRun r = run_kalvo({"--bench", "--windowed", "--seconds", "2", "--units", "40", "--out", out}, kWindowEnv);
    ASSERT_EQ(r.status, 0) << r.err;
    // Both lines are needed below, in this order: the first is compared with the tick 600 value in
    // the JSON, the second with the tick 3000 value.
    const auto hashes = lines_starting(lines_of(r.out), "ORDERS HASH units=40 ");
    ASSERT_EQ(hashes.size(), 2u) << r.out;
    EXPECT_EQ(lines_starting(lines_of(r.out), "TICKSTATS orders_headless units=40 ").size(), 1u);
    EXPECT_EQ(lines_of(r.out).back(), "wrote " + out);
    const std::string json = file_text(out);
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(hex_after(json, "\"orders_hash_tick_600\": \""), field_of(hashes[0], "hash"));
    EXPECT_EQ(hex_after(json, "\"orders_hash_tick_3000\": \""), field_of(hashes[1], "hash"));
    const KalvoRun headless = run_kalvo({"--sim-only", "--scenario", "orders", "--units", "40"});
    ASSERT_EQ(headless.status, 0);
    // Compares whole lines, not just the hash fields, so their number, order and text must agree
    // between the windowed and the headless run.
    EXPECT_EQ(lines_starting(lines_of(headless.out), "ORDERS HASH"), hashes) << "the same units give the same hashes";
    // Every key in the order it is written. A key added, dropped or moved in the report must
    // change here too, and in the fixed index for units below.
    const char* keys[] = {"frames", "duration_s", "avg_fps", "frame_time_ms", "sim_tick_ms", "sim_tick_headless_ms",
                          "flow_field_ms_per_field_headless", "fields_computed_headless", "gpu_load_extra_passes",
                          "anim_shader", "submit_ms", "glfinish_ms", "gpu_work_ms_submit_plus_finish",
                          "swap_wait_ms", "units", "triangles_per_frame", "draw_calls_per_frame", "gl_renderer",
                          "gl_version", "gl_vendor", "glsl_version", "sdl_video_driver", "desktop_gl_mode",
                          "vsync_requested", "swap_interval_after_set", "orders_hash_tick_600",
                          "orders_hash_tick_3000", "live_sim_ticks_reached"};
    const std::vector<std::string> jl = lines_of(json);
    // One line for each key plus one before and one after them: 28 keys make 30 lines. This is why
    // key i is looked up at jl[i + 1], and units, the fifteenth key, at jl[15].
    ASSERT_EQ(jl.size(), std::size(keys) + 2) << json;
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_TRUE(starts_with(jl[i + 1], std::string("  \"") + keys[i] + "\": ")) << jl[i + 1];
    }
    EXPECT_TRUE(starts_with(jl[15], "  \"units\": 40,"));
    std::remove(out.c_str());
}

TEST(WindowModesCli, ScreenshotAfterTwentyTicks) {
    NEED_DISPLAY();
    const std::string shot = temp_path("cli_shot.ppm");
    std::remove(shot.c_str());
    const KalvoRun r = run_kalvo({"--screenshot", shot, "--windowed", "--shot-ticks", "20"}, kWindowEnv);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto line = lines_starting(lines_of(r.out), "screenshot " + shot + ": ");
    ASSERT_EQ(line.size(), 1u) << r.out;
    EXPECT_EQ(field_of(line[0], "sim_tick"), "20");
    EXPECT_EQ(field_of(line[0], "hash").size(), 16u);
    const std::string ppm = file_text(shot);
    // 15 bytes of header and 640 * 480 * 3 = 921600 bytes of pixels, three for each.
    EXPECT_EQ(ppm.size(), 921615u);
    EXPECT_EQ(ppm.substr(0, 15), "P6\n640 480\n255\n");
    std::remove(shot.c_str());
}

TEST(WindowModesCli, UnwritableScreenshotIsFatal) {
    NEED_DISPLAY();
    // The directory does not exist, so the file cannot be created however the run goes.
    const KalvoRun r = run_kalvo({"--screenshot", "/nonexistent-kalvo-dir/x.ppm", "--windowed", "--shot-ticks", "1"}, kWindowEnv);
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> err = lines_of(r.err);
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), "FATAL: No such file or directory");
    // The line that reports a written screenshot must not appear when the write failed.
    EXPECT_TRUE(lines_starting(lines_of(r.out), "screenshot ").empty());
}

// SIGTERM reaches a window run as a quit event, which it must see however long the
// work between two polls: the screenshot polls between its ticks, the run loop
// between its frames.
TEST(WindowModesCli, TerminatedScreenshotEndsWithoutItsFile) {
    NEED_DISPLAY();
    const std::string shot = temp_path("cli_terminated.ppm");
    std::remove(shot.c_str());
    // Days of ticks: only the quit can end it within the limit.
    const KalvoRun r = run_kalvo_then_signal({"--screenshot", shot, "--windowed", "--shot-ticks", "4000000000"},
                                             kWindowEnv, SIGTERM, 60);
    ASSERT_TRUE(r.signalled) << r.err;
    // A screenshot run cut short counts as failed, unlike the direct match in the next test, which
    // ends with 0 on the same signal.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(lines_starting(lines_of(r.err), "screenshot " + shot + " not written: quit after ").size(), 1u) << r.err;
    // Both outcomes begin with the same word, so the stream tells them apart: the refusal goes to
    // standard error, and standard output must hold no such line.
    EXPECT_TRUE(lines_starting(lines_of(r.out), "screenshot ").empty());
    EXPECT_TRUE(file_text(shot).empty()) << "no file for a run that was stopped";
    std::remove(shot.c_str());
}

TEST(WindowModesCli, TerminatedDirectMatchShutsDownNormally) {
    NEED_DISPLAY();
    // No --seconds here, so the test sets no time limit of its own and relies on the signal to end
    // the match.
    const KalvoRun r = run_kalvo_then_signal({"--game", "--windowed"}, window_env({"KALVO_AUDIO=0"}), SIGTERM, 60);
    ASSERT_TRUE(r.signalled) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines_starting(lines_of(r.out), "PAD kind=").size(), 1u) << r.out;
}

TEST(WindowModesCli, DirectMatchScreenshotShowsTheHudExactly) {
    NEED_DISPLAY();
    const std::string shot = temp_path("cli_hud.ppm");
    std::remove(shot.c_str());
    const KalvoRun r = run_kalvo({"--game", "--screenshot", shot, "--windowed"}, kWindowEnv);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ppm = file_text(shot);
    ASSERT_EQ(ppm.size(), 921615u);
    const std::string header = "P6\n640 480\n255\n";
    // The pixel offsets below count from the end of this exact header, so a different one must
    // stop the test.
    ASSERT_EQ(ppm.substr(0, header.size()), header);
    // The HUD is opaque where these pixels lie, so the view under it cannot change them.
    struct Pixel { const char* what; int x, y; uint8_t r, g, b; };
    // Exact colours at fixed places, x from the left and y from the top. The three ring samples
    // share one column and lie two rows apart, so a ring moved or resized slightly can fail them.
    const Pixel pixels[] = {
        {"the gold O of ORE", 20, 12, 255, 214, 90},
        {"the PAUSE button's border", 557, 15, 120, 150, 210},
        {"the white M of MAP below the shown minimap", 596, 176, 255, 255, 255},
        {"the minimap's bronze ring", 520, 31, 168, 118, 62},
        {"its blue ring", 520, 33, 28, 56, 128},
        {"its gold ring", 520, 35, 255, 214, 90},
        {"the A of the pad hint line", 17, 432, 200, 200, 210},
    };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(p.what);
        // Rows are stored top to bottom without padding, three bytes a pixel. For x 20, y 12 this
        // gives 15 + (12 * 640 + 20) * 3 = 23115 for red, with green and blue in the next two
        // bytes.
        const size_t at = header.size() + (size_t(p.y) * 640 + size_t(p.x)) * 3;
        // The cast matters where char is signed: a stored 255 would otherwise read as -1.
        EXPECT_EQ(uint8_t(ppm[at]), p.r);
        EXPECT_EQ(uint8_t(ppm[at + 1]), p.g);
        EXPECT_EQ(uint8_t(ppm[at + 2]), p.b);
    }
    std::remove(shot.c_str());
}
