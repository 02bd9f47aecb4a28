/*
 * Checks what a benchmark run puts out: JSON quoting, the full report, the PPM screenshot and its
 * log line. The report test fills a BenchReport by hand, turns it into text and splits that into
 * lines, so key order, commas and values can be compared line by line. The image tests pass a
 * synthetic read-back frame to ppm_bytes or write_ppm and compare the resulting bytes. BenchReport
 * only points at its two sample sets, so these have to outlive the report.
 */
#include "base/report.h"
#include "bench_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// A final newline adds no empty line, while an unterminated tail is kept, so two lines come out
// the same with or without the last newline.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

// Takes the text between the first two quotes, so a quoted value later in the line does not
// matter. A line without quotes comes back whole, because npos + 1 wraps to 0.
std::string key_of(const std::string& line) {
    const size_t a = line.find('"'), b = line.find('"', a + 1);
    return line.substr(a + 1, b - a - 1);
}

}  // namespace

TEST(JsonQuoted, ControlCharactersAsFourHexDigits) {
    // The input is a std::string because a C string would end at the zero byte; that case passes
    // its length explicitly.
    struct Case { const char* what; std::string in; const char* want; };
    // 0x7f is escaped like the controls below 0x20, but 0xc3 and 0xa9 pass through. Where char is
    // signed those two are negative, so a plain "less than 0x20" test would wrongly escape them.
    const Case cases[] = {
        {"plain", "llvmpipe (LLVM 15.0.6, 256 bits)", "\"llvmpipe (LLVM 15.0.6, 256 bits)\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"the three named escapes", "\t\r\n", "\"\\t\\r\\n\""},
        {"other controls", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {"a zero byte", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"empty", "", "\"\""},
        {"UTF-8 passes through", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fmt_json_quoted(c.in), c.want);
    }
}

TEST(BenchJson, KeysInOrderWithTheirValues) {
    BenchSamples run, headless;
    // Given out of order, so the expected median of 2.0 depends on sorting.
    run.frame_ms = {3.0, 1.0, 2.0};
    run.tick_ms = {0.5};
    run.submit_ms = {1.0};
    run.finish_ms = {2.0};
    run.work_ms = {3.0};
    run.swap_ms = {4.0};
    headless.tick_ms = {0.25, 0.75};
    headless.flow_field_ms = {};
    headless.fields_computed = 17;
    BenchReport r;
    r.run = &run;
    r.headless = &headless;
    r.frames = 3;
    r.duration_s = 1.5;
    r.gpu_load = 2;
    r.anim_off = true;
    r.units = 130;
    r.triangles = 20480;
    r.draw_calls = 71;
    r.gl_renderer = "llvmpipe";
    r.gl_version = "OpenGL ES 3.2 Mesa";
    r.gl_vendor = "Mesa\x01";
    r.glsl_version = "OpenGL ES GLSL ES 3.20";
    r.video_driver = "x11";
    r.desktop_gl = false;
    r.vsync = true;
    r.swap_interval_now = 1;
    // The leading zeros show that the hash is padded to 16 digits. No hash is set for tick 3000,
    // which is expected as "none".
    r.hash_at_600 = 0x00ab00000000cd01ull;
    r.live_sim_ticks = 42;

    const std::string text = bench_json_text(r);
    ASSERT_EQ(text.substr(0, 2), "{\n");
    ASSERT_EQ(text.substr(text.size() - 2), "}\n");
    const std::vector<std::string> lines = split_lines(text);
    // 28 keys on a line each, plus the opening and closing brace.
    ASSERT_EQ(lines.size(), 30u);
    const char* keys[] = {"frames", "duration_s", "avg_fps", "frame_time_ms", "sim_tick_ms",
                          "sim_tick_headless_ms", "flow_field_ms_per_field_headless", "fields_computed_headless",
                          "gpu_load_extra_passes", "anim_shader", "submit_ms", "glfinish_ms",
                          "gpu_work_ms_submit_plus_finish", "swap_wait_ms", "units", "triangles_per_frame",
                          "draw_calls_per_frame", "gl_renderer", "gl_version", "gl_vendor", "glsl_version",
                          "sdl_video_driver", "desktop_gl_mode", "vsync_requested", "swap_interval_after_set",
                          "orders_hash_tick_600", "orders_hash_tick_3000", "live_sim_ticks_reached"};
    for (size_t i = 0; i < std::size(keys); ++i) {
        // The brace is at index 0, so key i is on line i + 1.
        const std::string& line = lines[i + 1];
        SCOPED_TRACE(line);
        EXPECT_EQ(line.substr(0, 3), "  \"");
        EXPECT_EQ(key_of(line), keys[i]);
        EXPECT_EQ(line.back() == ',', i + 1 < std::size(keys)) << "a comma after every value but the last";
    }
    EXPECT_EQ(lines[1], "  \"frames\": 3,");
    EXPECT_EQ(lines[2], "  \"duration_s\": 1.500,");
    // 3 frames in 1.5 s.
    EXPECT_EQ(lines[3], "  \"avg_fps\": 2.00,");
    EXPECT_EQ(lines[4], "  \"frame_time_ms\": {\"p50\": 2.0000, \"p95\": 3.0000, \"p99\": 3.0000},");
    // Two samples put p50 at index 0.5, which rounds up to the larger one, 0.75.
    EXPECT_EQ(lines[6], "  \"sim_tick_headless_ms\": {\"p50\": 0.7500, \"p95\": 0.7500, \"p99\": 0.7500},");
    // An empty series gives zeros rather than an error.
    EXPECT_EQ(lines[7], "  \"flow_field_ms_per_field_headless\": {\"p50\": 0.0000, \"p95\": 0.0000, \"p99\": 0.0000},");
    EXPECT_EQ(lines[8], "  \"fields_computed_headless\": 17,");
    EXPECT_EQ(lines[10], "  \"anim_shader\": \"static\",");
    EXPECT_EQ(lines[14], "  \"swap_wait_ms\": {\"p50\": 4.0000, \"p95\": 4.0000, \"p99\": 4.0000},");
    EXPECT_EQ(lines[20], "  \"gl_vendor\": \"Mesa\\u0001\",");
    EXPECT_EQ(lines[23], "  \"desktop_gl_mode\": false,");
    EXPECT_EQ(lines[24], "  \"vsync_requested\": true,");
    EXPECT_EQ(lines[26], "  \"orders_hash_tick_600\": \"00ab00000000cd01\",");
    EXPECT_EQ(lines[27], "  \"orders_hash_tick_3000\": \"none\",");
    EXPECT_EQ(lines[28], "  \"live_sim_ticks_reached\": 42");
}

TEST(BenchJson, RunWithoutTimeReportsZeroFramesPerSecond) {
    BenchSamples run, headless;
    BenchReport r;
    r.run = &run;
    r.headless = &headless;
    const std::string text = bench_json_text(r);
    // Zero frames over zero seconds would be NaN in plain floating-point division, so the rate has
    // to treat this duration as a case of its own.
    EXPECT_NE(text.find("\"avg_fps\": 0.00,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"anim_shader\": \"animated\","), std::string::npos);
}

TEST(WritePpm, RowsFlippedAndAlphaDropped) {
    std::vector<uint8_t> pixels(kShotReadBytes);
    // Read-back row y holds (y & 255, y >> 8, x & 255, 7) at column x.
    for (int y = 0; y < kShotHeight; ++y) {
        for (int x = 0; x < kShotWidth; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kShotWidth + x) * 4];
            // Rows go up to 479, so y needs two bytes. The constant 7 in the alpha byte must not
            // turn up in the output.
            p[0] = uint8_t(y & 255), p[1] = uint8_t(y >> 8), p[2] = uint8_t(x & 255), p[3] = 7;
        }
    }
    const std::vector<uint8_t> ppm = ppm_bytes(pixels);
    // A 15-byte header and 640 * 480 * 3 = 921600 colour bytes.
    ASSERT_EQ(ppm.size(), 921615u);
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + 15), "P6\n640 480\n255\n");
    struct Probe { int row, col; };
    for (const Probe p : {Probe{0, 0}, Probe{0, 639}, Probe{479, 0}, Probe{240, 300}, Probe{1, 5}}) {
        SCOPED_TRACE(testing::Message() << "row " << p.row << " col " << p.col);
        // The rows come out in reverse, so file row 0 is read-back row 479 and file row 479 is
        // read-back row 0.
        const int src_row = 479 - p.row;
        const size_t at = 15 + (size_t(p.row) * kShotWidth + p.col) * 3;
        EXPECT_EQ(ppm[at], src_row & 255);
        EXPECT_EQ(ppm[at + 1], src_row >> 8);
        EXPECT_EQ(ppm[at + 2], p.col & 255);
    }
    // Walks the third byte of each output pixel, which holds the low byte of the column; one stray
    // alpha byte would shift all that follow. FAIL leaves the test at the first mismatch instead
    // of reporting thousands.
    for (size_t i = 15; i < ppm.size(); i += 3) {
        if (ppm[i + 2] != ((i - 15) / 3) % 640 % 256) FAIL() << "a fourth byte leaked in at " << i;
    }
}

TEST(WritePpm, UniformRedFrameOnDisk) {
    std::vector<uint8_t> pixels(kShotReadBytes + 64, 0);   // extra bytes past the frame are ignored
    for (size_t i = 0; i < kShotReadBytes; i += 4) pixels[i] = 255, pixels[i + 3] = 255;
    const std::string path = temp_path("red.ppm");
    // An empty optional means success; a failure carries the error text.
    ASSERT_EQ(write_ppm(path, pixels), std::nullopt);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An assertion, because substr(15) below throws on a file shorter than 15 bytes.
    ASSERT_EQ(bytes.size(), 921615u);
    EXPECT_EQ(bytes.substr(0, 15), "P6\n640 480\n255\n");
    std::string red;
    // The length is given because a C string would end at the first zero byte, leaving one byte
    // per pixel.
    for (int i = 0; i < 640 * 480; ++i) red += std::string("\xff\x00\x00", 3);
    // A plain comparison keeps a failure from printing two strings of 921600 bytes.
    EXPECT_TRUE(bytes.substr(15) == red);
    std::remove(path.c_str());
}

TEST(WritePpm, UnwritablePathAnswersTheFileSystemError) {
    std::vector<uint8_t> pixels(kShotReadBytes);
    const auto missing_dir = write_ppm("/nonexistent-kalvo-dir/x.ppm", pixels);
    ASSERT_TRUE(missing_dir.has_value());
    EXPECT_EQ(*missing_dir, "No such file or directory");
    // A directory cannot be opened as an output file either. Only some message is required here,
    // not its wording.
    const auto is_dir = write_ppm(temp_dir(), pixels);
    ASSERT_TRUE(is_dir.has_value());
    EXPECT_FALSE(is_dir->empty());
}

TEST(ScreenshotLine, NamesFileCountsTickAndHash) {
    EXPECT_EQ(screenshot_line("out.ppm", 12, 3400, 20, 0x1f),
              "screenshot out.ppm: draw_calls=12 triangles=3400 sim_tick=20 hash=000000000000001f");
}
