/*
 * Creates layouts and draws features into their left half, along with the random steps behind
 * them. Reservations are marks kept beside the grid: reserve_rect sets them without changing
 * tiles, and write_feature checks them, so they hold back only later writes.
 */
#include "lib/map_layout.h"

uint64_t rng_next(uint64_t& state) {
    state += 0x9e3779b97f4a7c15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Scales the draw's upper 32 bits to 0..n-1 without retrying, so it costs one draw whatever n is.
// An upper half of 0x80000000 with n = 57 gives 28; n below 1 gives 0.
uint64_t rng_below(uint64_t& state, int64_t n) {
    const uint64_t count = n < 1 ? 1u : static_cast<uint64_t>(n);
    return ((rng_next(state) >> 32) * count) >> 32;
}

MapLayout layout_new(uint64_t nominal_size) {
    const PlayableSquare sq = playable_square(nominal_size);
    MapLayout l;
    l.grid.assign(kMapTiles, static_cast<uint8_t>(TileClass::Void));
    for (int32_t row = sq.m; row < sq.e; ++row)
        for (int32_t col = sq.m; col < sq.e; ++col) l.grid[row * kMapSide + col] = static_cast<uint8_t>(TileClass::Floor);
    l.reserve.assign(kMapTiles, 0);
    l.bounds = {sq.m, sq.m, sq.e, sq.e};
    l.nominal_size = nominal_size;
    return l;
}

bool tile_reserved(const MapLayout& layout, int32_t col, int32_t row) {
    if (col < 0 || col >= kMapSide || row < 0 || row >= kMapSide) return false;
    return (layout.reserve[row * kMapSide + col] & 1u) != 0;
}

void reserve_rect(MapLayout& layout, int32_t c0, int32_t c1, int32_t r0, int32_t r1) {
    for (int32_t row = r0 < 0 ? 0 : r0; row <= r1 && row < kMapSide; ++row)
        for (int32_t col = c0 < 0 ? 0 : c0; col <= c1 && col < kMapSide; ++col) layout.reserve[row * kMapSide + col] |= 1u;
}

void write_feature(MapLayout& layout, int32_t col, int32_t row, TileClass cls) {
    const MapBounds& b = layout.bounds;
    // Leaves a one-tile rim and stops at the mirror line: size 64 accepts columns 33 to 63 and
    // rows 33 to 94.
    if (col <= b.x0 || col > 63 || row <= b.y0 || row >= b.y1 - 1) return;
    if (tile_reserved(layout, col, row)) return;
    layout.grid[row * kMapSide + col] = static_cast<uint8_t>(cls);
}

void scatter_disc(MapLayout& layout, int32_t x, int32_t y, int32_t r, TileClass cls) {
    const uint64_t r2 = static_cast<uint64_t>(r) * static_cast<uint64_t>(r);
    for (int32_t row = y - r; row <= y + r; ++row) {
        for (int32_t col = x - r; col <= x + r; ++col) {
            // Drawn before any test, so a disc uses (2r + 1)^2 draws even where nothing is
            // written.
            const uint64_t o = rng_next(layout.rng);
            // For r = 1 the threshold is 1 or 2: the centre and its four neighbours pass, a corner
            // half the time.
            const uint64_t threshold = r2 + (((o >> 32) * static_cast<uint64_t>(r + 1)) >> 32);
            const int64_t dx = col - x, dy = row - y;
            if (static_cast<uint64_t>(dx * dx + dy * dy) <= threshold) write_feature(layout, col, row, cls);
        }
    }
}
