#pragma once
// The HUD along the top and left edges: ore and supply, the match clock, the
// idle-workers button, the control-group rows and the PAUSE and MAP buttons.
#include <string>
#include <vector>

#include "client/client.h"
#include "sim/sim.h"
#include "text/overlay.h"

// Ore and supply, scaled with the Client's UI scale from the screen's corner; the
// supply turns red once the team has no room left.
void draw_resource_panel(std::vector<ColorVertex>& list, const Sim& sim, const Client& client);

// Minutes and seconds of game time, at the top centre (top right while the
// tactical map covers the middle).
void draw_match_clock(std::vector<ColorVertex>& list, const Sim& sim, const Client& client);

// The match clock's text: minutes, a colon and two-digit seconds.
std::string clock_text(uint32_t tick);

// "IDLE n" while the team has idle workers, lit under a mouse or finger.
void draw_idle_button(std::vector<ColorVertex>& list, const Sim& sim, const Client& client);

// One row per group with a live member, packed upward; gold when the whole group
// is selected.
void draw_group_rows(std::vector<ColorVertex>& list, const Sim& sim, const Client& client);

// PAUSE and MAP from the top-bar widget list, so they sit exactly where a click
// finds them.
void draw_top_bar_buttons(std::vector<ColorVertex>& list, const Sim& sim, const Client& client);
