#pragma once
// The building pass of a full match: collapse, damage, construction, repair, the
// walking camp, production and age-ups, then kelp regrowth and heal transfers.
#include "sim/sim.h"

void building_pass(Sim& sim);
