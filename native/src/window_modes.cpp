/*
 * Opens the platform and hands it to exactly one mode; the screenshot wins over the sweep, and the
 * sweep over the run loop.
 */
#include "window_modes.h"

#include <utility>

#include "gpu_sweep.h"
#include "run_loop.h"
#include "sdl_platform.h"

double bench_seconds(double seconds) { return seconds > 0.0 ? seconds : 30.0; }

int run_window_mode(const RunOptions& o) {
    Platform platform = platform_new(o.vsync, o.windowed);
    if (o.screenshot) return run_screenshot(o, std::move(platform));
    if (o.gpu_sweep) return run_gpu_sweep(o, std::move(platform));
    {
        // The benchmark always has a limit: 30 s unless --seconds gives more than 0.
        RunOptions loop_options = o;
        // Without the benchmark the value of --seconds goes to the loop unchanged.
        if (o.bench) loop_options.seconds = bench_seconds(o.seconds);
        run_loop(loop_options, std::move(platform), o.bench);
    }
    return 0;
}
