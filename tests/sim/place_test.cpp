/*
 * Checks how units and buildings get their tiles on a 128 x 128 grid where a tile is 1024 position
 * units wide. The nearest-free-tile search comes first because spawning, moving units off a new
 * building and the exit and rally fallbacks give answers that follow its order: smaller distance,
 * then the column nearer the centre line at x = 65536, then the smaller row. Tests build a fresh
 * sim, mark the grid, call one placement function and read the result back from the sim's unit,
 * building and ore node lists by the returned index.
 */
#include "sim/place.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace {

void block_rect(Sim& sim, int x0, int y0, int x1, int y1, uint8_t v = kTileRock) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) set_tile(sim, x, y, v);
}

}  // namespace

// The point (x, y) may lie off the grid, while the blocked rectangle may not, since a negative bx0
// means that nothing is blocked.
struct FreeTileCase {
    const char* what;
    int bx0, by0, bx1, by1;   // blocked rectangle, inclusive (bx0 < 0: none)
    int x, y;
    TilePos want;
};
// Tie example: around blocked (63, 40), the tiles (64, 40), (63, 39) and (63, 41) are all one step
// away and their columns lie equally far from the centre line, so row 39 decides.
TEST(NearestFreeTile, RingOrderAndTieKeys) {
    const FreeTileCase cases[] = {
        {"a free tile is kept", -1, 0, 0, 0, 40, 40, {40, 40}},
        {"off-grid point is clamped first", -1, 0, 0, 0, -5, 300, {0, 127}},
        {"ring 1: straight beats diagonal; centre column wins, then the smaller row", 40, 40, 40, 40, 40, 40,
         {41, 40}},
        {"right of the centre line the left column wins", 90, 40, 90, 40, 90, 40, {89, 40}},
        {"columns 63 and 64 tie on the centre term: the smaller row wins", 63, 40, 63, 40, 63, 40, {63, 39}},
        {"3x3 block: ring 2 straight, toward the centre", 39, 39, 41, 41, 40, 40, {42, 40}},
        {"distance beats the centre bias", 60, 60, 62, 62, 61, 60, {61, 59}},
        {"corner: ring tiles off the grid are skipped", 0, 0, 1, 0, 0, 0, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sim for each case keeps the blocked tiles of one case from changing the next
        // answer.
        auto sim = empty_sim();
        if (c.bx0 >= 0) block_rect(*sim, c.bx0, c.by0, c.bx1, c.by1);
        EXPECT_EQ(nearest_free_tile(*sim, c.x, c.y), c.want);
    }
}

TEST(NearestFreeTile, NothingFreeAnswersTheClampedTile) {
    auto sim = empty_sim();
    sim->grid.fill(kTileWall);
    // Each coordinate is clamped on its own, 500 to 127 and -3 to 0, and the result is returned
    // even though that tile is a wall. Callers can't take the answer as proof of a free tile.
    EXPECT_EQ(nearest_free_tile(*sim, 500, -3), (TilePos{127, 0}));
    // A free tile 64 rings away is beyond the search.
    set_tile(*sim, 127, 127, kTileFree);
    EXPECT_EQ(nearest_free_tile(*sim, 63, 63), (TilePos{63, 63}));
    // From 63 to 126 is 63 rings, the last distance that is still searched.
    set_tile(*sim, 126, 126, kTileFree);
    EXPECT_EQ(nearest_free_tile(*sim, 63, 63), (TilePos{126, 126}));
}

TEST(SpawnUnit, FillsTheSlot) {
    auto sim = empty_sim();
    sim->people[1] = kPeopleOru;
    set_tile(*sim, 30, 30, kTileBuilding);
    const SpawnResult r = spawn_unit(*sim, 1, kUnitHero, 30, 30);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.index, 0);
    const Unit& u = sim->units[0];
    EXPECT_EQ(u.x, tile_centre(31));   // (31, 30): the ring-1 tile toward the centre line
    EXPECT_EQ(u.y, tile_centre(30));
    // The previous position starts equal to the current one, so a new unit shows no movement on
    // its first step.
    EXPECT_EQ(u.prev_x, u.x);
    EXPECT_EQ(u.prev_y, u.y);
    EXPECT_EQ(u.hp, 640);              // oru hero row
    // Index and tile fields use -1 for "none" because 0 is a valid building, ore node and
    // coordinate.
    EXPECT_EQ(u.target, kNoTarget);
    EXPECT_EQ(u.attack_move_x, -1);
    EXPECT_EQ(u.patrol_y, -1);
    EXPECT_EQ(u.task_building, -1);
    EXPECT_EQ(u.ore_node, -1);
    EXPECT_EQ(u.facing, 128);          // red faces west
    EXPECT_EQ(u.prev_facing, 128);
    EXPECT_EQ(u.energy, 50);
    EXPECT_EQ(u.alive, 1);
    EXPECT_EQ(u.state, kStateIdle);

    // The second unit covers the other branch of two choices: team 0 faces 0 instead of 128, and
    // kind 0 starts without the hero's 50 energy.
    const SpawnResult b = spawn_unit(*sim, 0, 0, 50, 50);
    EXPECT_EQ(sim->units[b.index].facing, 0);
    EXPECT_EQ(sim->units[b.index].energy, 0);
}

TEST(SpawnUnit, ReusesTheFirstFreeSlotAndRefusesAt512) {
    auto sim = empty_sim();
    for (int i = 0; i < kMaxUnits; ++i) ASSERT_TRUE(spawn_unit(*sim, 0, 0, 40, 40).ok);
    EXPECT_EQ(sim->units.size(), 512u);

    const SpawnResult full = spawn_unit(*sim, 1, 1, 40, 40);
    EXPECT_FALSE(full.ok);
    // A refused spawn answers 512, one past the last slot, so ok must be checked before the index
    // is used.
    EXPECT_EQ(full.index, 512);
    EXPECT_EQ(sim->units.size(), 512u);

    // Clearing alive is enough to release a slot. The list keeps its length, so the indices of
    // other units stay valid.
    sim->units[17].alive = 0;
    sim->units[200].alive = 0;
    const SpawnResult reuse = spawn_unit(*sim, 1, 5, 10, 10);
    ASSERT_TRUE(reuse.ok);
    EXPECT_EQ(reuse.index, 17);
    EXPECT_EQ(sim->units[17].kind, 5);
    EXPECT_EQ(sim->units[17].team, 1);
    // Slot 17 is taken again, so the scan goes on to 200; after that no dead slot is left and the
    // next spawn fails.
    EXPECT_EQ(spawn_unit(*sim, 0, 0, 40, 40).index, 200);
    EXPECT_FALSE(spawn_unit(*sim, 0, 0, 40, 40).ok);
}

// Node values run amount, capacity, x, y, kelp_link; want is an index into nodes, or -1 for none.
struct WorkerNodeCase {
    const char* what;
    std::vector<OreNode> nodes;
    int want;
};
// A node with a kelp link needs an amount above 23, while one with link 0 needs only some ore
// left. That is why a map site holding 1 at column 70 beats linked kelp holding 23 right beside
// the worker.
TEST(SpawnUnit, WorkerTakesTheNearestNodeWorthMining) {
    // The worker appears at tile (40, 40).
    const WorkerNodeCase cases[] = {
        {"no nodes", {}, -1},
        {"every node empty", {{0, 4000, 41, 40, 0}, {0, 4000, 60, 60, 0}}, -1},
        {"only thin kelp left", {{23, 150, 41, 40, 3}, {5, 150, 42, 40, 4}}, -1},
        {"a kelp node above 23 counts", {{24, 150, 45, 40, 3}, {4000, 4000, 60, 60, 0}}, 0},
        {"a thin map site still counts", {{1, 4000, 70, 40, 0}, {23, 150, 41, 40, 2}}, 0},
        {"nearest by the estimate", {{4000, 4000, 50, 40, 0}, {4000, 4000, 44, 44, 0}, {10, 10, 35, 35, 0}}, 1},
        {"equal distance: the lower index", {{4000, 4000, 45, 40, 0}, {4000, 4000, 35, 40, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sim = empty_sim();
        sim->ore_nodes = c.nodes;
        const SpawnResult r = spawn_unit(*sim, 0, kUnitWorker, 40, 40);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(sim->units[r.index].ore_node, c.want);
    }
    // A full node one tile away rules out distance or amount as the reason for the -1.
    auto sim = empty_sim();
    sim->ore_nodes = {{4000, 4000, 41, 40, 0}};
    EXPECT_EQ(sim->units[spawn_unit(*sim, 0, 0, 40, 40).index].ore_node, -1) << "fighters take no node";
}

// The values from hp on are expected results; people, kind and finished are the inputs.
struct PlaceCase {
    const char* what;
    uint8_t people, kind;
    bool finished;
    int16_t hp, max_hp;
    uint16_t progress;
    uint8_t footprint;
};
// An unfinished building starts with a tenth of its maximum, rounded down, and zero progress: 2000
// gives 200 and 450 gives 45.
TEST(PlaceBuilding, FootprintAndHitPoints) {
    const PlaceCase cases[] = {
        {"finished FOUNDRY", 0, 0, true, 2000, 2000, 15000, 3},
        {"unfinished FOUNDRY: a tenth", 0, 0, false, 200, 2000, 0, 3},
        {"unfinished GATHERER HUT: 450 / 10 truncates", 1, 1, false, 45, 450, 0, 2},
        {"unfinished CHOIR SPIRE", 2, 3, false, 65, 650, 0, 2},
        {"people 9 builds hesh", 9, 2, false, 90, 900, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sim = empty_sim();
        sim->people[1] = c.people;
        const uint16_t i = place_building(*sim, 1, c.kind, 20, 30, c.finished);
        EXPECT_EQ(i, 0);
        const Building& b = sim->buildings[0];
        EXPECT_EQ(b.hp, c.hp);
        EXPECT_EQ(b.max_hp, c.max_hp);
        EXPECT_EQ(b.build_progress, c.progress);
        EXPECT_EQ(b.footprint, c.footprint);
        // The people value is stored unchanged: 9 stays 9 although the hit points and footprint
        // come from the hesh row.
        EXPECT_EQ(b.people, c.people);
        EXPECT_EQ(b.team, 1);
        EXPECT_EQ(b.kind, c.kind);
        EXPECT_EQ(b.tile_x, 20);
        EXPECT_EQ(b.tile_y, 30);
        // Tile (20, 30) is the top-left corner, not the middle. Width 3 gives 20480 + 1536 =
        // 22016, the middle of tile 21; width 2 gives 21504, the border between tiles 20 and 21.
        EXPECT_EQ(b.centre_x, 20 * 1024 + c.footprint * 512);
        EXPECT_EQ(b.centre_y, 30 * 1024 + c.footprint * 512);
        EXPECT_EQ(b.rally_x, -1);
        EXPECT_EQ(b.walk_x, -1);
        EXPECT_EQ(b.alive, 1);
        EXPECT_EQ(building_finished(b), c.finished);
        int marked = 0;
        // The sweep covers the whole map so that a mark written outside the footprint fails too.
        for (int y = 0; y < kMapSide; ++y)
            for (int x = 0; x < kMapSide; ++x) {
                const bool inside = x >= 20 && x < 20 + c.footprint && y >= 30 && y < 30 + c.footprint;
                EXPECT_EQ(sim->grid[y * kMapSide + x], inside ? kTileBuilding : kTileFree);
                marked += inside;
            }
        EXPECT_EQ(marked, c.footprint * c.footprint);
    }
}

TEST(PlaceBuilding, OneHitPointAtLeast) {
    // No row is this weak, but the rule holds for any table: max / 10 never gives 0.
    auto sim = empty_sim();
    place_building(*sim, 0, 1, 5, 5, false);
    EXPECT_GE(sim->buildings[0].hp, 1);
}

// The farm covers (40, 40) to (41, 41), so one unit stands on it and the other stands clear. Both
// belong to the other team, which shows that units are moved whoever owns the building.
TEST(PlaceFinishedBuilding, MovesUnitsOffAndClearsTheFlowCache) {
    auto sim = empty_sim();
    sim->people[0] = kPeopleThalm;
    const SpawnResult on = spawn_unit(*sim, 1, 0, 41, 41);
    const SpawnResult off = spawn_unit(*sim, 1, 0, 45, 45);
    // Nonzero values are planted so that the zeros checked later prove a reset. The old waypoints
    // led from a position the unit no longer has.
    sim->units[on.index].stuck = 5;
    sim->units[on.index].waypoint_count = 3;
    sim->units[on.index].waypoint_index = 1;
    // Cached flow data was made for the grid before this building, so it has to go once the
    // footprint blocks tiles.
    sim->flow_cache.used[3] = 1;
    sim->flow_cache.queue_len = 2;

    // The footprint must be on the grid before units are moved: a free tile is kept, so with the
    // old grid the search would answer (41, 41) and leave the unit inside.
    const uint16_t i = place_finished_building(*sim, 0, kBuildingSupply, 40, 40);   // KELP FARM, 2x2
    const Unit& moved = sim->units[on.index];
    EXPECT_EQ(moved.x, tile_centre(42));   // (42, 41): ring 1 of (41, 41), toward the centre line
    EXPECT_EQ(moved.y, tile_centre(41));
    EXPECT_EQ(moved.prev_x, moved.x);
    EXPECT_EQ(moved.stuck, 0);
    EXPECT_EQ(moved.waypoint_count, 0);
    EXPECT_EQ(moved.waypoint_index, 0);
    EXPECT_EQ(sim->units[off.index].x, tile_centre(45));
    EXPECT_EQ(sim->flow_cache.used[3], 0);
    EXPECT_EQ(sim->flow_cache.queue_len, 0u);

    ASSERT_EQ(sim->ore_nodes.size(), 1u);
    const OreNode& kelp = sim->ore_nodes[0];
    EXPECT_EQ(kelp.amount, 80);
    EXPECT_EQ(kelp.capacity, 150);
    EXPECT_EQ(kelp.x, 40);
    EXPECT_EQ(kelp.y, 40);
    // The link is the building index plus one, which leaves 0 to mark a node without a farm.
    // Building 0 therefore gives 1.
    EXPECT_EQ(kelp.kelp_link, i + 1);
}

// Three conditions are broken in turn: the people, the building kind and room in the node list.
TEST(PlaceFinishedBuilding, KelpNodeOnlyForThalmFarmsWithRoom) {
    auto sim = empty_sim();
    place_finished_building(*sim, 0, kBuildingSupply, 10, 10);   // hesh GRANARY
    EXPECT_TRUE(sim->ore_nodes.empty());
    sim->people[1] = kPeopleThalm;
    place_finished_building(*sim, 1, kBuildingBarracks, 20, 10);   // BROOD PIT
    EXPECT_TRUE(sim->ore_nodes.empty());
    // With the list at its limit the farm gets no node, and the list must not grow past
    // kMaxOreNodes.
    sim->ore_nodes.assign(kMaxOreNodes, OreNode{4000, 4000, 1, 1, 0});
    place_finished_building(*sim, 1, kBuildingSupply, 30, 10);
    EXPECT_EQ(sim->ore_nodes.size(), static_cast<size_t>(kMaxOreNodes));
}

struct ExitCase {
    const char* what;
    int px, py;          // point, in tiles (centre of that tile)
    TilePos want;
};
// Distance is measured from the given point to the ring tiles, not from the building. From (41,
// 41) the four side middles are each 2 tiles away, and column 43 is nearest the centre line.
TEST(ExitTile, NearestRingTileToThePoint) {
    // A 3x3 barracks at (40, 40)..(42, 42); its ring runs (39..43, 39..43).
    const ExitCase cases[] = {
        {"from the west", 20, 41, {39, 41}},
        {"from the east", 60, 41, {43, 41}},
        {"from the north-west: the corner", 30, 30, {39, 39}},
        {"from the centre: four sides tie, the column nearest the centre line wins", 41, 41, {43, 41}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sim = empty_sim();
        const uint16_t b = place_building(*sim, 0, kBuildingBarracks, 40, 40, true);
        // The point is passed in position units, while the answer is a tile.
        EXPECT_EQ(exit_tile(*sim, b, tile_centre(c.px), tile_centre(c.py)), c.want);
    }
}

TEST(ExitTile, BlockedRingFallsBackNearTheCentre) {
    auto sim = empty_sim();
    const uint16_t b = place_building(*sim, 0, kBuildingBarracks, 40, 40, true);
    // Only the ring turns to rock; the footprint inside is already blocked by the building.
    for (int y = 39; y <= 43; ++y)
        for (int x = 39; x <= 43; ++x)
            if (x == 39 || x == 43 || y == 39 || y == 43) set_tile(*sim, x, y, kTileRock);
    // Nearest free tile to the centre tile (41, 41): ring 3, straight, toward the centre line.
    EXPECT_EQ(exit_tile(*sim, b, 0, 0), (TilePos{44, 41}));

    // One free ring corner is taken, however far it lies from the point.
    set_tile(*sim, 43, 43, kTileFree);
    EXPECT_EQ(exit_tile(*sim, b, 0, 0), (TilePos{43, 43}));
}

TEST(ExitTile, RingAtTheMapEdgeSkipsOffGridTiles) {
    auto sim = empty_sim();
    const uint16_t b = place_building(*sim, 0, kBuildingSupply, 0, 0, true);
    // The ring of this 2x2 building runs from -1 to 2, so only column 2 and row 2 are on the map.
    // (2, 0) and (0, 2) are equally far from the point, and the column nearer the centre line
    // wins.
    EXPECT_EQ(exit_tile(*sim, b, -5000, -5000), (TilePos{2, 0}));
}

// Without a set rally tile, fighters go 6 columns from the building's centre tile toward the
// middle of the map, on the same row. For the building at 63 with width 2, the centre is 64512 +
// 1024 = 65536, tile 64, and since that isn't below 65536 the step is 64 - 6 = 58.
TEST(RallyTile, Cases) {
    auto sim = empty_sim();
    const uint16_t west = place_building(*sim, 0, kBuildingBarracks, 20, 40, true);    // centre x < 65536
    const uint16_t east = place_building(*sim, 0, kBuildingBarracks, 100, 40, true);
    const uint16_t edge = place_building(*sim, 0, kBuildingSupply, 122, 60, true);
    const uint16_t mid = place_building(*sim, 0, kBuildingSupply, 63, 60, true);       // centre x = 65536

    EXPECT_FALSE(rally_tile(*sim, west, true).has_value()) << "a worker without a rally tile stays";
    EXPECT_EQ(rally_tile(*sim, west, false), (TilePos{27, 41})) << "21 + 6 on the centre side";
    EXPECT_EQ(rally_tile(*sim, east, false), (TilePos{95, 41})) << "101 - 6";
    EXPECT_EQ(rally_tile(*sim, mid, false), (TilePos{58, 61})) << "centre x 65536 counts as the right half";
    EXPECT_EQ(rally_tile(*sim, edge, false), (TilePos{117, 61}));

    // A rally tile is answered as it stands, for workers too.
    sim->buildings[west].rally_x = 5;
    sim->buildings[west].rally_y = 6;
    EXPECT_EQ(rally_tile(*sim, west, true), (TilePos{5, 6}));
    EXPECT_EQ(rally_tile(*sim, west, false), (TilePos{5, 6}));

    // Left-half building near the west edge whose rally column is blocked.
    set_tile(*sim, 27, 41, kTileRock);
    // Resetting rally_x alone is enough to unset the rally tile; rally_y still holds 6 and is
    // ignored. The default (27, 41) is now rock, so the nearest-free-tile order picks (28, 41).
    sim->buildings[west].rally_x = -1;
    EXPECT_EQ(rally_tile(*sim, west, false), (TilePos{28, 41}));
}
