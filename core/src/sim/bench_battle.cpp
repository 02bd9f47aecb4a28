/*
 * Builds a repeatable battle: a mirrored map of rocks and walls with two mirrored armies. A single
 * generator, started from the seed, is drawn first for the rocks and then for the units, and its
 * final state passes into the match. Adding, removing or reordering a draw therefore changes
 * everything after it.
 */
#include "sim/bench_battle.h"

#include <algorithm>

#include "base/saturate.h"
#include "sim/pcg32.h"

namespace {

constexpr uint32_t kRockBelow = 171798692;   // 4 % of 2^32

// Row-major and unchecked: the caller must keep x and y on the map.
void set(TileGrid& g, int32_t x, int32_t y, uint8_t v) { g[static_cast<size_t>(y * kMapSide + x)] = v; }

// Walls drawn on the left half and mirrored across x <-> 127 - x.
void wall_mirrored(TileGrid& g, int32_t x, int32_t y) {
    set(g, x, y, kTileWall);
    set(g, 127 - x, y, kTileWall);
}

void walls(TileGrid& g) {
    // The centre wall with two gaps.
    for (int32_t y = 2; y <= 125; ++y) {
        if ((y >= 30 && y <= 32) || (y >= 88 && y <= 95)) continue;
        // Columns 62 and 63 mirror to 65 and 64, making one wall four tiles thick.
        for (int32_t x = 62; x <= 63; ++x) wall_mirrored(g, x, y);
    }
    // Two open-bottomed boxes.
    for (int32_t y = 44; y <= 45; ++y)
        for (int32_t x = 22; x <= 37; ++x) wall_mirrored(g, x, y);
    for (int32_t y = 46; y <= 59; ++y)
        for (int32_t x : {22, 23, 36, 37}) wall_mirrored(g, x, y);
    // A long bar under each box.
    for (int32_t y = 60; y <= 61; ++y)
        for (int32_t x = 20; x <= 53; ++x) wall_mirrored(g, x, y);
    // Two diagonal ramparts, two tiles thick.
    for (int32_t i = 0; i <= 21; ++i) {
        // Each row holds two tiles and shifts by one, so rows share a column (30..31, then 31..32)
        // and leave no diagonal gap.
        wall_mirrored(g, 30 + i, 70 + i);
        wall_mirrored(g, 31 + i, 70 + i);
    }
}

// Scales a 32-bit draw to 0..159 by multiply and shift; a draw of 2^31 gives 80.
uint32_t jitter(uint32_t draw) { return static_cast<uint32_t>((uint64_t{draw} * 160) >> 32); }

}  // namespace

std::unique_ptr<Sim> bench_battle_map(uint32_t count, uint64_t seed) {
    Pcg32 rng = pcg32_seed(seed);
    TileGrid grid;
    // The fill loop starts two tiles in, so a two-tile void border remains.
    grid.fill(kTileVoid);
    for (int32_t y = 2; y <= 125; ++y) {
        for (int32_t j = 0; j <= 61; ++j) {
            uint8_t v = kTileFree;
            // The armies' start areas are kept clear of rocks.
            const bool kept_free = y >= 18 && y <= 43 && j >= 32 && j <= 53;
            // Kept-free tiles consume no draw, so resizing that area shifts all later random
            // values.
            if (!kept_free) v = pcg32_next(rng) < kRockBelow ? kTileRock : kTileFree;
            set(grid, 2 + j, y, v);
            set(grid, 125 - j, y, v);
        }
    }
    // Comes after the rocks, so that walls overwrite them.
    walls(grid);

    const uint32_t n = std::min<uint32_t>(count, kMaxUnits);
    std::vector<Unit> units;
    units.reserve(kMaxUnits);
    for (uint32_t k = 0; k < n; ++k) {
        Unit u;
        if (k % 2 == 0) {
            const uint32_t p = k / 2;
            u.team = 0;
            u.kind = p % 4 == 3 ? 1 : 0;
            const uint32_t d1 = pcg32_next(rng), d2 = pcg32_next(rng), d3 = pcg32_next(rng);
            // Blue stands in rows of 14, about 1.2 tiles apart plus jitter. Unit p = 15 is in
            // column 1 of row 1, with x = 38293 plus 0..159.
            u.x = static_cast<int32_t>(37064 + 1229 * (p % 14) + jitter(d1));
            u.y = static_cast<int32_t>(20680 + 1229 * (p / 14) + jitter(d2));
            u.facing = static_cast<uint8_t>(d3 >> 24);
        } else {
            // Even entries are blue, so the one just before is this unit's twin. An odd count
            // leaves the last blue without one.
            const Unit& blue = units[k - 1];
            u.team = 1;
            u.kind = blue.kind;
            // 131072 is 128 tiles of 1024. The facing mirrors the same way and wraps in a byte:
            // 200 becomes 184.
            u.x = 131072 - blue.x;
            u.y = blue.y;
            u.facing = static_cast<uint8_t>(128 - blue.facing);
        }
        // Equal previous and current values keep interpolation from sliding the unit in from the
        // origin.
        u.prev_x = u.x;
        u.prev_y = u.y;
        u.prev_facing = u.facing;
        u.hp = clamp_cast<int16_t>(unit_stats(kPeopleHesh, u.kind).hit_points);
        u.energy = (u.kind == kUnitCaster || u.kind == kUnitHero) ? 50 : 0;
        u.target = kNoTarget;
        u.attack_move_x = u.attack_move_y = -1;
        u.patrol_x = u.patrol_y = -1;
        u.task_building = -1;
        u.ore_node = -1;
        u.alive = 1;
        units.push_back(u);
    }
    return sim_alloc(grid, std::move(units), rng.state);
}
