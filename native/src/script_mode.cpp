/*
 * Plays one script from loading to exit status. The text picks the match, a window and renderer
 * are made unless the run is simulation only, and one frame runs before the first command. Each
 * line then acts on the same ScriptState until one stops the run or fails. The summary and timings
 * are printed in either case.
 */
#include "script_mode.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "base/report.h"
#include "render/renderer.h"
#include "headless.h"
#include "process.h"
#include "script_exec.h"
#include "script_file.h"
#include "sdl_platform.h"
#include "sim/hash.h"

namespace {

void print_error_line(const std::string& path, uint32_t number, std::string_view line, const std::string& error) {
    std::string text = path + ":" + std::to_string(number) + ": " + std::string(line) + ": " + error + "\n";
    // Flushed before the error is written, so that earlier output comes first when both streams go
    // to the same place.
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::string done_line(const std::string& path, uint64_t units, const Sim& sim, uint32_t fails) {
    return "SCRIPT_DONE " + path + " units=" + std::to_string(units) + " tick=" + std::to_string(sim.tick) +
           " hash=" + fmt_hash(state_hash(sim)) + " blue_alive=" + std::to_string(count_live_units(sim, 0)) +
           " red_alive=" + std::to_string(count_live_units(sim, 1)) + " fails=" + std::to_string(fails);
}

}  // namespace

int run_script(const RunOptions& o) {
    const std::string& path = *o.script;
    auto read = read_script_file(path);
    if (read.index() == 1) fatal_exit(std::get<1>(read));
    // Must live until the loop ends: each ScriptLine is a view into it.
    const std::string text = std::move(std::get<0>(read));

    ScriptState state;
    // Decided from the whole text before any line runs, so "mode game" works wherever it stands.
    // The unit count shapes only the benchmark scene.
    state.scene = (o.game || script_wants_full_match(text)) ? scene_new_default() : scene_new_bench(o.units);
    state.scene.sim->clock = monotonic_ns;

    std::optional<Platform> platform;
    if (!o.sim_only) {
        platform.emplace(platform_new(o.vsync, o.windowed));
        auto made = renderer_new(std::move(platform->gl), *state.scene.sim);
        if (auto* error = std::get_if<std::string>(&made)) fatal_exit(*error);
        state.renderer = std::move(std::get<0>(made));
    }

    std::error_code ignored;
    // A failure here doesn't end the run.
    std::filesystem::create_directories(o.out_dir, ignored);
    state.out_dir = o.out_dir;

    script_frame(state);
    for (const ScriptLine& line : script_lines(text)) {
        const LineResult result = script_exec_line(state, line.text);
        if (const auto* error = std::get_if<std::string>(&result)) {
            print_error_line(path, line.number, line.text, *error);
            // Counted with the failed expectations, so a line in error also gives exit status 2.
            ++state.fails;
            break;
        }
        if (std::get<LineEnd>(result) == LineEnd::Stop) break;
    }

    print_line(done_line(path, o.units, *state.scene.sim, state.fails));
    print_tick_stats(state.samples, "script", o.units);
    // The renderer was made from the platform's gl. Left to the destructors it would go after the
    // platform, because `state` is declared first and so destroyed last.
    if (platform) platform_shutdown(*platform, [&state] { state.renderer.reset(); });
    return state.fails != 0 ? 2 : 0;
}
