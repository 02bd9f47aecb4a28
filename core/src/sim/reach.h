#pragma once
// The rule distances of moving, fighting and abilities, in 1/1024 tile as
// dist_estimate measures them. Each rule has one name here; the unit pass, combat,
// orders and the building pass read them.
#include <cstdint>

// Arrival radii: how close to its destination tile's centre a walk ends.
constexpr int32_t kArriveExitTile = 512;      // an exit tile beside a building
constexpr int32_t kArriveTile = 1024;         // a rally tile or an ore site
constexpr int32_t kArriveQueued = 716;        // a queued leg or a patrol turn
constexpr int32_t kArriveAttackMove = 2048;   // a running attack-move point
// A unit that has failed to move for a while stops within twice its radius plus this.
constexpr int32_t kArriveStuckSlack = 3072;
// A group of n stops sqrt(n) * kArriveGroupStep / 10 + kArriveGroupMargin out, so
// bigger groups do not crowd the goal tile.
constexpr int32_t kArriveGroupStep = 3072;
constexpr int32_t kArriveGroupMargin = 409;

// Target acquisition: how far a unit looks for a target of its own; a holding unit
// looks only this far beyond its range.
constexpr int32_t kAcquireReach = 7168;
constexpr int32_t kHoldReachUnits = 256;
constexpr int32_t kHoldReachBuildings = 2048;

// A building's edge lies footprint * 512 + this from its centre.
constexpr int32_t kBuildingEdgeMargin = 409;
// A target the unit picked itself is dropped once it is this far beyond its edge.
constexpr int32_t kGiveUpReach = 12288;
// A chased unit this near with a clear line to it is run at straight.
constexpr int32_t kChaseStraightReach = 14336;
// Infantry stuck this close to the edge of a unit target gives it up.
constexpr int32_t kInfantryGiveUpEdge = 3072;
// Crowded attackers this close to their target's edge stop walking in.
constexpr int32_t kCrowdEdge = 2560;
// Attacks from this range or more are shots: they leave an event, and shields
// soften them.
constexpr int32_t kRangedReach = 2048;

// The hero's aura, the healers' transfers and the hero's rallying cry reach this far.
constexpr int32_t kAuraRadius = 6144;
// A caster's ability lands this far from the caster at most, on the units this
// near its point.
constexpr int32_t kCastReach = 8192;
constexpr int32_t kCastRadius = 4096;

// A building's centre lies within this of a main building of its team.
constexpr int32_t kBaseBuildReach = 24576;
