#pragma once
// The GPU load sweep: the benchmark battle drawn again and again at 0 to 32 extra
// scene passes, first with the units' animation on and then off, so a tuner sees
// where a device drops below 60 frames a second and what the animation costs.
// The measuring, the knee and every line and file are pure over a clock, an event
// source and a frame drawer, so they run without a window.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "render/frame_types.h"

struct Platform;

// Extra scene passes, in the order measured.
constexpr std::array<uint32_t, 11> kSweepLoads{0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
constexpr double kSweepStepSeconds = 2.5;   // time per configuration unless --seconds gives more than 0
constexpr uint32_t kSweepWarmupFrames = 10; // the first frames of a configuration are not recorded
constexpr double kKneeWorkMs = 16.7;        // one frame at 60 fps
constexpr double kPassCutWorkMs = 45.0;     // past this a pass stops: heavier loads only take longer
constexpr float kSweepCameraX = 55.0f, kSweepCameraY = 28.0f, kSweepZoom = 30.0f;

// One measured configuration; the times are medians (work also its 95th
// percentile) in milliseconds, the counts those of its last frame.
struct SweepRow {
    uint64_t units = 0;
    bool anim = true;
    uint32_t load = 0;
    uint32_t tris = 0, draws = 0;
    double submit_ms = 0.0, finish_ms = 0.0, work_p50_ms = 0.0, work_p95_ms = 0.0, frame_p50_ms = 0.0;
};

// What one completed pass found.
struct KneeRecord {
    bool anim = true;
    std::optional<uint32_t> knee_load;   // the first load whose work took more than 16.7 ms
    double base_ms = 0.0;                // the work of load 0
    double ms_per_pass = 0.0;            // work added per extra pass, over the last load run
};

// `out`, except that the benchmark's default name becomes gpu_sweep.json.
std::string gpu_sweep_out_path(const std::string& out);
// `seconds` when above 0, else 2.5 (0, negative, NaN).
double sweep_step_seconds(double seconds);

// The frame series of one configuration, in milliseconds.
struct SweepSeries {
    std::vector<double> submit, finish, work, frame;
};
// The row of a configuration from its series (sorted in place).
SweepRow sweep_row(uint64_t units, bool anim, uint32_t load, const DrawCounts& last, SweepSeries& series);

// Whether a pass goes on to its next load after this row.
bool sweep_pass_goes_on(const SweepRow& row);
// The record of a pass from the rows it ran (at least one, load 0 first).
KneeRecord knee_record(std::span<const SweepRow> pass_rows);

// "GPUSWEEP units=.. anim=on|off load=.. passes=.. tris=.. draws=.. submit_p50_ms=.. ... fps=.."
std::string gpusweep_line(const SweepRow& row);
// "GPUKNEE units=.. anim=.. first_load_over_16.7ms=N|none base_work_ms=.. ms_per_extra_scene_pass=.. ..."
std::string gpuknee_line(uint64_t units, const KneeRecord& record);
// The GPUKNEE lines in pass order, then ANIMSHADER when both passes completed.
std::vector<std::string> sweep_summary_lines(uint64_t units, std::span<const KneeRecord> records);

// gpu_sweep.json: the renderer's name and one object per row, each on its own line.
std::string gpu_sweep_json(std::string_view gl_renderer, std::span<const SweepRow> rows);

// What the sweep does to the world: the tests give a fake clock, events and GL.
enum class SweepEvent : uint8_t { None, Quit, Other };
struct SweepIo {
    std::function<uint64_t()> now;                          // nanoseconds, never decreasing
    std::function<SweepEvent()> poll;                       // the next waiting window event
    std::function<void(bool anim, uint32_t load)> configure;
    std::function<DrawCounts(double seconds)> draw;         // one frame, seconds since the configuration began
    std::function<void()> finish;                           // waits until the GPU is done
    std::function<void()> swap;
    std::function<void(const std::string&)> print;          // a report line
};

// Everything measured; a quit event stops the sweep with what was complete: the
// configuration in progress has no row and its pass no record.
struct SweepResult {
    std::vector<SweepRow> rows;
    std::vector<KneeRecord> records;
    bool quit = false;
};

// One configuration: frames until the step has passed; none when a quit came.
std::optional<SweepRow> run_sweep_config(SweepIo& io, uint64_t units, bool anim, uint32_t load, double step_s);
// Both passes, each GPUSWEEP line printed as its configuration ends.
SweepResult run_sweep(SweepIo& io, uint64_t units, double step_s);

// The --gpu-sweep mode on a started platform: the sweep, its lines and file, then
// the shut-down. A file that cannot be written ends the process with its error.
int run_gpu_sweep(const RunOptions& options, Platform platform);
