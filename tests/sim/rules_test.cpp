/*
 * Checks the rule queries that decide whether a team may place a building, train an item or move
 * its main building, and the lookups for supply, producers, ore and drop-offs. A refusal comes
 * back as a text and an allowed action as no value; where several reasons apply one text is
 * reported, so the tables also pin the order of the checks. Each table row gets a fresh
 * RulesFixture, a direct edit of the sim, one query and one comparison. Those edits write fields
 * such as alive or queue_len by hand, so nothing else in the sim follows along unless the row
 * changes it too.
 */
#include "sim/rules.h"

#include <gtest/gtest.h>

#include <climits>

#include "fixture.h"
#include "sim/place.h"

namespace {

// A team-0 match on open floor with a finished main building at (50, 50).
struct RulesFixture {
    std::unique_ptr<Sim> sim = empty_sim();
    uint16_t main = 0;
    // Both teams get the same people and ore, but only team 0 gets a building. It is the first one
    // in an empty sim, so a building placed later by a test comes after it.
    explicit RulesFixture(uint8_t people = kPeopleHesh, int32_t ore = 5000) {
        sim->people = {people, people};
        sim->ore = {ore, ore};
        main = place_building(*sim, 0, kBuildingMain, 50, 50, true);
    }
    Sim& s() { return *sim; }
};

// A null want means the action must be allowed. The streamed *got is evaluated only when
// EXPECT_FALSE fails, which is when a value exists, so the dereference is valid. ASSERT_TRUE
// leaves just this helper on failure, so the caller's loop goes on to its next row.
void expect_text(const std::optional<std::string>& got, const char* want) {
    if (want == nullptr) {
        EXPECT_FALSE(got.has_value()) << *got;
    } else {
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, want);
    }
}

}  // namespace

// Offsets of a 3x3 site's centre from the main building's centre, in tiles.
TEST(CheckBuildSite, DistanceFromBase) {
    struct Case { const char* what; int dx, dy; const char* want; };
    // The limit is not a plain circle: 24 and 4 give 576 + 16 = 592 and are refused, while 25 on
    // the axis gives 625 and passes. The larger offset plus half the smaller fits all four rows:
    // 25.5 and 25 are inside, 26 and 26 are too far.
    const Case cases[] = {
        {"24 east, 3 south: inside the radius", 24, 3, nullptr},
        {"24 east, 4 south: too far", 24, 4, "TOO FAR FROM YOUR BASE"},
        {"25 east on the axis: inside", 25, 0, nullptr},
        {"26 west on the axis: too far", -26, 0, "TOO FAR FROM YOUR BASE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RulesFixture f;
        // The query takes the site's top left tile. Both footprints are 3x3, so the offset between
        // corners equals the offset between centres.
        expect_text(check_build_site(f.s(), 0, kBuildingBarracks, 50 + c.dx, 50 + c.dy), c.want);
    }
}

TEST(CheckBuildSite, RefusalsAndTheirOrder) {
    struct Case {
        const char* what;
        uint8_t people, kind;
        int32_t ore, tx, ty;
        // A plain function pointer, so the rows can use only lambdas without captures; whatever a
        // setup needs must come through the Sim.
        void (*setup)(Sim&);
        const char* want;
    };
    auto none = [](Sim&) {};
    const Case cases[] = {
        {"kind 5 does not exist", 0, 5, 5000, 60, 50, none, "CANNOT BUILD THAT"},
        {"oru may not build a weight works", 1, 4, 5000, 60, 50, none, "CANNOT BUILD THAT"},
        {"hesh weight works needs age II", 0, 4, 5000, 60, 50, none, "NEEDS AGE II"},
        {"hesh weight works at age II", 0, 4, 5000, 60, 50, [](Sim& s) { s.age[0] = 2; }, nullptr},
        {"hesh tower needs a barracks", 0, 3, 5000, 60, 50, none, "NEEDS A BARRACKS"},
        {"oru tower needs a loom hall", 1, 3, 5000, 60, 50, none, "NEEDS A LOOM HALL"},
        {"thalm tower needs a brood pit", 2, 3, 5000, 60, 50, none, "NEEDS A BROOD PIT"},
        {"an unfinished barracks is no prerequisite", 0, 3, 5000, 60, 50,
         [](Sim& s) { place_building(s, 0, kBuildingBarracks, 40, 60, false); }, "NEEDS A BARRACKS"},
        {"a finished barracks is", 0, 3, 5000, 60, 50,
         [](Sim& s) { place_building(s, 0, kBuildingBarracks, 40, 60, true); }, nullptr},
        {"149 ore for a 150 barracks", 0, 2, 149, 60, 50, none, "NOT ENOUGH ORE"},
        {"150 ore is enough", 0, 2, 150, 60, 50, none, nullptr},
        {"64 buildings, dead ones counted", 0, 1, 5000, 60, 50,
         [](Sim& s) {
             while (s.buildings.size() < 64) s.buildings.push_back(Building{});
         },
         "TOO MANY BUILDINGS"},
        {"a rock in the footprint", 0, 2, 5000, 60, 50, [](Sim& s) { set_tile(s, 62, 52, kTileRock); }, "BLOCKED"},
        {"off the left edge", 0, 2, 5000, -1, 50, none, "BLOCKED"},
        {"over the right edge", 0, 2, 5000, 126, 50, none, "BLOCKED"},
        {"a huge coordinate never wraps", 0, 2, 5000, INT32_MAX, 50, none, "BLOCKED"},
        {"a huge negative coordinate", 0, 2, 5000, INT32_MIN, INT32_MIN, none, "BLOCKED"},
        {"ore on the ring around the site", 0, 2, 5000, 60, 50,
         [](Sim& s) { s.ore_nodes.push_back({100, 100, 63, 53, 0}); }, "TOO CLOSE TO ORE"},
        {"an empty node on the ring is no obstacle", 0, 2, 5000, 60, 50,
         [](Sim& s) { s.ore_nodes.push_back({0, 100, 63, 53, 0}); }, nullptr},
        {"blocked and too close to ore: blocked first", 0, 2, 5000, 60, 50,
         [](Sim& s) {
             // The rock lies in the site's own corner and the ore on the ring one tile outside its
             // 60 to 62 by 50 to 52 footprint, so both refusals apply.
             set_tile(s, 60, 50, kTileRock);
             s.ore_nodes.push_back({100, 100, 63, 53, 0});
         },
         "BLOCKED"},
        {"blocked with too little ore: ore first", 0, 2, 10, 60, 50, [](Sim& s) { set_tile(s, 60, 50, kTileRock); },
         "NOT ENOUGH ORE"},
        {"footprints edge to edge", 0, 2, 5000, 53, 50, none, "TOO CLOSE TO A BUILDING"},
        {"one free tile between footprints", 0, 2, 5000, 54, 50, none, nullptr},
        {"a dead building's footprint does not count", 0, 2, 5000, 60, 50,
         [](Sim& s) {
             // Clearing alive changes only the building's record. Its 2x2 footprint, tiles 63 to
             // 64 by 50 to 51, touches the site's right edge and is wiped by hand, which leaves
             // the dead record as the only thing that could still refuse the site.
             const uint16_t b = place_building(s, 0, kBuildingSupply, 63, 50, true);
             s.buildings[b].alive = 0;
             set_tile(s, 63, 50, 0); set_tile(s, 64, 50, 0); set_tile(s, 63, 51, 0); set_tile(s, 64, 51, 0);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sim for each row keeps its rocks, ore nodes and buildings out of the next one.
        RulesFixture f(c.people, c.ore);
        c.setup(f.s());
        expect_text(check_build_site(f.s(), 0, c.kind, c.tx, c.ty), c.want);
    }
}

TEST(CheckBuildSite, NoMainBuildingIsTooFar) {
    // RulesFixture always places a main building, so this test starts from the bare sim and sets
    // the ore itself; otherwise the price could be the reason for a refusal.
    auto sim = empty_sim();
    sim->ore = {5000, 5000};
    expect_text(check_build_site(*sim, 0, kBuildingSupply, 60, 60), "TOO FAR FROM YOUR BASE");
    // An unfinished main building of the team still anchors the base.
    place_building(*sim, 0, kBuildingMain, 50, 50, false);
    expect_text(check_build_site(*sim, 0, kBuildingSupply, 60, 50), nullptr);
    // The other team's main building does not.
    expect_text(check_build_site(*sim, 1, kBuildingSupply, 60, 50), "TOO FAR FROM YOUR BASE");
}

TEST(CheckTrain, RefusalsAndTheirOrder) {
    struct Case {
        const char* what;
        uint8_t people;
        int32_t ore;
        uint8_t item;
        bool at_barracks;
        // The setup also receives the index of the building being asked to train, so a row can
        // change that building or leave it alone and change the rest of the team.
        void (*setup)(Sim&, uint16_t building);
        const char* want;
    };
    auto none = [](Sim&, uint16_t) {};
    // Age items ask for the age just before them: age IV at age II reads NEEDS AGE III. Prices are
    // tested on both sides of the limit, with 299 ore refused and 300 allowed for age II. A queue
    // of length 5 is full whatever its entries hold, as the row sets only the length.
    const Case cases[] = {
        {"a worker at the main building", 0, 5000, 2, false, none, nullptr},
        {"the enemy's building", 0, 5000, 2, false, [](Sim& s, uint16_t b) { s.buildings[b].team = 1; }, "NO BUILDING"},
        {"a dead building", 0, 5000, 2, false, [](Sim& s, uint16_t b) { s.buildings[b].alive = 0; }, "NO BUILDING"},
        {"a collapsing building", 0, 5000, 2, false, [](Sim& s, uint16_t b) { s.buildings[b].collapse = 1; },
         "NO BUILDING"},
        {"an unfinished building", 0, 5000, 2, false,
         [](Sim& s, uint16_t b) { s.buildings[b].build_progress = 10; }, "STILL BUILDING"},
        {"a full queue", 0, 5000, 2, false, [](Sim& s, uint16_t b) { s.buildings[b].queue_len = 5; }, "QUEUE FULL"},
        {"an age at the barracks", 0, 5000, kItemAgeII, true, none, "CANNOT TRAIN THAT"},
        {"age II at age I", 0, 5000, kItemAgeII, false, none, nullptr},
        {"age II at age II", 0, 5000, kItemAgeII, false, [](Sim& s, uint16_t) { s.age[0] = 2; },
         "ALREADY RESEARCHED"},
        {"age III at age I", 0, 5000, kItemAgeIII, false, none, "NEEDS AGE II"},
        {"age IV at age II", 0, 5000, kItemAgeIV, false, [](Sim& s, uint16_t) { s.age[0] = 2; }, "NEEDS AGE III"},
        {"age II while another main building researches", 0, 5000, kItemAgeII, false,
         [](Sim& s, uint16_t) {
             // The other building is researching age III, yet age II is refused here. An age item
             // in another main building's queue therefore blocks a different age too, not just a
             // second order for the same one.
             const uint16_t other = place_building(s, 0, kBuildingMain, 70, 70, true);
             s.buildings[other].queue[0] = kItemAgeIII;
             s.buildings[other].queue_len = 1;
         },
         "ALREADY RESEARCHED"},
        {"age II with 299 ore", 0, 299, kItemAgeII, false, none, "NOT ENOUGH ORE"},
        {"item 10 does not exist", 0, 5000, 10, false, none, "CANNOT TRAIN THAT"},
        {"item 99 does not exist", 0, 5000, 99, false, none, "CANNOT TRAIN THAT"},
        {"a fighter at the main building", 0, 5000, 0, false, none, "CANNOT TRAIN THAT"},
        {"a worker at the barracks", 0, 5000, 2, true, none, "CANNOT TRAIN THAT"},
        {"a jackal needs age II", 0, 5000, 6, true, none, "NEEDS AGE II"},
        {"age II with 300 ore: allowed", 0, 300, kItemAgeII, false, none, nullptr},
        {"a walking camp", 1, 5000, 2, false, [](Sim& s, uint16_t b) { s.buildings[b].walking = 2; },
         "CAMP IS WALKING"},
        {"a hero while one lives", 0, 5000, kUnitHero, false,
         [](Sim& s, uint16_t) {
             // The hero stands far from the building and was never in its queue, so the limit has
             // to be counted over the team's units.
             s.age[0] = 2;
             spawn_unit(s, 0, kUnitHero, 20, 20);
         },
         "ONE HERO AT A TIME"},
        {"a hero while one is queued elsewhere", 0, 5000, kUnitHero, false,
         [](Sim& s, uint16_t) {
             s.age[0] = 2;
             // No hero is alive here. The queued one alone must block the order, or two buildings
             // could each start one.
             const uint16_t other = place_building(s, 0, kBuildingMain, 70, 70, true);
             s.buildings[other].queue[0] = kUnitHero;
             s.buildings[other].queue_len = 1;
         },
         "ONE HERO AT A TIME"},
        {"a worker with 49 ore", 0, 49, 2, false, none, "NOT ENOUGH ORE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RulesFixture f(c.people, c.ore);
        // The barracks is placed before the setup runs because the setup needs its index. Rows
        // that don't use it leave the main building as the only one until their setup adds
        // another.
        const uint16_t b = c.at_barracks ? place_building(f.s(), 0, kBuildingBarracks, 60, 50, true) : f.main;
        c.setup(f.s(), b);
        expect_text(check_train(f.s(), 0, b, c.item), c.want);
    }
    RulesFixture f;
    // The fixture holds a single building, so 7 and 65535, the largest uint16_t, are both past the
    // end of the list. They must be refused before the list is indexed.
    expect_text(check_train(f.s(), 0, 7, 2), "NO BUILDING");
    expect_text(check_train(f.s(), 0, 65535, 2), "NO BUILDING");
}

// Weight-works units by age: the row's age decides the text.
TEST(CheckTrain, WeightWorksAges) {
    struct Case { const char* what; uint8_t age, item; const char* want; };
    // Unlike the age items, a unit names the age it needs itself and not the next step: a KA-UR at
    // age II already reads NEEDS AGE IV.
    const Case cases[] = {
        {"a ballista at age II", 2, 7, "NEEDS AGE III"},
        {"a ballista at age III", 3, 7, nullptr},
        {"a KA-UR at age III", 3, 9, "NEEDS AGE IV"},
        {"a KA-UR at age II", 2, 9, "NEEDS AGE IV"},
        {"a KA-UR at age IV", 4, 9, nullptr},
        {"a glider at age II", 2, kUnitGlider, "NEEDS AGE III"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RulesFixture f;
        f.s().age[0] = c.age;
        // place_building is called without check_build_site, so the works stands at whatever age
        // the row sets and only the training rule is under test.
        const uint16_t works = place_building(f.s(), 0, kBuildingWorkshop, 60, 50, true);
        expect_text(check_train(f.s(), 0, works, c.item), c.want);
    }
}

TEST(CheckTrain, OneKaUrAtATime) {
    RulesFixture f;
    f.s().age[0] = 4;
    const uint16_t works = place_building(f.s(), 0, kBuildingWorkshop, 60, 50, true);
    expect_text(check_train(f.s(), 0, works, 9), nullptr);
    // The queued KA-UR sits in the very building that is asked, so a building's own queue counts
    // toward the limit as well.
    f.s().buildings[works].queue[0] = 9;
    f.s().buildings[works].queue_len = 1;
    expect_text(check_train(f.s(), 0, works, 9), "ONE KA-UR AT A TIME");
    // A live KA-UR counts as well; a dying one does not.
    f.s().buildings[works].queue_len = 0;
    // queue[0] still holds 9 at this point, but with queue_len at 0 the entry is stale and must be
    // ignored. From here on only the live unit can cause the refusal.
    const uint16_t kaur = spawn_unit(f.s(), 0, 9, 20, 20).index;
    expect_text(check_train(f.s(), 0, works, 9), "ONE KA-UR AT A TIME");
    // Only the state changes, so the unit stays in the list and the check has to look at the state
    // to leave it out.
    f.s().units[kaur].state = kStateDying;
    expect_text(check_train(f.s(), 0, works, 9), nullptr);
}

TEST(CheckTrain, SupplyFullBoundary) {
    // The main building gives 12 supply; workers take 1 each.
    RulesFixture f;
    for (int i = 0; i < 11; ++i) spawn_unit(f.s(), 0, kUnitWorker, 20 + i, 20);
    expect_text(check_train(f.s(), 0, f.main, kUnitWorker), nullptr);   // 11 + 1 = 12: allowed
    // Now 11 live workers and 1 queued make 12, and the worker asked for would be the thirteenth
    // against a cap of 12.
    f.s().buildings[f.main].queue[0] = kUnitWorker;
    f.s().buildings[f.main].queue_len = 1;                                // queued units count
    expect_text(check_train(f.s(), 0, f.main, kUnitWorker), "SUPPLY FULL");
}

TEST(SupplyUsedAndCap, CapByAgeAndSpecialCases) {
    struct Case { const char* what; uint8_t age; int supply_buildings; bool finished; uint32_t used, cap; };
    // Each granary gives 8, the main building 12; 30 granaries give far more than any cap.
    const Case cases[] = {
        {"age I caps at 100", 1, 30, true, 0, 100},
        {"age II caps at 125", 2, 30, true, 0, 125},
        {"age III caps at 150", 3, 30, true, 0, 150},
        {"age IV caps at 175", 4, 30, true, 0, 175},
        {"below the age cap the buildings decide", 1, 2, true, 0, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RulesFixture f;
        f.s().age[0] = c.age;
        // Ten 2x2 granaries to a row, three tiles apart, so one free tile stays between them. The
        // thirtieth lands at x = 4 + 9 * 3 = 31, y = 80 + 2 * 3 = 86, well away from the main
        // building at (50, 50).
        for (int i = 0; i < c.supply_buildings; ++i)
            place_building(f.s(), 0, kBuildingSupply, 4 + (i % 10) * 3, 80 + (i / 10) * 3, c.finished);
        const Supply s = supply_used_and_cap(f.s(), 0);
        EXPECT_EQ(s.used, c.used);
        EXPECT_EQ(s.cap, c.cap);
    }
    // Only unfinished buildings: cap 0. No standing building at all: cap = use.
    auto sim = empty_sim();
    // An unfinished building gives no supply but still counts as standing, so the cap is 0 while
    // one worker is in use. Callers must expect a use above the cap. Once the building is dead,
    // the cap follows the use and becomes 1.
    place_building(*sim, 0, kBuildingMain, 50, 50, false);
    spawn_unit(*sim, 0, kUnitWorker, 20, 20);
    EXPECT_EQ(supply_used_and_cap(*sim, 0).cap, 0u);
    EXPECT_EQ(supply_used_and_cap(*sim, 0).used, 1u);
    sim->buildings[0].alive = 0;
    EXPECT_EQ(supply_used_and_cap(*sim, 0).cap, 1u);
}

TEST(Queries, ProducerOreAndDropoff) {
    RulesFixture f;
    // b1 is placed first and so has the lower index, which decides the tie below.
    const uint16_t b1 = place_building(f.s(), 0, kBuildingBarracks, 60, 50, true);
    const uint16_t b2 = place_building(f.s(), 0, kBuildingBarracks, 60, 60, true);
    f.s().buildings[b1].queue_len = 2;
    f.s().buildings[b2].queue_len = 2;
    EXPECT_EQ(best_producer(f.s(), 0, 0), b1);   // equal queues: the lower index
    f.s().buildings[b1].queue_len = 3;
    EXPECT_EQ(best_producer(f.s(), 0, 0), b2);
    // Ages are made at the main building only, so the barracks with the shorter queue is not
    // considered.
    EXPECT_EQ(best_producer(f.s(), 0, kItemAgeII), f.main);
    EXPECT_EQ(best_producer(f.s(), 0, 7), std::nullopt);    // no weight works
    EXPECT_EQ(best_producer(f.s(), 0, 50), std::nullopt);
    EXPECT_EQ(best_producer(f.s(), 1, 0), std::nullopt);

    // The answer is an index into ore_nodes, or kNoOreNode when no node qualifies. Nodes are added
    // from here on without removing earlier ones, so the unusable nearer ones stay in the running
    // for each later call.
    EXPECT_EQ(nearest_ore_node(f.s(), 0, 0), kNoOreNode);
    f.s().ore_nodes.push_back({0, 100, 10, 10, 0});      // empty
    EXPECT_EQ(nearest_ore_node(f.s(), 0, 0), kNoOreNode);
    f.s().ore_nodes.push_back({23, 150, 11, 10, 1});     // kelp below 24
    EXPECT_EQ(nearest_ore_node(f.s(), 0, 0), kNoOreNode);
    f.s().ore_nodes.push_back({500, 500, 30, 30, 0});
    f.s().ore_nodes.push_back({24, 150, 12, 10, 1});
    // Index 3 is the kelp node at (12, 10), which holds exactly 24. The empty node and the kelp
    // node with 23 are nearer but don't qualify, and the full node at (30, 30) is farther away.
    EXPECT_EQ(nearest_ore_node(f.s(), 0, 0), 3);

    // Drop-off distance runs to the footprint's edge, not its centre.
    const uint16_t hut = place_building(f.s(), 0, kBuildingSupply, 40, 50, true);
    // Positions have 1024 units to a tile. The hut covers x tiles 40 and 41, so its right edge is
    // at 42 * 1024 and this point is 100 units from it, while the main building starts at tile 50.
    EXPECT_EQ(nearest_dropoff(f.s(), 0, 42 * 1024 + 100, 51 * 1024), hut);
    // This point is one tile above the main building's top edge at y tile 50 and within its width
    // of 50 to 52.
    EXPECT_EQ(nearest_dropoff(f.s(), 0, 52 * 1024, 49 * 1024), f.main);
    EXPECT_EQ(nearest_dropoff(f.s(), 1, 0, 0), std::nullopt);
}

TEST(Queries, LabelsAndTrainTable) {
    EXPECT_STREQ(kind_label(kItemAgeII), "AGE II");
    EXPECT_STREQ(kind_label(kItemAgeIV), "AGE IV");
    EXPECT_STREQ(kind_label(2), "KELP HAULER");
    // The arguments are people, building kind and item, so the same barracks can train item 6 for
    // one people and refuse it for another.
    EXPECT_TRUE(trains_kind(0, kBuildingBarracks, 6));
    EXPECT_FALSE(trains_kind(1, kBuildingBarracks, 6));
    EXPECT_TRUE(trains_kind(2, kBuildingBarracks, 5));
    // game_new stores people above 2 as thalm, so this fallback matters only for callers that pass
    // some other number directly.
    EXPECT_TRUE(trains_kind(7, kBuildingWorkshop, 9));   // any other people reads as hesh
    EXPECT_FALSE(trains_kind(1, kBuildingWorkshop, 9));
    EXPECT_FALSE(trains_kind(0, kBuildingTower, 0));
}

TEST(CanRelocate, Cases) {
    struct Case { const char* what; int tx, ty; void (*setup)(Sim&); bool want; };
    auto none = [](Sim&) {};
    // At (60, 50) the new footprint covers 60 to 62 by 50 to 52, and x = 63 is on the ring. Rock
    // blocks only inside the footprint, while another building's tile blocks on the ring too. At x
    // = 126 the last column would be 128, one past the grid's last tile, 127. The last field of an
    // ore node tells kelp from map ore: 0 blocks, 1 does not.
    const Case cases[] = {
        {"open floor", 60, 50, none, true},
        {"overlapping its own footprint", 51, 50, none, true},
        {"rock inside the new footprint", 60, 50, [](Sim& s) { set_tile(s, 61, 51, kTileRock); }, false},
        {"rock on the ring is fine", 60, 50, [](Sim& s) { set_tile(s, 63, 51, kTileRock); }, true},
        {"a building tile on the ring", 60, 50, [](Sim& s) { set_tile(s, 63, 51, kTileBuilding); }, false},
        {"off the grid", 126, 50, none, false},
        {"a map ore node nearby", 60, 50, [](Sim& s) { s.ore_nodes.push_back({100, 100, 59, 49, 0}); }, false},
        {"a kelp node nearby is fine", 60, 50, [](Sim& s) { s.ore_nodes.push_back({100, 100, 59, 49, 1}); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The oru main building is the one that can walk. It stays at (50, 50) throughout, as the
        // query only asks about the new place, and its own tiles must not count against it.
        RulesFixture f(kPeopleOru);
        c.setup(f.s());
        EXPECT_EQ(can_relocate(f.s(), f.main, c.tx, c.ty), c.want);
    }
}
