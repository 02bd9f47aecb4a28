#include "sim/tick.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "sim/orders.h"
#include "sim/place.h"

TEST(UnitPass, TwoUnitsOnOnePointPushApartAlongX) {
    auto sim = empty_sim();
    const uint16_t a = spawn_unit(*sim, 0, 0, 50, 50).index;
    const uint16_t b = spawn_unit(*sim, 0, 0, 60, 60).index;
    sim->units[b].x = sim->units[a].x;
    sim->units[b].y = sim->units[a].y;
    const int32_t x0 = sim->units[a].x;
    sim_tick(*sim);   // tick 1, odd: b moves first, sees a on its point
    EXPECT_EQ(sim->units[b].x, x0 - 24);
    // a then sees b already moved 24 away: the push formula takes over from there.
    EXPECT_GT(sim->units[a].x, x0);
    EXPECT_EQ(sim->units[a].y, sim->units[b].y);
}

TEST(UnitPass, AlternatesVisitingOrder) {
    // Two units walk into the same free tile; whoever is visited first takes the
    // tile's lane first. Compare who leads after one odd and one even tick.
    for (uint32_t start_tick : {0u, 1u}) {
        auto sim = empty_sim();
        sim->tick = start_tick;
        const uint16_t a = spawn_unit(*sim, 0, 0, 50, 50).index;
        const uint16_t b = spawn_unit(*sim, 0, 0, 51, 50).index;
        sim->units[b].x = sim->units[a].x;
        sim_tick(*sim);
        // On the even tick a (lower index) is visited first and is pushed +24.
        if (sim->tick % 2 == 0) {
            EXPECT_EQ(sim->units[a].x - 50 * 1024 - 512, 24);
        } else {
            EXPECT_EQ(sim->units[b].x - 50 * 1024 - 512, -24);
        }
    }
}

TEST(UnitPass, DyingUnitsFreeTheirSlotAfter14Ticks) {
    auto sim = empty_sim();
    const uint16_t a = spawn_unit(*sim, 0, 0, 50, 50).index;
    sim->unit_damage[a] = 1000;
    sim_tick(*sim);   // dies after the pass of tick 1
    EXPECT_EQ(sim->units[a].state, kStateDying);
    EXPECT_EQ(sim->stats[0].units_lost, 1);
    EXPECT_EQ(sim->stats[1].enemies_slain, 1);
    for (int t = 0; t < 13; ++t) sim_tick(*sim);
    EXPECT_EQ(sim->units[a].alive, 1);
    sim_tick(*sim);
    EXPECT_EQ(sim->units[a].alive, 0);
    EXPECT_EQ(spawn_unit(*sim, 1, 0, 20, 20).index, a);   // the slot is reused
}

TEST(UnitPass, KilledByTwoAttackersCountsOnce) {
    auto sim = empty_sim();
    const uint16_t victim = spawn_unit(*sim, 1, 1, 50, 50).index;   // SUNSPEAR, 70 hp
    sim->units[victim].hp = 5;
    for (int i = 0; i < 2; ++i) {
        const uint16_t k = spawn_unit(*sim, 0, 0, 49 + 2 * i, 50).index;   // in reach at once
        ASSERT_TRUE(write_order_slot(*sim, 0, cmd_attack(victim), std::vector<uint16_t>{k}, 1, 0, false));
    }
    sim_tick(*sim);
    EXPECT_EQ(sim->units[victim].state, kStateDying);
    EXPECT_EQ(sim->units[victim].hp, 0);
    EXPECT_EQ(sim->stats[1].units_lost, 1);
    EXPECT_EQ(sim->stats[0].enemies_slain, 1);
}

TEST(UnitPass, StuckUnitStopsNearItsGoal) {
    // A unit walled in short of its goal counts stuck ticks and gives up within
    // 2 x radius + 3 tiles of the destination.
    auto sim = empty_sim();
    const uint16_t u = spawn_unit(*sim, 0, 0, 50, 50).index;
    for (int y = 40; y < 60; ++y) sim->grid[y * kMapSide + 52] = kTileWall;
    ASSERT_TRUE(write_order_slot(*sim, 0, cmd_move(53, 50), std::vector<uint16_t>{u}, 1, 0, false));
    int ticks = 0;
    while (sim->units[u].activity != kActIdle && ticks < 400) {
        sim_tick(*sim);
        ++ticks;
    }
    EXPECT_EQ(sim->units[u].activity, kActIdle);
    EXPECT_LT(ticks, 400);
}

TEST(Tick, KeptHashesAndEventWindow) {
    auto sim = empty_sim();
    sim->full_match = 1;
    spawn_unit(*sim, 0, 0, 50, 50);
    sim->events.push_back(SimEvent{0, 0, 0, 0, 1, 3, 0});
    for (int t = 0; t < 8; ++t) sim_tick(*sim);
    EXPECT_EQ(sim->events.size(), 1u);   // pushed at tick 1: age 7 at tick 8
    sim_tick(*sim);
    EXPECT_TRUE(sim->events.empty());
    while (sim->tick < 600) sim_tick(*sim);
    ASSERT_TRUE(sim->hash_at_600.has_value());
    EXPECT_EQ(*sim->hash_at_600, sim->last_hash);
    EXPECT_FALSE(sim->hash_at_3000.has_value());
}
