/*
 * Builds the benchmark's JSON text and the screenshot's image bytes in memory and writes byte
 * buffers to disk. The text and image builders do no file work; write_file is the one place that
 * touches the file system, and write_ppm joins ppm_bytes to it. Building the JSON reorders the
 * caller's sample series, because percentiles_json sorts each one it reads, so anything that needs
 * them in time order must run before.
 */
#include "bench_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/invariant.h"
#include "base/report.h"

namespace {

// Lines of the file, each "  \"key\": value"; commas are set when joined.
struct JsonLines {
    std::vector<std::string> lines;
    void add(std::string_view key, std::string value) {
        // The value goes in as it stands, so it must already be valid JSON: strings arrive quoted
        // and escaped, numbers and objects as text. The key is not escaped either.
        lines.push_back("  \"" + std::string(key) + "\": " + std::move(value));
    }
    std::string text() const {
        std::string out = "{\n";
        // JSON allows no comma after the last member, so the separator depends on whether another
        // line follows.
        for (size_t i = 0; i < lines.size(); ++i) out += lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
        return out + "}\n";
    }
};

const char* json_bool(bool v) { return v ? "true" : "false"; }

}  // namespace

std::string bench_json_text(const BenchReport& r) {
    // Both sample sets are borrowed pointers that default to null in BenchReport; the caller must
    // set them and keep them alive for the call.
    KALVO_INVARIANT(r.run != nullptr && r.headless != nullptr);
    BenchSamples& run = *r.run;
    BenchSamples& headless = *r.headless;
    // A run too short to measure reports 0 frames a second, not a division by 0.
    const double fps = r.duration_s > 0.0 ? static_cast<double>(r.frames) / r.duration_s : 0.0;
    JsonLines j;
    j.add("frames", std::to_string(r.frames));
    j.add("duration_s", fmt_fixed(r.duration_s, 3));
    j.add("avg_fps", fmt_fixed(fps, 2));
    j.add("frame_time_ms", percentiles_json(run.frame_ms));
    j.add("sim_tick_ms", percentiles_json(run.tick_ms));
    j.add("sim_tick_headless_ms", percentiles_json(headless.tick_ms));
    j.add("flow_field_ms_per_field_headless", percentiles_json(headless.flow_field_ms));
    j.add("fields_computed_headless", std::to_string(headless.fields_computed));
    j.add("gpu_load_extra_passes", std::to_string(r.gpu_load));
    j.add("anim_shader", r.anim_off ? "\"static\"" : "\"animated\"");
    j.add("submit_ms", percentiles_json(run.submit_ms));
    j.add("glfinish_ms", percentiles_json(run.finish_ms));
    j.add("gpu_work_ms_submit_plus_finish", percentiles_json(run.work_ms));
    j.add("swap_wait_ms", percentiles_json(run.swap_ms));
    j.add("units", std::to_string(r.units));
    j.add("triangles_per_frame", std::to_string(r.triangles));
    j.add("draw_calls_per_frame", std::to_string(r.draw_calls));
    j.add("gl_renderer", fmt_json_quoted(r.gl_renderer));
    j.add("gl_version", fmt_json_quoted(r.gl_version));
    j.add("gl_vendor", fmt_json_quoted(r.gl_vendor));
    j.add("glsl_version", fmt_json_quoted(r.glsl_version));
    j.add("sdl_video_driver", fmt_json_quoted(r.video_driver));
    j.add("desktop_gl_mode", json_bool(r.desktop_gl));
    j.add("vsync_requested", json_bool(r.vsync));
    j.add("swap_interval_after_set", std::to_string(r.swap_interval_now));
    j.add("orders_hash_tick_600", fmt_json_quoted(fmt_hash_opt(r.hash_at_600)));
    j.add("orders_hash_tick_3000", fmt_json_quoted(fmt_hash_opt(r.hash_at_3000)));
    j.add("live_sim_ticks_reached", std::to_string(r.live_sim_ticks));
    return j.text();
}

// Opening with "wb" empties an existing file first, so a failure after that leaves a partial file
// behind, not the old contents.
std::optional<std::string> write_file(const std::string& path, std::span<const uint8_t> bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return std::string(std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Saved before fclose, which may overwrite errno and hide why the write failed.
    const int write_errno = errno;
    // Output is buffered, so an error such as a full disk may first show when fclose flushes; the
    // close therefore counts towards success. It runs after a failed write too, so the stream is
    // not leaked.
    const bool closed = std::fclose(f) == 0;
    if (!written) return std::string(std::strerror(write_errno));
    if (!closed) return std::string(std::strerror(errno));
    return std::nullopt;
}

std::vector<uint8_t> ppm_bytes(std::span<const uint8_t> pixels) {
    KALVO_INVARIANT(pixels.size() >= kShotReadBytes);
    static constexpr char kHeader[] = "P6\n640 480\n255\n";
    // The final NUL of the literal is not part of the file: sizeof is 16, so 15 header bytes are
    // copied, the 15 in kPpmBytes.
    std::vector<uint8_t> out(kHeader, kHeader + sizeof kHeader - 1);
    out.reserve(kPpmBytes);
    // GL reads rows bottom-up; the file runs top-down.
    for (int row = 0; row < kShotHeight; ++row) {
        // File row 0 comes from source row 479, at byte 479 * 640 * 4 = 1226240. Each pixel then
        // copies three bytes and steps over four, which drops alpha.
        const uint8_t* src = pixels.data() + size_t(kShotHeight - 1 - row) * kShotWidth * 4;
        for (int x = 0; x < kShotWidth; ++x, src += 4) out.insert(out.end(), src, src + 3);
    }
    return out;
}

std::optional<std::string> write_ppm(const std::string& path, std::span<const uint8_t> pixels) {
    const std::vector<uint8_t> bytes = ppm_bytes(pixels);
    return write_file(path, bytes);
}

std::string screenshot_line(std::string_view path, uint32_t draw_calls, uint32_t triangles, uint32_t sim_tick,
                            uint64_t hash) {
    return "screenshot " + std::string(path) + ": draw_calls=" + std::to_string(draw_calls) +
           " triangles=" + std::to_string(triangles) + " sim_tick=" + std::to_string(sim_tick) +
           " hash=" + fmt_hash(hash);
}
