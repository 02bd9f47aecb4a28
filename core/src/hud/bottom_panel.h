#pragma once
// The strip along the bottom that says what the next press acts on: the targeting
// bar, else the selected building, else the selected units, else the input hints.
#include <vector>

#include "client/client.h"
#include "sim/sim.h"
#include "text/overlay.h"

void draw_bottom_panel(std::vector<ColorVertex>& list, const Sim& sim, const Client& client);
