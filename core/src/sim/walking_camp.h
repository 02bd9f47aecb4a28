#pragma once
// The oru walking camp's walk: one tile toward its destination per step, around
// whatever stands in the way, settling where it can go no further.
#include <cstdint>

#include "sim/sim.h"

// One step of a camp in the walking state.
void walking_camp_step(Sim& sim, uint16_t building);
