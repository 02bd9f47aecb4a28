#include "sim/buildings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "econ_fixture.h"
#include "sim/orders.h"
#include "sim/rules.h"
#include "sim/tick.h"
#include "sim/walking_camp.h"

namespace {

// One building pass on the next tick, as the tick runs it.
void pass(Sim& sim) {
    ++sim.tick;
    building_pass(sim);
}

bool has_event(const Sim& sim, uint8_t kind, int32_t y2) {
    for (const SimEvent& e : sim.events)
        if (e.kind == kind && e.y2 == y2) return true;
    return false;
}

void order(Sim& sim, uint8_t team, const Command& c, std::span<const uint16_t> units = {}) {
    ASSERT_TRUE(write_order_slot(sim, team, c, units, sim.tick + 1, 0, false));
}

}  // namespace

// Builders turn into progress by the rate table; hit points follow the progress share.
TEST(Construction, FoundryTimeByBuildersAndHitPoints) {
    struct Case {
        const char* what;
        uint8_t builders;
        int ticks;
    };
    const Case cases[] = {
        {"one builder", 1, 1500}, {"two", 2, 883},         {"three", 3, 682},
        {"four", 4, 600},         {"six: no faster", 6, 600}, {"255 counted builders", 255, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e;
        const uint16_t b = e.building(0, kBuildingMain, 50, 50, false);
        ASSERT_EQ(e.s().buildings[b].hp, 200);
        int ticks = 0;
        int16_t last_hp = 200;
        while (!building_finished(e.s().buildings[b]) && ticks < 2000) {
            e.s().builder_counts[b] = c.builders;
            pass(e.s());
            ++ticks;
            EXPECT_GE(e.s().buildings[b].hp, last_hp);
            last_hp = e.s().buildings[b].hp;
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(e.s().buildings[b].hp, 2000);
        EXPECT_EQ(e.s().buildings[b].build_progress, 15000);
        EXPECT_EQ(e.s().stats[0].buildings_completed, 1);
        EXPECT_EQ(e.s().builder_counts[b], 0) << "counts are reset as they are read";
        EXPECT_TRUE(has_event(e.s(), kEventDust, 0));
    }
}

// Two workers on a hesh TOWER: 2 hit points a tick, one ore per 8 hit points, as long as building it.
TEST(Repair, TowerByTwoWorkers) {
    Econ e;
    const uint16_t t = e.building(0, kBuildingTower, 50, 50);
    Building& b = e.s().buildings[t];
    b.hp = 1;
    e.s().builder_counts[t] = 2;
    pass(e.s());
    EXPECT_EQ(b.hp, 3);
    EXPECT_EQ(b.repair_rem, 3200);
    EXPECT_EQ(b.repair_cost_rem, 150);
    EXPECT_EQ(e.s().ore[0], 1000);

    int ticks = 1;
    while (b.hp < 9) {
        e.s().builder_counts[t] = 2;
        pass(e.s());
        ++ticks;
    }
    EXPECT_EQ(e.s().ore[0], 999) << "8 hit points cost one ore";

    while (b.hp < b.max_hp && ticks < 1000) {
        e.s().builder_counts[t] = 2;
        pass(e.s());
        ++ticks;
    }
    EXPECT_EQ(b.hp, 600);
    EXPECT_EQ(ticks, 206) << "3500 progress at 17 a tick";
    // 599 hit points at 75 each, one ore per 600: 74 ore and 525 carried toward the next.
    EXPECT_EQ(e.s().ore[0], 1000 - 74);
    EXPECT_EQ(b.repair_cost_rem, 525);

    // The one missing hit point of a full bar would have made it 75 in all.
    b.hp = 599;
    e.s().builder_counts[t] = 2;
    pass(e.s());
    EXPECT_EQ(e.s().ore[0], 1000 - 75);
}

// No ore, no repair; the price never takes the ore below 0.
TEST(Repair, NeedsOre) {
    Econ e;
    const uint16_t t = e.building(0, kBuildingTower, 50, 50);
    Building& b = e.s().buildings[t];
    b.hp = 100;
    e.s().ore[0] = 0;
    e.s().builder_counts[t] = 4;
    pass(e.s());
    EXPECT_EQ(b.hp, 100);
    e.s().ore[0] = 1;
    for (int k = 0; k < 40; ++k) {
        e.s().builder_counts[t] = 4;
        pass(e.s());
    }
    EXPECT_EQ(e.s().ore[0], 0);
    EXPECT_GT(b.hp, 100);
    const int16_t stopped = b.hp;
    e.s().builder_counts[t] = 4;
    pass(e.s());
    EXPECT_EQ(b.hp, stopped);
}

// A building finished by this tick's builders goes to work in the same turn.
TEST(Construction, FinishedTowerShootsInTheSameTurn) {
    Econ e;
    const uint16_t t = e.building(0, kBuildingTower, 50, 50, false);
    Building& b = e.s().buildings[t];
    b.build_progress = 3490;
    const uint16_t enemy = e.unit(1, 0, 55, 51);
    e.s().builder_counts[t] = 1;
    pass(e.s());
    EXPECT_TRUE(building_finished(b));
    EXPECT_EQ(b.shot_counter, 1);
    EXPECT_GT(e.s().unit_damage[enemy], 0);
}

// Dust rises every 6th tick of construction and every 8th tick of repair.
TEST(Construction, DustCadence) {
    struct Case {
        const char* what;
        bool finished;
        int dust;
    };
    const Case cases[] = {{"construction, ticks 1 to 24", false, 4}, {"repair, ticks 1 to 24", true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e;
        const uint16_t t = e.building(0, kBuildingTower, 50, 50, c.finished);
        e.s().buildings[t].hp = 1;
        for (int k = 0; k < 24; ++k) {
            e.s().builder_counts[t] = 1;
            pass(e.s());
        }
        ASSERT_LT(e.s().buildings[t].hp, e.s().buildings[t].max_hp);
        int dust = 0;
        for (const SimEvent& ev : e.s().events)
            if (ev.kind == kEventDust && ev.y2 == 0) ++dust;
        EXPECT_EQ(dust, c.dust);
    }
}

// Kelp farms speed a BROOD PIT: 2 bonus per farm, at most 4 farms, 100 bonus for a tick.
TEST(Production, BroodPitKelpBonus) {
    struct Case {
        const char* what;
        int farms;
        bool unfinished_extra;
        uint16_t progress_after_25, bonus_after_25;
    };
    const Case cases[] = {
        {"no farms", 0, false, 25, 0},
        {"one farm", 1, false, 25, 50},
        {"four farms: 8 a tick, two extra ticks", 4, false, 27, 0},
        {"a fifth farm adds nothing", 5, false, 27, 0},
        {"an unfinished farm counts for nothing", 3, true, 26, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e(kPeopleHesh, kPeopleThalm);
        const uint16_t pit = e.building(1, kBuildingBarracks, 60, 60);
        for (int f = 0; f < c.farms; ++f) e.building(1, kBuildingSupply, 40 + 3 * f, 40);
        if (c.unfinished_extra) e.building(1, kBuildingSupply, 40, 70, false);
        Building& b = e.s().buildings[pit];
        b.queue[0] = 0;   // CHOIR GUARD, 171 ticks
        b.queue_len = 1;
        for (int k = 0; k < 25; ++k) pass(e.s());
        EXPECT_EQ(b.production_progress, c.progress_after_25);
        EXPECT_EQ(b.kelp_bonus, c.bonus_after_25);
    }
}

// The kelp bonus can step the progress past the train time: the unit still comes out.
TEST(Production, BroodPitBonusStepsPastTheTrainTime) {
    struct Case {
        const char* what;
        uint16_t progress, bonus;
        bool trained;
    };
    const Case cases[] = {
        {"one short, no bonus tick", 169, 0, false},
        {"the bonus tick lands on 171", 169, 92, true},
        {"the bonus tick steps to 172", 170, 92, true},
        {"the plain tick lands on 171", 170, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e(kPeopleHesh, kPeopleThalm);
        const uint16_t pit = e.building(1, kBuildingBarracks, 60, 60);
        for (int f = 0; f < 4; ++f) e.building(1, kBuildingSupply, 40 + 3 * f, 40);
        Building& b = e.s().buildings[pit];
        b.queue[0] = 0;   // CHOIR GUARD, 171 ticks
        b.queue_len = 1;
        b.production_progress = c.progress;
        b.kelp_bonus = c.bonus;
        const size_t units = e.s().units.size();
        pass(e.s());
        EXPECT_EQ(e.s().units.size(), units + (c.trained ? 1 : 0));
        EXPECT_EQ(b.queue_len, c.trained ? 0 : 1);
        if (c.trained) {
            EXPECT_EQ(b.production_progress, 0);
        }
    }
}

// Age-ups complete at 600, 750 and 900 production ticks and ring at the main building.
TEST(Production, AgeUps) {
    struct Case {
        uint8_t item;
        int ticks;
        uint8_t age_before, age_after;
    };
    const Case cases[] = {
        {kItemAgeII, 600, 1, 2},
        {kItemAgeIII, 750, 2, 3},
        {kItemAgeIV, 900, 3, 4},
        {kItemAgeII, 600, 3, 3},   // never lowers the age
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.item));
        Econ e;
        const uint16_t m = e.building(0, kBuildingMain, 50, 50);
        Building& b = e.s().buildings[m];
        e.s().age[0] = c.age_before;
        b.queue = {c.item, 0, 0, 0, 0};
        b.queue_len = 2;
        b.queue[1] = kUnitWorker;
        for (int k = 0; k < c.ticks - 1; ++k) pass(e.s());
        EXPECT_EQ(b.production_progress, c.ticks - 1);
        EXPECT_EQ(b.queue_len, 2);
        e.s().events.clear();
        pass(e.s());
        EXPECT_EQ(e.s().age[0], c.age_after);
        EXPECT_EQ(b.queue_len, 1);
        EXPECT_EQ(b.queue[0], kUnitWorker);
        EXPECT_EQ(b.production_progress, 0);
        ASSERT_TRUE(has_event(e.s(), kEventRing, 2));
        EXPECT_EQ(e.s().events.back().x2, 8192);
    }
}

// The ore goes when the order is applied; an item of train time T due at tick t is out at t + T - 1.
TEST(Production, TrainingTiming) {
    struct Case {
        const char* what;
        uint8_t item;
        int32_t cost;
        uint16_t train;
    };
    const Case cases[] = {{"MASON", kUnitWorker, 50, 100}, {"ACOLYTE", 0, 100, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e;
        const uint16_t m = e.building(0, kBuildingMain, 50, 50);
        for (int k = 0; k < 20; ++k) sim_tick(e.s());
        ASSERT_TRUE(has_finished_building(e.s(), 0, kBuildingMain));
        const uint16_t producer = c.item == kUnitWorker ? m : 0;   // the barracks at 3, 3 trains fighters
        order(e.s(), 0, cmd_train(producer, c.item));
        const uint32_t due = e.s().tick + 1;
        sim_tick(e.s());
        EXPECT_EQ(e.s().ore[0], 1000 - c.cost);
        EXPECT_EQ(e.s().buildings[producer].queue_len, 1);
        const size_t units = e.s().units.size();
        while (e.s().tick < due + c.train - 2) sim_tick(e.s());
        EXPECT_EQ(e.s().units.size(), units);
        sim_tick(e.s());
        EXPECT_EQ(e.s().tick, due + c.train - 1);
        ASSERT_EQ(e.s().units.size(), units + 1);
        EXPECT_EQ(e.s().buildings[producer].queue_len, 0);
        EXPECT_EQ(e.s().stats[0].units_trained, 1);
    }
}

// Without a rally tile a worker leaves below the building and stays; a fighter walks to
// the default rally point; with one set, a worker sent onto a node mines it.
TEST(Production, SpawnAndRally) {
    Econ e;
    const uint16_t m = e.building(0, kBuildingMain, 50, 50);
    Building& b = e.s().buildings[m];
    const auto train = [&](uint16_t bi, uint8_t kind) -> Unit& {
        Building& p = e.s().buildings[bi];
        p.queue[0] = kind;
        p.queue_len = 1;
        p.production_progress = static_cast<uint16_t>(unit_stats(kPeopleHesh, kind).train_time - 1);
        const size_t n = e.s().units.size();
        pass(e.s());
        EXPECT_EQ(e.s().units.size(), n + 1);
        return e.s().units.back();
    };
    const Unit& w = train(m, kUnitWorker);
    EXPECT_EQ(tile_of(w.x), 51);
    EXPECT_EQ(tile_of(w.y), 53) << "the exit tile below the centre";
    EXPECT_EQ(w.activity, kActIdle);

    const Unit& f = train(0, 0);   // barracks at 3, 3: the map centre is east
    const std::optional<TilePos> rally = rally_tile(e.s(), 0, false);
    ASSERT_TRUE(rally);
    EXPECT_EQ(rally->x, 10);
    EXPECT_EQ(tile_of(f.x), 6) << "the east side of the barracks, toward the map centre";
    EXPECT_EQ(tile_of(f.y), 4);
    EXPECT_EQ(f.activity, kActMove);
    EXPECT_EQ(f.dest_x, rally->x);
    EXPECT_EQ(f.dest_y, rally->y);
    EXPECT_EQ(f.arrival_radius, 1024);

    const uint16_t node = e.node(58, 51, 300);
    b.rally_x = 58;
    b.rally_y = 51;
    const Unit& miner = train(m, kUnitWorker);
    EXPECT_EQ(miner.ore_node, node);
    EXPECT_EQ(miner.worker_task, kTaskToOre);
    EXPECT_EQ(tile_of(miner.x), 53) << "the exit tile toward the rally tile";

    b.rally_x = 60;
    b.rally_y = 60;
    const Unit& walker = train(m, kUnitWorker);
    EXPECT_EQ(walker.ore_node, -1);
    EXPECT_EQ(walker.worker_task, kTaskNone);
    EXPECT_EQ(walker.activity, kActMove);
    EXPECT_EQ(walker.dest_x, 60);
}

// A worker trained without a rally tile is given the nearest node worth mining and
// heads there on its own; with none it stays by the building.
TEST(Production, WorkerWithoutRallyGoesToOre) {
    struct Case {
        const char* what;
        int32_t amount;   // of the one node; 0: mined out
        bool to_ore;
    };
    const Case cases[] = {{"a node with ore", 300, true}, {"only a mined-out node", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e;
        const uint16_t m = e.building(0, kBuildingMain, 50, 50);
        e.node(60, 51, c.amount);
        Building& b = e.s().buildings[m];
        b.queue[0] = kUnitWorker;
        b.queue_len = 1;
        b.production_progress = 99;
        ++e.s().tick;
        building_pass(e.s());
        ASSERT_EQ(b.queue_len, 0);
        const uint16_t w = static_cast<uint16_t>(e.s().units.size() - 1);
        EXPECT_EQ(e.s().units[w].worker_task, kTaskNone);
        EXPECT_EQ(e.s().units[w].ore_node, c.to_ore ? 0 : -1);
        sim_tick(e.s());
        const Unit& u = e.s().units[w];
        EXPECT_EQ(u.worker_task, c.to_ore ? kTaskToOre : kTaskNone) << "idle with a node: off to ore";
        sim_tick(e.s());
        EXPECT_EQ(u.activity, c.to_ore ? kActMove : kActIdle) << "and walking the tick after";
    }
}

// A full unit list holds the finished item and tries again every tick.
TEST(Production, FullUnitListDelaysTraining) {
    Econ e;
    const uint16_t m = e.building(0, kBuildingMain, 50, 50);
    while (e.s().units.size() < static_cast<size_t>(kMaxUnits)) e.unit(1, kUnitWorker, 100, 30);
    Building& b = e.s().buildings[m];
    b.queue[0] = kUnitWorker;
    b.queue_len = 1;
    b.production_progress = 99;
    pass(e.s());
    pass(e.s());
    EXPECT_EQ(b.queue_len, 1);
    EXPECT_EQ(b.production_progress, 100);
    e.s().units[7].alive = 0;
    pass(e.s());
    EXPECT_EQ(b.queue_len, 0);
    EXPECT_EQ(e.s().units[7].team, 0);
    EXPECT_EQ(e.s().units[7].kind, kUnitWorker);
}

// A destroyed building collapses for 25 ticks, frees its tiles and loses its queue.
TEST(Collapse, TwentyFiveTicksThenDead) {
    Econ e;
    const uint16_t m = e.building(0, kBuildingMain, 50, 50);
    Building& b = e.s().buildings[m];
    b.queue[0] = kUnitWorker;
    b.queue_len = 1;
    b.production_progress = 40;
    e.s().building_damage[m] = 5000;
    pass(e.s());
    EXPECT_EQ(b.hp, 0);
    EXPECT_EQ(b.collapse, 1);
    EXPECT_EQ(b.queue_len, 0);
    EXPECT_EQ(b.production_progress, 0);
    EXPECT_EQ(b.hit_flash, 4);
    EXPECT_EQ(e.s().grid[51 * kMapSide + 51], kTileFree);
    EXPECT_EQ(e.s().stats[0].buildings_lost, 1);
    EXPECT_TRUE(has_event(e.s(), kEventDust, 1));
    e.s().building_damage[m] = 100;   // hits on the ruin count nothing
    pass(e.s());
    EXPECT_EQ(b.collapse, 2);
    EXPECT_EQ(e.s().stats[0].buildings_lost, 1);
    EXPECT_EQ(e.s().building_damage[m], 0);
    for (int k = 2; k < 25; ++k) pass(e.s());
    EXPECT_EQ(b.alive, 1) << "still collapsing after 24 more ticks";
    pass(e.s());
    EXPECT_EQ(b.alive, 0);
    EXPECT_EQ(b.collapse, 26);
}

// A hit sets the flash to 3; quiet ticks count it down.
TEST(Collapse, HitFlash) {
    Econ e;
    const uint16_t m = e.building(0, kBuildingMain, 50, 50);
    e.s().building_damage[m] = 30;
    pass(e.s());
    EXPECT_EQ(e.s().buildings[m].hp, 1970);
    EXPECT_EQ(e.s().buildings[m].hit_flash, 3);
    pass(e.s());
    pass(e.s());
    EXPECT_EQ(e.s().buildings[m].hit_flash, 1);
}

// Rises for 30 ticks, steps a tile every 16, settles for 30; units under the new footprint step off.
TEST(WalkingCamp, RiseWalkSettle) {
    Econ e(kPeopleOru, kPeopleHesh);
    const uint16_t camp = e.building(0, kBuildingMain, 50, 50);
    const uint16_t bystander = e.unit(1, kUnitWorker, 53, 51);
    order(e.s(), 0, cmd_relocate(camp, 52, 50));
    sim_tick(e.s());
    Building& b = e.s().buildings[camp];
    ASSERT_EQ(b.walking, kWalkRising);
    EXPECT_EQ(b.walk_ticks, 1);
    e.s().units[bystander].x = tile_centre(53);   // keep it where the camp is going
    e.s().units[bystander].y = tile_centre(51);
    for (int k = 1; k < 30; ++k) pass(e.s());
    EXPECT_EQ(b.walking, kWalkWalking);
    for (int k = 0; k < 15; ++k) pass(e.s());
    EXPECT_EQ(b.tile_x, 50);
    pass(e.s());
    EXPECT_EQ(b.tile_x, 51);
    EXPECT_EQ(b.centre_x, 51 * 1024 + 1536);
    EXPECT_EQ(e.s().grid[51 * kMapSide + 50], kTileFree);
    EXPECT_EQ(e.s().grid[51 * kMapSide + 53], kTileBuilding);
    const Unit& u = e.s().units[bystander];
    EXPECT_FALSE(tile_of(u.x) >= 51 && tile_of(u.x) < 54 && tile_of(u.y) >= 50 && tile_of(u.y) < 53);
    for (int k = 0; k < 16; ++k) pass(e.s());
    EXPECT_EQ(b.tile_x, 52);
    EXPECT_EQ(b.walking, kWalkWalking);
    for (int k = 0; k < 16; ++k) pass(e.s());
    EXPECT_EQ(b.walking, kWalkSettling) << "arrived: settles at the next step";
    for (int k = 0; k < 29; ++k) pass(e.s());
    EXPECT_EQ(b.walking, kWalkSettling);
    pass(e.s());
    EXPECT_EQ(b.walking, kWalkSettled);
    EXPECT_EQ(b.walk_x, -1);
    for (int y = 50; y < 53; ++y)
        for (int x = 50; x < 56; ++x)
            EXPECT_EQ(e.s().grid[y * kMapSide + x], x >= 52 && x < 55 ? kTileBuilding : kTileFree) << x << "," << y;
}

// Candidates in order: straight, then sidesteps; a blocked camp settles where it stands.
TEST(WalkingCamp, SidestepsAndBlocked) {
    struct Case {
        const char* what;
        int wx, wy;
        int rock_x, rock_y;   // -1: none
        int want_x, want_y;
        uint8_t want_walking;
    };
    const Case cases[] = {
        {"straight east", 60, 50, -1, -1, 51, 50, kWalkWalking},
        {"diagonal", 60, 60, -1, -1, 51, 51, kWalkWalking},
        {"diagonal blocked: x first", 60, 60, 53, 53, 51, 50, kWalkWalking},
        {"east blocked: east and down", 60, 50, 53, 50, 51, 51, kWalkWalking},
        {"north along a column", 50, 40, -1, -1, 50, 49, kWalkWalking},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e(kPeopleOru, kPeopleHesh);
        const uint16_t camp = e.building(0, kBuildingMain, 50, 50);
        if (c.rock_x >= 0) set_tile(e.s(), c.rock_x, c.rock_y, kTileRock);
        Building& b = e.s().buildings[camp];
        b.walking = kWalkWalking;
        b.walk_x = static_cast<int16_t>(c.wx);
        b.walk_y = static_cast<int16_t>(c.wy);
        b.walk_ticks = 15;
        pass(e.s());
        EXPECT_EQ(b.tile_x, c.want_x);
        EXPECT_EQ(b.tile_y, c.want_y);
        EXPECT_EQ(b.walking, c.want_walking);
    }

    Econ e(kPeopleOru, kPeopleHesh);
    const uint16_t camp = e.building(0, kBuildingMain, 50, 50);
    for (int y = 45; y < 60; ++y) set_tile(e.s(), 53, y, kTileWall);
    set_tile(e.s(), 50, 49, kTileRock);
    set_tile(e.s(), 50, 53, kTileRock);
    Building& b = e.s().buildings[camp];
    b.walking = kWalkWalking;
    b.walk_x = 60;
    b.walk_y = 50;
    b.walk_ticks = 15;
    pass(e.s());
    EXPECT_EQ(b.tile_x, 50) << "hemmed in on every side it could step to";
    EXPECT_EQ(b.walking, kWalkSettling);
}

// A hit stops the walk at once; a new Relocate is needed.
TEST(WalkingCamp, HitStops) {
    Econ e(kPeopleOru, kPeopleHesh);
    const uint16_t camp = e.building(0, kBuildingMain, 50, 50);
    Building& b = e.s().buildings[camp];
    b.walking = kWalkWalking;
    b.walk_x = 60;
    b.walk_y = 50;
    e.s().building_damage[camp] = 1;
    pass(e.s());
    EXPECT_EQ(b.walking, kWalkSettled);
    EXPECT_EQ(b.walk_x, -1);
    EXPECT_EQ(b.walk_ticks, 0);
    for (int k = 0; k < 40; ++k) pass(e.s());
    EXPECT_EQ(b.tile_x, 50);
}

// A straight wall across the way sends the camp down and back up again; the walk
// settles after its step limit, and a new Relocate walks afresh.
TEST(WalkingCamp, WallAcrossTheWaySettles) {
    Econ e(kPeopleOru, kPeopleHesh);
    const uint16_t camp = e.building(0, kBuildingMain, 50, 50);
    for (int y = 30; y < 70; ++y) set_tile(e.s(), 54, y, kTileWall);
    order(e.s(), 0, cmd_relocate(camp, 60, 50));
    sim_tick(e.s());
    Building& b = e.s().buildings[camp];
    ASSERT_EQ(b.walking, kWalkRising);
    int steps = 0, ticks = 0;
    while (b.walking != kWalkSettling && ticks < 5000) {
        const int16_t x = b.tile_x, y = b.tile_y;
        pass(e.s());
        ++ticks;
        if (b.tile_x != x || b.tile_y != y) ++steps;
        EXPECT_LT(b.tile_x, 52) << "never through the wall";
    }
    EXPECT_EQ(b.walking, kWalkSettling);
    EXPECT_EQ(steps, kMaxWalkSteps);
    for (int k = 0; k < 30; ++k) pass(e.s());
    EXPECT_EQ(b.walking, kWalkSettled);
    EXPECT_EQ(b.walk_x, -1);

    const int16_t from_y = b.tile_y;
    order(e.s(), 0, cmd_relocate(camp, b.tile_x, from_y - 5));
    sim_tick(e.s());
    ASSERT_EQ(b.walking, kWalkRising);
    for (int k = 0; k < 30 + 16; ++k) pass(e.s());
    EXPECT_EQ(b.tile_y, from_y - 1) << "the new walk is not cut short by the old count";
}

// Random walks over scattered rock: every walk that ends on its own ends well
// inside the step limit, at the same tile as without the limit; the walks that
// would go on forever settle at the limit.
TEST(WalkingCamp, StepLimitLeavesEndingWalksAlone) {
    Econ e(kPeopleOru, kPeopleHesh);
    const uint16_t camp = e.building(0, kBuildingMain, 64, 64);
    std::mt19937 rng(1234);
    int ended = 0, endless = 0, longest = 0;
    for (int walk = 0; walk < 3000; ++walk) {
        Sim& s = e.s();
        for (int y = 30; y < 100; ++y)
            for (int x = 30; x < 100; ++x) set_tile(s, x, y, kTileFree);
        const int rock_per_mille = static_cast<int>(rng() % 300);
        for (int y = 30; y < 100; ++y)
            for (int x = 30; x < 100; ++x)
                if (static_cast<int>(rng() % 1000) < rock_per_mille) set_tile(s, x, y, rng() % 4 ? kTileRock : kTileWall);
        Building& b = s.buildings[camp];
        for (int y = 63; y < 68; ++y)
            for (int x = 63; x < 68; ++x) set_tile(s, x, y, kTileFree);
        b.tile_x = b.tile_y = 64;
        mark_footprint(s, b, kTileBuilding);
        int wx = 0, wy = 0, tries = 0;
        do {
            wx = 64 + static_cast<int>(rng() % 49) - 24;
            wy = 64 + static_cast<int>(rng() % 49) - 24;
        } while (((wx == 64 && wy == 64) || !can_relocate(s, camp, wx, wy)) && ++tries < 100);
        if (tries == 100) continue;
        const TileGrid grid = s.grid;

        // Without the limit (the count held at 0), then with it, from the same start.
        auto run = [&](bool limited) {
            s.grid = grid;
            b.tile_x = b.tile_y = 64;
            b.walking = kWalkWalking;
            b.walk_x = static_cast<int16_t>(wx);
            b.walk_y = static_cast<int16_t>(wy);
            b.walk_steps = 0;
            int steps = 0;
            while (b.walking == kWalkWalking && steps < 400) {
                if (!limited) b.walk_steps = 0;
                const int16_t x = b.tile_x, y = b.tile_y;
                walking_camp_step(s, camp);
                if (b.tile_x != x || b.tile_y != y) ++steps;
            }
            return std::tuple{steps, b.tile_x, b.tile_y, b.walking};
        };
        const auto [free_steps, free_x, free_y, free_walking] = run(false);
        const auto [steps, x, y, walking] = run(true);
        SCOPED_TRACE(::testing::Message() << "walk " << walk << " to " << wx << "," << wy);
        if (free_walking != kWalkWalking) {
            ++ended;
            longest = std::max(longest, free_steps);
            EXPECT_LT(free_steps, kMaxWalkSteps);
            EXPECT_EQ(std::tuple(steps, x, y), std::tuple(free_steps, free_x, free_y));
        } else {
            ++endless;
            EXPECT_EQ(steps, kMaxWalkSteps);
        }
        EXPECT_EQ(walking, kWalkSettling);
    }
    RecordProperty("walks_ended", ended);
    RecordProperty("walks_endless", endless);
    RecordProperty("longest_walk", longest);
    EXPECT_GT(ended, 2000);
    EXPECT_GT(endless, 0);
}

// A farm's node: made when the farm is finished, regrows every 60 ticks, gone with the farm.
TEST(KelpFarm, NodeLifecycle) {
    Econ e(kPeopleThalm, kPeopleHesh);
    const uint16_t farm = e.building(0, kBuildingSupply, 40, 40, false);
    EXPECT_TRUE(e.s().ore_nodes.empty());
    for (int k = 0; k < 100 && !building_finished(e.s().buildings[farm]); ++k) {
        e.s().builder_counts[farm] = 4;
        pass(e.s());
    }
    ASSERT_EQ(e.s().ore_nodes.size(), 1u);
    const OreNode& n = e.s().ore_nodes[0];
    EXPECT_EQ(n.amount, 80);
    EXPECT_EQ(n.capacity, 150);
    EXPECT_EQ(n.kelp_link, farm + 1);
    while (e.s().tick % 60 != 59) pass(e.s());
    pass(e.s());
    EXPECT_EQ(n.amount, 81);
    pass(e.s());
    EXPECT_EQ(n.amount, 81);
    e.s().building_damage[farm] = 10000;
    pass(e.s());
    EXPECT_EQ(n.amount, 0) << "a destroyed farm's node is empty at once";

    // A cancelled unfinished farm never had a node.
    const uint16_t other = e.building(0, kBuildingSupply, 60, 40, false);
    order(e.s(), 0, cmd_cancel(other));
    sim_tick(e.s());
    EXPECT_EQ(e.s().buildings[other].alive, 0);
    EXPECT_EQ(e.s().ore_nodes.size(), 1u);
}

// A farm's node grows up to its capacity; a farm finished when 48 nodes exist gives no node.
TEST(KelpFarm, CapacityAndNodeLimit) {
    struct Case {
        const char* what;
        int32_t amount;
        int32_t after;
    };
    const Case grow[] = {{"149 grows to 150", 149, 150}, {"150 stays full", 150, 150}, {"0 grows again", 0, 1}};
    for (const auto& c : grow) {
        SCOPED_TRACE(c.what);
        Econ e(kPeopleThalm, kPeopleHesh);
        const uint16_t farm = e.building(0, kBuildingSupply, 40, 40);
        const uint16_t n = e.node(40, 40, 150, static_cast<uint16_t>(farm + 1));
        e.s().ore_nodes[n].amount = c.amount;
        e.s().tick = 59;
        pass(e.s());
        EXPECT_EQ(e.s().ore_nodes[n].amount, c.after);
    }

    struct Limit {
        size_t before, after;
    };
    for (const Limit& c : {Limit{47, 48}, Limit{48, 48}}) {
        SCOPED_TRACE(c.before);
        Econ e(kPeopleThalm, kPeopleHesh);
        while (e.s().ore_nodes.size() < c.before) e.node(100, 100, 10);
        const uint16_t farm = e.building(0, kBuildingSupply, 40, 40, false);
        e.s().buildings[farm].build_progress = 2490;
        e.s().builder_counts[farm] = 1;
        pass(e.s());
        ASSERT_TRUE(building_finished(e.s().buildings[farm]));
        EXPECT_EQ(e.s().ore_nodes.size(), c.after);
    }
}

// Finished towers shoot from the building pass and count their shots for the sound.
TEST(Tower, ShootsAndCountsShots) {
    Econ e;
    const uint16_t t = e.building(0, kBuildingTower, 50, 50);
    const uint16_t unfinished = e.building(0, kBuildingTower, 60, 50, false);
    const uint16_t enemy = e.unit(1, 0, 55, 51);
    e.unit(1, 0, 63, 51);
    pass(e.s());
    EXPECT_EQ(e.s().buildings[t].shot_counter, 1);
    EXPECT_EQ(e.s().buildings[unfinished].shot_counter, 0);
    EXPECT_GT(e.s().unit_damage[enemy], 0);
    EXPECT_TRUE(has_event(e.s(), kEventTowerShot, e.s().units[enemy].y));
    for (int k = 0; k < 14; ++k) pass(e.s());
    EXPECT_EQ(e.s().buildings[t].shot_counter, 2) << "a hesh tower fires every 14 ticks";
}
