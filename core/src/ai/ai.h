#pragma once
// The computer opponent: thinks inside the tick and writes its orders due at once.
#include <cstdint>

#include "sim/sim.h"

// Whether the team's level thinks on this tick: every think-interval'th slot of ten ticks.
bool ai_thinks_now(const Sim& sim, uint8_t team);

// One think pass for a team; returns at once off its think interval.
void ai_think(Sim& sim, uint8_t team);
