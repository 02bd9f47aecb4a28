/*
 * Plays battles and full matches without a window and prints their results as report lines. Both
 * runs build a Sim, give it a clock and an AI mask, then step it with sim_tick, timing each call;
 * the samples feed the tick statistics, while the Sim's stored hashes and final counts feed the
 * text. The timed battle loop is kept apart from its printing and hands back a HeadlessRun,
 * whereas the match loop prints its own result. The line builders only return strings, so the
 * wording can be used without printing.
 */
#include "headless.h"

#include <algorithm>

#include "base/report.h"
#include "bench_orders.h"
#include "process.h"
#include "sim/bench_battle.h"
#include "sim/hash.h"
#include "sim/proto_game.h"
#include "sim/rules.h"
#include "sim/sim.h"
#include "sim/tick.h"

const char* winner_name(uint8_t winner) {
    switch (winner) {
        case 0: return "blue";
        case 1: return "red";
        case 2: return "draw";
        default: return "none";
    }
}

void run_headless_battle(const RunOptions& o) {
    const bool orders = o.scenario == "orders";
    HeadlessRun run = headless_bench(o.units, orders);
    const Sim& sim = *run.sim;
    print_hash_lines(orders ? "ORDERS " : "", o.units, sim);
    print_line(battle_state_line(o.units, o.scenario, count_live_units(sim, 0), count_live_units(sim, 1),
                                 sim.flow_cache.fields_built));
    print_tick_stats(run.samples, o.scenario, o.units);
}

void run_headless_game() {
    std::unique_ptr<Sim> owned = game_default_proto(kHeadlessSeed);
    Sim& sim = *owned;
    sim.clock = monotonic_ns;
    sim.ai_mask = 3;
    BenchSamples samples;
    // The winner is tested before each tick, so a match can stop before tick 600 or 3000. That is
    // why the two hashes travel as optionals and their lines are printed either way.
    while (sim.tick < kHeadlessGameTicks && sim.winner == kWinnerNone) {
        const uint64_t t0 = monotonic_ns();
        sim_tick(sim);
        const uint64_t t1 = monotonic_ns();
        record_frame_sample(samples, sim, span_ms(t0, t1));
    }
    print_line(game_hash_line(600, sim.hash_at_600));
    print_line(game_hash_line(3000, sim.hash_at_3000));
    // This hash is computed from the final state, after the last tick, unlike the two above, which
    // the Sim stored during play.
    print_line(game_end_line(sim.tick, sim.winner, state_hash(sim)));
    GameStateCounts c{};
    // Index 0 is blue and 1 is red, the order winner_name and game_state_line use.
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

// The label is joined without a separator, so it must bring its own trailing space: "ORDERS "
// gives "ORDERS HASH units=130 tick=600 ...".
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
    // Only the low bit of a unit's team picks its side, so `team` must be 0 or 1; a larger value
    // counts nothing.
    for (const Unit& u : sim.units) n += unit_live(u) && (u.team & 1) == team;
    return n;
}

HeadlessRun headless_bench(uint64_t units, bool orders) {
    HeadlessRun run;
    // The cap comes before the narrowing to 32 bits; the other way round, 4294967297 units would
    // wrap to 1 instead of becoming 512.
    run.sim = bench_battle_map(static_cast<uint32_t>(std::min<uint64_t>(units, kMaxBenchUnits)), kHeadlessSeed);
    Sim& sim = *run.sim;
    sim.clock = monotonic_ns;
    sim.ai_mask = orders ? 0 : 3;   // 3: both teams send the match's own waves
    uint16_t waves = 0;
    run.samples.tick_ms.reserve(kHeadlessBattleTicks);
    // Unlike the match, the battle does not stop at a winner, so each run yields samples for the
    // same number of ticks.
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

// The wave counts are bytes, but std::to_string widens them to int, so 4 and 2 print as
// waves=[4,2] and not as characters.
std::string game_state_line(const GameStateCounts& c) {
    return "STATE scenario=game ore=[" + std::to_string(c.ore[0]) + "," + std::to_string(c.ore[1]) +
           "] blue_units=" + std::to_string(c.units[0]) + " red_units=" + std::to_string(c.units[1]) +
           " blue_buildings=" + std::to_string(c.buildings[0]) + " red_buildings=" + std::to_string(c.buildings[1]) +
           " waves=[" + std::to_string(c.waves[0]) + "," + std::to_string(c.waves[1]) +
           "] flow_fields=" + std::to_string(c.flow_fields);
}
