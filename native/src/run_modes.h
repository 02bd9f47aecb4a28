#pragma once
// Run-mode dispatch and the helpers the modes share: the process clock, the fatal
// stop, the settings path and the headless battle's report lines.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bench_stats.h"
#include "options.h"

struct Sim;

// Every headless run starts from this seed.
constexpr uint64_t kHeadlessSeed = 0x9b47c2e81d3f6a05ull;
constexpr uint32_t kHeadlessBattleTicks = 3000;
constexpr uint32_t kHeadlessGameTicks = 24000;   // a full match that long ends undecided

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
// A benchmark runs `seconds` when above 0 and 30 otherwise (0, negative, NaN).
double bench_seconds(double seconds);

// Runs the chosen mode; answers the process's exit status.
int run_mode(const RunOptions& options);

// Flushes standard output so printed report lines survive, writes "FATAL: {}" on
// standard error and ends the process with status 1 without any clean-up.
[[noreturn]] void fatal_exit(std::string_view message);

// Nanoseconds since the first call; the Sim's clock hook in every timed run.
uint64_t monotonic_ns();
// A span of the clock in f64 milliseconds: (seconds + nanoseconds / 1e9) * 1000.
double span_ms(uint64_t t0, uint64_t t1);

// KALVO_SETTINGS when set (even empty), else kalvo_settings.txt beside the
// executable, else kalvo_settings.txt in the working directory.
std::string settings_path();
// The same rule over the variable's value (nullptr: unset) and the executable's path.
std::string settings_path_for(const char* env_value, std::optional<std::string> exe_path);

// "{label}HASH units={} tick={} hash={}" for ticks 600 and 3000; the label is
// "ORDERS " or empty.
std::string hash_line(std::string_view label, uint64_t units, uint32_t tick, std::optional<uint64_t> hash);
void print_hash_lines(std::string_view label, uint64_t units, std::optional<uint64_t> hash_at_600,
                      std::optional<uint64_t> hash_at_3000);
void print_hash_lines(std::string_view label, uint64_t units, const Sim& sim);
// The headless battle's closing state.
std::string battle_state_line(uint64_t units, std::string_view scenario, uint64_t blue_alive, uint64_t red_alive,
                              uint32_t flow_fields);

// The timed headless battle: the mirrored benchmark armies, 3000 ticks, each tick
// timed alone. With orders the scripted waves drive both teams; without, the
// match sends its own waves.
struct HeadlessRun {
    std::unique_ptr<Sim> sim;
    BenchSamples samples;
};
HeadlessRun headless_bench(uint64_t units, bool orders);
// Live units (alive and not dying) of a team.
uint64_t count_live_units(const Sim& sim, uint8_t team);

// The winner byte's name in report lines: "blue", "red", "draw", else "none".
const char* winner_name(uint8_t winner);

// The headless full match's closing lines.
std::string game_hash_line(uint32_t tick, std::optional<uint64_t> hash);
std::string game_end_line(uint32_t tick, uint8_t winner, uint64_t hash);
struct GameStateCounts {
    int32_t ore[2];
    uint64_t units[2];
    uint64_t buildings[2];
    uint8_t waves[2];
    uint32_t flow_fields;
};
std::string game_state_line(const GameStateCounts& c);
