#pragma once
// Deciding the match: a side that lost its last base, and stalled matches.
#include <cstdint>
#include <span>

#include "sim/sim.h"

// Runs while no winner is set; may set the winner.
void victory_test(Sim& sim);

// A team that can no longer do anything: no army, no production, no ore to
// mine or nobody to mine it, and too little ore for its cheapest fighter.
bool team_defeated(const Sim& sim, uint8_t team);

// Hit points of the team's standing buildings, the tie-break between stalled teams.
uint32_t team_building_hp(std::span<const Building> buildings, uint8_t team);
