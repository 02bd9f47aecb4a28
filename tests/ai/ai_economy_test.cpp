/*
 * Puts a small match into a chosen state, runs the opponent's economy pass once for a side, and
 * reads the orders it left behind by tag, such as Build, Train or Gather. No tick runs in between,
 * so the match's own ore stays as prepared and only the returned AiPass shows ore already
 * promised. The site search and the sighting memory are called directly, without orders. Table
 * cases build their own match, since pending orders stay in their slots until something frees
 * them. Many cases come in pairs one step apart, such as 450 and 449 ore, so a shifted threshold
 * makes one of them fail.
 */
#include "ai/ai_economy.h"

#include <gtest/gtest.h>

#include "ai/ai_memory.h"
#include "ai_fixture.h"
#include "sim/rules.h"

namespace {

void add_workers(Sim& sim, uint8_t team, int n) {
    for (int i = 0; i < n; ++i) add_unit(sim, team, kUnitWorker, 30 + i, 70);
}

int live_workers(const Sim& sim, uint8_t team) { return static_cast<int>(count_units(sim, team, kUnitWorker)); }

}  // namespace

// Seven workers and no barracks: a barracks is the first thing a NORMAL hesh side builds.
TEST(AiEconomy, FirstBarracksWaitsForItsOre) {
    struct Case { int32_t ore; bool builds; bool saving; bool worker; };
    // A barracks costs 150. With exactly that the pass orders it and has nothing left for a
    // worker; with 140 it orders no building, sets saving, and still has ore enough to queue a
    // worker.
    for (const Case c : {Case{150, true, false, false}, Case{140, false, true, true}}) {
        SCOPED_TRACE(c.ore);
        std::unique_ptr<Sim> sim = ai_match({.level = 1, .people = kPeopleHesh, .ore = c.ore});
        add_workers(*sim, 0, 2);
        ASSERT_EQ(live_workers(*sim, 0), 7);
        const AiPass p = ai_economy(*sim, 0);
        const auto builds = orders_tagged(*sim, 0, CommandTag::Build);
        // This check must be fatal, because builds[0] below would read past the end of an empty
        // list.
        ASSERT_EQ(builds.size(), c.builds ? 1u : 0u);
        if (c.builds) {
            EXPECT_EQ(builds[0].command.kind, kBuildingBarracks);
            EXPECT_EQ(builds[0].count, 1) << "one builder at NORMAL";
            EXPECT_EQ(p.ore, 0) << "the barracks is charged to the pass's ore";
        }
        EXPECT_EQ(p.saving, c.saving);
        EXPECT_EQ(orders_tagged(*sim, 0, CommandTag::Train).size(), c.worker ? 1u : 0u)
            << "saving for a building still queues a worker";
        EXPECT_EQ(sim->ore[0], c.ore) << "the match is charged only when the tick applies the order";
    }
}

TEST(AiEconomy, HardBuildsTwoAtOnceFrom450Ore) {
    // The unfinished GRANARY counts as the one building under way, and 450 ore is what allows a
    // second beside it. Both amounts pay for a barracks at 150, so price cannot explain why 449
    // builds nothing.
    for (const int32_t ore : {450, 449}) {
        SCOPED_TRACE(ore);
        std::unique_ptr<Sim> sim = ai_match({.level = 2, .people = kPeopleHesh, .ore = ore});
        add_building(*sim, 0, kBuildingSupply, 14, 50, false);   // already under construction
        ai_economy(*sim, 0);
        const auto builds = orders_tagged(*sim, 0, CommandTag::Build);
        ASSERT_EQ(builds.size(), ore >= 450 ? 1u : 0u);
        if (!builds.empty()) {
            EXPECT_EQ(builds[0].command.kind, kBuildingBarracks);
            EXPECT_EQ(builds[0].count, 2) << "two builders at HARD";
        }
    }
}

// A finished barracks and a full supply cap: the pass builds a GRANARY in its slot.
TEST(AiEconomy, ThirdGranaryBesideTheMainBuilding) {
    std::unique_ptr<Sim> sim = ai_match({.level = 1, .people = kPeopleHesh, .ore = 300});
    add_building(*sim, 0, kBuildingBarracks, 31, 53);
    // The two GRANARIES stand far from the base, so the slot checked below follows from how many
    // exist and not from which places beside the FOUNDRY are taken.
    add_building(*sim, 0, kBuildingSupply, 40, 20);
    add_building(*sim, 0, kBuildingSupply, 44, 20);
    // 34 supply used of 28: the next building must be a GRANARY.
    add_workers(*sim, 0, 7);
    // Eleven units at 2 supply each make 22, and 5 start workers plus 7 added ones make 12, which
    // gives the 34. The cap is 12 + 2 * 8 = 28.
    for (int i = 0; i < 11; ++i) add_unit(*sim, 0, 0, 40 + i, 90);
    const Supply s = supply_used_and_cap(*sim, 0);
    // Guards the setup: the pass wants a GRANARY once used + 6 exceeds the cap, and without that
    // the test would measure some other building choice.
    ASSERT_GT(s.used + 6, s.cap);
    ai_economy(*sim, 0);
    const auto builds = orders_tagged(*sim, 0, CommandTag::Build);
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].command.kind, kBuildingSupply);
    // n = 2: dy = 4 * 2 - 9 = -1 and dx = -6 from the FOUNDRY at (20, 60), less half the footprint.
    EXPECT_EQ(builds[0].command.tx, 14);
    EXPECT_EQ(builds[0].command.ty, 59);
}

namespace {

// Standing buildings of the kind far from both bases, mirrored for red.
void add_far(Sim& sim, uint8_t kind, int n) {
    // Positions name the top-left tile, so mirroring has to subtract the footprint as well: a
    // GRANARY two tiles wide at x 40 goes to 128 - 40 - 2 = 86. The row depends on the kind, which
    // keeps different kinds apart.
    const int s = building_stats(kPeopleHesh, kind).footprint;
    for (int k = 0; k < n; ++k) {
        add_building(sim, 0, kind, 40 + 5 * k, 10 + 5 * kind);
        add_building(sim, 1, kind, 128 - (40 + 5 * k) - s, 10 + 5 * kind);
    }
}

}  // namespace

TEST(AiFindSite, SlotsByKindAndCountMirroredOnTheRight) {
    struct Case { const char* what; uint8_t kind; int n; int x, y; };
    // The n buildings already standing select the slot. The offsets in the texts count from the
    // FOUNDRY's top-left tile (20, 60): the first BARRACKS lands at 20 + 9 = 29 and 60 - 7 = 53.
    const Case cases[] = {
        {"first GRANARY: dy -9", kBuildingSupply, 0, 14, 51},
        {"second GRANARY: dy -13", kBuildingSupply, 1, 14, 47},
        {"third GRANARY: dy -1", kBuildingSupply, 2, 14, 59},
        {"fourth GRANARY: dy -21", kBuildingSupply, 3, 14, 39},
        {"fifth GRANARY: dy 7", kBuildingSupply, 4, 14, 67},
        {"first BARRACKS: dx 9, dy -7", kBuildingBarracks, 0, 29, 53},
        {"second BARRACKS: dy 0", kBuildingBarracks, 1, 29, 60},
        {"first TOWER: dx 13, dy -4", kBuildingTower, 0, 33, 56},
        {"first WEIGHT WORKS: dx 4, dy 11", kBuildingWorkshop, 0, 24, 71},
        {"second WEIGHT WORKS: dy -11", kBuildingWorkshop, 1, 24, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = ai_match({.level = 1, .people = kPeopleHesh, .ore = 1000});
        sim->age = {2, 2};
        if (c.kind == kBuildingTower) {   // it needs a barracks
            add_building(*sim, 0, kBuildingBarracks, 60, 110);
            add_building(*sim, 1, kBuildingBarracks, 65, 110);
        }
        add_far(*sim, c.kind, c.n);
        const int s = building_stats(kPeopleHesh, c.kind).footprint;
        const std::optional<TilePos> blue = ai_find_site(*sim, 0, c.kind, 0);
        const std::optional<TilePos> red = ai_find_site(*sim, 1, c.kind, 1);
        // Both answers are optional and are dereferenced next, so a missing site has to end the
        // test here.
        ASSERT_TRUE(blue && red);
        EXPECT_EQ(*blue, (TilePos{c.x, c.y}));
        // For the first GRANARY red's x is 128 - 14 - 2 = 112. Rows are not mirrored, so y stays
        // the same.
        EXPECT_EQ(*red, (TilePos{128 - c.x - s, c.y})) << "the right half mirrors the left";
    }
}

TEST(AiFindSite, BlockedSlotGivesTheNearestFreeSite) {
    std::unique_ptr<Sim> sim = ai_match({.level = 1, .people = kPeopleHesh, .ore = 1000});
    // A GRANARY at (14, 51) covers columns 14 to 15 and rows 51 to 52, so this rock blocks just
    // one corner. One row up it covers rows 50 to 51 and clears the rock.
    set_tile(*sim, 15, 52, kTileRock);                 // inside the first GRANARY's slot (14, 51)
    // A single tile mirrors with width 1, to 128 - 15 - 1 = 112. Red's slot also starts at 112, so
    // there the rock sits in the left column instead of the right one.
    set_tile(*sim, 128 - 15 - 1, 52, kTileRock);       // and red's mirrored slot
    // The first offset at distance 1 in search order is one row up.
    EXPECT_EQ(ai_find_site(*sim, 0, kBuildingSupply, 0), (TilePos{14, 50}));
    EXPECT_EQ(ai_find_site(*sim, 1, kBuildingSupply, 1), (TilePos{128 - 2 - 14, 50}));
}

TEST(AiMemory, FogOff) {
    std::unique_ptr<Sim> sim = ai_match({});
    ai_memory_update(*sim, 0);
    // A reference to the live array, so the checks after each update read what that update left.
    const auto& m = sim->ai_memory[0].sightings;
    EXPECT_EQ(m[0].kind, kBuildingMain);
    EXPECT_EQ(m[0].x, 105);
    EXPECT_EQ(m[0].y, 60);
    EXPECT_EQ(m[1].kind, kAiSightingEmpty);
    ai_memory_update(*sim, 0);
    EXPECT_EQ(m[1].kind, kAiSightingEmpty) << "no second sighting of the same building";
    // Building 1 is red's FOUNDRY. Setting hp to 0 is enough for it to count as lost, though its
    // entry stays in the buildings array.
    sim->buildings[1].hp = 0;
    ai_memory_update(*sim, 0);
    EXPECT_EQ(m[0].kind, kAiSightingEmpty) << "without fog a lost building is forgotten at once";
}

TEST(AiMemory, FogOn) {
    std::unique_ptr<Sim> sim = ai_match({.fog = 1});
    auto& seen = sim->visible[0];
    // No tick runs in this test, so the tiles lit by hand below are all that blue sees.
    seen.fill(0);
    const auto& m = sim->ai_memory[0].sightings;
    ai_memory_update(*sim, 0);
    EXPECT_EQ(m[0].kind, kAiSightingEmpty) << "an unseen building is not stored";

    // The mask is stored row by row, so y * kMapSide + x addresses tile (107, 62). The FOUNDRY
    // covers 105 to 107 by 60 to 62, and one lit corner is enough to store it under its top-left
    // tile.
    seen[62 * kMapSide + 107] = 1;   // one footprint tile, the bottom-right
    ai_memory_update(*sim, 0);
    EXPECT_EQ(m[0].kind, kBuildingMain);
    EXPECT_EQ(m[0].x, 105);

    // The corner (107, 62) is still lit when the building falls, yet the sighting stays. Storing
    // accepts another tile of the footprint, while forgetting needs sight of the recorded tile
    // (105, 60).
    sim->buildings[1].hp = 0;
    ai_memory_update(*sim, 0);
    EXPECT_EQ(m[0].kind, kBuildingMain) << "the top-left tile is not in sight: remembered";
    seen[60 * kMapSide + 105] = 1;
    ai_memory_update(*sim, 0);
    EXPECT_EQ(m[0].kind, kAiSightingEmpty) << "seen empty: forgotten";
}

TEST(AiMemory, FullMemoryStoresNoMore) {
    std::unique_ptr<Sim> sim = ai_match({});
    // Fills every entry with a tower at (1, 1), so no empty one is left for red's FOUNDRY at x
    // 105.
    for (auto& s : sim->ai_memory[0].sightings) s = {1, 1, kBuildingTower, 0};
    // Without a real tower there, the update would forget these entries, as it does for lost
    // buildings when fog is off, and make room for the FOUNDRY.
    add_building(*sim, 1, kBuildingTower, 1, 1);   // keeps the remembered tile occupied
    ai_memory_update(*sim, 0);
    for (const auto& s : sim->ai_memory[0].sightings) EXPECT_NE(s.x, 105);
}

namespace {

// An empty result means no Gather order, which must stay distinct from node 0. The size check is
// not fatal because gtest's ASSERT macros need a function that returns void.
std::optional<uint16_t> gathered_node(const Sim& sim) {
    const auto g = orders_tagged(sim, 0, CommandTag::Gather);
    if (g.empty()) return std::nullopt;
    EXPECT_EQ(g.size(), 1u);
    return g[0].command.node();
}

}  // namespace

TEST(AiEconomy, IdleWorkersGoToKelpOnlyWithoutANaturalNode) {
    struct Case { const char* what; int natural_x; int32_t kelp_amount; std::optional<uint16_t> want; };
    // The wanted value is a node index: the natural node is added first and is 0, the kelp node is
    // 1. The FOUNDRY ends at column 22, so x 30 is 8 tiles off and within the reach of 22 tiles,
    // while x 60 is 38 tiles off. An amount of 23 is one short of the 24 a kelp node needs.
    const Case cases[] = {
        {"a natural node in reach wins over a nearer kelp node", 30, 500, 0},
        {"natural node out of reach: the kelp node", 60, 500, 1},
        {"kelp node too poor: nothing", 60, 23, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = ai_match({.people = kPeopleThalm});
        add_ore(*sim, c.natural_x, 61, 4000);
        add_ore(*sim, 25, 61, c.kelp_amount, 1);
        ai_economy(*sim, 0);
        EXPECT_EQ(gathered_node(*sim), c.want);
    }
}

TEST(AiEconomy, IdleWorkersAreThoseWithNothingToDo) {
    std::unique_ptr<Sim> sim = ai_match({});
    add_ore(*sim, 30, 61, 4000);
    std::vector<uint16_t> workers;
    for (size_t i = 0; i < sim->units.size(); ++i)
        if (sim->units[i].team == 0 && sim->units[i].kind == kUnitWorker) workers.push_back(static_cast<uint16_t>(i));
    ASSERT_EQ(workers.size(), 5u);
    // One field per worker is changed: a task, an activity or carried ore. Any one of them takes
    // the worker out of the idle group, and the two left over share a single order in index order.
    sim->units[workers[0]].worker_task = kTaskMining;
    sim->units[workers[1]].activity = kActMove;
    sim->units[workers[2]].carried_ore = 3;
    ai_economy(*sim, 0);
    const auto g = orders_tagged(*sim, 0, CommandTag::Gather);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].count, 2);
    EXPECT_EQ(g[0].units[0], workers[3]);
    EXPECT_EQ(g[0].units[1], workers[4]);
}

TEST(AiEconomy, BuildersForUnfinishedAndHurtBuildings) {
    struct Case { const char* what; uint8_t level; bool finished; int hp_pct; bool served; int helpers; };
    // The EASY case sits at 10 %, far under the 60 % repair limit, so its level is the sole reason
    // for no order. The served case uses HARD, which would otherwise send two builders.
    const Case cases[] = {
        {"unfinished, NORMAL: one builder", 1, false, 10, false, 1},
        {"unfinished, HARD: two builders", 2, false, 10, false, 2},
        {"already served: passed over", 2, false, 10, true, 0},
        {"finished at 59 %, NORMAL repairs", 1, true, 59, false, 1},
        {"finished at 60 %: no repair", 1, true, 60, false, 0},
        {"finished at 10 %, EASY never repairs", 0, true, 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without ore no new building can be ordered, so construction does not compete for the
        // workers.
        std::unique_ptr<Sim> sim = ai_match({.level = c.level, .ore = 0});
        const uint16_t b = add_building(*sim, 0, kBuildingSupply, 14, 50, c.finished);
        Building& bb = sim->buildings[b];
        // Multiplying comes first because hp_pct / 100 alone would be 0 in integer arithmetic.
        bb.hp = static_cast<int16_t>(bb.max_hp * c.hp_pct / 100);
        if (c.served) {
            // This worker is far from the site, so it is the task and the building index stored in
            // it that mark the site as served, not a worker standing near.
            const uint16_t w = add_unit(*sim, 0, kUnitWorker, 40, 90);
            sim->units[w].worker_task = kTaskBuilding;
            sim->units[w].task_building = static_cast<int16_t>(b);
        }
        ai_economy(*sim, 0);
        const auto h = orders_tagged(*sim, 0, CommandTag::Help);
        ASSERT_EQ(h.size(), c.helpers > 0 ? 1u : 0u);
        if (c.helpers > 0) {
            EXPECT_EQ(h[0].command.building(), b);
            EXPECT_EQ(h[0].count, c.helpers);
        }
    }
}

TEST(AiEconomy, MainBuildingQueue) {
    struct Case { const char* what; uint8_t level; uint8_t people; uint8_t age; int32_t ore; int queued; int want; };
    // EASY and CHILL get 5000 ore so that price cannot be what stops their research. The hero
    // costs 440, which makes 439 one short. A want of -1 means no Train order at all.
    const Case cases[] = {
        {"NORMAL at 900 ore researches AGE II", 1, kPeopleHesh, 1, 900, 0, kItemAgeII},
        {"NORMAL at 899 ore and no army waits", 1, kPeopleHesh, 1, 899, 0, -1},
        {"EASY never researches", 0, kPeopleHesh, 1, 5000, 0, -1},
        {"CHILL never researches", 3, kPeopleHesh, 1, 5000, 0, -1},
        {"HARD thalm in AGE II trains its hero", 2, kPeopleThalm, 2, 500, 0, kUnitHero},
        {"NORMAL thalm trains no hero", 1, kPeopleThalm, 2, 500, 0, -1},
        {"HARD thalm short of the hero's ore trains nothing", 2, kPeopleThalm, 2, 439, 0, -1},
        {"a queue of two is full", 1, kPeopleHesh, 1, 900, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = ai_match({.level = c.level, .people = c.people, .ore = c.ore});
        sim->age[0] = c.age;
        add_workers(*sim, 0, 15 - 5);   // every level's worker target is met
        Building& main = sim->buildings[0];
        // Item 0 is not a worker. Two entries are enough to block the research that the same 900
        // ore buys with an empty queue in the first case.
        for (int i = 0; i < c.queued; ++i) main.queue[main.queue_len++] = 0;
        // Enough supply and a finished barracks so nothing else is chosen to build.
        for (int k = 0; k < 4; ++k) add_building(*sim, 0, kBuildingSupply, 40 + 4 * k, 100);
        for (int k = 0; k < 4; ++k) add_building(*sim, 0, kBuildingBarracks, 40 + 5 * k, 110);
        add_building(*sim, 0, kBuildingTower, 60, 100);
        ai_economy(*sim, 0);
        const auto t = orders_tagged(*sim, 0, CommandTag::Train);
        if (c.want < 0) {
            EXPECT_TRUE(t.empty());
        } else {
            ASSERT_EQ(t.size(), 1u);
            EXPECT_EQ(t[0].command.kind, c.want);
            // Building 0 is blue's main building. The four finished barracks get no Train order
            // from this pass.
            EXPECT_EQ(t[0].command.building(), 0);
        }
    }
}

TEST(AiEconomy, WorkersUpToTheTarget) {
    for (const uint8_t level : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}}) {
        SCOPED_TRACE(int{level});
        // Read from the profile, so the test follows the table when a target changes.
        const int target = static_cast<int>(ai_profile(level).worker_target);
        // CHILL with a target of 5 has 4 living workers here: one in the queue makes 5 and nothing
        // is ordered, while an empty queue gets exactly one order.
        for (const int queued : {0, 1}) {
            std::unique_ptr<Sim> sim = ai_match({.level = level, .ore = 100});
            Building& main = sim->buildings[0];
            for (int i = 0; i < queued; ++i) main.queue[main.queue_len++] = kUnitWorker;
            // One short of the target: CHILL's five means one start worker leaves.
            add_workers(*sim, 0, std::max(target - 5 - 1, 0));
            // For a target of 5 the line above adds max(5 - 5 - 1, 0) = 0 workers, so one of the
            // five has to go. Unit 0 must be a blue worker for this to work, and the next check
            // would catch it if it were not.
            if (target - 1 < 5) sim->units[0].alive = 0;
            ASSERT_EQ(live_workers(*sim, 0), target - 1);
            // The extra GRANARIES keep the supply cap well above the workers, so the target alone
            // decides.
            for (int k = 0; k < 3; ++k) add_building(*sim, 0, kBuildingSupply, 40 + 4 * k, 100);
            ai_economy(*sim, 0);
            EXPECT_EQ(orders_tagged(*sim, 0, CommandTag::Train).size(), queued == 0 ? 1u : 0u)
                << "queued workers count toward the target";
        }
    }
}

TEST(AiEconomy, RallyTileForNewBarracks) {
    std::unique_ptr<Sim> sim = ai_match({.ore = 0});
    const uint16_t done = add_building(*sim, 0, kBuildingBarracks, 31, 53);
    add_building(*sim, 0, kBuildingBarracks, 31, 66, false);
    const uint16_t red = add_building(*sim, 1, kBuildingBarracks, 91, 53);
    ai_economy(*sim, 0);
    // Both sides write into the same order slots, and orders_tagged tells them apart by team.
    ai_economy(*sim, 1);
    const auto r = orders_tagged(*sim, 0, CommandTag::Rally);
    ASSERT_EQ(r.size(), 1u) << "only the finished barracks";
    EXPECT_EQ(r[0].command.building(), done);
    EXPECT_EQ(r[0].command.tx, 34);   // 14 tiles east of the start, toward the middle
    EXPECT_EQ(r[0].command.ty, 61);
    const auto rr = orders_tagged(*sim, 1, CommandTag::Rally);
    ASSERT_EQ(rr.size(), 1u);
    EXPECT_EQ(rr[0].command.building(), red);
    // Blue's tile 34 mirrors to 128 - 34 - 1 = 93. The distances differ, 14 and 12, because both
    // are measured from the top-left tile of a FOUNDRY three tiles wide.
    EXPECT_EQ(rr[0].command.tx, 93);  // 12 tiles west on the right half
}

namespace {

// A side past its first barracks: finished buildings far from both bases and an
// army of melee units, so only the counts steer the choice.
struct Holdings {
    // The cases fill these by position, so the order matters: {2, 1, 0, 2, 5} is two barracks, one
    // tower, no workshop, two granaries and an army of five. A left-out extra_workers is 0.
    int barracks = 0, towers = 0, workshops = 0, granaries = 0, army = 0;
    int extra_workers = 0;
};

void add_holdings(Sim& sim, const Holdings& h) {
    for (int k = 0; k < h.barracks; ++k) add_building(sim, 0, kBuildingBarracks, 40 + 5 * k, 110);
    for (int k = 0; k < h.towers; ++k) add_building(sim, 0, kBuildingTower, 70 + 3 * k, 110);
    for (int k = 0; k < h.workshops; ++k) add_building(sim, 0, kBuildingWorkshop, 80 + 4 * k, 110);
    // Twelve fit in a row before the next starts three tiles lower. The step of 3 leaves a free
    // column between footprints two tiles wide.
    for (int k = 0; k < h.granaries; ++k) add_building(sim, 0, kBuildingSupply, 40 + 3 * (k % 12), 100 + 3 * (k / 12));
    for (int k = 0; k < h.army; ++k) add_unit(sim, 0, 0, 40 + k % 20, 90 + k / 20);
    for (int k = 0; k < h.extra_workers; ++k) add_unit(sim, 0, kUnitWorker, 40 + k, 86);
}

}  // namespace

// Five workers (supply 1 each) and ACOLYTEs (supply 2): U = 5 + 2 * army (+ 1 per extra
// worker); C = 12 + 8 per GRANARY.
TEST(AiEconomy, BuildingChoiceAfterTheFirstBarracks) {
    // U = 5 + 2 * army is odd, so an extra worker is needed to meet a limit exactly. With three
    // GRANARIES C is 36: army 8 plus that worker gives 22 + 14 = 36, and army 12 gives 30 + 6 =
    // 36. Neither exceeds the cap, so no GRANARY is built.
    struct Case { const char* what; uint8_t people; uint8_t age; int32_t ore; Holdings h; int want; };
    // In the first case U is 15 and C is 28. From 450 ore the margin is 14, and 15 + 14 = 29
    // exceeds the cap; at 449 it is 6, and 21 does not. A second barracks needs either 400 ore or
    // an army of 3 * 1 + 3 = 6.
    const Case cases[] = {
        {"rich and within 14 of the cap: a GRANARY", kPeopleHesh, 1, 450, {2, 1, 0, 2, 5}, kBuildingSupply},
        {"449 ore: no early GRANARY", kPeopleHesh, 1, 449, {2, 1, 0, 2, 5}, -1},
        {"U + 14 = C: no early GRANARY", kPeopleHesh, 1, 450, {2, 1, 0, 3, 8, 1}, -1},
        {"U + 14 = C + 2: a GRANARY", kPeopleHesh, 1, 450, {2, 1, 0, 3, 9, 1}, kBuildingSupply},
        {"U + 6 = C: no GRANARY needed", kPeopleHesh, 1, 449, {2, 1, 0, 3, 12, 1}, -1},
        {"U + 6 = C + 1: a GRANARY even when poor", kPeopleHesh, 1, 100, {2, 1, 0, 3, 13}, kBuildingSupply},
        {"second barracks at 400 ore", kPeopleHesh, 1, 400, {1, 1, 0, 3, 0}, kBuildingBarracks},
        {"399 ore and army 5 < 3 * 1 + 3: nothing", kPeopleHesh, 1, 399, {1, 1, 0, 3, 5}, -1},
        {"399 ore and army 6: second barracks", kPeopleHesh, 1, 399, {1, 1, 0, 3, 6}, kBuildingBarracks},
        {"army 4: a tower", kPeopleHesh, 1, 300, {2, 0, 0, 3, 4}, kBuildingTower},
        {"army 3: no tower yet", kPeopleHesh, 1, 300, {2, 0, 0, 3, 3}, -1},
        {"hesh in AGE II: WEIGHT WORKS before the tower", kPeopleHesh, 2, 300, {2, 0, 0, 3, 4}, kBuildingWorkshop},
        {"hesh with its WEIGHT WORKS: the tower", kPeopleHesh, 2, 300, {2, 0, 1, 3, 4}, kBuildingTower},
        {"oru in AGE II builds no WEIGHT WORKS", kPeopleOru, 2, 300, {2, 0, 0, 3, 4}, kBuildingTower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = ai_match({.level = kAiNormal, .people = c.people, .ore = c.ore});
        sim->age[0] = c.age;
        add_holdings(*sim, c.h);
        const AiPass p = ai_economy(*sim, 0);
        const auto builds = orders_tagged(*sim, 0, CommandTag::Build);
        if (c.want < 0) {
            // Two barracks are enough for this side: even army 12 with 449 ore, past both
            // conditions for the second one, brings no third.
            EXPECT_TRUE(builds.empty());
            EXPECT_FALSE(p.saving) << "nothing chosen, nothing saved for";
        } else {
            ASSERT_EQ(builds.size(), 1u);
            EXPECT_EQ(builds[0].command.kind, c.want);
        }
    }
}

// The age research and the saving flag that keeps the army half from spending.
TEST(AiEconomy, AgeResearchAndSaving) {
    struct Case {
        const char* what;
        uint8_t level, people, age;
        int32_t ore;
        int army;
        bool workshop;
        bool saving;
        int want;   // the Train item at the main building, -1 for none
    };
    // Saving is set when a side is ready for an age but cannot pay yet. An oru side with army 10
    // is ready for AGE II at 300 ore, so 299 saves and 300 orders it. AGE III costs 725 and asks
    // hesh for army 14 and a finished WEIGHT WORKS; oru, which builds none, needs army 20.
    const Case cases[] = {
        {"oru NORMAL, army 10, 299 ore: saves for AGE II", 1, kPeopleOru, 1, 299, 10, false, true, -1},
        {"oru NORMAL, army 9: no saving", 1, kPeopleOru, 1, 299, 9, false, false, -1},
        {"hesh never saves for AGE II", 1, kPeopleHesh, 1, 299, 10, false, false, -1},
        {"army 10 at 300 ore: AGE II", 1, kPeopleOru, 1, 300, 10, false, false, kItemAgeII},
        {"hesh AGE II, army 14, a WEIGHT WORKS: AGE III", 1, kPeopleHesh, 2, 725, 14, true, false, kItemAgeIII},
        {"hesh at 724 ore: saves for AGE III", 1, kPeopleHesh, 2, 724, 14, true, true, -1},
        {"hesh army 13: not ready", 1, kPeopleHesh, 2, 724, 13, true, false, -1},
        {"hesh without a finished WEIGHT WORKS: not ready", 1, kPeopleHesh, 2, 724, 14, false, false, -1},
        {"oru needs army 14 + 6: 19 is not ready", 1, kPeopleOru, 2, 724, 19, false, false, -1},
        {"oru army 20 at 725 ore: AGE III", 1, kPeopleOru, 2, 725, 20, false, false, kItemAgeIII},
        {"HARD hesh AGE III, army 22: AGE IV", 2, kPeopleHesh, 3, 1500, 22, true, false, kItemAgeIV},
        {"HARD at 1499 ore saves: no hero either", 2, kPeopleHesh, 3, 1499, 22, true, true, -1},
        {"HARD at 1000 ore is ready: saves", 2, kPeopleHesh, 3, 1000, 22, true, true, -1},
        {"HARD below 1000 ore is not ready: the hero", 2, kPeopleHesh, 3, 999, 22, true, false, kUnitHero},
        {"NORMAL never researches AGE IV", 1, kPeopleHesh, 3, 5000, 22, true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = ai_match({.level = c.level, .people = c.people, .ore = c.ore});
        sim->age[0] = c.age;
        // Fifteen workers in all, so a Train order found below cannot be one for a worker.
        add_workers(*sim, 0, 10);   // every level's worker target is met
        // Every building wanted stands and C = 100, so no building is chosen.
        add_holdings(*sim, {3, 1, c.workshop ? 1 : 0, 11, c.army});
        // Hesh wants a WEIGHT WORKS from AGE II on. Without this unfinished one the pass would
        // choose to build it, and the check for no Build orders would fail.
        if (!c.workshop && c.people == kPeopleHesh && c.age >= 2) {
            // Under construction: counted as wanted, not finished.
            add_building(*sim, 0, kBuildingWorkshop, 80, 116, false);
            for (Unit& u : sim->units)
                if (u.team == 0 && u.kind == kUnitWorker) u.carried_ore = 1;   // nobody sent to build it
        }
        const AiPass p = ai_economy(*sim, 0);
        EXPECT_TRUE(orders_tagged(*sim, 0, CommandTag::Build).empty());
        // AGE IV costs 1500, but a HARD side counts as ready from 1000 ore. From 1000 to 1499 it
        // saves and the hero has to wait; at 999 it is not ready and buys the hero.
        EXPECT_EQ(p.saving, c.saving);
        const auto t = orders_tagged(*sim, 0, CommandTag::Train);
        if (c.want < 0) {
            EXPECT_TRUE(t.empty());
        } else {
            ASSERT_EQ(t.size(), 1u);
            EXPECT_EQ(t[0].command.kind, c.want);
        }
    }
}
