#include "run_loop.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio_out.h"
#include "base/report.h"
#include "bench_orders.h"
#include "bench_report.h"
#include "client/pad.h"
#include "headless.h"
#include "pads.h"
#include "process.h"
#include "render/frame.h"
#include "render/renderer.h"
#include "run_modes.h"
#include "settings_file.h"
#include "sim/tick.h"
#include "window_app.h"

namespace {

constexpr double kStatusSeconds = 1.0;
constexpr double kPadSearchSeconds = 2.0;

double seconds_between(uint64_t t0, uint64_t t1) { return span_ms(t0, t1) / 1000.0; }

// Every window event waiting, into the key state; true when one asks to quit (the
// window closed, Escape, or SIGTERM and SIGINT, which SDL turns into a quit event).
bool poll_window_events(const Platform& platform, KeyState& keys) {
    bool quit = false;
    SDL_Event event;
    while (platform.sdl.SDL_PollEvent(&event) != 0) quit |= apply_window_event(keys, event);
    return quit;
}

uint64_t selected_units(const Client& client) {
    uint64_t n = 0;
    for (uint8_t flag : client.selected) n += flag;
    return n;
}

// The benchmark's closing work: the headless battle with the same units and
// scripted waves, its lines, then bench.json. A file that cannot be written ends
// the process after the lines already printed.
void finish_benchmark(const RunOptions& o, const Platform& platform, const PlatformReport& report,
                      BenchSamples& run, double duration_s, const DrawCounts& last, uint32_t live_tick) {
    const uint64_t frames = run.frame_ms.size();
    HeadlessRun headless = headless_bench(o.units, true);
    print_hash_lines("ORDERS ", o.units, *headless.sim);
    print_tick_stats(headless.samples, "orders_headless", o.units);

    BenchReport r;
    r.run = &run;
    r.headless = &headless.samples;
    r.frames = frames;
    r.duration_s = duration_s;
    r.gpu_load = o.gpu_load;
    r.anim_off = o.anim_off;
    r.units = o.units;
    r.triangles = last.triangles;
    r.draw_calls = last.draw_calls;
    r.gl_renderer = report.gl_renderer;
    r.gl_version = report.gl_version;
    r.gl_vendor = report.gl_vendor;
    r.glsl_version = report.glsl_version;
    r.video_driver = video_driver_name(platform.sdl);   // asked again at the end
    r.desktop_gl = platform.desktop_gl;
    r.vsync = o.vsync;
    r.swap_interval_now = platform.swap_interval_now;
    r.hash_at_600 = headless.sim->hash_at_600;
    r.hash_at_3000 = headless.sim->hash_at_3000;
    r.live_sim_ticks = live_tick;
    const std::string text = bench_json_text(r);
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (auto error = write_file(o.out, bytes)) fatal_exit(*error);
    print_line("wrote " + o.out);
}

// The pad devices as the loop keeps them: searched for again every 2 s while none
// is open, each new one announced by its line.
struct PadSource {
    PadDevice device;
    uint64_t last_search = 0;
    std::string last_padstate;   // with --debug-input: the last PADSTATE text printed
};

struct FramePad {
    Pad pad;                     // the keyboard merged with the device
    bool device_start = false;   // the device's start button, which quits without menus
};

// This frame's merged pad; with --debug-input a PADSTATE line whenever its text changes.
FramePad read_frame_pad(PadSource& source, const Platform& platform, KeyState& keys, bool debug_input) {
    if (source.device.kind == PadKind::None && seconds_between(source.last_search, monotonic_ns()) > kPadSearchSeconds) {
        source.last_search = monotonic_ns();
        source.device = open_pads(platform.sdl);
        if (source.device.kind != PadKind::None) print_line(pad_line(source.device));
    }
    const Pad device_pad = read_pad_device(source.device, platform.sdl);
    const Pad pad = merge_pads(keyboard_pad(keys), device_pad);
    if (debug_input) {
        std::string text = pad_text(pad);
        if (text != source.last_padstate) {
            print_line(padstate_line(pad, device_pad.start));
            source.last_padstate = std::move(text);
        }
    }
    return {pad, device_pad.start};
}

// The ticks the accumulator gives this frame at the game speed, each timed alone;
// the benchmark's scripted waves are written before each tick, outside its time.
// Only the benchmark keeps the tick times.
void run_frame_ticks(WindowApp& app, float dt, double speed, bool bench, bool scripted_waves, uint16_t& waves,
                     BenchSamples& samples) {
    Sim& sim = *app.scene.sim;
    app.accumulator += speed * app.time_scale * static_cast<double>(dt);
    const TickTake take = take_ticks(app.accumulator, app.tick_cap);
    app.accumulator = take.accumulator;
    for (uint32_t i = 0; i < take.ticks; ++i) {
        if (scripted_waves) bench_orders(sim, waves);
        const uint64_t t0 = monotonic_ns();
        sim_tick(sim);
        if (bench) record_frame_sample(samples, sim, span_ms(t0, monotonic_ns()));
    }
}

// Where the frame lies between the last tick and the next, 0..1.
float tick_alpha(const WindowApp& app) { return static_cast<float>(std::clamp(10.0 * app.accumulator, 0.0, 1.0)); }

// Draws the frame started at render_start and shows it; the benchmark waits for
// the GPU before the swap and times submission, the wait and the swap apart.
DrawCounts draw_and_swap(WindowApp& app, const Platform& platform, bool bench, uint64_t render_start, float time,
                         BenchSamples& samples) {
    Renderer& renderer = *app.renderer;
    app_queue_menus(app);
    const DrawCounts counts = render_frame(renderer, *app.scene.sim, app.scene.client, tick_alpha(app), time);
    if (!bench) {
        platform.sdl.SDL_GL_SwapWindow(platform.window);
        return counts;
    }
    const uint64_t submit_end = monotonic_ns();
    renderer.gl.glFinish();
    const uint64_t finish_end = monotonic_ns();
    platform.sdl.SDL_GL_SwapWindow(platform.window);
    const uint64_t swap_end = monotonic_ns();
    samples.submit_ms.push_back(span_ms(render_start, submit_end));
    samples.finish_ms.push_back(span_ms(submit_end, finish_end));
    samples.work_ms.push_back(span_ms(render_start, finish_end));
    samples.swap_ms.push_back(span_ms(finish_end, swap_end));
    return counts;
}

// The status line once a second, over the frames since the last one.
struct StatusClock {
    uint64_t last = 0;
    uint32_t frames = 0;
};

void status_step(StatusClock& clock, const WindowApp& app, BenchSamples& samples, const DrawCounts& last_counts,
                 uint64_t run_start, bool bench) {
    ++clock.frames;
    const uint64_t now = monotonic_ns();
    if (seconds_between(clock.last, now) < kStatusSeconds) return;
    const Sim& sim = *app.scene.sim;
    StatusFigures f;
    f.seconds = seconds_between(run_start, now);
    f.frames = clock.frames;
    f.frame_ms_avg = mean_of_last(samples.frame_ms, clock.frames);
    f.sim_tick = sim.tick;
    f.draws = last_counts.draw_calls;
    f.tris = last_counts.triangles;
    f.blue = count_live_units(sim, 0);
    f.red = count_live_units(sim, 1);
    f.selected = selected_units(app.scene.client);
    print_line(status_line(f));
    // Outside the benchmark only the frames of the next line are kept, so a long
    // session does not grow the process.
    if (!bench) samples.frame_ms.clear();
    clock.frames = 0;
    clock.last = monotonic_ns();
}

}  // namespace

void run_loop(const RunOptions& o, Platform platform, bool bench) {
    WindowApp app = build_app(std::move(platform.gl), o);
    Renderer& renderer = *app.renderer;
    // The menus replace the Scene whenever a match starts: it is read anew each frame.
    app.scene.sim->clock = monotonic_ns;
    // The benchmark's scripted waves drive both teams in place of the match's own.
    const bool scripted_waves = bench && !o.game && !o.app;
    if (scripted_waves) app.scene.sim->ai_mask = 0;
    const std::string settings_file = app.shell ? settings_path() : std::string();
    renderer.extra_passes = o.gpu_load;
    renderer.animate = o.anim_off ? 0 : 1;

    const PlatformReport report = read_platform_report(platform, renderer.gl);
    print_platform_report(platform, report);
    // Sound for play only: the benchmark measures without it.
    AudioOut audio;
    if (!bench && (o.app || o.game)) audio = start_audio(platform.sdl, std::getenv("KALVO_AUDIO"));
    PadSource pads;
    pads.device = open_pads(platform.sdl);
    print_line(pad_line(pads.device));

    KeyState keys;
    BenchSamples samples;
    uint16_t waves = 0;
    DrawCounts last_counts{};
    bool quit = false;
    const uint64_t run_start = monotonic_ns();
    uint64_t prev_frame = run_start;
    pads.last_search = run_start;
    StatusClock status{run_start, 0};

    for (;;) {
        if (time_limit_reached(o.seconds, seconds_between(run_start, monotonic_ns()))) break;
        quit |= poll_window_events(platform, keys);
        const FramePad input = read_frame_pad(pads, platform, keys, o.debug_input);

        const uint64_t frame_start = monotonic_ns();
        const float dt = static_cast<float>(seconds_between(prev_frame, frame_start));
        prev_frame = frame_start;
        if (app.shell) {
            AppShell& shell = *app.shell;
            const UpdateAnswer answer = app_update(shell, app.scene, renderer, input.pad, {}, step_time(dt));
            if (answer.may_tick) run_frame_ticks(app, dt, answer.speed, bench, scripted_waves, waves, samples);
            else app.accumulator = 0.0;
            if (auto text = settings_text(shell)) write_settings_file(settings_file, *text);
            quit |= shell.quit;
        } else {
            scene_step(app.scene, input.pad, {}, step_time(dt));
            // Without menus the pad's start button quits; the keyboard has Escape.
            quit |= input.device_start;
            run_frame_ticks(app, dt, 1.0, bench, scripted_waves, waves, samples);
        }

        const uint64_t render_start = monotonic_ns();
        const float time = static_cast<float>(seconds_between(run_start, render_start));
        last_counts = draw_and_swap(app, platform, bench, render_start, time, samples);
        samples.frame_ms.push_back(span_ms(frame_start, monotonic_ns()));
        status_step(status, app, samples, last_counts, run_start, bench);
        if (quit) break;
    }

    if (bench) {
        const double duration_s = seconds_between(run_start, monotonic_ns());
        finish_benchmark(o, platform, report, samples, duration_s, last_counts, app.scene.sim->tick);
    }
    stop_audio(platform.sdl, audio);
    platform_shutdown(platform, [&app] { app = WindowApp{}; });
}

int run_screenshot(const RunOptions& o, Platform platform) {
    WindowApp app = build_app(std::move(platform.gl), o);
    Sim& sim = *app.scene.sim;
    // Thousands of ticks may stand before the one frame; a quit between them ends
    // the run at once, without a file.
    KeyState keys;
    for (uint32_t i = 0; i < o.shot_ticks; ++i) {
        if (poll_window_events(platform, keys)) {
            print_error_line("screenshot " + *o.screenshot + " not written: quit after " + std::to_string(sim.tick) +
                             " of " + std::to_string(o.shot_ticks) + " ticks");
            platform_shutdown(platform, [&app] { app = WindowApp{}; });
            return 1;
        }
        sim_tick(sim);
    }
    Renderer& renderer = *app.renderer;
    app_queue_menus(app);
    const DrawCounts counts = render_frame(renderer, sim, app.scene.client, tick_alpha(app), 3.0f);
    std::vector<uint8_t> pixels(kShotReadBytes, 0);
    renderer.gl.glReadPixels(0, 0, kShotWidth, kShotHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (auto error = write_ppm(*o.screenshot, pixels)) fatal_exit(*error);
    print_line(screenshot_line(*o.screenshot, counts.draw_calls, counts.triangles, sim.tick, sim.last_hash));
    platform_shutdown(platform, [&app] { app = WindowApp{}; });
    return 0;
}
