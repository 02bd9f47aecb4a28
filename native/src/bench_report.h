#pragma once
// The files the measuring window modes write: bench.json at the end of a benchmark
// run and the single-frame PPM screenshot.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/screen.h"
#include "bench_stats.h"

constexpr int kShotWidth = kScreenWidth, kShotHeight = kScreenHeight;
constexpr size_t kShotReadBytes = size_t{kShotWidth} * kShotHeight * 4;        // RGBA as GL reads it
constexpr size_t kPpmBytes = 15 + size_t{kShotWidth} * kShotHeight * 3;       // "P6\n640 480\n255\n" + RGB

// Everything bench.json reports. The series are sorted in place when written.
struct BenchReport {
    BenchSamples* run = nullptr;        // the windowed run's frames and ticks
    BenchSamples* headless = nullptr;   // the headless battle after it
    uint64_t frames = 0;
    double duration_s = 0.0;
    uint32_t gpu_load = 0;
    bool anim_off = false;
    uint64_t units = 0;
    uint32_t triangles = 0, draw_calls = 0;   // the last frame's
    std::string gl_renderer, gl_version, gl_vendor, glsl_version;
    std::string video_driver;
    bool desktop_gl = false, vsync = false;
    int32_t swap_interval_now = 0;
    std::optional<uint64_t> hash_at_600, hash_at_3000;   // the headless battle's kept hashes
    uint32_t live_sim_ticks = 0;
};

// The whole file: a brace line, one "  \"key\": value" line per key in order, the
// closing brace and a line feed.
std::string bench_json_text(const BenchReport& report);

// Writes bytes as the whole file; the file system's error text on failure.
std::optional<std::string> write_file(const std::string& path, std::span<const uint8_t> bytes);

// The PPM of a GL read-back (bottom-up RGBA, at least 640 x 480 x 4 bytes): the P6
// header, then rows top-down without alpha.
std::vector<uint8_t> ppm_bytes(std::span<const uint8_t> pixels);
std::optional<std::string> write_ppm(const std::string& path, std::span<const uint8_t> pixels);

// "screenshot {}: draw_calls={} triangles={} sim_tick={} hash={}"
std::string screenshot_line(std::string_view path, uint32_t draw_calls, uint32_t triangles, uint32_t sim_tick,
                            uint64_t hash);
