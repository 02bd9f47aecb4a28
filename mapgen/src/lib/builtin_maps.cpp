/*
 * Builds one of four hand-made maps from its id and a seed. builtin_map finds the row, fetches the
 * matching data from hand_made, reserves the areas that must stay open, adds walls and random
 * rocks to a MapLayout and hands it to finish_map. The start, ore, walls and reserved areas are
 * fixed tables, while the rocks come from layout.rng, so the order of the random draws is part of
 * the result.
 */
#include "lib/builtin_maps.h"

#include <span>
#include <vector>

#include "lib/finish.h"
#include "lib/map_layout.h"
#include "lib/seeds.h"

// A row's position is the index given to hand_made, so the two must be kept in the same order.
const BuiltinMapRow kBuiltinMaps[kBuiltinMapCount] = {
    {"proto", "PROTOTYPE GAP", "TWO GATES IN A CENTRAL WALL. THE ORIGINAL TEST GROUND.", 128},
    {"karn-ur-landing", "KARN-UR LANDING", "SMALL. ONE CHOKE IN THE MIDDLE, TWO RICH VEINS TO FIGHT OVER.", 64},
    {"obelisk-ridge", "OBELISK RIDGE", "A BROKEN RIDGE SPLITS THE FIELD. HOLD THE TWO RAMPS.", 64},
    {"hollow-bazaar", "HOLLOW BAZAAR", "WIDE OPEN MARKET GROUND FULL OF STALLS AND RUINS.", 96},
};

namespace {

// Columns c0..c1 by rows r0..r1, both inclusive.
struct Rect { int32_t c0, c1, r0, r1; };

// The columns in these tables go no further than 63, the left half of the grid.
struct HandMade {
    TilePos start;
    std::vector<MapOreNode> nodes;
    std::vector<PropPlacement> props;
    std::vector<Rect> walls;
    // In each map the start and all ore sites lie inside these rectangles, which keeps the
    // sprinkled rocks off them. A site that is moved needs its rectangle moved too.
    std::vector<Rect> reserved;
    int32_t rocks;   // seeded rock discs; 0 for proto, whose rocks are sprinkled per tile
};

HandMade hand_made(size_t index) {
    switch (index) {
        case 0:
            // The wall in columns 62 and 63 is open at rows 40 to 49 and 78 to 87, two gates of
            // ten tiles each.
            return {{21, 63},
                    {{28, 58, 4000}, {30, 64, 4000}, {28, 70, 4000}, {22, 56, 4000}},
                    {},
                    {{62, 63, 3, 39}, {44, 46, 32, 39}, {62, 63, 50, 77}, {46, 48, 60, 67}, {44, 46, 88, 95},
                     {62, 63, 88, 124}},
                    {{8, 41, 46, 81}},
                    0};
        case 1:
            // The central wall stops at row 60 and resumes at row 67, which leaves a single gap of
            // six rows.
            return {{42, 63},
                    {{49, 58, 4000}, {51, 64, 4000}, {49, 70, 4000}, {43, 56, 4000}, {50, 42, 4000}, {52, 43, 4000},
                     {51, 40, 4000}, {57, 52, 6000}, {57, 75, 6000}},
                    {{55, 62, kPropRuins}},
                    {{62, 63, 33, 60}, {62, 63, 67, 94}},
                    {{46, 54, 38, 47}, {54, 59, 49, 54}, {38, 53, 52, 76}, {54, 55, 55, 77}, {56, 59, 72, 77}},
                    22};
        case 2:
            return {{41, 63},
                    {{48, 58, 4000}, {50, 64, 4000}, {48, 70, 4000}, {42, 56, 4000}, {45, 78, 4000}, {47, 79, 4000},
                     {46, 76, 4000}, {58, 76, 6000}, {59, 78, 6000}},
                    {{40, 50, kPropRuins}},
                    {{46, 47, 33, 34}, {56, 57, 33, 51}, {62, 63, 33, 58}, {48, 48, 34, 36}, {47, 47, 35, 35},
                     {49, 49, 35, 37}, {50, 50, 36, 38}, {51, 51, 37, 39}, {52, 52, 38, 40}, {53, 53, 39, 41},
                     {54, 54, 40, 41}, {60, 61, 47, 48}, {61, 61, 49, 49}, {62, 63, 68, 94}},
                    {{37, 54, 52, 76}, {55, 61, 73, 81}, {41, 49, 77, 83}},
                    20};
        // Serves index 3, the last row of kBuiltinMaps; builtin_map turns unknown ids away before
        // calling.
        default:
            return {{28, 63},
                    {{35, 58, 4000}, {37, 64, 4000}, {35, 70, 4000}, {29, 56, 4000}, {46, 38, 4000}, {46, 90, 4000},
                     {48, 39, 4000}, {48, 91, 4000}, {47, 36, 4000}, {47, 88, 4000}, {60, 56, 6000}, {60, 72, 6000}},
                    {{52, 50, kPropRuins}, {52, 78, kPropRuins}, {40, 63, kPropRuins}},
                    {{62, 63, 17, 37}, {50, 52, 30, 31}, {57, 59, 30, 31}, {53, 55, 44, 45}, {60, 62, 44, 45},
                     {62, 63, 46, 52}, {63, 63, 53, 59}, {50, 52, 58, 59}, {57, 59, 59, 59}, {62, 62, 59, 59},
                     {62, 63, 68, 68}, {63, 63, 69, 81}, {53, 55, 72, 73}, {62, 62, 75, 81}, {51, 52, 86, 87},
                     {57, 59, 86, 87}, {62, 63, 90, 110}},
                    {{42, 50, 34, 43}, {24, 41, 52, 76}, {57, 62, 53, 58}, {57, 62, 69, 74}, {42, 50, 86, 95}},
                    24};
    }
}

void write_walls(MapLayout& layout, const std::vector<Rect>& walls) {
    for (const Rect& w : walls)
        for (int32_t row = w.r0; row <= w.r1; ++row)
            for (int32_t col = w.c0; col <= w.c1; ++col) write_feature(layout, col, row, TileClass::Wall);
}

// About 3 % of the unreserved left half, edges included, one draw per tile.
void sprinkle_rocks(MapLayout& layout) {
    // 3 % of 2^32, rounded, to be compared with the upper 32 bits of a draw.
    constexpr uint64_t kRockBelow = 128849019;
    for (int32_t row = 2; row <= 125; ++row)
        for (int32_t col = 2; col <= 63; ++col) {
            // Reserved tiles take no draw, so changing a reserved rectangle also shifts the rocks
            // on the tiles that follow for the same seed.
            if (tile_reserved(layout, col, row)) continue;
            if ((rng_next(layout.rng) >> 32) < kRockBelow)
                layout.grid[row * kMapSide + col] = static_cast<uint8_t>(TileClass::Rock);
        }
}

}  // namespace

std::optional<GameMap> builtin_map(std::string_view id, uint64_t seed) {
    size_t index = kBuiltinMapCount;
    for (size_t i = 0; i < kBuiltinMapCount; ++i)
        if (id == kBuiltinMaps[i].id) index = i;
    // An unknown id gives no map instead of falling back to a default one.
    if (index == kBuiltinMapCount) return std::nullopt;
    const BuiltinMapRow& row = kBuiltinMaps[index];
    const HandMade data = hand_made(index);

    MapLayout layout = layout_new(row.nominal_size);
    layout.name = row.title;
    layout.code = std::string("map:") + row.id;
    layout.props = data.props;
    // Has to come before the rocks, since sprinkle_rocks asks tile_reserved about each tile.
    for (const Rect& r : data.reserved) reserve_rect(layout, r.c0, r.c1, r.r0, r.r1);
    layout.rng = seed ^ kGameBaseSeed;

    const int32_t m = layout.bounds.x0, e = layout.bounds.x1;
    if (data.rocks == 0) {
        // Sprinkling checks reservations but not walls and writes straight into the grid, so the
        // walls go on afterwards; in the other order a rock could replace a wall tile and open a
        // hole.
        sprinkle_rocks(layout);
        write_walls(layout, data.walls);
    } else {
        write_walls(layout, data.walls);
        for (int32_t i = 0; i < data.rocks; ++i) {
            // Columns run from m + 3 to 61 and rows from m + 3 to e - 3, which keeps the discs off
            // the border. With bounds of 32 and 95, that is columns 35 to 61 and rows 35 to 92.
            // The column is drawn before the row, and swapping the two would change the map a seed
            // gives.
            const int32_t col = m + 3 + static_cast<int32_t>(rng_below(layout.rng, 59 - m));
            const int32_t r = m + 3 + static_cast<int32_t>(rng_below(layout.rng, (e - m) - 5));
            scatter_disc(layout, col, r, 1);
        }
    }
    // The span points at the single start inside data, which stays alive for the whole call.
    return finish_map(layout, std::span<const TilePos>(&data.start, 1), data.nodes, 2);
}
