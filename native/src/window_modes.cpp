#include "window_modes.h"

#include <string>
#include <utility>
#include <variant>

#include "render/renderer.h"
#include "run_loop.h"
#include "run_modes.h"
#include "sdl_platform.h"

WindowApp::WindowApp() = default;
WindowApp::WindowApp(WindowApp&&) noexcept = default;
WindowApp& WindowApp::operator=(WindowApp&&) noexcept = default;
WindowApp::~WindowApp() = default;

WindowApp build_app(GlContext gl, const RunOptions& o) {
    WindowApp app;
    app.scene = o.game ? scene_new_default() : scene_new_bench(o.units);
    auto made = renderer_new(std::move(gl), *app.scene.sim);
    if (auto* error = std::get_if<std::string>(&made)) {
        app.scene = Scene{};
        fatal_exit(*error);
    }
    app.renderer = std::move(std::get<0>(made));
    app.scene.sim->ai_level[1] = o.difficulty;
    return app;
}

int run_window_mode(const RunOptions& o) {
    // The menus and the load sweep come with the app shell; stop before opening
    // a window for them.
    if (!o.screenshot && o.gpu_sweep) fatal_exit("the GPU load sweep is not built yet");
    if (!o.screenshot && o.app) fatal_exit("the interactive game is not built yet");
    Platform platform = platform_new(o.vsync, o.windowed);
    if (o.screenshot) return run_screenshot(o, std::move(platform));
    {
        // The benchmark always has a limit: 30 s unless --seconds gives more than 0.
        RunOptions loop_options = o;
        if (o.bench) loop_options.seconds = bench_seconds(o.seconds);
        run_loop(loop_options, std::move(platform), o.bench);
    }
    return 0;
}
