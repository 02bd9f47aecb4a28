#pragma once
// Fighting inside the unit pass: target checks, acquisition, closing in and the
// attack with its bonuses and splash; and the towers' shots and the healers'
// transfers run by the building pass. Hits only add to the tick's damage sums,
// applied after the pass, so the visiting order never decides who dies.
#include <cstdint>
#include <limits>
#include <optional>

#include "sim/sim.h"
#include "sim/steer.h"

// The edge distance a unit in reach or backing off reports: no crowding stop.
constexpr int64_t kUnlimitedEdge = std::numeric_limits<int64_t>::max();

// A building of another team that stands, or a live unit of another team.
bool target_valid(const Sim& sim, uint8_t team, uint16_t target);

// Every third tick of a unit that is idle or attack-moving: the nearest enemy unit
// in reach, else the nearest enemy building; the unit then attacks it (activity 3).
void acquire_target(Sim& sim, Unit& u);

struct Engagement {
    std::optional<SteerPoint> steer;      // where to head; none: stand
    int64_t edge = kUnlimitedEdge;        // edge distance to the target, for the crowding rule
};
// Closing in on or attacking the unit's valid target (activity 2 or 3).
Engagement engage_target(Sim& sim, Unit& u);

// The damage one hit of base strength by a unit of (team, kind) with that damage
// type and range deals to the target unit; at least 1.
int32_t apply_attack(const Sim& sim, uint8_t team, uint8_t kind, int32_t base, uint8_t damage_type, int32_t range,
                     uint16_t target);
// apply_attack with the attacker row's own damage, type and range.
int32_t deal_unit_damage(const Sim& sim, uint8_t team, uint8_t kind, uint16_t target);
// Adds the attacker row's splash around a target unit to the damage sums.
void splash_damage(Sim& sim, uint8_t team, uint8_t kind, uint16_t target);

// A finished tower's step in the building pass.
void tower_shot(Sim& sim, uint16_t building);
// Every 30 ticks of a full match, healers move hit points to their weakest ally.
void heal_transfers(Sim& sim);
