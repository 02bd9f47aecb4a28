#pragma once
// Deciding the match: a side that lost its last base, and stalled matches.
#include "sim/sim.h"

// Runs while no winner is set; may set the winner.
void victory_test(Sim& sim);
