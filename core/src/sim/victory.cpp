/*
 * Ends a match in two ways: victory_test checks both sides for a lost base, then, on every 50th
 * tick, for a stall in which a side can neither fight, produce nor earn. team_out keeps its memory
 * between calls in sim.base_lost_at, so victory_test has to run every tick for the grace period to
 * start at the right moment. Once a winner is set, the test does nothing more.
 */
#include "sim/victory.h"

namespace {

// At 0.1 s a tick this is one minute.
constexpr uint32_t kBaseLostGrace = 600;   // ticks a team may stay without a base
constexpr uint32_t kStallEvery = 50;

bool has_base(const Sim& sim, uint8_t team) {
    for (const Building& b : sim.buildings)
        if (b.team == team && building_standing(b) && building_stats(b.people, b.kind).base != 0) return true;
    return false;
}

bool has_live_worker(const Sim& sim, uint8_t team) {
    for (const Unit& u : sim.units)
        if (unit_live(u) && u.team == team && u.kind == kUnitWorker) return true;
    return false;
}

// Updates the team's base-lost tick; answers whether the team is out.
bool team_out(Sim& sim, uint8_t team) {
    if (has_base(sim, team)) {
        sim.base_lost_at[team] = 0;
        return false;
    }
    // Zero stands for a team that has its base, so only the first tick without one is stored. With
    // the base lost at tick 1000, the team is out at tick 1600, or at once when it has no live
    // worker.
    if (sim.base_lost_at[team] == 0) sim.base_lost_at[team] = sim.tick;
    return !has_live_worker(sim, team) || sim.tick - sim.base_lost_at[team] >= kBaseLostGrace;
}

}  // namespace

bool team_defeated(const Sim& sim, uint8_t team) {
    bool worker = false;
    for (const Unit& u : sim.units) {
        if (!unit_live(u) || u.team != team) continue;
        if (u.kind != kUnitWorker) return false;
        worker = true;
    }
    for (const Building& b : sim.buildings)
        if (b.team == team && building_standing(b) && b.queue_len > 0) return false;
    if (worker) {
        for (const OreNode& n : sim.ore_nodes)
            if (n.amount > 0) return false;
    }
    return sim.ore[team & 1] < unit_stats(sim.people[team & 1], kUnitInfantry).ore_cost;
}

uint32_t team_building_hp(std::span<const Building> buildings, uint8_t team) {
    uint32_t sum = 0;
    for (const Building& b : buildings)
        if (b.team == team && building_standing(b)) sum += static_cast<uint32_t>(b.hp);
    return sum;
}

void victory_test(Sim& sim) {
    if (sim.winner != kWinnerNone) return;
    // Both calls come before the decision because each also updates its team's timer.
    const bool out0 = team_out(sim, 0);
    const bool out1 = team_out(sim, 1);
    if (out0 || out1) {
        sim.winner = out0 && out1 ? kWinnerDraw : out0 ? kWinnerRed : kWinnerBlue;
        return;
    }
    if (sim.tick % kStallEvery != 0) return;
    const bool d0 = team_defeated(sim, 0), d1 = team_defeated(sim, 1);
    if (d0 && d1) {
        const uint32_t h0 = team_building_hp(sim.buildings, 0), h1 = team_building_hp(sim.buildings, 1);
        sim.winner = h0 > h1 ? kWinnerBlue : h1 > h0 ? kWinnerRed : kWinnerDraw;
    } else if (d1) {
        sim.winner = kWinnerBlue;
    } else if (d0) {
        sim.winner = kWinnerRed;
    }
}
