/*
 * Checks the last stage of map making, which turns a half-drawn layout into a full mirrored map,
 * and the validation that follows. finish_map takes the layout, one start, the ore nodes and the
 * number of players; it clears ground, places the prop cluster and mirrors the lot. Validation is
 * tested on hand-built maps instead, so that a single tile can be changed and its effect seen. It
 * returns an empty optional for a good map and a reason otherwise. Passable means that a tile and
 * its four orthogonal neighbours are Floor, so passable ground ends one tile inside the floor.
 */
#include "lib/finish.h"

#include <gtest/gtest.h>

#include <vector>

#include "map_fixture.h"

namespace {

// Stops at x = 63 because finish_map produces the right half by mirroring; tests then look for the
// result on both sides.
void fill_left_half(MapLayout& l, TileClass cls) {
    for (int32_t y = l.bounds.y0; y < l.bounds.y1; ++y)
        for (int32_t x = l.bounds.x0; x < 64; ++x) l.grid[y * 128 + x] = static_cast<uint8_t>(cls);
}

std::vector<PropPlacement> centres_of(const GameMap& m) {
    std::vector<PropPlacement> out;
    for (const PropPlacement& p : m.props)
        if (p.kind == kPropClusterCentre) out.push_back(p);
    return out;
}

}  // namespace

// The cleared area runs from start - 5 to start + 11 in x and start + 10 in y: 37 to 53 and 58 to
// 73 for (42, 63). Rock and Wall in it become Floor, but Void stays. The mirror covers 74 to 90.
TEST(FinishMap, StartAreaClearedBeforeAnythingElse) {
    MapLayout l = layout_new(64);
    fill_left_half(l, TileClass::Rock);
    // Wall tiles within the area, so that clearing is shown for more than Rock.
    for (int32_t y = 58; y <= 73; y += 3) l.grid[y * 128 + 40] = static_cast<uint8_t>(TileClass::Wall);
    l.grid[60 * 128 + 37] = static_cast<uint8_t>(TileClass::Void);
    const TilePos start{42, 63};
    const GameMap m = finish_map(l, {&start, 1}, {}, 2);
    for (int32_t y = 50; y < 80; ++y)
        for (int32_t x = 30; x < 98; ++x) {
            const bool inside = y >= 58 && y <= 73 && ((x >= 37 && x <= 53) || (x >= 74 && x <= 90));
            const bool void_kept = y == 60 && (x == 37 || x == 90);
            TileClass want = inside ? TileClass::Floor : TileClass::Rock;
            if (void_kept) want = TileClass::Void;
            // Comes last so that it overrides the other cases: columns outside 32 to 95 lie beyond
            // the size-64 square.
            if (x < 32 || x >= 96) want = TileClass::Void;
            ASSERT_EQ(tile_at(m, x, y), want) << x << "," << y;
        }
    EXPECT_EQ(m.starts, (std::vector<TilePos>{{42, 63}, {83, 63}}));
    EXPECT_TRUE(centres_of(m).empty()) << "rock everywhere else leaves no room for the cluster";
}

// The first entry for a place wins with its amount: 4000 stays and the later 6000 is dropped. Each
// kept node is followed at once by its mirror at 127 - x.
TEST(FinishMap, NodeListedTwiceEndsUpOnceWithOneMirror) {
    MapLayout l = layout_new(64);
    const TilePos start{42, 63};
    const std::vector<MapOreNode> nodes = {{50, 40, 4000}, {50, 40, 6000}, {60, 45, 4000}, {50, 40, 4000}};
    const GameMap m = finish_map(l, {&start, 1}, nodes, 2);
    const std::vector<MapOreNode> want = {{50, 40, 4000}, {77, 40, 4000}, {60, 45, 4000}, {67, 45, 4000}};
    EXPECT_EQ(m.ore_nodes, want);
}

// Left and right mirrors are made first, then that whole list is repeated upside down in the same
// order. Starts flip to 125 - y, so 37 becomes 88; nodes and props flip to 127 - y, so 32 becomes
// 95.
TEST(FinishMap, FourPlayerListsTopHalfFirst) {
    MapLayout l = layout_new(96);
    l.props.push_back({40, 60, kPropRuins});
    const TilePos start{32, 37};
    const std::vector<MapOreNode> nodes = {{39, 32, 4000}, {58, 50, 6000}};
    const GameMap m = finish_map(l, {&start, 1}, nodes, 4);
    EXPECT_EQ(m.starts, (std::vector<TilePos>{{32, 37}, {93, 37}, {32, 88}, {93, 88}}));
    const std::vector<MapOreNode> want = {{39, 32, 4000}, {88, 32, 4000}, {58, 50, 6000}, {69, 50, 6000},
                                          {39, 95, 4000}, {88, 95, 4000}, {58, 77, 6000}, {69, 77, 6000}};
    EXPECT_EQ(m.ore_nodes, want);
    // The halves are compared by index, which needs an even count.
    ASSERT_EQ(m.props.size() % 2, 0u);
    const size_t half = m.props.size() / 2;
    EXPECT_EQ(m.props[0], (PropPlacement{40, 60, kPropRuins}));
    EXPECT_EQ(m.props[1], (PropPlacement{87, 60, kPropRuins}));
    for (size_t i = 0; i < half; ++i)
        EXPECT_EQ(m.props[half + i], (PropPlacement{m.props[i].x, 127 - m.props[i].y, m.props[i].kind}));
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x) ASSERT_EQ(tile_at(m, x, y), tile_at(m, x, 127 - y));
}

// The node lies well away from the start, whose cleared rows begin at 58, so the Floor seen here
// comes from the node alone. Column 93 is the mirror of 34.
TEST(FinishMap, OreSquaresClearedButVoidKept) {
    MapLayout l = layout_new(64);
    fill_left_half(l, TileClass::Wall);
    const TilePos start{42, 63};
    const MapOreNode node{33, 40, 4000};   // its square reaches the Void column 31
    const GameMap m = finish_map(l, {&start, 1}, {&node, 1}, 2);
    for (int32_t y = 39; y <= 41; ++y) {
        EXPECT_EQ(tile_at(m, 31, y), TileClass::Void);
        EXPECT_EQ(tile_at(m, 32, y), TileClass::Floor);
        EXPECT_EQ(tile_at(m, 34, y), TileClass::Floor);
        EXPECT_EQ(tile_at(m, 35, y), TileClass::Wall);
        EXPECT_EQ(tile_at(m, 93, y), TileClass::Floor);
    }
}

// Where the cluster goes on open ground of a size-64 map with its start at (42, 63):
// as near the target (57, 50) as the rules allow, the first in scan order on ties.
struct ClusterCase {
    const char* what;
    std::vector<TilePos> rocks;
    std::vector<MapOreNode> nodes;
    std::vector<PropPlacement> props;
    TilePos want;
};
TEST(FinishMap, PropClusterPlace) {
    // The cluster needs a 9 x 9 square free, four tiles each way. The rock at (61, 54) is on that
    // square's corner; moving one row up or one column left both clear it at distance 1, and the
    // upper row is met first. The same tie rule picks (57, 44) above the ore rather than a spot
    // beside or below it.
    const ClusterCase cases[] = {
        {"open ground: on the target", {}, {}, {}, {57, 50}},
        {"target blocked: row 49 scans before (56, 50)", {{61, 54}}, {}, {}, {57, 49}},
        {"ore on the target keeps six tiles away", {}, {{57, 50, 4000}}, {}, {57, 44}},
        {"a ruin on the target likewise", {}, {}, {{57, 50, kPropRuins}}, {57, 44}},
        {"a rock just off the 9x9 square does not matter", {{62, 50}}, {}, {}, {57, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MapLayout l = layout_new(64);
        for (const TilePos& r : c.rocks) l.grid[r.y * 128 + r.x] = static_cast<uint8_t>(TileClass::Rock);
        l.props = c.props;
        const TilePos start{42, 63};
        const GameMap m = finish_map(l, {&start, 1}, c.nodes, 2);
        // The given props come first, each with its mirror; the cluster then adds six pieces and
        // six mirrors.
        const size_t first = c.props.size() * 2;
        ASSERT_EQ(m.props.size(), first + 12);
        const int32_t x = c.want.x, y = c.want.y;
        // Kind 1 is the centre, kind 2 the four corners two tiles out, kind 3 a single piece at (x
        // - 4, y + 1). Each is followed by its mirror, hence 127 - (x - 4) = 131 - x.
        const std::vector<PropPlacement> want = {
            {x, y, 1},          {127 - x, y, 1},         {x + 2, y + 2, 2},     {125 - x, y + 2, 2},
            {x - 2, y + 2, 2},  {129 - x, y + 2, 2},     {x - 2, y - 2, 2},     {129 - x, y - 2, 2},
            {x + 2, y - 2, 2},  {125 - x, y - 2, 2},     {x - 4, y + 1, 3},     {131 - x, y + 1, 3},
        };
        EXPECT_EQ(std::vector<PropPlacement>(m.props.begin() + static_cast<long>(first), m.props.end()), want);
    }
}

TEST(FinishMap, ClusterKeepsAwayFromTheStart) {
    // On a size-128 map the target (53, 36) is open; a start whose centre is 11
    // tiles away rules it out, one 12 tiles away does not.
    for (const auto& [start, ok] : {std::pair{TilePos{40, 24}, true}, std::pair{TilePos{41, 24}, false}}) {
        MapLayout l = layout_new(128);
        const GameMap m = finish_map(l, {&start, 1}, {}, 2);
        // The cluster must still be placed somewhere, which also makes the [0] below valid.
        ASSERT_FALSE(centres_of(m).empty());
        EXPECT_EQ(centres_of(m)[0] == (PropPlacement{53, 36, 1}), ok) << start.x;
    }
}

namespace {

// A size-64 map whose passable tiles are exactly a side x side block from
// (30, 30) plus `tail` tiles of the row below it, left-aligned: the floor is
// that set and its orthogonal neighbours.
GameMap open_block_map(int32_t side, int32_t tail) {
    GameMap m;
    m.grid.assign(kMapTiles, static_cast<uint8_t>(TileClass::Void));
    m.nominal_size = 64;
    m.bounds = {32, 32, 96, 96};
    std::vector<uint8_t> core(kMapTiles, 0);
    for (int32_t y = 30; y < 30 + side; ++y)
        for (int32_t x = 30; x < 30 + side; ++x) core[y * 128 + x] = 1;
    for (int32_t x = 30; x < 30 + tail; ++x) core[(30 + side) * 128 + x] = 1;
    // Leaves out the outermost tiles, so the neighbour lookups stay within the grid.
    for (int32_t y = 1; y < 127; ++y)
        for (int32_t x = 1; x < 127; ++x)
            if (core[y * 128 + x] || core[y * 128 + x + 1] || core[y * 128 + x - 1] || core[(y + 1) * 128 + x] ||
                core[(y - 1) * 128 + x])
                m.grid[y * 128 + x] = static_cast<uint8_t>(TileClass::Floor);
    m.starts = {{40, 40}, {55, 50}};
    return m;
}

}  // namespace

// 40 * 40 + 39 gives 1639 passable tiles and passes, 1638 fails. 40 % of 64 * 64 is 1638.4, which
// lies between the two.
TEST(ValidateMap, FloorShareBoundary) {
    const GameMap pass = open_block_map(40, 39);
    // The flags are 0 or 1, so their sum is the number of tiles reached. Checking it first shows
    // that the helper really built the count that the boundary needs.
    std::vector<uint8_t> reached = reached_tiles(pass);
    int32_t n = 0;
    for (uint8_t r : reached) n += r;
    EXPECT_EQ(n, 1639);
    EXPECT_EQ(validate_map(pass), std::nullopt);
    EXPECT_EQ(validate_map(open_block_map(40, 38)), "too little open floor");
}

struct ValidateCase { const char* what; void (*edit)(GameMap&); const char* want; };
TEST(ValidateMap, Reasons) {
    // In the base map, passable tiles run from 30 to 79 and Floor to 80. The second start's centre
    // column is 56, probed at row 48 above and row 55 below; one reached probe is enough. A node
    // may lie two tiles from passable ground, so 81 passes and 82 does not.
    const ValidateCase cases[] = {
        {"valid as built", [](GameMap&) {}, nullptr},
        {"one start", [](GameMap& m) { m.starts.resize(1); }, "needs two starts"},
        {"no start", [](GameMap& m) { m.starts.clear(); }, "needs two starts"},
        {"first start's centre touches Rock",
         [](GameMap& m) { m.grid[41 * 128 + 42] = static_cast<uint8_t>(TileClass::Rock); }, "start not connected"},
        {"second start walled off above and below",
         [](GameMap& m) {
             m.grid[55 * 128 + 56] = static_cast<uint8_t>(TileClass::Wall);
             m.grid[48 * 128 + 56] = static_cast<uint8_t>(TileClass::Wall);
         },
         "start not connected"},
        {"second start reached below only",
         [](GameMap& m) { m.grid[48 * 128 + 56] = static_cast<uint8_t>(TileClass::Wall); }, nullptr},
        {"second start off the floor, probes clamped to the grid",
         [](GameMap& m) { m.starts[1] = {127, 0}; }, "start not connected"},
        {"node in the open", [](GameMap& m) { m.ore_nodes.push_back({50, 50, 4000}); }, nullptr},
        {"node two tiles off the passable edge",
         [](GameMap& m) { m.ore_nodes.push_back({81, 50, 4000}); }, nullptr},
        {"node three tiles off", [](GameMap& m) { m.ore_nodes.push_back({82, 50, 4000}); }, "node unreachable"},
        {"node outside the grid", [](GameMap& m) { m.ore_nodes.push_back({-5, 200, 4000}); }, "node unreachable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so edits do not add up. Its 2500 passable tiles keep the floor
        // share from being the reason reported.
        GameMap m = open_block_map(50, 0);
        m.ore_nodes.clear();
        c.edit(m);
        const auto got = validate_map(m);
        if (c.want == nullptr) EXPECT_EQ(got, std::nullopt);
        else EXPECT_EQ(got, c.want);
    }
}

// dy picks one row from -2 to 2, and the columns within two tiles of the node are searched in it.
// The only reached tile is two rows below, so just dy = 2 may find it.
TEST(NodeReachable, ProbesOneRowOfTheSquare) {
    GameMap m;
    m.grid.assign(kMapTiles, static_cast<uint8_t>(TileClass::Floor));
    std::vector<uint8_t> reached(kMapTiles, 0);
    reached[52 * 128 + 38] = 1;   // (38, 52): dx -2, dy +2 from the node (40, 50)
    const MapOreNode node{40, 50, 4000};
    for (int32_t dy = -2; dy <= 2; ++dy) EXPECT_EQ(node_reachable(reached, m, node, dy), dy == 2) << dy;
    m.grid[52 * 128 + 38] = static_cast<uint8_t>(TileClass::Rock);   // reached but not Floor
    EXPECT_FALSE(node_reachable(reached, m, node, 2));
    // Row 2 - 2 = 0 is still in the grid, while the search's first column would be 1 - 2 = -1.
    // Tiles off the grid must not keep (0, 0) from being found.
    reached[0] = 1;
    EXPECT_TRUE(node_reachable(reached, m, MapOreNode{1, 2, 4000}, -2));   // (0, 0) seen from a node at the corner
}
