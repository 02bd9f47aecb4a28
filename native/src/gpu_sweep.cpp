/*
 * Measures frame costs over a grid of animation settings and extra scene passes, then reports them
 * as lines and a JSON file. run_gpu_sweep binds the real window, clock and GL to a SweepIo;
 * run_sweep goes through the loads, and run_sweep_config times the frames of each one into series
 * that sweep_row reduces to a row. Each finished pass is condensed by knee_record, and the summary
 * lines are built from those records. Rows of one pass lie next to each other with load 0 first,
 * an order the knee figures depend on.
 */
#include "gpu_sweep.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "app/app.h"
#include "base/report.h"
#include "bench_report.h"
#include "bench_stats.h"
#include "process.h"
#include "render/renderer.h"
#include "sdl_platform.h"

std::string gpu_sweep_out_path(const std::string& out) { return out == "bench.json" ? "gpu_sweep.json" : out; }

double sweep_step_seconds(double seconds) { return seconds > 0.0 ? seconds : kSweepStepSeconds; }

namespace {

double median_of(std::vector<double>& series) {
    // The sort stays in the caller's series after the call, and sweep_row makes use of that.
    std::sort(series.begin(), series.end());
    return quantile(series, 0.5);
}

const char* on_off(bool anim) { return anim ? "on" : "off"; }

}  // namespace

SweepRow sweep_row(uint64_t units, bool anim, uint32_t load, const DrawCounts& last, SweepSeries& s) {
    SweepRow row;
    row.units = units;
    row.anim = anim;
    row.load = load;
    row.tris = last.triangles;
    row.draws = last.draw_calls;
    row.submit_ms = median_of(s.submit);
    row.finish_ms = median_of(s.finish);
    row.work_p50_ms = median_of(s.work);
    // Needs s.work ascending, which the median_of call just above has seen to; moving this line
    // before it would give a wrong percentile.
    row.work_p95_ms = quantile(s.work, 0.95);
    row.frame_p50_ms = median_of(s.frame);
    return row;
}

// Exactly 45 ms still goes on. The slow row itself is kept, since run_sweep stores it before
// asking.
bool sweep_pass_goes_on(const SweepRow& row) { return !(row.work_p50_ms > kPassCutWorkMs); }

KneeRecord knee_record(std::span<const SweepRow> rows) {
    KneeRecord k;
    if (rows.empty()) return k;
    k.anim = rows.front().anim;
    k.base_ms = rows.front().work_p50_ms;
    for (const SweepRow& row : rows) {
        // The comparison is strict and the loop stops at the first hit: work of 10, 16.7 and 18 ms
        // at loads 0, 1 and 2 gives a knee load of 2. Without a hit knee_load stays empty and
        // prints as none.
        if (row.work_p50_ms > kKneeWorkMs) {
            k.knee_load = row.load;
            break;
        }
    }
    const SweepRow& last = rows.back();
    // The slope runs from the first row to the last: 4 ms at load 0 and 20 ms at load 32 give 0.5
    // ms per pass. If load 0 was the sole row, the slope stays 0 and no division by 0 happens.
    if (last.load > 0) k.ms_per_pass = (last.work_p50_ms - k.base_ms) / static_cast<double>(last.load);
    return k;
}

std::string gpusweep_line(const SweepRow& r) {
    // A configuration too short to record a frame reports 0 frames a second.
    const double fps = r.frame_p50_ms != 0.0 ? 1000.0 / r.frame_p50_ms : 0.0;
    // The ordinary scene pass counts too, so passes is load + 1, added in 64 bits so that it
    // cannot wrap.
    std::string line = "GPUSWEEP units=" + std::to_string(r.units) + " anim=" + on_off(r.anim) +
                       " load=" + std::to_string(r.load) + " passes=" + std::to_string(uint64_t{r.load} + 1) +
                       " tris=" + std::to_string(r.tris) + " draws=" + std::to_string(r.draws);
    line += " submit_p50_ms=" + fmt_fixed(r.submit_ms, 2);
    line += " finish_p50_ms=" + fmt_fixed(r.finish_ms, 2);
    line += " work_p50_ms=" + fmt_fixed(r.work_p50_ms, 2);
    line += " work_p95_ms=" + fmt_fixed(r.work_p95_ms, 2);
    line += " frame_p50_ms=" + fmt_fixed(r.frame_p50_ms, 2);
    line += " fps=" + fmt_fixed(fps, 1);
    return line;
}

// Solves base + slope * extra = 16.7 ms for the extra passes and adds the ordinary one: a base of
// 4.7 ms and 0.5 ms per pass give 12 / 0.5 + 1 = 25. With 1000 units, that is reported as equal to
// 25000 units.
std::string gpuknee_line(uint64_t units, const KneeRecord& k) {
    // Scene passes a 60 fps frame holds at this rate; without a measurable cost per
    // pass there is no limit.
    const double est_passes = k.ms_per_pass > 0.0 ? (kKneeWorkMs - k.base_ms) / k.ms_per_pass + 1.0
                                                   : std::numeric_limits<double>::infinity();
    std::string line = "GPUKNEE units=" + std::to_string(units) + " anim=" + on_off(k.anim);
    line += " first_load_over_16.7ms=" + (k.knee_load ? std::to_string(*k.knee_load) : std::string("none"));
    line += " base_work_ms=" + fmt_fixed(k.base_ms, 2);
    line += " ms_per_extra_scene_pass=" + fmt_fixed(k.ms_per_pass, 2);
    line += " est_scene_passes_at_16.7ms=" + fmt_fixed(est_passes, 1);
    line += " est_units_equiv=" + fmt_fixed(est_passes * static_cast<double>(units), 0);
    return line;
}

std::vector<std::string> sweep_summary_lines(uint64_t units, std::span<const KneeRecord> records) {
    std::vector<std::string> lines;
    for (const KneeRecord& k : records) lines.push_back(gpuknee_line(units, k));
    // Two records mean that neither pass was cut short by a quit. run_sweep measures with
    // animation first, so records[0] is the animated pass and the difference is animated minus
    // static.
    if (records.size() == 2) {
        lines.push_back("ANIMSHADER units=" + std::to_string(units) + " animated_minus_static_ms_per_pass=" +
                        fmt_fixed(records[0].ms_per_pass - records[1].ms_per_pass, 3) +
                        " (positive = animation vertex shader cost)");
    }
    return lines;
}

std::string gpu_sweep_json(std::string_view gl_renderer, std::span<const SweepRow> rows) {
    // With no rows, as after an early quit, the array closes empty and the text is still valid
    // JSON.
    std::string out = "{\n  \"gl_renderer\": " + fmt_json_quoted(gl_renderer) + ",\n  \"rows\": [\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const SweepRow& r = rows[i];
        out += "    {\"units\": " + std::to_string(r.units) + ", \"anim\": " + (r.anim ? "true" : "false") +
               ", \"load\": " + std::to_string(r.load) + ", \"tris\": " + std::to_string(r.tris) +
               ", \"draws\": " + std::to_string(r.draws) + ", \"submit_ms\": " + fmt_fixed(r.submit_ms, 3) +
               ", \"finish_ms\": " + fmt_fixed(r.finish_ms, 3) + ", \"work_p50_ms\": " + fmt_fixed(r.work_p50_ms, 3) +
               ", \"work_p95_ms\": " + fmt_fixed(r.work_p95_ms, 3) +
               ", \"frame_p50_ms\": " + fmt_fixed(r.frame_p50_ms, 3) + "}";
        out += i + 1 < rows.size() ? ",\n" : "\n";
    }
    return out + "  ]\n}\n";
}

std::optional<SweepRow> run_sweep_config(SweepIo& io, uint64_t units, bool anim, uint32_t load, double step_s) {
    io.configure(anim, load);
    SweepSeries series;
    DrawCounts last{};
    uint32_t frame = 0;
    // The step's time includes the warm-up frames, as the clock starts before the first of them.
    const uint64_t start = io.now();
    for (;;) {
        // Every waiting event is looked at before the next frame, so a closed
        // window ends the sweep within one frame.
        SweepEvent event;
        while ((event = io.poll()) != SweepEvent::None) {
            if (event == SweepEvent::Quit) return std::nullopt;
        }
        // The four clock readings split a frame: t0 to t1 is submitting, t1 to t2 waiting for the
        // GPU, t0 to t2 the work, and t0 to t3 the whole frame with the swap. The order of draw,
        // finish and swap must stay, or the spans measure something else.
        const uint64_t t0 = io.now();
        last = io.draw(span_ms(start, t0) / 1000.0);
        const uint64_t t1 = io.now();
        io.finish();
        const uint64_t t2 = io.now();
        io.swap();
        const uint64_t t3 = io.now();
        // Frames 0 to 9 are left out and frame 10 is the first recorded. If the step ends sooner,
        // the series stay empty and every time in the row is 0, while the counts still come from
        // the last frame drawn.
        if (frame >= kSweepWarmupFrames) {
            series.submit.push_back(span_ms(t0, t1));
            series.finish.push_back(span_ms(t1, t2));
            series.work.push_back(span_ms(t0, t2));
            series.frame.push_back(span_ms(t0, t3));
        }
        // Tested after the frame, so at least one is drawn however short the step. The negated
        // form also ends the loop when step_s is NaN.
        if (!(span_ms(start, t3) / 1000.0 < step_s)) break;
        ++frame;
    }
    return sweep_row(units, anim, load, last, series);
}

SweepResult run_sweep(SweepIo& io, uint64_t units, double step_s) {
    SweepResult result;
    for (const bool anim : {true, false}) {
        // Marks where this pass begins in the shared row list, so its record is computed from its
        // own rows alone.
        const size_t first = result.rows.size();
        for (const uint32_t load : kSweepLoads) {
            std::optional<SweepRow> row = run_sweep_config(io, units, anim, load, step_s);
            if (!row) {
                result.quit = true;
                // Rows already finished in this pass stay in the result, although the pass gets no
                // record.
                return result;
            }
            io.print(gpusweep_line(*row));
            result.rows.push_back(*row);
            if (!sweep_pass_goes_on(*row)) break;
        }
        // The span is taken after the last push_back of the pass, as growing the vector could move
        // the rows. It holds at least the load 0 row, because the loop stores a row before it can
        // break.
        result.records.push_back(knee_record(std::span(result.rows).subspan(first)));
    }
    return result;
}

int run_gpu_sweep(const RunOptions& o, Platform platform) {
    const std::string out = gpu_sweep_out_path(o.out);
    // Takes over platform.gl; the platform's sdl and window parts are still used below.
    auto made = app_new_headless(std::move(platform.gl), o.units);
    // fatal_exit must not return here, since reading the App from a variant that holds the error
    // would throw.
    if (auto* error = std::get_if<std::string>(&made)) fatal_exit(*error);
    App app = std::move(std::get<App>(made));
    Renderer& renderer = *app.renderer;
    const std::array<std::string, 4> gl = gl_info(renderer);
    print_line("SDL video driver: " + video_driver_name(platform.sdl) + " | GL_RENDERER=" + gl[0] +
               " | GL_VERSION=" + gl[1]);
    Client& client = app.scene.client;
    client.camera = Vec2{kSweepCameraX, kSweepCameraY};
    // Zoom and its target are set together, so the view has no zoom change pending when measuring
    // starts.
    client.zoom = client.zoom_target = kSweepZoom;

    SweepIo io;
    io.now = monotonic_ns;
    // These callbacks capture app, renderer and platform by reference, so they may run only while
    // those live and before the shut-down below empties the App.
    io.poll = [&platform] {
        SDL_Event event;
        if (platform.sdl.SDL_PollEvent(&event) == 0) return SweepEvent::None;
        return event.type == SDL_QUIT ? SweepEvent::Quit : SweepEvent::Other;
    };
    io.configure = [&renderer](bool anim, uint32_t load) {
        renderer.animate = anim ? 1 : 0;
        renderer.extra_passes = load;
    };
    io.draw = [&app](double seconds) { return app_draw_frame(app, seconds); };
    io.finish = [&renderer] { renderer.gl.glFinish(); };
    io.swap = [&platform] { platform.sdl.SDL_GL_SwapWindow(platform.window); };
    io.print = [](const std::string& line) { print_line(line); };
    const SweepResult result = run_sweep(io, o.units, sweep_step_seconds(o.seconds));

    for (const std::string& line : sweep_summary_lines(o.units, result.records)) print_line(line);
    // A quit does not skip this: the file is written with the rows completed so far, and the
    // function still returns 0.
    const std::string text = gpu_sweep_json(gl[0], result.rows);
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (auto error = write_file(out, bytes)) fatal_exit(*error);
    print_line("wrote " + out);
    // Clearing the App inside the callback lets platform_shutdown choose when it is released; the
    // renderer reference must not be used afterwards.
    platform_shutdown(platform, [&app] { app = App{}; });
    return 0;
}
