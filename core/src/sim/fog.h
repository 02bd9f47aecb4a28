#pragma once
// Fog of war: per team a grid of the tiles seen in the last update and a grid of
// the tiles ever seen, and the visibility tests for units and buildings. With fog
// off everything counts as visible, though the grids are still kept.
#include <cstdint>

#include "sim/sim.h"

// Rebuilds both visible grids from the live units and standing buildings and
// merges them into the explored grids.
void fog_update(Sim& sim);
bool unit_visible(const Sim& sim, uint8_t team, uint16_t unit);
bool building_visible(const Sim& sim, uint8_t team, uint16_t building);

// Sets the cells of a disc of radius r tiles around (cx, cy), one row span at a
// time, clipped to the grid.
void stamp_disc(TileGrid& grid, int32_t cx, int32_t cy, int32_t r);
