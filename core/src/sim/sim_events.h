#pragma once
// Recording happenings for the renderer's effects.
#include <cstdint>

#include "sim/sim.h"

// Appends an event stamped with the current tick; with 192 held it is dropped.
void push_sim_event(Sim& sim, uint8_t kind, uint8_t param, int32_t x, int32_t y, int32_t x2, int32_t y2);
