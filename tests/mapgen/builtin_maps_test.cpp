/*
 * Pins the built-in maps: lookup by id, the exact result for the base seed, and what a different
 * seed may change. builtin_map takes an id and a seed and returns an optional map, empty for an
 * unknown id. The grid is 128 x 128 whatever the map's nominal size, with Void outside the
 * playable square. The reference numbers hold for one seed, while the later tests run several
 * seeds to check rules that must hold whatever the seed draws.
 */
#include "lib/builtin_maps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/seeds.h"
#include "map_fixture.h"

// Near misses in case, trailing characters and length must fail, so ids are compared whole,
// without trimming or prefix matching.
TEST(BuiltinMap, IdsMatchExactly) {
    for (const char* id : {"Proto", "proto ", "", "PROTO", "karn-ur", "hollow-bazaar\n"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(builtin_map(id, kGameBaseSeed).has_value());
    }
    const auto proto = builtin_map("proto", kGameBaseSeed);
    ASSERT_TRUE(proto.has_value());
    EXPECT_EQ(proto->name, "PROTOTYPE GAP");
    EXPECT_EQ(proto->code, "map:proto");
    // The second start is at 125 - x, not 127 - x as for tiles. A three-wide block from x to x + 2
    // mirrors to one that begins at 127 - (x + 2).
    EXPECT_EQ(proto->starts, (std::vector<TilePos>{{21, 63}, {104, 63}}));
    EXPECT_EQ(proto->bounds, (MapBounds{2, 2, 126, 126}));
    EXPECT_EQ(proto->nominal_size, 128u);
}

// The four maps as the base seed draws them.
struct ReferenceCase {
    const char* id;
    const char* title;
    // Expected numbers of tiles per class. The Void counts follow from the sizes: 128 * 128 - 64 *
    // 64 = 12288, and for proto, whose square runs from 2 to 126, 16384 - 124 * 124 = 1008.
    int32_t rock, wall, voids;
    TilePos start;
    size_t nodes;
    // Centre of the left prop cluster; the right one is expected at 127 - x in the same row.
    TilePos centre;
    uint64_t size;
};
TEST(BuiltinMap, ReferenceMapsWithTheBaseSeed) {
    const ReferenceCase cases[] = {
        {"proto", "PROTOTYPE GAP", 408, 552, 1008, {21, 63}, 8, {53, 36}, 128},
        {"karn-ur-landing", "KARN-UR LANDING", 134, 222, 12288, {42, 63}, 18, {51, 50}, 64},
        {"obelisk-ridge", "OBELISK RIDGE", 166, 342, 12288, {41, 63}, 18, {51, 52}, 64},
        {"hollow-bazaar", "HOLLOW BAZAAR", 252, 354, 7168, {28, 63}, 24, {40, 41}, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto m = builtin_map(c.id, kGameBaseSeed);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->name, c.title);
        EXPECT_EQ(m->code, std::string("map:") + c.id);
        const auto counts = tile_counts(*m);
        // Counts are indexed by tile class: 1 is Rock, 2 Wall and 3 Void.
        EXPECT_EQ(counts[1], c.rock);
        EXPECT_EQ(counts[2], c.wall);
        EXPECT_EQ(counts[3], c.voids);
        EXPECT_EQ(m->starts, (std::vector<TilePos>{c.start, {125 - c.start.x, c.start.y}}));
        EXPECT_EQ(m->ore_nodes.size(), c.nodes);
        std::vector<TilePos> centres;
        for (const PropPlacement& p : m->props)
            if (p.kind == kPropClusterCentre) centres.push_back({p.x, p.y});
        EXPECT_EQ(centres, (std::vector<TilePos>{c.centre, {127 - c.centre.x, c.centre.y}}));
        EXPECT_EQ(m->nominal_size, c.size);
        const PlayableSquare sq = playable_square(c.size);
        EXPECT_EQ(m->bounds, (MapBounds{sq.m, sq.m, sq.e, sq.e}));
        // Ruins come before the cluster in the list. PROTOTYPE GAP, the one title with a P in
        // front, has no ruins there, so its list opens with the cluster's centre.
        EXPECT_EQ(m->props[0].kind, c.title[0] == 'P' ? kPropClusterCentre : kPropRuins);
    }
}

TEST(BuiltinMap, SeedsChangeOnlyRocksAndTheCluster) {
    for (const BuiltinMapRow& row : kBuiltinMaps) {
        SCOPED_TRACE(row.id);
        const GameMap a = *builtin_map(row.id, 1);
        const GameMap b = *builtin_map(row.id, 2);
        // The same seed must give an equal map again; without that, the comparison of two seeds
        // would mean nothing.
        EXPECT_EQ(a, *builtin_map(row.id, 1));
        EXPECT_NE(a.grid, b.grid);
        for (size_t i = 0; i < a.grid.size(); ++i)
            if (a.grid[i] != b.grid[i]) {
                // A tile that differs must be Rock in at least one of the two maps. A Wall or Void
                // that moved with the seed would fail here.
                ASSERT_TRUE(a.grid[i] == static_cast<uint8_t>(TileClass::Rock) ||
                            b.grid[i] == static_cast<uint8_t>(TileClass::Rock))
                    << i % 128 << "," << i / 128;
            }
        EXPECT_EQ(a.starts, b.starts);
        EXPECT_EQ(a.ore_nodes, b.ore_nodes);
        std::vector<PropPlacement> fixed_a, fixed_b;
        for (const PropPlacement& p : a.props)
            if (p.kind == kPropRuins) fixed_a.push_back(p);
        for (const PropPlacement& p : b.props)
            if (p.kind == kPropRuins) fixed_b.push_back(p);
        EXPECT_EQ(fixed_a, fixed_b);
    }
}

TEST(BuiltinMap, ProtoRocksNeverInTheReserveOrOnWalls) {
    struct Rect { int32_t c0, c1, r0, r1; };
    // Column and row ranges include both ends. The six hold 276 tiles, 552 with their mirrors,
    // which is the whole Wall count of the reference map.
    const Rect walls[] = {{62, 63, 3, 39}, {44, 46, 32, 39}, {62, 63, 50, 77},
                          {46, 48, 60, 67}, {44, 46, 88, 95}, {62, 63, 88, 124}};
    for (uint64_t seed = 0; seed < 12; ++seed) {
        SCOPED_TRACE(seed);
        const GameMap m = *builtin_map("proto", seed * 0x1234567ull);
        // The reserve surrounds the start at (21, 63); its mirror covers columns 86 to 119.
        for (int32_t y = 46; y <= 81; ++y)
            for (int32_t x = 8; x <= 41; ++x) {
                ASSERT_NE(tile_at(m, x, y), TileClass::Rock);
                ASSERT_NE(tile_at(m, 127 - x, y), TileClass::Rock);
            }
        for (const Rect& w : walls)
            for (int32_t y = w.r0; y <= w.r1; ++y)
                for (int32_t x = w.c0; x <= w.c1; ++x) {
                    ASSERT_EQ(tile_at(m, x, y), TileClass::Wall) << x << "," << y;
                    ASSERT_EQ(tile_at(m, 127 - x, y), TileClass::Wall) << x << "," << y;
                }
    }
}

// Checks the 4 x 6 tiles at the middle of the map, where the two halves meet. Only Wall is ruled
// out, so a seed may still put Rock there.
TEST(BuiltinMap, KarnUrChokeHasNoWall) {
    for (uint64_t seed = 0; seed < 12; ++seed) {
        const GameMap m = *builtin_map("karn-ur-landing", kGameBaseSeed + seed);
        for (int32_t y = 61; y <= 66; ++y)
            for (int32_t x = 62; x <= 65; ++x) EXPECT_NE(tile_at(m, x, y), TileClass::Wall) << x << "," << y;
    }
}

// Reads rows 1 and 3 by index, so reordering the table fails here as well as changing a text.
TEST(BuiltinMap, TableTexts) {
    EXPECT_STREQ(kBuiltinMaps[1].description, "SMALL. ONE CHOKE IN THE MIDDLE, TWO RICH VEINS TO FIGHT OVER.");
    EXPECT_STREQ(kBuiltinMaps[3].title, "HOLLOW BAZAAR");
}
