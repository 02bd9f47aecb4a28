#pragma once
// The headless runs (--sim-only) and what the benchmark shares with them: the
// timed battle, the full match and their report lines.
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

// --sim-only with any scenario but "game": the battle, its hashes, state and timings.
void run_headless_battle(const RunOptions& options);
// --sim-only with the scenario "game": a full match on proto with the computer
// playing both teams, until a winner or 24000 ticks.
void run_headless_game();
