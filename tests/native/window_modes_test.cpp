// The window modes on the real SDL2 and GL: under Xvfb with Mesa's software GL in
// the test runs, skipped where no display is set. Each mode runs in a child
// process, as it runs in its own, so its lines, files and exit status can be read.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/report.h"
#include "child_run.h"
#include "headless.h"
#include "options.h"
#include "sim/sim.h"
#include "window_modes.h"

namespace {

ChildRun run_mode_with(std::vector<std::string_view> args) {
    return run_child([args] {
        unsetenv("KALVO_DESKTOP_GL");
        return run_window_mode(parse_run_options(args).options);
    });
}

bool starts_with(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

std::vector<std::string> lines_starting(const ChildRun& r, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : r.lines) if (starts_with(l, prefix)) out.push_back(l);
    return out;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The hash in a "... hash=<16 hex>" line or a "\"key\": \"<16 hex>\"" line.
std::string hex_after(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    return at == std::string::npos ? std::string() : text.substr(at + key.size(), 16);
}

}  // namespace

TEST(WindowModes, DirectMatchPrintsReportPadAndStatusLines) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const ChildRun r = run_mode_with({"--game", "--windowed", "--seconds", "2"});
    for (const auto& l : r.lines) std::printf("  %s\n", l.c_str());
    ASSERT_EQ(r.status, 0);
    ASSERT_GE(r.lines.size(), 6u);
    EXPECT_TRUE(starts_with(r.lines[0], "SDL video driver: "));
    EXPECT_TRUE(starts_with(r.lines[1], "GL_RENDERER="));
    EXPECT_TRUE(starts_with(r.lines[2], "GL attrs: "));
    EXPECT_TRUE(starts_with(r.lines[3], "AUDIO ")) << "a match reports its sound before the pad";
    EXPECT_TRUE(starts_with(r.lines[4], "PAD kind="));
    const auto status = lines_starting(r, "t=");
    ASSERT_GE(status.size(), 1u);
    EXPECT_NE(status[0].find(" fps="), std::string::npos);
    EXPECT_NE(status[0].find(" sim_tick="), std::string::npos);
    EXPECT_TRUE(lines_starting(r, "ORDERS HASH").empty()) << "a direct match writes no report";
}

TEST(WindowModes, BenchmarkWritesBenchJsonWithTheHeadlessHashes) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::string out = testing::TempDir() + "kalvo_bench_test.json";
    std::remove(out.c_str());
    const ChildRun r = run_mode_with({"--bench", "--windowed", "--seconds", "2", "--units", "40", "--out", out});
    for (const auto& l : r.lines) std::printf("  %s\n", l.c_str());
    ASSERT_EQ(r.status, 0);
    const auto hashes = lines_starting(r, "ORDERS HASH units=40 ");
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(lines_starting(r, "TICKSTATS orders_headless units=40 ").size(), 1u);
    EXPECT_EQ(r.lines.back(), "wrote " + out);
    const std::string json = file_text(out);
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(hex_after(json, "\"orders_hash_tick_600\": \""), hex_after(hashes[0], "hash="));
    EXPECT_EQ(hex_after(json, "\"orders_hash_tick_3000\": \""), hex_after(hashes[1], "hash="));
    // The same units headless give the same hashes.
    const HeadlessRun headless = headless_bench(40, true);
    ASSERT_TRUE(headless.sim->hash_at_3000.has_value());
    EXPECT_EQ(hex_after(json, "\"orders_hash_tick_3000\": \""), fmt_hash(*headless.sim->hash_at_3000));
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
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::string shot = testing::TempDir() + "kalvo_shot_test.ppm";
    std::remove(shot.c_str());
    const ChildRun r = run_mode_with({"--screenshot", shot, "--windowed", "--shot-ticks", "20"});
    for (const auto& l : r.lines) std::printf("  %s\n", l.c_str());
    ASSERT_EQ(r.status, 0);
    ASSERT_FALSE(r.lines.empty());
    EXPECT_TRUE(starts_with(r.lines.back(), "screenshot " + shot + ": draw_calls="));
    EXPECT_NE(r.lines.back().find(" sim_tick=20 hash="), std::string::npos);
    EXPECT_EQ(file_text(shot).size(), 921615u);
    std::remove(shot.c_str());
}

TEST(WindowModes, UnwritableOutputIsFatalAfterTheLines) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const ChildRun r = run_mode_with({"--screenshot", "/nonexistent-kalvo-dir/x.ppm", "--windowed", "--shot-ticks", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(lines_starting(r, "screenshot ").empty()) << "no line for a file that was not written";
}
