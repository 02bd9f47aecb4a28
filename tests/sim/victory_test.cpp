#include "sim/victory.h"

#include <gtest/gtest.h>

#include "econ_fixture.h"

namespace {

// A match decided only by the test: each side has one base building (index = team) and
// a worker, and the test moves the clock itself.
struct Duel {
    Econ e;
    Sim& s() { return e.s(); }
    std::array<uint16_t, 2> worker{};
    Duel() {
        e.node(60, 60, 1000);
        worker = {e.unit(0, kUnitWorker, 10, 10), e.unit(1, kUnitWorker, 110, 110)};
    }
    void at(uint32_t tick) {
        s().tick = tick;
        victory_test(s());
    }
    void lose_base(uint8_t team) { s().buildings[team].hp = 0; }
    void lose_worker(uint8_t team) { s().units[worker[team]].state = kStateDying; }
};

}  // namespace

// Without a base a team lasts 600 ticks while it has a worker; a new base, even unfinished, resets it.
TEST(Victory, BaseLostTimer) {
    Duel d;
    d.at(100);
    d.lose_base(0);
    d.at(101);
    EXPECT_EQ(d.s().base_lost_at[0], 101u);
    d.at(700);
    EXPECT_EQ(d.s().winner, kWinnerNone);
    d.at(701);
    EXPECT_EQ(d.s().winner, kWinnerRed);

    Duel r;
    r.lose_base(1);
    r.at(101);
    r.e.building(1, kBuildingBarracks, 100, 100, false);
    r.at(650);
    EXPECT_EQ(r.s().base_lost_at[1], 0u);
    r.s().buildings.back().hp = 0;
    r.at(700);
    EXPECT_EQ(r.s().base_lost_at[1], 700u) << "a fresh 600 ticks";
    r.at(1299);
    EXPECT_EQ(r.s().winner, kWinnerNone);
    r.at(1300);
    EXPECT_EQ(r.s().winner, kWinnerBlue);
}

// Losing the last base and the last worker together is out at once; both out is a draw.
TEST(Victory, OutAtOnce) {
    struct Case {
        const char* what;
        bool base0, worker0, base1, worker1;
        uint8_t want;
    };
    const Case cases[] = {
        {"blue loses base and worker", true, true, false, false, kWinnerRed},
        {"red loses base and worker", false, false, true, true, kWinnerBlue},
        {"both lose everything", true, true, true, true, kWinnerDraw},
        {"blue loses only the worker", false, true, false, false, kWinnerNone},
        {"blue loses only the base", true, false, false, false, kWinnerNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Duel d;
        if (c.base0) d.lose_base(0);
        if (c.worker0) d.lose_worker(0);
        if (c.base1) d.lose_base(1);
        if (c.worker1) d.lose_worker(1);
        d.at(51);
        EXPECT_EQ(d.s().winner, c.want);
    }
}

// Both sides stalled: the sturdier buildings win, equal sums draw; only every 50 ticks.
TEST(Victory, StalledTeamsByBuildingHitPoints) {
    struct Case {
        const char* what;
        int16_t hp0, hp1;
        uint8_t want;
    };
    const Case cases[] = {
        {"1500 against 900", 1500, 900, kWinnerBlue},
        {"900 against 1500", 900, 1500, kWinnerRed},
        {"equal sums", 900, 900, kWinnerDraw},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e;
        e.s().ore = {0, 0};
        e.s().buildings[0].hp = c.hp0;
        e.s().buildings[1].hp = c.hp1;
        e.s().tick = 149;
        victory_test(e.s());
        EXPECT_EQ(e.s().winner, kWinnerNone) << "the stall test runs every 50 ticks";
        e.s().tick = 150;
        victory_test(e.s());
        EXPECT_EQ(e.s().winner, c.want);
    }
}

// Only one side stalled loses; the winner once set stays.
TEST(Victory, OneSideStalled) {
    Econ e;
    e.s().ore = {0, 500};
    e.s().tick = 200;
    victory_test(e.s());
    EXPECT_EQ(e.s().winner, kWinnerRed);
    e.s().ore = {500, 0};
    e.s().tick = 250;
    victory_test(e.s());
    EXPECT_EQ(e.s().winner, kWinnerRed);
}

// A side that is out decides the match before the stall test runs on the same tick.
TEST(Victory, OutBeforeStall) {
    Econ e;
    e.s().ore = {0, 0};
    e.unit(0, kUnitWorker, 20, 20);                            // blue: stalled, but has a base
    e.s().buildings[1].hp = 0;                                 // red: no base, no worker
    for (int k = 0; k < 3; ++k) e.building(1, kBuildingTower, 90 + 4 * k, 30);   // 1800 against 900
    e.s().tick = 150;
    victory_test(e.s());
    EXPECT_EQ(e.s().winner, kWinnerBlue);
}

// What keeps a team in the match.
TEST(TeamDefeated, WhatKeepsATeamGoing) {
    struct Case {
        const char* what;
        uint8_t people;
        int32_t ore;
        bool fighter, queue, worker, ore_on_map;
        bool want;
    };
    const Case cases[] = {
        {"hesh, 100 ore", kPeopleHesh, 100, false, false, false, false, false},
        {"hesh, 99 ore", kPeopleHesh, 99, false, false, false, false, true},
        {"oru, 96 ore", kPeopleOru, 96, false, false, false, false, false},
        {"oru, 95 ore", kPeopleOru, 95, false, false, false, false, true},
        {"thalm, 99 ore", kPeopleThalm, 99, false, false, false, false, false},
        {"thalm, 98 ore", kPeopleThalm, 98, false, false, false, false, true},
        {"a fighter left", kPeopleHesh, 0, true, false, false, false, false},
        {"something in production", kPeopleHesh, 0, false, true, false, false, false},
        {"workers and ore on the map", kPeopleHesh, 0, false, false, true, true, false},
        {"workers, the map mined out", kPeopleHesh, 0, false, false, true, false, true},
        {"ore on the map, nobody to mine it", kPeopleHesh, 0, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e(c.people, c.people);
        e.s().ore = {c.ore, 1000};
        e.node(60, 60, c.ore_on_map ? 500 : 0);
        if (c.fighter) e.unit(0, 0, 20, 20);
        if (c.worker) e.unit(0, kUnitWorker, 20, 20);
        if (c.queue) {
            e.s().buildings[0].queue[0] = 0;
            e.s().buildings[0].queue_len = 1;
        }
        e.unit(1, 0, 100, 100);   // the other side's army changes nothing
        EXPECT_EQ(team_defeated(e.s(), 0), c.want);
    }

    // A dying fighter and the queue of a collapsing building keep nothing going.
    Econ e;
    e.s().ore = {0, 1000};
    const uint16_t dying = e.unit(0, 0, 20, 20);
    e.s().units[dying].state = kStateDying;
    const uint16_t ruin = e.building(0, kBuildingBarracks, 30, 30);
    e.s().buildings[ruin].collapse = 2;
    e.s().buildings[ruin].queue_len = 1;
    EXPECT_TRUE(team_defeated(e.s(), 0));
    e.s().units[dying].state = kStateIdle;
    EXPECT_FALSE(team_defeated(e.s(), 0));
}

// Only standing buildings count toward the tie-break.
TEST(TeamDefeated, BuildingHitPointSum) {
    Econ e;
    e.building(0, kBuildingTower, 30, 30);                      // 600
    const uint16_t collapsing = e.building(0, kBuildingTower, 40, 30);
    e.s().buildings[collapsing].collapse = 3;
    const uint16_t dead = e.building(0, kBuildingTower, 50, 30);
    e.s().buildings[dead].alive = 0;
    e.building(1, kBuildingTower, 60, 30);
    EXPECT_EQ(team_building_hp(e.s().buildings, 0), 900u + 600u);
    EXPECT_EQ(team_building_hp(e.s().buildings, 1), 900u + 600u);
}
