#pragma once
// The workers' task machine: to ore, mining, carrying back, to a building,
// building or repairing. Runs once per tick inside the unit pass of a full match.
#include <cstdint>

#include "sim/sim.h"

// One step of the worker's task, on the unit pass's working copy of unit `index`.
void run_worker_task(Sim& sim, Unit& worker, uint16_t index);
