/*
 * Checks how a match comes into being. sim_alloc turns a grid, units and a random state into a sim
 * with neutral defaults, and game_new builds on a map, a setup and a seed to add ore, main
 * buildings, workers and the first sight. Both leave last_hash equal to state_hash of the finished
 * state, so it must be computed after the last change to hashed state. The tests compare that hash
 * between builds and look at single fields where a hash could not tell what went wrong.
 */
#include "sim/sim.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "sim/hash.h"
#include "sim/pcg32.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

TEST(SimAlloc, Defaults) {
    auto sim = empty_sim();
    const Sim& s = *sim;
    EXPECT_EQ(s.tick, 0u);
    EXPECT_EQ(s.path_budget, 0);
    EXPECT_EQ(s.age[0], 1);
    EXPECT_EQ(s.age[1], 1);
    EXPECT_EQ(s.ai_level[0], 1);
    EXPECT_EQ(s.ai_level[1], 1);
    EXPECT_EQ(s.ai_mask, 2);
    EXPECT_EQ(s.winner, kWinnerNone);
    EXPECT_EQ(s.full_match, 0);
    EXPECT_EQ(s.fog, 0);
    EXPECT_EQ(s.bounds, (MapBounds{2, 2, 126, 126}));
    EXPECT_EQ(s.random_inc, 109u);
    EXPECT_FALSE(s.hash_at_600.has_value());
    EXPECT_FALSE(s.hash_at_3000.has_value());
    // The default clock returns 0, so a fresh sim takes no reading from the machine's time.
    EXPECT_EQ(s.clock, &zero_clock);
    EXPECT_EQ(s.clock(), 0u);
    EXPECT_TRUE(s.units.empty());
    // With room for kMaxUnits reserved, adding units up to that number never reallocates the
    // vector, so references to its elements stay valid.
    EXPECT_GE(s.units.capacity(), static_cast<size_t>(kMaxUnits));
    EXPECT_TRUE(s.buildings.empty());
    EXPECT_TRUE(s.ore_nodes.empty());
    EXPECT_TRUE(s.events.empty());
    EXPECT_TRUE(s.heroes.empty());
    for (const OrderSlot& o : s.orders) EXPECT_EQ(o.state, kOrderFree);
    for (const HashRuns& r : s.spatial.team)
        for (uint16_t c : r.start) EXPECT_EQ(c, 0);
    for (uint16_t e : s.spatial.entry_of) EXPECT_EQ(e, kNotHashed);
    // ASSERT ends the test at the first wrong entry, which keeps a bad fill of these large tables
    // from printing a failure for each one.
    for (const auto& dirs : s.flow_cache.directions)
        for (uint8_t d : dirs) ASSERT_EQ(d, 255);
    for (const AiMemory& m : s.ai_memory)
        for (const AiSighting& e : m.sightings) EXPECT_EQ(e.kind, kAiSightingEmpty);
    // Joining the two grids with a bitwise or makes a stray bit in either one fail the check.
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < kMapTiles; ++i) ASSERT_EQ(s.visible[t][i] | s.explored[t][i], 0);
    EXPECT_EQ(s.last_hash, state_hash(s));
}

TEST(GameNew, SameMapSetupAndSeedGiveTheSameHash) {
    GameMap map = open_map();
    map.ore_nodes = {{20, 20, 4000}, {100, 100, 6000}, {64, 64, 4000}};
    const GameSetup setup{};
    const uint64_t a = game_new(map, setup, 7)->last_hash;
    EXPECT_EQ(game_new(map, setup, 7)->last_hash, a);
    // Map and setup are unchanged, so the seed alone has to make the difference.
    EXPECT_NE(game_new(map, setup, 8)->last_hash, a);
}

TEST(GameNew, CopiesTheMapAndSetup) {
    GameMap map = open_map();
    map.bounds = {16, 16, 112, 112};
    map.props = {{30, 31, kPropClusterCentre}, {90, 91, kPropRuins}};
    // Three starts for two teams: the first two are used in order, and the third must produce no
    // building.
    map.starts = {{20, 20}, {100, 100}, {20, 100}};
    GameSetup setup;
    setup.start_ore = 450;
    setup.ai_level = {0, 3};
    setup.people = {1, 2};
    setup.ai_mask = 3;
    setup.fog = 0;
    const auto sim = game_new(map, setup, 1);
    const Sim& s = *sim;
    EXPECT_EQ(s.full_match, 1);
    EXPECT_EQ(s.bounds, map.bounds);
    EXPECT_EQ(s.ore[0], 450);
    EXPECT_EQ(s.ore[1], 450);
    EXPECT_EQ(s.ai_level[0], 0);
    EXPECT_EQ(s.ai_level[1], 3);
    EXPECT_EQ(s.people[0], 1);
    EXPECT_EQ(s.people[1], 2);
    EXPECT_EQ(s.ai_mask, 3);
    EXPECT_EQ(s.fog, 0);
    EXPECT_EQ(s.map_name, "TEST FLOOR");
    EXPECT_EQ(s.start[0], (TilePos{20, 20}));
    EXPECT_EQ(s.start[1], (TilePos{100, 100}));
    // The seed is run through pcg32_seed rather than stored as it is.
    EXPECT_EQ(s.random_state, pcg32_seed(1).state);
    ASSERT_EQ(s.props.size(), 2u);
    EXPECT_EQ(s.props[0].x, 30);
    EXPECT_EQ(s.props[0].y, 31);
    EXPECT_EQ(s.props[0].kind, kPropClusterCentre);

    // Finished main buildings of each team's people, at the start tiles.
    ASSERT_EQ(s.buildings.size(), 2u);
    for (int t = 0; t < 2; ++t) {
        const Building& b = s.buildings[t];
        EXPECT_EQ(b.team, t);
        EXPECT_EQ(b.kind, kBuildingMain);
        EXPECT_EQ(b.people, setup.people[t]);
        EXPECT_EQ(b.tile_x, s.start[t].x);
        EXPECT_EQ(b.tile_y, s.start[t].y);
        EXPECT_TRUE(building_finished(b));
        EXPECT_EQ(b.hp, b.max_hp);
        // tile_x and tile_y name the top left tile, so + 2 on both axes is the far corner of the
        // 3x3 footprint. The grid is stored row by row, hence y * kMapSide + x.
        EXPECT_EQ(s.grid[(b.tile_y + 2) * kMapSide + b.tile_x + 2], kTileBuilding);
    }
    EXPECT_EQ(s.buildings[0].max_hp, 1900);   // WALKING CAMP
    EXPECT_EQ(s.buildings[1].max_hp, 2100);   // ABYSSAL ALTAR
    // Fog off: the grids stay empty.
    for (uint8_t c : s.visible[0]) ASSERT_EQ(c, 0);
    EXPECT_EQ(s.last_hash, state_hash(s));
}

TEST(GameNew, PeopleAbove2BecomeThalm) {
    for (int people : {3, 7, 255}) {
        SCOPED_TRACE(people);
        GameSetup setup;
        setup.people = {static_cast<uint8_t>(people), 0};
        const auto sim = game_new(open_map(), setup, 5);
        EXPECT_EQ(sim->people[0], kPeopleThalm);
        EXPECT_EQ(sim->buildings[0].max_hp, 2100);
        EXPECT_EQ(sim->units[0].hp, 46);   // KELP HAULER
        // A match set up with people 2 must hash the same as one set up with 3, 7 or 255. That
        // holds only if the number is corrected before it is stored, with no trace of the original
        // left in the hashed state.
        setup.people = {2, 0};
        EXPECT_EQ(game_new(open_map(), setup, 5)->last_hash, sim->last_hash);
    }
}

// One start position for blue and the x tiles expected for its first and fifth worker. The order
// of the two tells the direction of the row.
struct WorkerCase {
    const char* what;
    TilePos start;
    int first_x, last_x;
};
TEST(GameNew, FiveWorkersBelowTheStartTowardTheCentre) {
    // The same five tiles are used in both halves, from one left of the start to three right of
    // it, and only the order turns round. Start 63 gives 62 up to 66, start 64 gives 67 down to
    // 63. The order matters because it decides which unit index stands where.
    const WorkerCase cases[] = {
        {"left half: west to east", {20, 20}, 19, 23},
        {"x = 63 is still the left half", {63, 40}, 62, 66},
        {"x = 64: east to west", {64, 40}, 67, 63},
        {"right half", {100, 90}, 103, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameMap map = open_map();
        // Red starts on the other half of the map, so its own workers stay away from the ones
        // being checked.
        map.starts = {c.start, {c.start.x < 64 ? 110 : 10, 10}};
        const auto sim = game_new(map, GameSetup{}, 3);
        ASSERT_EQ(sim->units.size(), 10u);
        for (int i = 0; i < 5; ++i) {
            const Unit& u = sim->units[i];
            EXPECT_EQ(u.team, 0);
            EXPECT_EQ(u.kind, kUnitWorker);
            EXPECT_EQ(u.facing, 64);
            EXPECT_EQ(u.prev_facing, 64);
            // The main building covers rows y to y + 2, row y + 3 stays free, and the workers
            // stand in row y + 4.
            EXPECT_EQ(tile_of(u.y), c.start.y + 4);
            const int step = c.first_x < c.last_x ? 1 : -1;
            EXPECT_EQ(tile_of(u.x), c.first_x + step * i) << "worker " << i;
        }
        // Units are created team by team, so indices 0 to 4 are blue and 5 to 9 are red.
        for (int i = 5; i < 10; ++i) {
            EXPECT_EQ(sim->units[i].team, 1);
            EXPECT_EQ(sim->units[i].facing, 64);
        }
    }
}

TEST(GameNew, BlockedWorkerTilesUseTheNearestFreeTile) {
    GameMap map = open_map();
    map.starts = {{20, 20}, {100, 100}};
    // Blue's row runs from x = 19 to 23 at y = 24, so its third worker, unit 2, belongs on (21,
    // 24).
    map.grid[24 * kMapSide + 21] = static_cast<uint8_t>(TileClass::Rock);   // the third worker's tile
    const auto sim = game_new(map, GameSetup{}, 3);
    // Ring 1 of (21, 24): the straight tile toward the centre line. Units do not
    // occupy tiles, so the fourth worker shares (22, 24).
    EXPECT_EQ(tile_of(sim->units[2].x), 22);
    EXPECT_EQ(tile_of(sim->units[2].y), 24);
    EXPECT_EQ(sim->units[3].x, sim->units[2].x);
}

namespace {

// n ore sites in map order, told apart by their amounts.
GameMap map_with_sites(int n) {
    GameMap map = open_map();
    // Rows repeat after 40 sites, so sites 40 to 47 share tiles with sites 0 to 7. They must be
    // kept as separate nodes, which the distinct amounts make visible.
    for (int i = 0; i < n; ++i) map.ore_nodes.push_back({20, 20 + i % 40, static_cast<uint32_t>(4000 + i)});
    return map;
}

}  // namespace

TEST(GameNew, KeepsTheNearest48OreSitesInMapOrder) {
    // 60 sites: odd ones 10 tiles from blue's start, even ones 20, and the late
    // site 58 only 3. Kept: the 30 odd ones, site 58, and of the equally distant
    // even ones the earliest 17 (0..32).
    GameMap map = open_map();
    for (int i = 0; i < 60; ++i) {
        // All sites lie in blue's own row, so d is the distance to its start at (10, 10).
        const int d = i == 58 ? 3 : i % 2 == 1 ? 10 : 20;
        map.ore_nodes.push_back({10 + d, 10, static_cast<uint32_t>(4000 + i)});
    }
    const auto sim = game_new(map, GameSetup{}, 1);
    std::vector<int> want;
    for (int i = 0; i < 60; ++i)
        if (i % 2 == 1 || i == 58 || i <= 32) want.push_back(i);
    ASSERT_EQ(want.size(), 48u);
    ASSERT_EQ(sim->ore_nodes.size(), 48u);
    // Distance chooses the sites but does not sort them. Site 58 is the nearest of all and still
    // ends up at index 46, after sites 0 to 32 and the odd ones from 33 to 57.
    for (int i = 0; i < 48; ++i) {
        SCOPED_TRACE(i);
        const auto& site = map.ore_nodes[want[i]];
        const OreNode& n = sim->ore_nodes[i];
        EXPECT_EQ(n.amount, static_cast<int32_t>(site.amount));
        EXPECT_EQ(n.capacity, n.amount);
        EXPECT_EQ(n.x, site.x);
        EXPECT_EQ(n.y, site.y);
        EXPECT_EQ(n.kelp_link, 0);
    }
}

TEST(GameNew, SixtySitesAtOneDistanceKeepTheFirst48) {
    // Chebyshev distance to (60, 10) is max(|x - 60|, 50) = 50 for every x in 20..59;
    // red's start at (60, 120) is 60 away.
    GameMap map = open_map();
    map.starts = {{60, 10}, {60, 120}};
    // x repeats after 40 sites, so sites 40 to 47 are kept although they share tiles with sites 0
    // to 7. With all distances equal, only the map order can decide.
    for (int i = 0; i < 60; ++i) map.ore_nodes.push_back({20 + (i % 40), 60, static_cast<uint32_t>(4000 + i)});
    const auto sim = game_new(map, GameSetup{}, 1);
    ASSERT_EQ(sim->ore_nodes.size(), 48u);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(sim->ore_nodes[i].amount, 4000 + i);
}

TEST(GameNew, FortyEightOrFewerSitesAreAllKept) {
    // No sites, one, one below the limit and exactly the limit: none of these may drop a site.
    for (int n : {0, 1, 47, 48}) {
        SCOPED_TRACE(n);
        const GameMap map = map_with_sites(n);
        const auto sim = game_new(map, GameSetup{}, 1);
        ASSERT_EQ(sim->ore_nodes.size(), static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) EXPECT_EQ(sim->ore_nodes[i].amount, 4000 + i);
    }
}

TEST(GameNew, FogOnStampsTheStartingSight) {
    const auto sim = game_new(open_map(), GameSetup{}, 1);
    EXPECT_EQ(sim->fog, 1);
    // Blue's main building at (10, 10) sees 12 tiles around (11, 11).
    EXPECT_NE(sim->visible[0][11 * kMapSide + 23], 0);
    EXPECT_NE(sim->explored[0][11 * kMapSide + 23], 0);
    // Each team has its own grids, so red must not see blue's base.
    EXPECT_EQ(sim->visible[1][11 * kMapSide + 11], 0);
    EXPECT_NE(sim->visible[1][111 * kMapSide + 111], 0);
}

TEST(GameNewDeathTest, FewerThanTwoStartsStops) {
    GameMap map = open_map();
    map.starts.resize(1);
    // The statement runs in a child process that has to die with a message on stderr matching this
    // pattern. The parentheses are escaped because the pattern is a regular expression.
    EXPECT_DEATH(game_new(map, GameSetup{}, 1), "starts.size\\(\\) >= 2");
}

namespace {

GameMap varied_map() {
    GameMap map = open_map();
    map.starts = {{12, 60}, {112, 60}};
    // Fifty-six sites exceed the limit of 48, so the choice by distance takes part in the known
    // hash. The steps 7 and 13 share no factor with 120, so no two sites fall on one tile, and
    // coordinates stay within 4 to 123.
    for (int i = 0; i < 56; ++i)
        map.ore_nodes.push_back({4 + (i * 7) % 120, 4 + (i * 13) % 120, i % 3 == 0 ? 6000u : 4000u});
    for (int y = 30; y < 90; ++y) map.grid[y * kMapSide + 64] = static_cast<uint8_t>(TileClass::Wall);
    map.props = {{40, 40, 1}, {41, 40, 2}};
    return map;
}

}  // namespace

// The same number in every build and on every machine: the sanitizer build runs
// this too, so a build-dependent construction shows up as a wrong hash.
TEST(GameNew, KnownHashOfAVariedMatch) {
    GameSetup setup;
    setup.start_ore = 300;
    setup.people = {1, 2};
    setup.ai_mask = 3;
    const auto a = game_new(varied_map(), setup, 0x9b47c2e81d3f6a05ull);
    // Comparing two builds first separates a construction that varies from run to run from one
    // that is steady but has changed. Only the second kind passes here and fails on the constant
    // below, which depends on varied_map and this setup as well.
    const auto b = game_new(varied_map(), setup, 0x9b47c2e81d3f6a05ull);
    EXPECT_EQ(a->last_hash, b->last_hash);
    EXPECT_EQ(a->last_hash, state_hash(*b));
    EXPECT_EQ(a->last_hash, 0xd104483fe21f60a6ull);
}

TEST(SimAlloc, KeepsTheGivenUnitsAndRandomState) {
    // Only unit 1 is filled in, so the checks below also show that units keep their index.
    std::vector<Unit> units(3);
    units[1].x = 5000;
    units[1].alive = 1;
    TileGrid grid{};
    grid[7] = kTileRock;
    // The random state is taken as given, unlike in game_new, where the seed is first turned into
    // a state.
    const auto sim = sim_alloc(grid, units, 0x1234);
    ASSERT_EQ(sim->units.size(), 3u);
    EXPECT_EQ(sim->units[1].x, 5000);
    // The reserve must hold for a list handed in by the caller too, not just for an empty one.
    EXPECT_GE(sim->units.capacity(), static_cast<size_t>(kMaxUnits));
    EXPECT_EQ(sim->grid[7], kTileRock);
    EXPECT_EQ(sim->random_state, 0x1234u);
}
