#pragma once
// The menus' few decorations, drawn as fixed patterns of rectangles, and the two
// texts built beside them: the one-line goal of a match and the NEXT MISSION row.
#include <cstdint>
#include <string>
#include <vector>

#include "app/menu_row.h"
#include "text/overlay.h"

// The round emblem of the title screen and the main menu, centred on x = 320; every
// colour carries the given alpha.
void emblem_rects(std::vector<ColorRect>& list, uint8_t alpha, float centre_y, float radius);

// The ornamental rule under a page title: a rule, an inner line, a centre diamond
// with an always opaque core and two end caps, centred on x = 320.
void divider_rects(std::vector<ColorRect>& list, uint32_t rule_color, uint32_t ornament_color, float y,
                   float half_width);

// The framed box of a menu row or dialog; a selected one has a diamond at each side.
void panel_rects(std::vector<ColorRect>& list, bool selected, bool enabled, float x, float y, float w, float h);

// The goal of a match as shown on the pause page and at the start.
std::string match_banner_text(bool opponent_ai, bool tutorial, bool colorblind);

// The first row of the end-of-match menu after a won campaign mission.
MenuRow next_mission_row();
