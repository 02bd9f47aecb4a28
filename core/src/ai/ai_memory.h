#pragma once
// Keeping a computer-played team's memory of enemy buildings up to date.
#include <cstdint>

#include "sim/ai_sightings.h"

struct Sim;

// Forgets sightings whose tile is seen empty (all of them at once with fog off)
// and stores every enemy building in sight that is not yet remembered.
void ai_memory_update(Sim& sim, uint8_t team);
