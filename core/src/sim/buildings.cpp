/*
 * Runs one tick for the buildings of a match: each one still alive, in list order, takes a turn
 * that consumes the damage and builder counts gathered for it in the Sim. A turn settles collapse
 * and damage first, then construction or repair, and only a finished, settled building goes on to
 * shoot or to work through its queue. Walking camps spend their turn on the walk instead. After
 * the last turn the kelp nodes are adjusted to the state of their farms and the healers make their
 * transfers, so both see what the turns have just changed.
 */
#include "sim/buildings.h"

#include <algorithm>

#include "base/invariant.h"
#include "path/flow.h"
#include "sim/combat.h"
#include "sim/place.h"
#include "sim/sim_events.h"
#include "sim/walking_camp.h"
#include "sim/reach.h"

namespace {

// The collapse counter starts at 1 and gains one per turn, so a building stays in the list as
// alive for 25 more turns before it passes this limit.
constexpr uint8_t kCollapseTicks = 25;
constexpr uint16_t kRisingTicks = 30, kStepTicks = 16, kSettlingTicks = 30;
// Without a rally tile a trained unit leaves toward this far below the centre.
constexpr int32_t kDefaultAimBelow = 4 * kTileUnits;
constexpr int32_t kAgeRingRadius = 8192;
constexpr int32_t kKelpNodeStart = 80, kKelpNodeCapacity = 150;
constexpr uint32_t kKelpRegrowEvery = 60;

// Holds at 65535 instead of wrapping to 0, so a long match cannot reset a statistic or a timer.
uint16_t sat_inc(uint16_t v) { return v == 65535 ? v : static_cast<uint16_t>(v + 1); }

// The event's end point carries no position here: x2 is the width of the footprint and y2 is 1 for
// a collapse, 0 for dust raised by work.
void dust(Sim& sim, const Building& b, int32_t destroyed) {
    push_sim_event(sim, kEventDust, b.team, b.centre_x, b.centre_y, b.footprint * kTileUnits, destroyed);
}

// Starts the collapse but leaves the building alive, so later turns can count it out. The queue is
// emptied without any refund. The footprint is freed before the flow cache is cleared, because
// cached fields were worked out with these tiles occupied.
void destroy(Sim& sim, Building& b) {
    b.collapse = 1;
    b.queue_len = 0;
    b.queue.fill(0);
    b.production_progress = 0;
    b.hit_flash = 4;
    TeamStats& st = sim.stats[b.team & 1];
    st.buildings_lost = sat_inc(st.buildings_lost);
    mark_footprint(sim, b, kTileFree);
    flow_cache_clear(sim.flow_cache);
    dust(sim, b, 1);
}

bool is_kelp_farm(const Building& b) { return b.people == kPeopleThalm && b.kind == kBuildingSupply; }
bool is_brood_pit(const Building& b) { return b.people == kPeopleThalm && b.kind == kBuildingBarracks; }

// Builders raise the progress, and the hit points by the same share of the maximum.
void construct(Sim& sim, uint16_t index, int32_t builders, int32_t target) {
    // Called only while progress is below the target, so the target is at least 1 and the
    // divisions below are defined.
    Building& b = sim.buildings[index];
    const int32_t p = b.build_progress;
    const int32_t p2 = std::min(p + builder_progress(builders), target);
    b.build_progress = static_cast<uint16_t>(p2);
    if (p2 >= target) {
        TeamStats& st = sim.stats[b.team & 1];
        st.buildings_completed = sat_inc(st.buildings_completed);
        // A finished farm brings its own ore node. The link stores the building's index plus one,
        // since 0 marks a node without a farm. When the node list is full the farm still
        // completes, but without a node.
        if (is_kelp_farm(b) && sim.ore_nodes.size() < static_cast<size_t>(kMaxOreNodes))
            sim.ore_nodes.push_back({kKelpNodeStart, kKelpNodeCapacity, b.tile_x, b.tile_y,
                                     static_cast<uint16_t>(index + 1)});
    }
    // Subtracting the two truncated shares makes the rounding cancel over the whole build. With a
    // maximum of 101 and a target of 200, progress 0 to 7 adds 3 and 7 to 14 adds 4, and the full
    // build adds exactly 100. Damage taken meanwhile stays subtracted.
    const int64_t m = int64_t{b.max_hp} - 1;
    const int64_t hp = int64_t{b.hp} + m * p2 / target - m * p / target;
    b.hp = static_cast<int16_t>(std::clamp<int64_t>(hp, 1, std::max<int16_t>(b.max_hp, 1)));
    if (sim.tick % 6 == 0) dust(sim, b, 0);
}

// Repair costs half the price for the full bar and takes as long as building it.
void repair(Sim& sim, Building& b, int32_t builders, int32_t target) {
    // Whole hit points are paid out and the fraction is carried in repair_rem. With a maximum of
    // 500, a target of 200 and 3 progress a tick, 1500 / 200 gives 7 points and leaves 100; the
    // next tick 1600 / 200 gives 8.
    b.repair_rem += int32_t{b.max_hp} * builder_progress(builders);
    // Keeps the division defined for a building with no build time.
    const int32_t div = target < 2 ? 1 : target;
    const int32_t q = b.repair_rem / div;
    b.repair_rem %= div;
    if (q >= 1) {
        // The last step is cut to what is missing, and only points really restored are charged.
        const int32_t h = std::min(q, int32_t{b.max_hp} - b.hp);
        b.hp = static_cast<int16_t>(b.hp + h);
        // The cost is summed in units of 1/max_hp ore. At a price of 100 and a maximum of 500, 7
        // points add 350 and cost nothing yet; 8 more bring 750, which takes one ore and carries
        // 250.
        b.repair_cost_rem += h * (building_stats(b.people, b.kind).ore_cost / 2);
        int32_t& ore = sim.ore[b.team & 1];
        while (b.max_hp > 0 && b.repair_cost_rem >= b.max_hp) {
            b.repair_cost_rem -= b.max_hp;
            // The stock stops at 0; building_turn does not start a repair tick without at least
            // one ore.
            if (ore > 0) --ore;
        }
    }
    if (sim.tick % 8 == 0) dust(sim, b, 0);
}

// Rising, walking a tile per step, settling; a walking camp does nothing else.
void walk(Sim& sim, uint16_t index) {
    // building_turn calls this only while the camp is not settled, so the default case below is
    // the settling phase. Each phase counts walk_ticks from 0, and the counter has to be cleared
    // at every change or the next phase would be cut short.
    Building& b = sim.buildings[index];
    b.anim_phase = static_cast<uint16_t>(b.anim_phase + 3);
    b.walk_ticks = sat_inc(b.walk_ticks);
    switch (b.walking) {
        case kWalkRising:
            if (b.walk_ticks >= kRisingTicks) {
                b.walking = kWalkWalking;
                b.walk_ticks = 0;
            }
            break;
        case kWalkWalking:
            if (b.walk_ticks >= kStepTicks) {
                b.walk_ticks = 0;
                walking_camp_step(sim, index);
            }
            break;
        default:
            if (b.walk_ticks >= kSettlingTicks) {
                b.walking = kWalkSettled;
                b.walk_ticks = 0;
                b.walk_x = b.walk_y = -1;
            }
            break;
    }
}

// Needs at least one queued item, as the length would wrap below 0 otherwise; produce returns
// early on an empty queue. Progress goes back to 0 so that the next item starts from nothing.
void pop_queue(Building& b) {
    for (int k = 1; k < b.queue_len; ++k) b.queue[k - 1] = b.queue[k];
    --b.queue_len;
    b.queue[b.queue_len] = 0;
    b.production_progress = 0;
}

uint32_t finished_kelp_farms(const Sim& sim, uint8_t team) {
    uint32_t k = 0;
    for (const Building& f : sim.buildings)
        if (f.team == team && is_kelp_farm(f) && building_standing(f) && building_finished(f)) ++k;
    return k;
}

// A trained unit leaves by the exit nearest where it is going.
void finish_unit(Sim& sim, uint16_t index, uint8_t kind) {
    // The item leaves the queue only after a successful spawn. If the spawn fails, progress is put
    // back to exactly the training time, so the next tick's increment passes the check in produce
    // again.
    Building& b = sim.buildings[index];
    const uint16_t train = unit_stats(b.people, kind).train_time;
    const bool worker = kind == kUnitWorker;
    const std::optional<TilePos> rally = rally_tile(sim, index, worker);
    const int32_t ax = rally ? tile_centre(rally->x) : b.centre_x;
    const int32_t ay = rally ? tile_centre(rally->y) : b.centre_y + kDefaultAimBelow;
    const TilePos at = exit_tile(sim, index, ax, ay);
    const SpawnResult r = spawn_unit(sim, b.team, kind, at.x, at.y);
    if (!r.ok) {
        b.production_progress = train;   // the unit list is full: try again next tick
        return;
    }
    TeamStats& st = sim.stats[b.team & 1];
    st.units_trained = sat_inc(st.units_trained);
    if (rally) {
        Unit& u = sim.units[r.index];
        int32_t node = -1;
        // A worker rallied onto a node that still holds ore goes straight to gathering; the first
        // match in the list wins. With an empty node or a plain tile it walks there like other
        // units.
        if (worker) {
            for (size_t i = 0; i < sim.ore_nodes.size(); ++i) {
                const OreNode& n = sim.ore_nodes[i];
                if (n.x == rally->x && n.y == rally->y && n.amount >= 1) {
                    node = static_cast<int32_t>(i);
                    break;
                }
            }
        }
        if (node >= 0) {
            u.ore_node = static_cast<int8_t>(node);
            u.worker_task = kTaskToOre;
        } else {
            // The same state a fresh move order needs: old waypoints, target and stuck count are
            // dropped so nothing from the spawn steers the unit elsewhere.
            u.dest_x = static_cast<int16_t>(rally->x);
            u.dest_y = static_cast<int16_t>(rally->y);
            u.arrival_radius = kArriveTile;
            u.flow_mode = 0;
            u.activity = kActMove;
            u.stuck = 0;
            u.waypoint_count = u.waypoint_index = 0;
            u.target = kNoTarget;
            if (worker) {
                u.worker_task = kTaskNone;
                u.ore_node = -1;
            }
        }
    }
    pop_queue(b);
}

void produce(Sim& sim, uint16_t index) {
    Building& b = sim.buildings[index];
    if (b.queue_len == 0) {
        b.anim_phase = static_cast<uint16_t>(b.anim_phase + 1);
        return;
    }
    b.anim_phase = static_cast<uint16_t>(b.anim_phase + 5);
    b.production_progress = sat_inc(b.production_progress);
    if (is_brood_pit(b)) {
        // Kelp farms feed the pit: up to four of them speed its work.
        const uint32_t k = std::min(finished_kelp_farms(sim, b.team), 4u);
        // Each farm adds 2 points and every 100 points buy one extra tick of progress. Four farms
        // give 8 a tick, so 25 ticks of work yield 200 points and count as 27. The remainder is
        // kept, and an idle pit gathers nothing.
        b.kelp_bonus = static_cast<uint16_t>(b.kelp_bonus + 2 * k);
        if (b.kelp_bonus >= 100) {
            b.kelp_bonus = static_cast<uint16_t>(b.kelp_bonus - 100);
            b.production_progress = sat_inc(b.production_progress);
        }
    }
    const uint8_t item = b.queue[0];
    if (is_age_up(item)) {
        const AgeUp& up = age_up(item);
        if (b.production_progress < up.ticks) return;
        uint8_t& age = sim.age[b.team & 1];
        // Taking the larger value means an age-up finishing late cannot lower the team's age.
        age = std::max(age, up.age);
        push_sim_event(sim, kEventRing, b.team, b.centre_x, b.centre_y, kAgeRingRadius, 2);
        pop_queue(b);
        return;
    }
    // Age-ups have returned above, so whatever is left must index the unit table.
    KALVO_INVARIANT(item < kUnitKinds);
    if (b.production_progress >= unit_stats(b.people, item).train_time) finish_unit(sim, index, item);
}

void building_turn(Sim& sim, uint16_t index) {
    Building& b = sim.buildings[index];
    // Both sums are read and cleared before any early return, so hits on a collapsing building do
    // not pile up for a later tick.
    const int32_t d = sim.building_damage[index];
    const int32_t n = sim.builder_counts[index];
    sim.building_damage[index] = 0;
    sim.builder_counts[index] = 0;

    if (b.collapse != 0) {
        ++b.collapse;
        if (b.collapse > kCollapseTicks) b.alive = 0;
        return;
    }
    if (d < 1) {
        if (b.hit_flash > 0) --b.hit_flash;
    } else {
        // Damage comes before building work, so builders cannot save a building whose hit points
        // reach 0 in the same tick.
        b.hp = static_cast<int16_t>(std::max(0, int32_t{b.hp} - d));
        // A hit stops a walking camp at once.
        b.walking = kWalkSettled;
        b.walk_ticks = 0;
        b.walk_x = b.walk_y = -1;
        if (b.hp == 0) {
            destroy(sim, b);
            return;
        }
        b.hit_flash = 3;
    }

    const int32_t target = 10 * int32_t{building_stats(b.people, b.kind).build_time};
    // Taken before construction runs: a building completed this tick is not also repaired, yet it
    // passes the fresh check below and may start producing at once.
    const bool finished = b.build_progress >= target;
    if (!finished && n >= 1) {
        construct(sim, index, n, target);
    } else if (finished && n >= 1 && b.hp < b.max_hp && sim.ore[b.team & 1] >= 1) {
        repair(sim, b, n, target);
    }
    if (b.build_progress < target) {
        b.anim_phase = static_cast<uint16_t>(b.anim_phase + 1);
        return;
    }
    if (b.walking != kWalkSettled) {
        walk(sim, index);
        return;
    }
    if (b.kind == kBuildingTower) {
        tower_shot(sim, index);
        return;
    }
    produce(sim, index);
}

// A farm's node grows back slowly while the farm stands; a lost farm's node is gone.
void regrow_kelp(Sim& sim) {
    for (OreNode& node : sim.ore_nodes) {
        if (node.kelp_link == 0) continue;
        const size_t bi = node.kelp_link - 1u;
        const bool farm_ok = bi < sim.buildings.size() && building_standing(sim.buildings[bi]) &&
                             building_finished(sim.buildings[bi]);
        // A lost farm empties its node but leaves the entry in place, so the node indices held by
        // workers keep their meaning.
        if (!farm_ok) {
            node.amount = 0;
        } else if (sim.tick % kKelpRegrowEvery == 0 && node.amount < node.capacity) {
            // One unit per 60 ticks up to the capacity: an untouched node needs 70 steps, about
            // 4200 ticks, to go from 80 to 150.
            ++node.amount;
        }
    }
}

}  // namespace

void building_pass(Sim& sim) {
    KALVO_INVARIANT(sim.buildings.size() <= static_cast<size_t>(kMaxBuildings));
    for (size_t i = 0; i < sim.buildings.size(); ++i)
        if (sim.buildings[i].alive != 0) building_turn(sim, static_cast<uint16_t>(i));
    regrow_kelp(sim);
    heal_transfers(sim);
}
