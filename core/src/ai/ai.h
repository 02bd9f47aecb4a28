#pragma once
// The computer opponent: thinks inside the tick and writes its orders due at once.
#include <cstdint>

#include "sim/sim.h"

// One think pass for a team; returns at once off its think interval.
void ai_think(Sim& sim, uint8_t team);
