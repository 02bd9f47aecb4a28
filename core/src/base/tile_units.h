#pragma once
// Positions are in 1/1024 of a tile; a tile's centre is tile * 1024 + 512. The
// match, the path code and whatever draws them share these.
#include <cstdint>

constexpr int32_t kTileUnits = 1024;
// Floor division: a position left of the grid lies in a negative tile.
constexpr int32_t tile_of(int32_t pos) { return pos >> 10; }
constexpr int32_t tile_centre(int32_t tile) { return tile * kTileUnits + kTileUnits / 2; }
// The same for a tile taken from an order as written, which may lie far off the grid.
constexpr int64_t tile_centre_wide(int64_t tile) { return tile * kTileUnits + kTileUnits / 2; }
// The centre of a square footprint of side size whose top-left tile is tile.
constexpr int32_t footprint_centre(int32_t tile, int32_t size) { return tile * kTileUnits + size * kTileUnits / 2; }
