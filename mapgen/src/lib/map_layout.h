#pragma once
// The working state of one map while it is laid out: the grid and props of the
// future map, the reserve mask that keeps start areas, ore sites, the middle lane
// and the centre free of features, and the map's SplitMix64 stream.
#include <cstdint>
#include <string>
#include <vector>

#include "lib/game_map.h"

struct MapLayout {
    std::string name;
    std::string code;
    std::vector<uint8_t> grid;            // kMapTiles TileClass bytes
    std::vector<PropPlacement> props;
    MapBounds bounds;
    uint64_t nominal_size = 128;
    std::vector<uint8_t> reserve;         // kMapTiles bytes; bit 0 set: reserved
    uint64_t rng = 0;                     // SplitMix64 state
};

// One SplitMix64 draw.
uint64_t rng_next(uint64_t& state);
// A value in 0..n-1 from one draw (n below 1 counts as 1).
uint64_t rng_below(uint64_t& state, int64_t n);

// All Void but the playable square of the nominal size, which is Floor;
// nothing reserved, bounds the square, stream state 0.
MapLayout layout_new(uint64_t nominal_size);

bool tile_reserved(const MapLayout& layout, int32_t col, int32_t row);
// Reserves columns c0..c1 and rows r0..r1 (inclusive), clipped to the grid.
void reserve_rect(MapLayout& layout, int32_t c0, int32_t c1, int32_t r0, int32_t r1);

// Features write only unreserved tiles of the left half strictly inside the
// bounds (x0 < col <= 63, y0 < row < y1 - 1); other tiles are skipped silently.
void write_feature(MapLayout& layout, int32_t col, int32_t row, TileClass cls);

// A jittered disc of radius r: every cell of the (2r + 1)^2 square takes one draw,
// whether or not it is written. Rock by default; abyss pits write Void.
void scatter_disc(MapLayout& layout, int32_t x, int32_t y, int32_t r, TileClass cls = TileClass::Rock);
