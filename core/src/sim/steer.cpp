#include "sim/steer.h"

#include "base/invariant.h"
#include "path/astar.h"
#include "path/flow.h"
#include "sim/dist.h"

namespace {

SteerPoint tile_point(int32_t tx, int32_t ty) { return {tile_centre(tx), tile_centre(ty)}; }

bool within(const Unit& u, SteerPoint p, int64_t r) { return dist_estimate(u.x - p.x, u.y - p.y) <= r; }

std::optional<SteerPoint> steer_waypoints(Sim& sim, Unit& u, int32_t ux, int32_t uy, SteerPoint dest) {
    if (u.waypoint_index >= u.waypoint_count) {
        if (ux == u.dest_x && uy == u.dest_y) return dest;
        if (sim.path_budget <= 0) return std::nullopt;   // waits for a later tick's budget
        --sim.path_budget;
        const uint64_t t0 = sim.clock();
        const PathResult r = find_path(sim.path_scratch, sim.grid, ux, uy, u.dest_x, u.dest_y, u.waypoints);
        const uint64_t t1 = sim.clock();
        sim.timing.path_time += clock_span(t0, t1);
        sim.timing.path_runs += 1;
        if (!r.ok) {
            // No way found within the search's bounds: the whole-map field decides.
            u.flow_mode = 1;
            return std::nullopt;
        }
        u.waypoint_count = r.count;
        u.waypoint_index = 0;
        if (r.count == 0) return dest;
    }

    KALVO_INVARIANT(u.waypoint_index < kMaxWaypoints);
    uint16_t w = u.waypoints[u.waypoint_index];
    if (within(u, tile_point(w % kMapSide, w / kMapSide), kWaypointReached)) {
        ++u.waypoint_index;
        if (u.waypoint_index >= u.waypoint_count) {
            // A path cut at its waypoint limit ends short of the destination: plan
            // again from here on the next call.
            if (!within(u, dest, kReplanDistance)) u.waypoint_count = u.waypoint_index = 0;
            return dest;
        }
        KALVO_INVARIANT(u.waypoint_index < kMaxWaypoints);
        w = u.waypoints[u.waypoint_index];
    }
    return tile_point(w % kMapSide, w / kMapSide);
}

std::optional<SteerPoint> steer_flow(Sim& sim, Unit& u, int32_t ux, int32_t uy, SteerPoint dest) {
    const FlowSlot slot = flow_slot_find(sim.flow_cache, u.dest_x, u.dest_y);
    if (!slot.found) {
        flow_request(sim.flow_cache, u.dest_x, u.dest_y);
        return std::nullopt;
    }
    sim.flow_cache.last_use[slot.slot] = sim.tick;
    KALVO_INVARIANT(ux >= 0 && ux < kMapSide && uy >= 0 && uy < kMapSide);
    const uint8_t d = sim.flow_cache.directions[slot.slot][static_cast<size_t>(uy * kMapSide + ux)];
    if (d < 8) return tile_point(ux + kDirections[d].dx, uy + kDirections[d].dy);
    if (ux == u.dest_x && uy == u.dest_y) return dest;
    // The destination cannot be reached from here. Dropping the attack-move and
    // patrol points too keeps the unit from being sent back into the same
    // unreachable leg on the next tick.
    u.activity = kActIdle;
    u.attack_move_x = u.attack_move_y = -1;
    u.patrol_x = u.patrol_y = -1;
    return std::nullopt;
}

}  // namespace

std::optional<SteerPoint> unit_steer(Sim& sim, Unit& u) {
    const int32_t ux = tile_of(u.x), uy = tile_of(u.y);
    const SteerPoint dest = tile_point(u.dest_x, u.dest_y);
    return u.flow_mode ? steer_flow(sim, u, ux, uy, dest) : steer_waypoints(sim, u, ux, uy, dest);
}
