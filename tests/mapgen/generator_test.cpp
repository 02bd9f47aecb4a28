#include "lib/generator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lib/finish.h"
#include "lib/map_layout.h"
#include "map_fixture.h"

TEST(SplitMix64, KnownOutputsAndBelow) {
    uint64_t s = 0;
    EXPECT_EQ(rng_next(s), 0xe220a8397b1dcdafull);
    EXPECT_EQ(rng_next(s), 0x6e789e6aa1b965f4ull);
    EXPECT_EQ(s, 2 * 0x9e3779b97f4a7c15ull);
    // One draw per call, whatever the count; a count below 1 counts as 1.
    for (int64_t n : {-3, 0, 1}) {
        uint64_t t = 99, u = 99;
        EXPECT_EQ(rng_below(t, n), 0u);
        rng_next(u);
        EXPECT_EQ(t, u);
    }
    uint64_t t = 5, u = 5;
    EXPECT_EQ(rng_below(t, 17), ((rng_next(u) >> 32) * 17) >> 32);
}

TEST(ScatterDisc, RadiusOneCoversThePlusAndTakesNineDraws) {
    for (uint64_t seed = 0; seed < 40; ++seed) {
        MapLayout l = layout_new(128);
        l.rng = seed;
        uint64_t mirror = seed;
        std::vector<uint64_t> draws;
        for (int i = 0; i < 9; ++i) draws.push_back(rng_next(mirror));
        scatter_disc(l, 30, 40, 1);
        EXPECT_EQ(l.rng, mirror);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const bool rock = l.grid[(40 + dy) * 128 + 30 + dx] == static_cast<uint8_t>(TileClass::Rock);
                const uint64_t draw = draws[static_cast<size_t>((dy + 1) * 3 + dx + 1)];
                EXPECT_EQ(rock, dx == 0 || dy == 0 || (draw >> 63) != 0) << dx << "," << dy;
            }
    }
}

TEST(ScatterDisc, SkippedCellsStillDraw) {
    MapLayout l = layout_new(64);
    reserve_rect(l, 40, 50, 40, 50);
    l.rng = 7;
    uint64_t mirror = 7;
    for (int i = 0; i < 25; ++i) rng_next(mirror);
    scatter_disc(l, 45, 45, 2);       // wholly reserved
    EXPECT_EQ(l.rng, mirror);
    scatter_disc(l, 70, 45, 2);       // right half: never written
    scatter_disc(l, 45, 30, 2);       // above the first row features may write
    for (uint8_t b : l.grid) EXPECT_NE(b, static_cast<uint8_t>(TileClass::Rock));
}

TEST(GenerateMap, SameCodeSameMapAndNamed) {
    const SeedCode c = code_of("KALVO-G1-DU-M2-28T5-CY4T");
    const GameMap a = generate_map(c);
    EXPECT_EQ(a, generate_map(c));
    EXPECT_EQ(a.name, "DUNES M2-28T5-CY4T");
    EXPECT_EQ(a.code, "KALVO-G1-DU-M2-28T5-CY4T");
    // The expansion lies above the start and the centre sites below it.
    const std::vector<MapOreNode> left = {a.ore_nodes[8], a.ore_nodes[10], a.ore_nodes[12], a.ore_nodes[14],
                                          a.ore_nodes[16]};
    const std::vector<MapOreNode> want = {
        {53, 46, 4000}, {55, 47, 4000}, {54, 44, 4000}, {58, 77, 6000}, {59, 79, 6000}};
    EXPECT_EQ(left, want);
}

TEST(GenerateMap, PlayerCountEntersTheKey) {
    const GameMap two = generate_map(code_of("KALVO-G1-MA-M2-28T5-CY4T"));
    const GameMap three = generate_map(code_of("KALVO-G1-MA-M3-28T5-CY4T"));
    const GameMap four = generate_map(code_of("KALVO-G1-MA-M4-28T5-CY4T"));
    EXPECT_NE(two.grid, three.grid);
    EXPECT_NE(three.grid, four.grid);
    EXPECT_EQ(two.starts.size(), 2u);
    EXPECT_EQ(three.starts.size(), 4u);
    EXPECT_EQ(four.starts.size(), 4u);
    const std::vector<TilePos> want = {{32, 37}, {93, 37}, {32, 88}, {93, 88}};
    EXPECT_EQ(three.starts, want);
    EXPECT_EQ(four.starts, want);
}

TEST(GenerateMap, SmallMapStartsAndBounds) {
    for (const char* text : {"KALVO-G1-DU-S2-0000-0000", "KALVO-G1-AS-S2-ZZZZ-ZZZZ", "KALVO-G1-CF-S2-1234-5678"}) {
        SCOPED_TRACE(text);
        const GameMap m = generate_map(code_of(text));
        EXPECT_EQ(m.starts, (std::vector<TilePos>{{42, 63}, {83, 63}}));
        EXPECT_EQ(m.bounds, (MapBounds{32, 32, 96, 96}));
        EXPECT_EQ(m.nominal_size, 64u);
    }
}

// The accepted attempt is the first that the test takes; with none, the 24th
// attempt's map comes back as it was built.
TEST(GenerateMap, FallbackIsTheLastAttemptUnchanged) {
    const SeedCode c = code_of("KALVO-G1-RU-M4-ABCD-EFGH");
    const GeneratedMap none = generate_first_accepted(c, [](const GameMap&) { return false; });
    EXPECT_EQ(none.attempt, -1);
    EXPECT_EQ(none.map, generate_attempt(c, 23));
    EXPECT_NE(none.map.grid, generate_attempt(c, 22).grid);

    int calls = 0;
    const GeneratedMap third = generate_first_accepted(c, [&](const GameMap&) { return ++calls == 3; });
    EXPECT_EQ(third.attempt, 2);
    EXPECT_EQ(third.map, generate_attempt(c, 2));
    EXPECT_EQ(third.map.code, none.map.code);
}

namespace {

// The invariants every generated map keeps, whatever the style, size and players.
void check_generated(const SeedCode& code, const GeneratedMap& g) {
    const GameMap& m = g.map;
    const MapBounds b = m.bounds;
    const bool four = code.players > 2;
    EXPECT_GE(g.attempt, 0) << "no attempt validated";
    EXPECT_EQ(m.nominal_size, kMapSizes[code.size].nominal_size);
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x) {
            const TileClass t = tile_at(m, x, y);
            if (x < b.x0 || x >= b.x1 || y < b.y0 || y >= b.y1) {
                ASSERT_EQ(t, TileClass::Void) << x << "," << y;
            }
            ASSERT_EQ(t, tile_at(m, 127 - x, y)) << x << "," << y;
            if (four) {
                ASSERT_EQ(t, tile_at(m, x, 127 - y)) << x << "," << y;
            }
        }
    ASSERT_EQ(m.starts.size(), four ? 4u : 2u);
    EXPECT_EQ(m.starts[1], (TilePos{125 - m.starts[0].x, m.starts[0].y}));
    if (four) {
        EXPECT_EQ(m.starts[2], (TilePos{m.starts[0].x, 125 - m.starts[0].y}));
        EXPECT_EQ(m.starts[3], (TilePos{125 - m.starts[0].x, 125 - m.starts[0].y}));
    }
    EXPECT_LE(m.ore_nodes.size(), four ? 52u : 26u);
    for (const MapOreNode& n : m.ore_nodes)
        for (int32_t y = n.y - 1; y <= n.y + 1; ++y)
            for (int32_t x = n.x - 1; x <= n.x + 1; ++x) {
                const TileClass t = tile_at(m, x, y);
                EXPECT_TRUE(t == TileClass::Floor || t == TileClass::Void) << "ore square " << x << "," << y;
            }
    for (const TilePos& s : m.starts) {
        // The 17 by 16 area of a left-half start, or its mirror image: no Rock or
        // Wall (an abyss pit may leave Void on its outer column, which stays).
        const int32_t c0 = s.x < 64 ? s.x - 5 : s.x - 9, r0 = s.y < 64 ? s.y - 5 : s.y - 8;
        for (int32_t y = r0; y < r0 + 16; ++y)
            for (int32_t x = c0; x < c0 + 17; ++x) {
                const TileClass t = tile_at(m, x, y);
                ASSERT_TRUE(t == TileClass::Floor || t == TileClass::Void) << x << "," << y;
            }
    }
    for (size_t i = 0; i + 1 < m.props.size(); i += 2)
        EXPECT_EQ(m.props[i + 1], (PropPlacement{127 - m.props[i].x, m.props[i].y, m.props[i].kind}));

    const auto counts = tile_counts(m);
    if (code.style == kStyleCrystalForest || code.style == kStyleAbyss) {
        EXPECT_EQ(counts[2], 0) << "no central wall and no walls at all";
    } else {
        const int32_t gates = code.style == kStyleMesa ? 3 : 2;
        // On maps for three or four players the bottom half mirrors the top half's gates.
        const int32_t last = four ? 63 : b.y1 - 2;
        int32_t open = 0;
        for (int32_t y = b.y0 + 1; y <= last; ++y) {
            bool wall = true;
            for (int32_t x = 62; x <= 65; ++x) wall = wall && tile_at(m, x, y) == TileClass::Wall;
            open += wall ? 0 : 1;
        }
        // Every row is walled but those of the gates (six rows each); a valid map keeps one open at least.
        EXPECT_GE(open, 1);
        EXPECT_LE(open, 6 * gates);
        for (int32_t y : {b.y0, b.y1 - 1}) EXPECT_NE(tile_at(m, 62, y), TileClass::Wall);
    }
    if (code.style == kStyleAbyss) {
        // The chasm always opens at the top; the middle lane crosses it.
        EXPECT_EQ(tile_at(m, 61, b.y0 + 1), TileClass::Void);
        for (int32_t y = 61; y <= 66; ++y)
            for (int32_t x = b.x0; x < b.x1; ++x) EXPECT_NE(tile_at(m, x, y), TileClass::Void) << x << "," << y;
    }
}

}  // namespace

// Ten seeds of every style, size and player count.
TEST(GenerateMap, SweepOfCodes) {
    uint64_t rng = 0x5eedull;
    std::map<int32_t, int32_t> by_attempt;
    int32_t codes = 0;
    for (uint64_t style = 0; style < kMapStyleCount; ++style)
        for (uint8_t size = 0; size < kMapSizeCount; ++size)
            for (uint8_t players = 2; players <= kMapSizes[size].max_players; ++players)
                for (int i = 0; i < 10; ++i) {
                    SeedCode c;
                    c.style = style;
                    c.size = size;
                    c.players = players;
                    c.seed = rng_next(rng) & kSeedCodeMask;
                    SCOPED_TRACE(format_seed_code(c));
                    const GeneratedMap g =
                        generate_first_accepted(c, [](const GameMap& m) { return !validate_map(m).has_value(); });
                    check_generated(c, g);
                    EXPECT_EQ(g.map, generate_map(c));
                    ++by_attempt[g.attempt];
                    ++codes;
                }
    EXPECT_EQ(codes, 350);
    for (const auto& [attempt, n] : by_attempt) std::printf("SWEEP attempt %d: %d codes\n", attempt, n);
}

// The rows of the reference table that a reading of the generator reproduces.
TEST(GenerateMap, ReferenceStartsVoidAndDunesRow) {
    struct Row { const char* code; std::vector<TilePos> starts; int32_t voids; };
    const Row rows[] = {
        {"KALVO-G1-DU-M2-28T5-CY4T", {{32, 63}, {93, 63}}, 7168},
        {"KALVO-G1-MA-S2-A7KC-7WSS", {{42, 63}, {83, 63}}, 12288},
        {"KALVO-G1-RU-S2-ZZZZ-ZZZZ", {{42, 63}, {83, 63}}, 12288},
        {"KALVO-G1-CF-M3-0000-0001", {{32, 37}, {93, 37}, {32, 88}, {93, 88}}, 7168},
        {"KALVO-G1-AS-L4-0000-0000", {{23, 30}, {102, 30}, {23, 95}, {102, 95}}, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        const GeneratedMap g =
            generate_first_accepted(code_of(r.code), [](const GameMap& m) { return !validate_map(m).has_value(); });
        EXPECT_EQ(g.attempt, 0);
        EXPECT_EQ(g.map.starts, r.starts);
        if (r.voids >= 0) {
            EXPECT_EQ(tile_counts(g.map)[3], r.voids);
        }
    }
    const GameMap dunes = generate_map(code_of("KALVO-G1-DU-M2-28T5-CY4T"));
    EXPECT_EQ(dunes.ore_nodes.size(), 18u);
    std::vector<PropPlacement> centres;
    for (const PropPlacement& p : dunes.props)
        if (p.kind == kPropClusterCentre) centres.push_back(p);
    EXPECT_EQ(centres, (std::vector<PropPlacement>{{54, 38, 1}, {73, 38, 1}}));
}

// What the generator gives for one code of each style, pinned: Rock, Wall and
// Void counts, ore nodes and the kind-1 cluster centres. Any change to a style's
// drawing moves one of these, and every map made from such a code with it.
TEST(GenerateMap, PinnedStyleRows) {
    struct Row {
        const char* code;
        int32_t rock, wall, voids;
        size_t nodes;
        std::vector<TilePos> centres;
    };
    const Row rows[] = {
        {"KALVO-G1-DU-M2-28T5-CY4T", 1168, 484, 7168, 18, {{54, 38}, {73, 38}}},
        {"KALVO-G1-MA-S2-A7KC-7WSS", 88, 360, 12288, 18, {{57, 59}, {70, 59}}},
        {"KALVO-G1-RU-S2-ZZZZ-ZZZZ", 34, 242, 12288, 18, {{50, 50}, {77, 50}}},
        {"KALVO-G1-CF-M3-0000-0001", 1132, 0, 7168, 52, {{52, 27}, {75, 27}, {52, 100}, {75, 100}}},
        {"KALVO-G1-AS-L4-0000-0000", 452, 0, 3300, 36, {{53, 34}, {74, 34}, {53, 93}, {74, 93}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        const GameMap m = generate_map(code_of(r.code));
        const auto counts = tile_counts(m);
        EXPECT_EQ(counts[1], r.rock);
        EXPECT_EQ(counts[2], r.wall);
        EXPECT_EQ(counts[3], r.voids);
        EXPECT_EQ(m.ore_nodes.size(), r.nodes);
        std::vector<TilePos> centres;
        for (const PropPlacement& p : m.props)
            if (p.kind == kPropClusterCentre) centres.push_back({p.x, p.y});
        EXPECT_EQ(centres, r.centres);
    }
}
