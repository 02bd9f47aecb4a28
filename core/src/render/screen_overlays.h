#pragma once
// What lies on the screen rather than in the world, pushed into the HUD overlay
// list after the world markers: the drag-selection box, the HUD or the benchmark's
// three bars, the menus' queued rectangles and the mouse cursor arrow. Every point
// is a pixel of the 640 by 480 virtual screen, turned into clip space here.
#include <array>
#include <cstdint>
#include <vector>

#include "client/client.h"
#include "sim/sim.h"
#include "text/overlay.h"

// The drag box: a translucent fill and four 2-pixel border strips, whichever way
// it was dragged. Nothing when no box is being dragged.
void push_drag_box(std::vector<ColorVertex>& hud, const Client& client);

// The benchmark battle's bars: live units of each team against the count at the
// map load (not capped, so a team that grew draws past its frame), and the
// selected units against blue's start count while any unit is selected.
void push_bench_bars(std::vector<ColorVertex>& hud, const Sim& sim, const Client& client,
                     const std::array<uint64_t, 2>& start_unit_counts);

// One quad per queued menu rectangle, then the queue is emptied (its room kept).
void drain_menu_rects(std::vector<ColorVertex>& hud, std::vector<ColorRect>& menu_list);

// The arrow's colour: painting, then what the pointer hovers (an enemy unit, a
// building by its team, an own unit, an ore node), else white.
uint32_t cursor_color(const Client& client, const Sim& sim);

// The arrow at the Client's cursor: four black outline copies, the coloured arrow
// and a faint ring around the tip. Triangles that find the list full are dropped.
void push_cursor_arrow(std::vector<ColorVertex>& hud, const Client& client, const Sim& sim);

// Everything of the frame's screen layer in its order; the HUD itself (a full
// match) comes from the HUD module, the bars only in the benchmark battle.
struct ScreenLayer {
    const std::array<uint64_t, 2>& start_unit_counts;
    bool in_game = true;
    bool cursor_on = true;
};
void build_screen_overlays(std::vector<ColorVertex>& hud, std::vector<ColorRect>& menu_list, const Sim& sim,
                           const Client& client, const ScreenLayer& layer);
