/*
 * Turns the parsed options into one mode, runs it and hands back an exit status. choose_run_mode
 * only decides, and run_mode acts on its answer. The settings path is split the same way:
 * settings_path gathers the environment value and the executable's link, and settings_path_for
 * applies the rule to those two values alone.
 */
#include "run_modes.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "audio_test.h"
#include "headless.h"
#include "process.h"
#include "script_mode.h"
#include "sdl_text.h"
#include "window_modes.h"

// The order of the tests is the precedence: with both sim_only and screenshot set, a headless mode
// runs and no screenshot is taken.
RunMode choose_run_mode(const RunOptions& o) {
    if (o.audio_test) return RunMode::AudioTest;
    if (o.script) return RunMode::Script;
    if (o.sim_only) {
        if (o.scenario == "game") return RunMode::HeadlessGame;
        if (o.scenario == "orders") return RunMode::HeadlessOrders;
        return RunMode::HeadlessBattle;
    }
    if (o.screenshot) return RunMode::Screenshot;
    if (o.gpu_sweep) return RunMode::GpuSweep;
    return RunMode::RunLoop;
}

std::string audio_test_dir(const RunOptions& o) { return o.out_dir == "." ? std::string("out/audio") : o.out_dir; }

int run_mode(const RunOptions& o) {
    switch (choose_run_mode(o)) {
        case RunMode::AudioTest: return audio_test(audio_test_dir(o)) ? 0 : 1;
        case RunMode::Script: return run_script(o);
        case RunMode::HeadlessGame: run_headless_game(); return 0;
        case RunMode::HeadlessOrders:
        case RunMode::HeadlessBattle: run_headless_battle(o); return 0;
        case RunMode::Screenshot:
        case RunMode::GpuSweep:
        case RunMode::RunLoop: return run_window_mode(o);
    }
    return 0;
}

std::string settings_path_for(const char* env_value, std::optional<std::string> exe_path) {
    constexpr const char* kFileName = "kalvo_settings.txt";
    // A value that is not UTF-8 counts as unset and falls through to the executable's directory.
    if (env_value && is_utf8(env_value)) return env_value;
    if (!exe_path || exe_path->empty()) return kFileName;
    const std::filesystem::path exe(*exe_path);
    if (!exe.has_filename() || exe == exe.root_path()) return kFileName;
    return (exe.parent_path() / kFileName).string();
}

std::string settings_path() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return settings_path_for(std::getenv("KALVO_SETTINGS"),
                             ec ? std::nullopt : std::optional<std::string>(exe.string()));
}
