/*
 * Works out which tiles each team sees and answers whether a unit or building is visible to a
 * team. Every update clears the visible grids, stamps a disc of sight for each live unit and
 * standing building, and merges the result into the explored grids, which only gain tiles. The
 * queries read the visible grids, so their answers are as fresh as the last update.
 */
#include "sim/fog.h"

#include <algorithm>
#include <cstring>

#include "base/invariant.h"
#include "sim/isqrt.h"

namespace {

// Half-width of the disc's row dy: r/2 rounds the disc out a little so its edge
// rows are not single cells.
constexpr int64_t disc_half_width(int64_t r, int64_t dy) {
    // For r = 3 the outermost row gives 9 + 1 - 9 = 1, so it is three cells wide instead of one;
    // the middle row stays at 3.
    const int64_t h2 = r * r + r / 2 - dy * dy;
    return h2 <= 0 ? 0 : static_cast<int64_t>(isqrt64(static_cast<uint64_t>(h2)));
}

// Every sight radius of the tables is below this; their rows are worked out once.
constexpr int32_t kTabledRadii = 16;
// Entries with |dy| above r stay 0 and are not read. The largest half-width is 15, so a byte is
// enough.
struct DiscRows {
    uint8_t half[kTabledRadii][kTabledRadii + 1];   // [r][|dy|]
};
constexpr DiscRows make_disc_rows() {
    DiscRows t{};
    for (int32_t r = 0; r < kTabledRadii; ++r)
        for (int32_t dy = 0; dy <= r; ++dy) t.half[r][dy] = static_cast<uint8_t>(disc_half_width(r, dy));
    return t;
}
constexpr DiscRows kDiscRows = make_disc_rows();

}  // namespace

void stamp_disc(TileGrid& grid, int32_t cx, int32_t cy, int32_t r) {
    // Only the rows on the grid are visited, however large the radius.
    const int64_t first = std::max<int64_t>(-int64_t{r}, -int64_t{cy});
    // A centre off the grid is allowed, as the rows are clipped at both ends. A negative radius
    // leaves no rows, so it does not reach the table lookup.
    const int64_t last = std::min<int64_t>(r, int64_t{kMapSide - 1} - cy);
    for (int64_t dy = first; dy <= last; ++dy) {
        const int64_t y = cy + dy;
        const int64_t ady = dy < 0 ? -dy : dy;
        const int64_t h = r < kTabledRadii ? kDiscRows.half[r][ady] : disc_half_width(r, dy);
        const int64_t x0 = std::max<int64_t>(0, cx - h);
        const int64_t x1 = std::min<int64_t>(kMapSide - 1, cx + h);
        // The disc's row lies wholly to the left or right of the grid.
        if (x0 > x1) continue;
        std::memset(&grid[static_cast<size_t>(y) * kMapSide + static_cast<size_t>(x0)], 1,
                    static_cast<size_t>(x1 - x0 + 1));
    }
}

void fog_update(Sim& sim) {
    for (TileGrid& g : sim.visible) g.fill(0);
    for (const Unit& u : sim.units) {
        if (!unit_live(u)) continue;
        stamp_disc(sim.visible[u.team & 1], tile_of(u.x), tile_of(u.y), unit_sight(u.kind));
    }
    for (const Building& b : sim.buildings) {
        if (!building_standing(b)) continue;
        // Rounds down: a footprint of 3 is seen from its middle tile, one of 4 from the tile just
        // past the centre.
        const int32_t half = b.footprint / 2;
        stamp_disc(sim.visible[b.team & 1], b.tile_x + half, b.tile_y + half,
                   building_sight(b.kind, building_finished(b)));
    }
    for (int t = 0; t < 2; ++t)
        for (int32_t i = 0; i < kMapTiles; ++i) sim.explored[t][i] |= sim.visible[t][i];
}

// A team sees its own units, and with fog off it sees everything. Otherwise the one tile under the
// unit decides, and a unit off the grid counts as unseen.
bool unit_visible(const Sim& sim, uint8_t team, uint16_t unit) {
    KALVO_INVARIANT(unit < sim.units.size());
    const Unit& u = sim.units[unit];
    if (u.team == team || sim.fog == 0) return true;
    const int32_t x = tile_of(u.x), y = tile_of(u.y);
    if (x < 0 || x >= kMapSide || y < 0 || y >= kMapSide) return false;
    return sim.visible[team & 1][y * kMapSide + x] != 0;
}

bool building_visible(const Sim& sim, uint8_t team, uint16_t building) {
    KALVO_INVARIANT(building < sim.buildings.size());
    const Building& b = sim.buildings[building];
    if (b.team == team || sim.fog == 0) return true;
    const TileGrid& seen = sim.visible[team & 1];
    // One visible tile of the footprint is enough to reveal the whole building; tiles off the grid
    // are skipped.
    for (int32_t y = b.tile_y; y < b.tile_y + b.footprint; ++y) {
        for (int32_t x = b.tile_x; x < b.tile_x + b.footprint; ++x) {
            if (x < 0 || x >= kMapSide || y < 0 || y >= kMapSide) continue;
            if (seen[y * kMapSide + x] != 0) return true;
        }
    }
    return false;
}
