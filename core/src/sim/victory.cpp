#include "sim/victory.h"

// The victory rules land with the economy; until then a match has no winner.
void victory_test(Sim&) {}
