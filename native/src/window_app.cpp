#include "window_app.h"

#include <string>
#include <utility>
#include <variant>

#include "process.h"
#include "render/renderer.h"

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
