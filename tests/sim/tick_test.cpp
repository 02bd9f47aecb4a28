#include "sim/tick.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "sim/orders.h"
#include "sim/place.h"
#include "sim/proto_game.h"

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

// The benchmark battle's waves at tick 50: blue's units stand in a row from tile
// (10, 10); red's nearest-to-centroid unit is the target.
TEST(BenchWaves, GroupSizeIdleUnitsTargetAndLostWaves) {
    struct Case {
        const char* what;
        int blue;            // blue units
        int busy;            // the first this many are walking (activity 1)
        uint32_t tick;       // the tick run
        uint8_t mask;
        bool slots_full;
        int want_taken;      // blue units sent, the first idle ones in index order
    };
    const Case cases[] = {
        {"four units: all four", 4, 0, 50, 3, false, 4},
        {"twenty units: a third, 6", 20, 0, 50, 3, false, 6},
        {"twelve units: at least 5", 12, 0, 50, 3, false, 5},
        {"two hundred: at most 64", 200, 0, 50, 3, false, 64},
        {"walking units are passed over", 12, 3, 50, 3, false, 5},
        {"only at tick 50 of each hundred", 12, 0, 100, 3, false, 0},
        {"tick 150 sends again", 12, 0, 150, 3, false, 5},
        {"blue is not in the mask", 12, 0, 50, 2, false, 0},
        {"a full slot table loses the wave", 12, 0, 50, 3, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sim = empty_sim();
        sim->ai_mask = c.mask;
        sim->tick = c.tick - 1;
        std::vector<uint16_t> blue;
        for (int i = 0; i < c.blue; ++i) blue.push_back(spawn_unit(*sim, 0, 0, 10 + i % 100, 10 + 2 * (i / 100)).index);
        for (int i = 0; i < c.busy; ++i) {
            sim->units[blue[i]].activity = kActMove;
            sim->units[blue[i]].dest_x = 10 + i;
            sim->units[blue[i]].dest_y = 30;
        }
        // Two red units equally far from any centroid on row 10 would tie; the one
        // nearer the centroid wins, and it stands far off so nobody is in reach.
        const uint16_t far_red = spawn_unit(*sim, 1, 0, 20, 120).index;
        const uint16_t near_red = spawn_unit(*sim, 1, 0, 20, 100).index;
        if (c.slots_full) {
            for (int s = 0; s < kMaxOrderSlots; ++s)
                ASSERT_TRUE(write_order_slot(*sim, 1, cmd_stop(), {}, 100000, 0, false));
        }
        const uint16_t seq = sim->order_seq[0];
        sim_tick(*sim);
        int taken = 0;
        for (size_t i = 0; i < blue.size(); ++i) {
            const Unit& u = sim->units[blue[i]];
            if (u.activity != kActAttack) continue;
            EXPECT_EQ(u.target, near_red);
            EXPECT_GE(static_cast<int>(i), c.busy);
            EXPECT_LT(static_cast<int>(i), c.busy + c.want_taken);
            ++taken;
        }
        EXPECT_EQ(taken, c.want_taken);
        const bool wave = c.tick % 100 == 50 && (c.mask & 1) != 0;
        EXPECT_EQ(sim->order_seq[0], static_cast<uint16_t>(seq + (wave ? 1 : 0)));
        (void)far_red;
    }
}

// Resuming an idle unit: an attack-move point first, then the queue, then patrol.
TEST(UnitPass, ResumeAttackMoveQueueAndPatrol) {
    auto sim = empty_sim();
    const uint16_t a = spawn_unit(*sim, 0, 0, 20, 20).index;
    Unit& u = sim->units[a];
    u.queue_len = 2;
    u.queued_x = {30, 40, 0, 0};
    u.queued_y = {20, 20, 0, 0};
    u.queued_attack_move = {1, 0, 0, 0};
    u.patrol_x = 5;
    u.patrol_y = 6;
    sim_tick(*sim);
    EXPECT_EQ(u.activity, kActAttackMove);   // the first queued entry, an attack-move
    EXPECT_EQ(u.dest_x, 30);
    EXPECT_EQ(u.attack_move_x, 30);
    EXPECT_EQ(u.arrival_radius, 716);
    EXPECT_EQ(u.queue_len, 1);
    EXPECT_EQ(u.queued_x[0], 40);

    // Idle again with the attack-move point still set: it is resumed with radius 2048.
    u.activity = kActIdle;
    sim_tick(*sim);
    EXPECT_EQ(u.activity, kActAttackMove);
    EXPECT_EQ(u.arrival_radius, 2048);
    EXPECT_EQ(u.flow_mode, 1);
    EXPECT_EQ(u.queue_len, 1);

    // No attack-move point: the plain move off the queue, then the patrol swap.
    u.activity = kActIdle;
    u.attack_move_x = u.attack_move_y = -1;
    sim_tick(*sim);
    EXPECT_EQ(u.activity, kActMove);
    EXPECT_EQ(u.dest_x, 40);
    EXPECT_EQ(u.queue_len, 0);
    u.activity = kActIdle;
    sim_tick(*sim);
    EXPECT_EQ(u.activity, kActAttackMove);
    EXPECT_EQ(u.dest_x, 5);
    EXPECT_EQ(u.dest_y, 6);
    EXPECT_EQ(u.patrol_x, 40);
    EXPECT_EQ(u.attack_move_x, 5);

    // Holding units and workers do not take up the queue or the patrol.
    u.activity = kActIdle;
    u.attack_move_x = u.attack_move_y = -1;
    u.hold = 1;
    sim_tick(*sim);
    EXPECT_EQ(u.activity, kActIdle);
}

// Fog grids follow the units only on even ticks of a fog-on full match.
TEST(Tick, FogChangesOnlyOnEvenTicks) {
    auto sim = empty_sim();
    sim->full_match = 1;
    sim->fog = 1;
    sim->ai_mask = 0;
    const uint16_t u = spawn_unit(*sim, 0, 0, 30, 30).index;
    const auto seen = [&](int x, int y) { return sim->visible[0][y * kMapSide + x] != 0; };
    sim_tick(*sim);   // tick 1: no update, nothing seen yet
    EXPECT_FALSE(seen(30, 30));
    sim_tick(*sim);   // tick 2
    EXPECT_TRUE(seen(30, 30));
    EXPECT_FALSE(seen(80, 30));
    sim->units[u].x = tile_centre(80);
    sim_tick(*sim);   // tick 3: the unit moved, the grid stays
    EXPECT_FALSE(seen(80, 30));
    sim_tick(*sim);   // tick 4
    EXPECT_TRUE(seen(80, 30));
}

// An ACOLYTE chasing a target just out of its reach, with allies pressed against
// its back: two or more push it instead of its own step while its stuck count is
// below 8. Allies sit 200 east-west and 200 north-south away (each pushes 56 along x).
TEST(UnitPass, CrowdedAttackerLetsThePushSettleIt) {
    struct Case {
        const char* what;
        int allies;
        uint8_t stuck;
        int32_t foe_dx;      // target offset along x, 1/1024 tile
        int32_t want_dx, want_dy;
        uint8_t want_stuck;
    };
    const Case cases[] = {
        {"two allies: pushed only, one stuck tick", 2, 0, 2000, 110, 0, 1},
        {"one ally: steps in as well", 1, 0, 2000, 56 + 210, -56, 0},
        {"stuck 8: steps in anyway", 2, 8, 2000, 110 + 210, 0, 0},
        {"target in reach: no crowding count", 2, 0, 1000, 110, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sim = empty_sim();
        const uint16_t me = spawn_unit(*sim, 0, 0, 50, 50).index;
        const uint16_t foe = spawn_unit(*sim, 1, 0, 70, 70).index;
        Unit& u = sim->units[me];
        const int32_t x0 = u.x, y0 = u.y;
        sim->units[foe].x = x0 + c.foe_dx;
        sim->units[foe].y = y0;
        sim->units[foe].hold = 1;   // stays put and does not strike back from out of reach
        for (int k = 0; k < c.allies; ++k) {
            const uint16_t a = spawn_unit(*sim, 0, 0, 60, 60).index;
            sim->units[a].x = x0 - 200;
            sim->units[a].y = y0 + (k == 0 ? 200 : -200);
            sim->units[a].hold = 1;
        }
        u.activity = kActAttack;
        u.target = foe;
        u.dest_x = static_cast<int16_t>(tile_of(x0 + c.foe_dx));
        u.dest_y = 50;
        u.stuck = c.stuck;
        sim->tick = 1;   // tick 2 visits the attacker first
        sim_tick(*sim);
        EXPECT_EQ(u.x - x0, c.want_dx);
        EXPECT_EQ(u.y - y0, c.want_dy);
        EXPECT_EQ(u.stuck, c.want_stuck);
    }
}

// Both computer sides think at ticks 5, 15, 25, ... (each on its level's interval):
// blue first when tick div 10 is even, red first when it is odd. With one free order
// slot left, only the side that thinks first gets its order in; it is the one whose
// ore buys the first worker.
TEST(Tick, ComputerSidesTakeTurnsThinkingFirst) {
    struct Case { uint32_t tick; int first; };
    const Case cases[] = {{5, 0}, {35, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        GameSetup setup;
        setup.ai_mask = 3;
        setup.fog = 0;
        auto sim = game_on_proto_map(5, setup);
        while (sim->tick + 1 < c.tick) sim_tick(*sim);
        for (int i = 0; i < kMaxOrderSlots - 1; ++i)
            ASSERT_TRUE(write_order_slot(*sim, 0, cmd_stop(), {}, 1000000, 0, false));
        const auto ore = sim->ore;
        const auto seq = sim->order_seq;
        sim_tick(*sim);
        EXPECT_LT(sim->ore[c.first], ore[c.first]);
        EXPECT_EQ(sim->ore[1 - c.first], ore[1 - c.first]);
        EXPECT_GT(sim->order_seq[1 - c.first], seq[1 - c.first]);   // the side left out still spent its number
    }
}
