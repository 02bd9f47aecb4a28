#include "sim/buildings.h"

#include "sim/combat.h"

// Buildings land with the economy; the heal transfers already run.
void building_pass(Sim& sim) { heal_transfers(sim); }
