#pragma once
// Run-mode dispatch: which mode a command line asks for, and running it; the
// settings path every mode that reads settings uses.
#include <cstdint>
#include <optional>
#include <string>

#include "options.h"

// The modes, in the order the dispatch tries them; the first that applies runs.
enum class RunMode : uint8_t {
    AudioTest,
    Script,
    HeadlessGame,     // --sim-only, scenario "game"
    HeadlessOrders,   // --sim-only, scenario "orders"
    HeadlessBattle,   // --sim-only, any other scenario
    Screenshot,
    GpuSweep,
    RunLoop,          // interactive game, direct match or timed benchmark
};

RunMode choose_run_mode(const RunOptions& options);
// Where the audio self-test writes: out_dir, but "." becomes "out/audio".
std::string audio_test_dir(const RunOptions& options);

// Runs the chosen mode; answers the process's exit status.
int run_mode(const RunOptions& options);

// KALVO_SETTINGS when set (even empty), else kalvo_settings.txt beside the
// executable, else kalvo_settings.txt in the working directory.
std::string settings_path();
// The same rule over the variable's value (nullptr: unset) and the executable's path.
std::string settings_path_for(const char* env_value, std::optional<std::string> exe_path);
