#include "run_modes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/report.h"
#include "bench_orders.h"
#include "sim/bench_battle.h"
#include "sim/clock.h"
#include "sim/hash.h"
#include "sim/proto_game.h"
#include "sim/rules.h"
#include "sim/sim.h"
#include "sim/tick.h"
#include "script_mode.h"
#include "sdl_platform.h"
#include "sdl_text.h"
#include "window_modes.h"

namespace {

// The modes arrive one by one; until one has, a run
// that asks for one stops with a clear line instead of doing something else.
[[noreturn]] void not_built(std::string_view what) { fatal_exit(std::string(what) + " is not built yet"); }

// --sim-only with any scenario but "game": the battle, its hashes, state and timings.
void run_headless_battle(const RunOptions& o) {
    const bool orders = o.scenario == "orders";
    HeadlessRun run = headless_bench(o.units, orders);
    const Sim& sim = *run.sim;
    print_hash_lines(orders ? "ORDERS " : "", o.units, sim);
    print_line(battle_state_line(o.units, o.scenario, count_live_units(sim, 0), count_live_units(sim, 1),
                                 sim.flow_cache.fields_built));
    print_tick_stats(run.samples, o.scenario, o.units);
}

// --sim-only with the scenario "game": a full match on proto with the computer
// playing both teams, until a winner or 24000 ticks.
void run_headless_game() {
    std::unique_ptr<Sim> owned = game_default_proto(kHeadlessSeed);
    Sim& sim = *owned;
    sim.clock = monotonic_ns;
    sim.ai_mask = 3;
    BenchSamples samples;
    while (sim.tick < kHeadlessGameTicks && sim.winner == kWinnerNone) {
        const uint64_t t0 = monotonic_ns();
        sim_tick(sim);
        const uint64_t t1 = monotonic_ns();
        record_frame_sample(samples, sim, span_ms(t0, t1));
    }
    print_line(game_hash_line(600, sim.hash_at_600));
    print_line(game_hash_line(3000, sim.hash_at_3000));
    print_line(game_end_line(sim.tick, sim.winner, state_hash(sim)));
    GameStateCounts c{};
    for (uint8_t t = 0; t < 2; ++t) {
        c.ore[t] = sim.ore[t];
        c.units[t] = count_live_units(sim, t);
        c.buildings[t] = count_standing_buildings(sim, t);
        c.waves[t] = sim.waves_sent[t];
    }
    c.flow_fields = sim.flow_cache.fields_built;
    print_line(game_state_line(c));
    print_tick_stats(samples, "game", 0);
}

}  // namespace

const char* winner_name(uint8_t winner) {
    switch (winner) {
        case 0: return "blue";
        case 1: return "red";
        case 2: return "draw";
        default: return "none";
    }
}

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

double bench_seconds(double seconds) { return seconds > 0.0 ? seconds : 30.0; }

int run_mode(const RunOptions& o) {
    switch (choose_run_mode(o)) {
        case RunMode::AudioTest: not_built("the audio self-test");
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

void fatal_exit(std::string_view message) {
    std::fflush(stdout);
    std::fputs("FATAL: ", stderr);
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

uint64_t monotonic_ns() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    return ns > 0 ? static_cast<uint64_t>(ns) : 0;
}

double span_ms(uint64_t t0, uint64_t t1) {
    const uint64_t ns = clock_span(t0, t1);
    const double seconds = static_cast<double>(ns / 1'000'000'000u) + static_cast<double>(ns % 1'000'000'000u) / 1e9;
    return seconds * 1000.0;
}

std::string settings_path_for(const char* env_value, std::optional<std::string> exe_path) {
    constexpr const char* kFileName = "kalvo_settings.txt";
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

std::string hash_line(std::string_view label, uint64_t units, uint32_t tick, std::optional<uint64_t> hash) {
    return std::string(label) + "HASH units=" + std::to_string(units) + " tick=" + std::to_string(tick) +
           " hash=" + fmt_hash_opt(hash);
}

void print_hash_lines(std::string_view label, uint64_t units, std::optional<uint64_t> hash_at_600,
                      std::optional<uint64_t> hash_at_3000) {
    print_line(hash_line(label, units, 600, hash_at_600));
    print_line(hash_line(label, units, 3000, hash_at_3000));
}

void print_hash_lines(std::string_view label, uint64_t units, const Sim& sim) {
    print_hash_lines(label, units, sim.hash_at_600, sim.hash_at_3000);
}

uint64_t count_live_units(const Sim& sim, uint8_t team) {
    uint64_t n = 0;
    for (const Unit& u : sim.units) n += unit_live(u) && (u.team & 1) == team;
    return n;
}

HeadlessRun headless_bench(uint64_t units, bool orders) {
    HeadlessRun run;
    run.sim = bench_battle_map(static_cast<uint32_t>(std::min<uint64_t>(units, kMaxBenchUnits)), kHeadlessSeed);
    Sim& sim = *run.sim;
    sim.clock = monotonic_ns;
    sim.ai_mask = orders ? 0 : 3;   // 3: both teams send the match's own waves
    uint16_t waves = 0;
    run.samples.tick_ms.reserve(kHeadlessBattleTicks);
    for (uint32_t i = 0; i < kHeadlessBattleTicks; ++i) {
        // Only the tick is timed: writing orders and recording stay outside.
        if (orders) bench_orders(sim, waves);
        const uint64_t t0 = monotonic_ns();
        sim_tick(sim);
        const uint64_t t1 = monotonic_ns();
        record_frame_sample(run.samples, sim, span_ms(t0, t1));
    }
    return run;
}

std::string battle_state_line(uint64_t units, std::string_view scenario, uint64_t blue_alive, uint64_t red_alive,
                              uint32_t flow_fields) {
    return "STATE units=" + std::to_string(units) + " scenario=" + std::string(scenario) +
           " blue_alive=" + std::to_string(blue_alive) + " red_alive=" + std::to_string(red_alive) +
           " flow_fields=" + std::to_string(flow_fields);
}

std::string game_hash_line(uint32_t tick, std::optional<uint64_t> hash) {
    return "GAME HASH tick=" + std::to_string(tick) + " hash=" + fmt_hash_opt(hash);
}

std::string game_end_line(uint32_t tick, uint8_t winner, uint64_t hash) {
    return "GAMEEND tick=" + std::to_string(tick) + " winner=" + winner_name(winner) + " hash=" + fmt_hash(hash);
}

std::string game_state_line(const GameStateCounts& c) {
    return "STATE scenario=game ore=[" + std::to_string(c.ore[0]) + "," + std::to_string(c.ore[1]) +
           "] blue_units=" + std::to_string(c.units[0]) + " red_units=" + std::to_string(c.units[1]) +
           " blue_buildings=" + std::to_string(c.buildings[0]) + " red_buildings=" + std::to_string(c.buildings[1]) +
           " waves=[" + std::to_string(c.waves[0]) + "," + std::to_string(c.waves[1]) +
           "] flow_fields=" + std::to_string(c.flow_fields);
}
