/*
 * Advances the simulation by one tick. Orders are issued and applied first, then flow fields and
 * the spatial hash are brought up to date, and only then do the units act one after another. Each
 * unit picks its activity, gets a point to steer for and is moved, seeing the new positions of
 * those that went before it. Damage to units is summed in sim.unit_damage and taken off after the
 * pass, so deaths from it do not depend on who acted first. Buildings and the victory test run
 * only in a full match; other runs get their orders from bench_waves instead of the AI.
 */
#include "sim/tick.h"

#include <algorithm>

#include "ai/ai.h"
#include "base/invariant.h"
#include "path/astar.h"
#include "path/flow.h"
#include "sim/buildings.h"
#include "sim/combat.h"
#include "sim/dist.h"
#include "sim/fog.h"
#include "sim/hash.h"
#include "sim/isqrt.h"
#include "sim/orders.h"
#include "sim/steer.h"
#include "sim/victory.h"
#include "sim/workers.h"
#include "sim/reach.h"

namespace {

constexpr int32_t kPushReach = 614;    // units closer than this push each other apart
// Limits the summed push on each axis for one tick, however many neighbours add to it.
constexpr int32_t kPushCap = 110;
// The estimate is at least 15/16 of the larger offset: beyond this on either axis
// a neighbour is out of push reach.
constexpr int64_t kPushBox = kPushReach * 16 / 15 + 1;


// The counters stop at their maximum instead of wrapping: a stuck count going from 255 back to 0
// would make a blocked unit look free again.
uint16_t sat_inc(uint16_t v) { return v == 65535 ? v : static_cast<uint16_t>(v + 1); }
uint8_t sat_inc(uint8_t v) { return v == 255 ? v : static_cast<uint8_t>(v + 1); }
uint8_t count_down(uint8_t v) { return v > 0 ? static_cast<uint8_t>(v - 1) : 0; }

void trim_events(Sim& sim) {
    std::erase_if(sim.events, [&](const SimEvent& e) { return sim.tick - e.tick >= kEventLifeTicks; });
}

// Lists live heroes by rising unit index; once kMaxHeroes are found, those with higher indices are
// left out.
void rebuild_heroes(Sim& sim) {
    sim.heroes.clear();
    for (size_t i = 0; i < sim.units.size() && sim.heroes.size() < static_cast<size_t>(kMaxHeroes); ++i)
        if (unit_live(sim.units[i]) && sim.units[i].kind == kUnitHero) sim.heroes.push_back(static_cast<uint16_t>(i));
}

// The benchmark battle's own orders: every 100 ticks each side sends a third of
// its idle units (5 to 64) at the enemy nearest their centre.
void bench_waves(Sim& sim) {
    for (uint8_t team = 0; team < 2; ++team) {
        if ((sim.ai_mask & (1u << team)) == 0) continue;
        uint32_t c = 0;
        for (const Unit& u : sim.units) c += (unit_live(u) && u.team == team) ? 1 : 0;
        if (c == 0) continue;
        // The size comes from all live units of the team, not just the idle ones: 90 give 30, 9
        // give 5, 3 give 3, and 300 give 64, the size of the array below.
        const uint32_t g = std::min({std::max(c / 3, 5u), c, 64u});
        std::array<uint16_t, 64> taken{};
        uint32_t n = 0;
        int64_t sx = 0, sy = 0;
        // Takes the first free units in index order; units on automatic attack count as free.
        // Fewer than g may be found.
        for (size_t i = 0; i < sim.units.size() && n < g; ++i) {
            const Unit& u = sim.units[i];
            if (!unit_live(u) || u.team != team || (u.activity != kActIdle && u.activity != kActAutoAttack)) continue;
            taken[n++] = static_cast<uint16_t>(i);
            sx += u.x;
            sy += u.y;
        }
        // Without this the centre would be a division by zero.
        if (n == 0) continue;
        const int64_t cx = sx / n, cy = sy / n;
        int32_t best = -1;
        int64_t best_d = 0;
        for (size_t i = 0; i < sim.units.size(); ++i) {
            const Unit& u = sim.units[i];
            if (!unit_live(u) || u.team == team) continue;
            const int64_t d = dist_estimate(u.x - cx, u.y - cy);
            // The strict comparison gives a tie to the lower index, which keeps the choice
            // repeatable.
            if (best < 0 || d < best_d) {
                best = static_cast<int32_t>(i);
                best_d = d;
            }
        }
        if (best < 0) continue;
        // The number is drawn only once a target is known, so a skipped wave uses none.
        const uint16_t seq = sim.order_seq[team]++;
        write_order_slot(sim, team, cmd_attack(static_cast<uint16_t>(best)), std::span(taken.data(), n), sim.tick, seq,
                         false);
    }
}

// The summed push, and how many neighbours gave it; move_unit uses the count to tell a crowd.
struct Push {
    int32_t x = 0, y = 0;
    int32_t count = 0;
};

// Neighbours in the 3x3 cells around the unit push it apart; fliers only feel fliers.
Push separation(const Sim& sim, const Unit& u, uint16_t index, bool flier) {
    Push p;
    for (const HashRuns& runs : sim.spatial.team) {
        for_hash_cells(runs, u.x, u.y, 1, [&](const HashEntry& o) {
            const int64_t dx = int64_t{u.x} - o.x, dy = int64_t{u.y} - o.y;
            // Most neighbours in the window are ruled out by the box alone, so it
            // comes first: |dx| and |dy| below kPushBox, one unsigned compare each.
            if (static_cast<uint64_t>(dx + kPushBox - 1) >= 2 * kPushBox - 1 ||
                static_cast<uint64_t>(dy + kPushBox - 1) >= 2 * kPushBox - 1)
                return;
            // Skips the unit itself and the other layer. Entries carry no flags, so this relies on
            // GLIDER being the only kind whose row has kFlagFlies.
            if (o.unit == index || (o.kind == kUnitGlider) != flier) return;
            const int64_t e = dist_estimate(dx, dy);
            if (e >= kPushReach) return;
            ++p.count;
            // Units on the same spot have no direction between them, so the index decides: the
            // lower goes +x and the higher -x, and they part. It also keeps zero out of the
            // division below.
            if (e == 0) {
                p.x += index < o.unit ? 24 : -24;
            } else {
                // The push is a quarter of the missing distance, along the offset: with dx and e
                // both 307 it is 307 * 307 / 1228 = 76, and it fades to 0 at kPushReach.
                p.x += static_cast<int32_t>(dx * (kPushReach - e) / (4 * e));
                p.y += static_cast<int32_t>(dy * (kPushReach - e) / (4 * e));
            }
        });
    }
    // Two neighbours pushing 76 each the same way sum to 152 and are cut to 110.
    p.x = std::clamp(p.x, -kPushCap, kPushCap);
    p.y = std::clamp(p.y, -kPushCap, kPushCap);
    return p;
}

// Separation and motion; answers whether the unit made a steering move.
bool move_unit(Sim& sim, Unit& u, uint16_t index, const std::optional<SteerPoint>& steer, int64_t edge) {
    const UnitStats& row = unit_stats(sim.people[u.team & 1], u.kind);
    const bool flier = (row.flags & kFlagFlies) != 0;
    const Push push = separation(sim, u, index, flier);
    int32_t nx = u.x + push.x, ny = u.y + push.y;
    bool steered = false;
    // Each tick of waiting raises stuck, so after at most 8 the unit steers again even if the
    // crowd remains.
    if (edge < kCrowdEdge && push.count >= 2 && u.stuck < 8) {
        // Crowded at the target: let the push settle the crowd instead of walking in.
        u.stuck = sat_inc(u.stuck);
    } else if (steer) {
        const int64_t dx = int64_t{steer->x} - u.x, dy = int64_t{steer->y} - u.y;
        const int64_t len = static_cast<int64_t>(isqrt64(static_cast<uint64_t>(dx * dx + dy * dy)));
        int64_t speed = row.speed;
        // The changes multiply, each rounded down: a JACKAL's 330 becomes 429 with the buff and
        // 257 with both.
        if (u.buff_ticks > 0) speed = speed * 130 / 100;
        if (u.debuff_ticks > 0) speed = speed * 60 / 100;
        // Never steps past the point, so a unit closer than its speed lands on it instead of
        // swinging around it.
        const int64_t step = std::min(len, speed);
        u.facing = turn_toward(u.facing, facing_toward(static_cast<int32_t>(dx), static_cast<int32_t>(dy)),
                               kTurnMoving);
        if (len > 0) {
            nx += static_cast<int32_t>(dx * step / len);
            ny += static_cast<int32_t>(dy * step / len);
        }
        steered = true;
    }
    const int32_t ox = u.x, oy = u.y;
    if (flier) {
        // x1 and y1 are exclusive tile bounds, hence the - 1. Fliers are held by these bounds
        // alone and ignore the grid.
        u.x = std::clamp(nx, sim.bounds.x0 * kTileUnits, sim.bounds.x1 * kTileUnits - 1);
        u.y = std::clamp(ny, sim.bounds.y0 * kTileUnits, sim.bounds.y1 * kTileUnits - 1);
    } else if (point_walkable(sim.grid, nx, ny)) {
        // A blocked step is tried again on x alone, then on y alone, so ground units slide along
        // walls; if all three fail the unit stays where it is.
        u.x = nx;
        u.y = ny;
    } else if (point_walkable(sim.grid, nx, u.y)) {
        u.x = nx;
    } else if (point_walkable(sim.grid, u.x, ny)) {
        u.y = ny;
    }
    if (steered) {
        // Measured after collision and push, so it is the ground really covered. Under a quarter
        // of the row's speed counts as stuck: a MASON (200) that covers 49 raises the count, 50
        // clears it. Buffs do not change this threshold.
        const int64_t moved = dist_estimate(int64_t{u.x} - ox, int64_t{u.y} - oy);
        u.stuck = 4 * moved < row.speed ? sat_inc(u.stuck) : 0;
    }
    return steered;
}

// Gives an idle unit its next order. An unfinished attack-move comes first, so a unit that broke
// off to fight goes on to its old destination; then the queue, then patrol.
void resume_orders(Unit& u) {
    if (u.attack_move_x >= 0) {
        u.dest_x = u.attack_move_x;
        u.dest_y = u.attack_move_y;
        u.activity = kActAttackMove;
        u.flow_mode = 1;
        u.arrival_radius = kArriveAttackMove;
        u.waypoint_count = u.waypoint_index = 0;
        return;
    }
    // Workers and holding units can only resume an attack-move; their queue and patrol are left
    // untouched.
    if (u.kind == kUnitWorker || u.hold) return;
    if (u.queue_len > 0) {
        u.dest_x = static_cast<int16_t>(u.queued_x[0]);
        u.dest_y = static_cast<int16_t>(u.queued_y[0]);
        if (u.queued_attack_move[0] == 1) {
            u.activity = kActAttackMove;
            // Remembering the destination here lets the first branch pick it up again after a
            // fight.
            u.attack_move_x = u.dest_x;
            u.attack_move_y = u.dest_y;
        } else {
            u.activity = kActMove;
            u.attack_move_x = u.attack_move_y = -1;
        }
        // Moves the rest up one place: with 3 queued, places 1 and 2 become 0 and 1, place 2 is
        // zeroed and the length is 2.
        for (int k = 1; k < u.queue_len; ++k) {
            u.queued_x[k - 1] = u.queued_x[k];
            u.queued_y[k - 1] = u.queued_y[k];
            u.queued_attack_move[k - 1] = u.queued_attack_move[k];
        }
        --u.queue_len;
        u.queued_x[u.queue_len] = u.queued_y[u.queue_len] = 0;
        u.queued_attack_move[u.queue_len] = 0;
    } else if (u.patrol_x >= 0) {
        // Swaps the ends of the route: with destination (10, 10) and patrol point (30, 10), the
        // unit heads for (30, 10) and keeps (10, 10) for the way back.
        const int16_t px = u.patrol_x, py = u.patrol_y;
        u.patrol_x = u.dest_x;
        u.patrol_y = u.dest_y;
        u.dest_x = px;
        u.dest_y = py;
        u.activity = kActAttackMove;
        u.attack_move_x = px;
        u.attack_move_y = py;
    } else {
        return;
    }
    // Shared by queue and patrol. Equal waypoint count and index make steer_waypoints search for a
    // new path, and flow mode 0 sends the unit there first.
    u.arrival_radius = kArriveQueued;
    u.flow_mode = 0;
    u.stuck = 0;
    u.waypoint_count = u.waypoint_index = 0;
    u.target = kNoTarget;
}

// Steps one live unit. The order matters: a lost target makes the unit idle, an idle unit resumes
// its orders, and one still idle looks for a target, all within the same tick.
void unit_step(Sim& sim, uint16_t index) {
    // Because of the write-back, a change made straight to sim.units[index] during the step would
    // be lost; helpers must change u.
    Unit u = sim.units[index];   // working copy, written back at the end
    u.attack_cooldown = count_down(u.attack_cooldown);
    u.action_timer = count_down(u.action_timer);
    u.cast_ticks = count_down(u.cast_ticks);
    u.buff_ticks = count_down(u.buff_ticks);
    u.debuff_ticks = count_down(u.debuff_ticks);
    if (u.ability_cooldown > 0) --u.ability_cooldown;

    if ((u.kind == kUnitCaster || u.kind == kUnitHero) && u.energy < 100) {
        // One point every ten ticks, so 0 to 100 takes 1000. Adding the index spreads the gains
        // over different ticks.
        if ((sim.tick + index) % 10 == 0) ++u.energy;
    } else if (u.kind == kUnitWorker && sim.full_match != 0) {
        run_worker_task(sim, u, index);
    }

    if ((u.activity == kActAttack || u.activity == kActAutoAttack) && !target_valid(sim, u.team, u.target)) {
        u.activity = kActIdle;
        u.target = kNoTarget;
        u.waypoint_count = u.waypoint_index = 0;
    }
    if (u.activity == kActIdle) resume_orders(u);
    // A unit scans for targets only every third tick; the index spreads the scans so that about a
    // third fall in each.
    if (u.kind != kUnitWorker && (u.activity == kActIdle || u.activity == kActAttackMove) &&
        (index + sim.tick) % 3 == 0)
        acquire_target(sim, u);

    std::optional<SteerPoint> steer;
    int64_t edge = kUnlimitedEdge;
    if (u.activity == kActAttack || u.activity == kActAutoAttack) {
        const Engagement e = engage_target(sim, u);
        steer = e.steer;
        edge = e.edge;
    } else if (u.activity == kActMove || u.activity == kActAttackMove) {
        const int64_t d = dist_estimate(int64_t{u.x} - tile_centre(u.dest_x), int64_t{u.y} - tile_centre(u.dest_y));
        // A unit stuck for 8 ticks may stop further out, so a crowd sharing one destination
        // settles instead of pushing on forever.
        if (d < u.arrival_radius || (u.stuck >= 8 && d < 2 * int64_t{u.arrival_radius} + kArriveStuckSlack)) {
            u.activity = kActIdle;
            u.stuck = 0;
            // With this left set, resume_orders would start the same attack-move again and never
            // reach the queue or patrol.
            u.attack_move_x = u.attack_move_y = -1;
        } else if ((unit_stats(sim.people[u.team & 1], u.kind).flags & kFlagFlies) != 0) {
            // Fliers need no path, so they use none of the tick's search budget.
            steer = SteerPoint{tile_centre(u.dest_x), tile_centre(u.dest_y)};
        } else {
            // May give nothing while a path or field is awaited; move_unit still runs, so a
            // waiting unit can be pushed aside.
            steer = unit_steer(sim, u);
        }
    }

    const bool moved = move_unit(sim, u, index, steer, edge);
    // A running action timer wins over motion, and a unit stuck for 8 ticks or more shows as idle
    // although it is still steering.
    const uint8_t state = u.action_timer != 0 ? kStateActing : (moved && u.stuck < 8) ? kStateMoving : kStateIdle;
    u.state_ticks = state == u.state ? sat_inc(u.state_ticks) : 0;
    u.state = state;
    sim.units[index] = u;
    // Only the position in the entry is updated; the entry stays in its old cell until the next
    // rebuild.
    const uint16_t at = sim.spatial.entry_of[index];
    if (at != kNotHashed) {
        HashEntry& e = sim.spatial.team[u.team & 1].entries[at];
        e.x = u.x;
        e.y = u.y;
    }
}

void unit_pass(Sim& sim) {
    const int32_t n = static_cast<int32_t>(sim.units.size());
    // Alternate the direction so neither team always moves first.
    const bool forward = sim.tick % 2 == 0;
    for (int32_t k = 0; k < n; ++k) {
        const uint16_t i = static_cast<uint16_t>(forward ? k : n - 1 - k);
        Unit& u = sim.units[i];
        if (u.alive == 0) continue;
        if (u.state == kStateDying) {
            const uint16_t before = u.state_ticks;
            // Dying units neither act nor move, but keep their slot while this counts up.
            u.state_ticks = sat_inc(u.state_ticks);
            if (before >= 13) u.alive = 0;   // the slot frees 14 ticks after death
            continue;
        }
        unit_step(sim, i);
    }
}

void apply_unit_damage(Sim& sim) {
    for (size_t i = 0; i < sim.units.size(); ++i) {
        const int32_t sum = sim.unit_damage[i];
        // Cleared even for dead or empty slots, so old damage cannot reach a unit that takes the
        // slot later.
        sim.unit_damage[i] = 0;
        Unit& u = sim.units[i];
        if (sum < 1 || !unit_live(u)) continue;
        // Held at 0, which the death test below compares with: 30 hit points and 45 damage give 0.
        u.hp = static_cast<int16_t>(std::max(0, int32_t{u.hp} - sum));
        if (u.hp != 0) continue;
        u.state = kStateDying;
        u.state_ticks = 0;
        u.activity = kActIdle;
        TeamStats& own = sim.stats[u.team & 1];
        TeamStats& other = sim.stats[(u.team & 1) ^ 1];
        own.units_lost = sat_inc(own.units_lost);
        // The kill is credited to the other team, whoever dealt the damage.
        other.enemies_slain = sat_inc(other.enemies_slain);
    }
}

}  // namespace

// A counting sort of the live units by cell, done for each team. It also saves every unit's
// position and facing before the pass moves it.
void rebuild_spatial_hash(Sim& sim) {
    SpatialHash& h = sim.spatial;
    for (HashRuns& r : h.team) r.start.fill(0);
    std::array<uint16_t, kMaxUnits> cell{};
    std::array<int32_t, 2> lo{kHashCells, kHashCells}, hi{-1, -1};   // the cells in use per team
    const size_t n = sim.units.size();
    for (size_t i = 0; i < n; ++i) {
        Unit& u = sim.units[i];
        u.prev_x = u.x;
        u.prev_y = u.y;
        u.prev_facing = u.facing;
        h.entry_of[i] = kNotHashed;
        if (!unit_live(u)) continue;
        const int32_t c = hash_cell_of(u.y) * kHashSide + hash_cell_of(u.x);
        cell[i] = static_cast<uint16_t>(c);
        ++h.team[u.team & 1].start[static_cast<size_t>(c)];
        lo[u.team & 1] = std::min(lo[u.team & 1], c);
        hi[u.team & 1] = std::max(hi[u.team & 1], c);
    }
    // Counts to the end of each cell (summed over the cells in use only; the cells
    // past them end where the last one does), then every unit steps its cell's end
    // down to its own entry, which leaves each start at the cell's first entry.
    for (int32_t t = 0; t < 2; ++t) {
        HashRuns& r = h.team[static_cast<size_t>(t)];
        // A team without live units keeps all starts at 0, so each of its cells is an empty run.
        if (hi[t] < 0) continue;
        // With two units in cell 5 and one in cell 7, the counts 2, 0, 1 become the ends 2, 2, 3,
        // and all later cells get 3. The loop below then leaves the starts 0, 2, 2 for cells 5 to
        // 7.
        for (int32_t c = lo[t] + 1; c <= hi[t]; ++c) r.start[static_cast<size_t>(c)] += r.start[static_cast<size_t>(c - 1)];
        std::fill(r.start.begin() + hi[t] + 1, r.start.end(), r.start[static_cast<size_t>(hi[t])]);
    }
    // Going backwards while stepping the ends down leaves each cell's units in rising index order.
    for (size_t i = n; i-- > 0;) {
        const Unit& u = sim.units[i];
        if (!unit_live(u)) continue;
        HashRuns& r = h.team[u.team & 1];
        const uint16_t at = --r.start[cell[i]];
        r.entries[at] = HashEntry{u.x, u.y, static_cast<uint16_t>(i), u.kind};
        h.entry_of[i] = at;
    }
}

void sim_tick(Sim& sim) {
    ++sim.tick;
    sim.timing = {};
    const bool full = sim.full_match != 0;
    if (full) {
        trim_events(sim);
        rebuild_heroes(sim);
    }
    // Refilled, not added to: searches left over from the last tick are not carried on.
    sim.path_budget = kPathBudgetPerTick;
    if (full && sim.fog != 0 && sim.tick % 2 == 0) fog_update(sim);
    if (full) {
        // Falls on ticks 5, 15, 25 and so on, away from the hashing on multiples of ten, and stops
        // once there is a winner.
        if (sim.tick % 10 == 5 && sim.winner == kWinnerNone) {
            // The side that thinks first alternates every ten ticks.
            const uint8_t first = static_cast<uint8_t>((sim.tick / 10) & 1);
            for (uint8_t k = 0; k < 2; ++k) {
                const uint8_t team = static_cast<uint8_t>(first ^ k);
                if ((sim.ai_mask & (1u << team)) != 0) ai_think(sim, team);
            }
        }
    } else if (sim.tick % 100 == 50) {
        bench_waves(sim);
    }
    apply_due_orders(sim);
    // Runs before the unit pass, so a field requested by steer_flow during the pass is built on a
    // later tick at the earliest.
    flow_build_queued(sim.flow_cache, sim.grid, 2, sim.tick, sim.clock, sim.timing);
    // Must come before the unit pass, which scans these runs and writes through entry_of.
    rebuild_spatial_hash(sim);
    unit_pass(sim);
    apply_unit_damage(sim);
    if (full) building_pass(sim);
    if (full && sim.winner == kWinnerNone) victory_test(sim);
    // Taken last, so the hash covers the finished tick. Ticks 600 and 3000 are multiples of ten,
    // which lets their hashes be kept from here.
    if (sim.tick % 10 == 0) {
        sim.last_hash = state_hash(sim);
        if (sim.tick == 600) sim.hash_at_600 = sim.last_hash;
        if (sim.tick == 3000) sim.hash_at_3000 = sim.last_hash;
    }
}
