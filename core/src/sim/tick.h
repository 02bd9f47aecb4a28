#pragma once
// One tick of a match, 0.1 s of game time: due orders, the opponent, movement and
// fighting, buildings, victory and the state hash, always in the same order and
// with integers only, so the same match with the same orders replays bit for bit.
#include "sim/sim.h"

void sim_tick(Sim& sim);

// Rebuilds the spatial hash from the live units (also takes each unit's previous
// position and facing for drawing between ticks).
void rebuild_spatial_hash(Sim& sim);
