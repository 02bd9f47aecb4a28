/*
 * Builds the App for the window modes, either with menus or around one scene, and ends the process
 * when construction answers with an error text.
 */
#include "window_app.h"

#include <string>
#include <utility>
#include <variant>

#include "process.h"
#include "render/renderer.h"
#include "run_modes.h"
#include "settings_file.h"

namespace {

WindowApp built_or_exit(std::variant<App, std::string> made) {
    if (auto* error = std::get_if<std::string>(&made)) fatal_exit(*error);
    return std::move(std::get<App>(made));
}

}  // namespace

WindowApp build_app(GlContext gl, const RunOptions& o) {
    if (o.app) {
        WindowApp app = built_or_exit(app_new(std::move(gl), read_settings_file(settings_path())));
        // Both clocks are set: the shell's for matches built later, the sim's for the scene that
        // exists already.
        app.shell->sim_clock = monotonic_ns;
        app.scene.sim->clock = monotonic_ns;
        return app;
    }
    WindowApp app = built_or_exit(o.game ? app_with_scene(std::move(gl), scene_new_default())
                                         : app_new_headless(std::move(gl), o.units));
    app.scene.sim->ai_level[1] = o.difficulty;
    return app;
}
