/*
 * Turns the tile grid into one byte of open steps per tile. step_masks compares the grid with the
 * copy it kept and calls build_masks only on a difference, so a call on an unchanged grid costs
 * one memory compare.
 */
#include "path/step_mask.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int32_t kPad = kMapSide + 2;   // one blocked tile of border on every side

void build_masks(GridView grid, uint8_t* out) {
    // Free flags with a blocked border, so every neighbour read stays in bounds.
    std::array<uint8_t, kPad * kPad> f{};
    for (int32_t y = 0; y < kMapSide; ++y) {
        const uint8_t* row = grid.data() + y * kMapSide;
        uint8_t* dst = f.data() + (y + 1) * kPad + 1;
        for (int32_t x = 0; x < kMapSide; ++x) dst[x] = row[x] == 0 ? 1 : 0;
    }
    for (int32_t y = 0; y < kMapSide; ++y) {
        const uint8_t* up = f.data() + y * kPad + 1;         // row y - 1
        const uint8_t* mid = f.data() + (y + 1) * kPad + 1;  // row y
        const uint8_t* dn = f.data() + (y + 2) * kPad + 1;   // row y + 1
        uint8_t* o = out + y * kMapSide;
        for (int32_t x = 0; x < kMapSide; ++x) {
            const uint8_t e = mid[x + 1], s = dn[x], w = mid[x - 1], n = up[x];
            // A diagonal needs both straight neighbours free: with e = 0, se is 0 even when its
            // own tile is free.
            const uint8_t se = dn[x + 1] & e & s, sw = dn[x - 1] & s & w;
            const uint8_t nw = up[x - 1] & w & n, ne = up[x + 1] & n & e;
            o[x] = static_cast<uint8_t>(e | se << 1 | s << 2 | sw << 3 | w << 4 | nw << 5 | n << 6 | ne << 7);
        }
    }
}

}  // namespace

const uint8_t* step_masks(StepMasks& m, GridView grid) {
    // made_from starts as zeros, which equals an all-free grid; without valid, such a first grid
    // would get the unbuilt zero masks.
    if (!m.valid || std::memcmp(m.made_from.data(), grid.data(), kMapTiles) != 0) {
        build_masks(grid, m.mask.data());
        std::copy(grid.begin(), grid.end(), m.made_from.begin());
        m.valid = true;
        ++m.version;
    }
    return m.mask.data();
}
