#pragma once
// Per-tick steering of a moving unit: the next point to head for, from its A*
// waypoints or from its destination's flow field. It spends the tick's search
// budget when a unit needs a new plan and queues flow-field builds on demand.
#include <cstdint>
#include <optional>

#include "sim/sim.h"

constexpr int32_t kPathBudgetPerTick = 6;    // A* searches all units may run in one tick
constexpr int32_t kWaypointReached = 408;    // dist_estimate at which a waypoint counts as reached
constexpr int32_t kReplanDistance = 3072;    // past this from the destination, a spent path plans again

// A point in 1/1024 tile.
struct SteerPoint {
    int32_t x = 0, y = 0;
    friend bool operator==(const SteerPoint&, const SteerPoint&) = default;
};

// Where the unit should head this tick; nothing means it waits. May rewrite the
// unit's waypoints, its flow mode and activity, spend the tick's search budget,
// refresh a field's last use and queue a field request.
std::optional<SteerPoint> unit_steer(Sim& sim, Unit& unit);
