/*
 * Runs each worker through a loop of walking to ore, mining, carrying and delivering, with
 * building or repairing as a detour that leads back to it. run_worker_task picks the step function
 * from worker_task, and that function may change the task for the next tick. Movement is only
 * requested here: walk_to sets a destination and kActMove, and the steps wait for the worker to
 * arrive or turn idle. The node's ore, the team's ore and the builder counts are shared by all
 * workers, so a step checks its node or building again on each call.
 */
#include "sim/workers.h"

#include <algorithm>

#include "base/invariant.h"
#include "sim/dist.h"
#include "sim/place.h"
#include "sim/rules.h"
#include "sim/reach.h"

namespace {

constexpr int32_t kMineReachMap = 2048;    // a map site is mined from within two tiles of its centre
constexpr int32_t kMineReachKelp = 3072;   // a farm's node sits under the farm: three tiles
constexpr int32_t kDeliverReach = 1536;    // from the drop-off's footprint edge
constexpr int32_t kBuildReach = 1740;      // from the building's footprint edge
constexpr uint8_t kMiningTicks = 30;
constexpr int32_t kLoad = 10;

// Starts a fresh walk, dropping waypoints, the stuck count and any target. The steps call it only
// for a worker that is not moving, since a call every tick would keep resetting the route.
void walk_to(Unit& u, int32_t tx, int32_t ty, int32_t radius) {
    u.dest_x = static_cast<int16_t>(tx);
    u.dest_y = static_cast<int16_t>(ty);
    u.arrival_radius = radius;
    u.flow_mode = 0;
    u.activity = kActMove;
    u.stuck = 0;
    u.waypoint_count = u.waypoint_index = 0;
    u.target = kNoTarget;
}

bool node_has_ore(const Sim& sim, int32_t node) {
    return node >= 0 && static_cast<size_t>(node) < sim.ore_nodes.size() && sim.ore_nodes[node].amount >= 1;
}

int8_t search_node(const Sim& sim, const Unit& u) {
    const uint8_t n = nearest_ore_node(sim, u.x, u.y);
    return n == kNoOreNode ? int8_t{-1} : static_cast<int8_t>(n);
}

// Distance from the unit to the nearest point of a building's footprint square.
int64_t edge_distance(const Unit& u, const Building& b) {
    const int64_t x0 = int64_t{b.tile_x} * kTileUnits, y0 = int64_t{b.tile_y} * kTileUnits;
    const int64_t s = int64_t{b.footprint} * kTileUnits;
    // Clamping gives the point of the square closest to the unit, or the unit's own position when
    // it stands inside, which makes the distance 0. With 1024 units to a tile, a footprint of 3 at
    // tile 10 spans 10240 to 13312, so a unit at x = 14000 is 688 away on that axis.
    const int64_t qx = std::clamp<int64_t>(u.x, x0, x0 + s), qy = std::clamp<int64_t>(u.y, y0, y0 + s);
    return dist_estimate(u.x - qx, u.y - qy);
}

void face(Unit& u, int64_t px, int64_t py) {
    const uint8_t a = facing_toward(static_cast<int32_t>(px - u.x), static_cast<int32_t>(py - u.y));
    u.facing = turn_toward(u.facing, a, kTurnWorking);
}

// Going idle ends the walk where the worker stands; mining and building both run in the idle
// activity, which run_worker_task lets through.
void start_mining(Unit& u) {
    u.worker_task = kTaskMining;
    u.mining_ticks = 0;
    u.activity = kActIdle;
}

void ore_step(Sim& sim, Unit& u) {
    if (!node_has_ore(sim, u.ore_node)) {
        // The node ran dry: look for the nearest one worth mining.
        u.ore_node = search_node(sim, u);
        u.activity = kActIdle;
        // With no node left, ore already in hand is still delivered before the worker gives up its
        // task.
        u.worker_task = u.ore_node >= 0 ? kTaskToOre : u.carried_ore > 0 ? kTaskCarrying : kTaskNone;
        return;
    }
    OreNode& node = sim.ore_nodes[u.ore_node];
    const int32_t nx = tile_centre(node.x), ny = tile_centre(node.y);
    // Reach is not tested again once mining has begun, but the ore check above runs every tick, so
    // a node emptied by others ends the work and its progress is lost.
    if (u.worker_task == kTaskMining) {
        u.activity = kActIdle;
        face(u, nx, ny);
        u.action_timer = 4;
        ++u.mining_ticks;
        if (u.mining_ticks >= kMiningTicks) {
            // The last load may be short: a node with 4 left gives 4 and ends at exactly 0.
            const int32_t t = std::min(kLoad, node.amount);
            node.amount -= t;
            u.carried_ore = static_cast<uint8_t>(t);
            u.mining_ticks = 0;
            u.worker_task = kTaskCarrying;
        }
        return;
    }
    const int64_t d = dist_estimate(int64_t{u.x} - nx, int64_t{u.y} - ny);
    if (node.kelp_link != 0) {
        if (d < kMineReachKelp) {
            start_mining(u);
        } else if (u.activity == kActIdle) {
            // kelp_link holds the farm's building index plus one, so that 0 can mean a plain map
            // site: a link of 5 is building 4.
            const uint16_t farm = static_cast<uint16_t>(node.kelp_link - 1);
            KALVO_INVARIANT(farm < sim.buildings.size());
            const TilePos at = exit_tile(sim, farm, u.x, u.y);
            // Coming from the farm's far corner the walk ends just past the reach, and a
            // new walk would end where it starts: mine from here instead of standing forever.
            if (dist_estimate(int64_t{u.x} - tile_centre(at.x), int64_t{u.y} - tile_centre(at.y)) < kArriveExitTile)
                start_mining(u);
            else
                walk_to(u, at.x, at.y, kArriveExitTile);
        }
    } else if (d < kMineReachMap) {
        start_mining(u);
    } else if (u.activity == kActIdle) {
        walk_to(u, node.x, node.y, kArriveTile);
    }
}

void carry_step(Sim& sim, Unit& u) {
    // The drop-off is looked up afresh each tick, so a lost or newly built one is noticed even
    // during the walk.
    const std::optional<uint16_t> drop = nearest_dropoff(sim, u.team, u.x, u.y);
    if (!drop) {
        u.worker_task = kTaskNone;   // kept ore waits for a new drop-off
        return;
    }
    // A moving worker finishes its walk first; ore is not handed over in passing.
    if (u.activity == kActMove) return;
    if (edge_distance(u, sim.buildings[*drop]) >= kDeliverReach) {
        const TilePos at = exit_tile(sim, *drop, u.x, u.y);
        walk_to(u, at.x, at.y, kArriveExitTile);
        return;
    }
    const uint8_t team = u.team & 1;
    sim.ore[team] += u.carried_ore;
    TeamStats& st = sim.stats[team];
    // The room left is compared before adding, because the sum itself would wrap: with 10 carried,
    // a total above UINT32_MAX - 10 becomes UINT32_MAX.
    st.ore_delivered = st.ore_delivered > UINT32_MAX - u.carried_ore ? UINT32_MAX : st.ore_delivered + u.carried_ore;
    u.carried_ore = 0;
    u.worker_task = kTaskToOre;
    if (!node_has_ore(sim, u.ore_node)) {
        u.ore_node = search_node(sim, u);
        if (u.ore_node < 0) u.worker_task = kTaskNone;
    }
}

void build_step(Sim& sim, Unit& u) {
    const int32_t bi = u.task_building;
    const bool valid = bi >= 0 && static_cast<size_t>(bi) < sim.buildings.size() &&
                       sim.buildings[bi].team == u.team && building_standing(sim.buildings[bi]);
    if (valid) {
        const Building& b = sim.buildings[bi];
        // A finished but damaged building passes this test too, which makes repair the same task
        // as construction.
        if (!building_finished(b) || b.hp < b.max_hp) {
            if (edge_distance(u, b) >= kBuildReach) {
                // Also reached from kTaskBuilding, so a worker whose building is no longer within
                // reach goes back to walking.
                u.worker_task = kTaskToBuilding;
                if (u.activity == kActIdle) {
                    const TilePos at = exit_tile(sim, static_cast<uint16_t>(bi), u.x, u.y);
                    walk_to(u, at.x, at.y, kArriveExitTile);
                }
            } else {
                u.worker_task = kTaskBuilding;
                u.activity = kActIdle;
                face(u, b.centre_x, b.centre_y);
                u.action_timer = 4;
                uint8_t& count = sim.builder_counts[bi];
                // Stops at 255, as one more would wrap the byte to 0 builders.
                if (count < 255) ++count;
            }
            return;
        }
    }
    // Gone, or done: back to ore.
    u.task_building = -1;
    u.activity = kActIdle;
    if (u.ore_node < 0 && u.carried_ore == 0) {
        u.worker_task = kTaskNone;
        return;
    }
    // If the search finds nothing, an empty-handed worker still gets kTaskToOre, and the next
    // ore_step turns that into kTaskNone.
    if (!node_has_ore(sim, u.ore_node)) u.ore_node = search_node(sim, u);
    u.worker_task = u.carried_ore > 0 ? kTaskCarrying : kTaskToOre;
}

}  // namespace

void run_worker_task(Sim& sim, Unit& u, uint16_t) {
    // A worker sent to fight leaves its task alone until the fight is over.
    if (u.activity != kActIdle && u.activity != kActMove) return;
    switch (u.worker_task) {
        case kTaskNone:
            // This is also how kept ore gets moving again: an idle worker that still has a node
            // returns to kTaskCarrying and looks for a drop-off once more.
            if (u.activity == kActIdle && u.ore_node != -1)
                u.worker_task = u.carried_ore > 0 ? kTaskCarrying : kTaskToOre;
            break;
        case kTaskToOre:
        case kTaskMining: ore_step(sim, u); break;
        case kTaskToBuilding:
        case kTaskBuilding: build_step(sim, u); break;
        default: carry_step(sim, u); break;
    }
}
