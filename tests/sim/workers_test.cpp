#include "sim/workers.h"

#include <gtest/gtest.h>

#include "econ_fixture.h"
#include "sim/orders.h"
#include "sim/tick.h"

namespace {

// One task step on the worker, as the unit pass runs it.
void step(Sim& sim, uint16_t w) {
    Unit u = sim.units[w];
    run_worker_task(sim, u, w);
    sim.units[w] = u;
}

}  // namespace

// A load is ten ore or what is left; an emptied node sends the worker elsewhere after delivery.
TEST(WorkerMining, LoadIsTenOrWhatIsLeft) {
    struct Case {
        const char* what;
        int32_t amount;
        bool second_node;
        int32_t load, left;
        uint8_t task_after_delivery;
        int8_t node_after_delivery;
    };
    const Case cases[] = {
        {"7 ore: a load of 7, node empty, off to the other node", 7, true, 7, 0, kTaskToOre, 1},
        {"7 ore and no other node: idle after delivering", 7, false, 7, 0, kTaskNone, -1},
        {"25 ore: a full load, back to the same node", 25, true, 10, 15, kTaskToOre, 0},
        {"exactly 10: a full load, then elsewhere", 10, true, 10, 0, kTaskToOre, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e;
        e.building(0, kBuildingMain, 20, 20);
        e.node(21, 24, c.amount);
        if (c.second_node) e.node(60, 60, 500);
        const uint16_t w = e.unit(0, kUnitWorker, 21, 23);   // beside the node, just below the main
        Unit& u = e.s().units[w];
        u.ore_node = 0;
        u.worker_task = kTaskToOre;
        step(e.s(), w);
        ASSERT_EQ(u.worker_task, kTaskMining);
        for (int t = 0; t < 29; ++t) step(e.s(), w);
        EXPECT_EQ(u.worker_task, kTaskMining) << "a load takes 30 ticks";
        EXPECT_EQ(u.action_timer, 4);
        step(e.s(), w);
        EXPECT_EQ(u.worker_task, kTaskCarrying);
        EXPECT_EQ(u.carried_ore, c.load);
        EXPECT_EQ(e.s().ore_nodes[0].amount, c.left);

        const int32_t before = e.s().ore[0];
        step(e.s(), w);   // within reach of the main building's edge
        EXPECT_EQ(e.s().ore[0], before + c.load);
        EXPECT_EQ(e.s().stats[0].ore_delivered, static_cast<uint32_t>(c.load));
        EXPECT_EQ(u.carried_ore, 0);
        EXPECT_EQ(u.worker_task, c.task_after_delivery);
        EXPECT_EQ(u.ore_node, c.node_after_delivery);
    }
}

// Mining starts from a distance of the node's centre: two tiles for map sites, three for farm nodes.
TEST(WorkerMining, StartsWithinReachOfTheNode) {
    struct Case {
        const char* what;
        bool kelp;
        int64_t dist;
        bool mines;
    };
    const Case cases[] = {
        {"map site, 1.6 tiles", false, 1638, true},
        {"map site, just inside 2048", false, 2047, true},
        {"map site, at 2048: walks", false, 2048, false},
        {"farm node, at 2048: mines", true, 2048, true},
        {"farm node, just inside 3072", true, 3071, true},
        {"farm node, at 3072: walks", true, 3072, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e(kPeopleThalm, kPeopleHesh);
        uint16_t link = 0;
        if (c.kelp) link = static_cast<uint16_t>(e.building(0, kBuildingSupply, 40, 40) + 1);
        const uint16_t n = e.node(40, 40, 100, link);
        const uint16_t w = e.unit(0, kUnitWorker, 70, 70);
        Unit& u = e.s().units[w];
        u.x = tile_centre(40) - offset_for(c.dist);   // west of the node, clear of the farm
        u.y = tile_centre(40);
        ASSERT_EQ(dist_estimate(u.x - tile_centre(40), 0), c.dist);
        u.ore_node = static_cast<int8_t>(n);
        u.worker_task = kTaskToOre;
        step(e.s(), w);
        if (c.mines) {
            EXPECT_EQ(u.worker_task, kTaskMining);
            EXPECT_EQ(u.activity, kActIdle);
            continue;
        }
        EXPECT_EQ(u.worker_task, kTaskToOre);
        EXPECT_EQ(u.activity, kActMove);
        if (c.kelp) {
            EXPECT_EQ(u.arrival_radius, 512);
            EXPECT_EQ(u.dest_x, 39) << "the farm's exit tile toward the worker";
        } else {
            EXPECT_EQ(u.arrival_radius, 1024);
            EXPECT_EQ(u.dest_x, 40);
            EXPECT_EQ(u.dest_y, 40);
        }
    }
}

// A farm's node is mined from whichever side of the farm the worker comes: even
// from the far corner, where the walk to the exit tile ends past the three-tile reach.
TEST(WorkerMining, FarmNodeFromEverySide) {
    struct Case {
        const char* what;
        int dx, dy;
    };
    const Case cases[] = {
        {"east", 1, 0},  {"south-east", 1, 1},  {"south", 0, 1},  {"south-west", -1, 1},
        {"west", -1, 0}, {"north-west", -1, -1}, {"north", 0, -1}, {"north-east", 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e(kPeopleThalm, kPeopleHesh);
        const uint16_t farm = e.building(0, kBuildingSupply, 40, 40);
        e.node(40, 40, 150, static_cast<uint16_t>(farm + 1));
        const uint16_t w = e.unit(0, kUnitWorker, 40 + 12 * c.dx, 40 + 12 * c.dy);
        e.s().units[w].ore_node = 0;
        e.s().units[w].worker_task = kTaskToOre;
        uint32_t mined_at = 0;
        while (mined_at == 0 && e.s().tick < 300) {
            sim_tick(e.s());
            if (e.s().units[w].worker_task == kTaskMining) mined_at = e.s().tick;
        }
        EXPECT_GT(mined_at, 0u) << "the worker never started mining";
        EXPECT_LT(mined_at, 120u);
    }
}

// A nearly mined-out farm node is left to regrow, but a worker already on it keeps at it.
TEST(WorkerMining, LowFarmNodeIsNotSearchedButKeepsItsMiner) {
    Econ e(kPeopleThalm, kPeopleHesh);
    const uint16_t farm = e.building(0, kBuildingSupply, 40, 40);
    const uint16_t kelp = e.node(40, 40, 23, static_cast<uint16_t>(farm + 1));
    const uint16_t far = e.node(90, 40, 500);
    const uint16_t miner = e.unit(0, kUnitWorker, 39, 40);
    e.s().units[miner].ore_node = static_cast<int8_t>(kelp);
    e.s().units[miner].worker_task = kTaskMining;
    step(e.s(), miner);
    EXPECT_EQ(e.s().units[miner].worker_task, kTaskMining);
    EXPECT_EQ(e.s().units[miner].ore_node, kelp);

    const uint16_t looker = e.unit(0, kUnitWorker, 39, 41);
    e.s().units[looker].ore_node = -1;
    e.s().units[looker].worker_task = kTaskToOre;
    step(e.s(), looker);
    EXPECT_EQ(e.s().units[looker].ore_node, far);
    EXPECT_EQ(e.s().units[looker].worker_task, kTaskToOre);
}

// Delivery within 1.5 tiles of the footprint's edge, on every side.
TEST(WorkerDelivery, WithinReachOfTheFootprintEdge) {
    struct Case {
        const char* what;
        int32_t dx, dy;   // offset from the nearest edge or corner, outward
        int side;         // 0 east, 1 west, 2 south, 3 north, 4 south-east corner
        bool delivers;
    };
    const int32_t in = offset_for(1535), out = offset_for(1536);
    const Case cases[] = {
        {"east, inside", in, 0, 0, true},   {"east, at 1536", out, 0, 0, false},
        {"west, inside", in, 0, 1, true},   {"west, at 1536", out, 0, 1, false},
        {"south, inside", in, 0, 2, true},  {"north, at 1536", out, 0, 3, false},
        {"corner, inside", 1000, 1000, 4, true}, {"corner, outside", 1100, 1100, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e;
        e.building(0, kBuildingMain, 50, 50);
        const int32_t lo = 50 * 1024, hi = 53 * 1024, mid = tile_centre(51);
        const uint16_t w = e.unit(0, kUnitWorker, 80, 80);
        Unit& u = e.s().units[w];
        switch (c.side) {
            case 0: u.x = hi + c.dx, u.y = mid; break;
            case 1: u.x = lo - c.dx, u.y = mid; break;
            case 2: u.x = mid, u.y = hi + c.dx; break;
            case 3: u.x = mid, u.y = lo - c.dx; break;
            default: u.x = hi + c.dx, u.y = hi + c.dy; break;
        }
        u.worker_task = kTaskCarrying;
        u.carried_ore = 10;
        step(e.s(), w);
        EXPECT_EQ(u.carried_ore, c.delivers ? 0 : 10);
        EXPECT_EQ(e.s().ore[0], c.delivers ? 1010 : 1000);
        if (!c.delivers) {
            EXPECT_EQ(u.activity, kActMove);
            EXPECT_EQ(u.arrival_radius, 512);
        }
    }
}

// Carried ore waits for a drop-off; an unfinished main building is none.
TEST(WorkerDelivery, NoDropoffLeavesTheWorkerIdleWithItsOre) {
    Econ e;
    const uint16_t main = e.building(0, kBuildingMain, 50, 50, false);
    e.node(60, 50, 500);
    const uint16_t w = e.unit(0, kUnitWorker, 53, 51);
    Unit& u = e.s().units[w];
    u.worker_task = kTaskCarrying;
    u.carried_ore = 10;
    u.ore_node = 0;
    step(e.s(), w);
    EXPECT_EQ(u.worker_task, kTaskNone);
    EXPECT_EQ(u.carried_ore, 10);
    // Idle, holding a node and carrying: carrying again, and the finished building takes the ore.
    e.s().buildings[main].build_progress = 15000;
    step(e.s(), w);
    EXPECT_EQ(u.worker_task, kTaskCarrying);
    step(e.s(), w);
    EXPECT_EQ(e.s().ore[0], 1010);
}

// A worker sent to fight keeps its load and task and picks them up when the fight is over.
TEST(WorkerTask, AttackKeepsTheTask) {
    Econ e;
    e.building(0, kBuildingMain, 50, 50);
    const uint16_t w = e.unit(0, kUnitWorker, 53, 51);
    Unit& u = e.s().units[w];
    u.worker_task = kTaskCarrying;
    u.carried_ore = 10;
    u.activity = kActAttack;
    step(e.s(), w);
    EXPECT_EQ(u.carried_ore, 10);
    EXPECT_EQ(u.worker_task, kTaskCarrying);
    u.activity = kActIdle;
    step(e.s(), w);
    EXPECT_EQ(u.carried_ore, 0);
}

// Builders each count once per tick, up to 255; a building done or gone sends them back to ore.
TEST(WorkerBuilding, CountsBuildersAndReturnsToOre) {
    Econ e;
    const uint16_t b = e.building(0, kBuildingBarracks, 50, 50, false);
    const uint16_t w = e.unit(0, kUnitWorker, 53, 51);
    Unit& u = e.s().units[w];
    u.task_building = static_cast<int16_t>(b);
    u.worker_task = kTaskToBuilding;
    for (int k = 0; k < 300; ++k) {
        Unit copy = u;
        run_worker_task(e.s(), copy, w);
        if (k == 0) {
            EXPECT_EQ(copy.worker_task, kTaskBuilding);
            EXPECT_EQ(copy.action_timer, 4);
        }
    }
    EXPECT_EQ(e.s().builder_counts[b], 255);

    struct Case {
        const char* what;
        bool destroyed;
        int8_t node;
        uint8_t carried;
        uint8_t want_task;
    };
    e.node(70, 70, 100);
    const Case cases[] = {
        {"finished, no node, empty: idle", false, -1, 0, kTaskNone},
        {"finished, holding a node: back to it", false, 0, 0, kTaskToOre},
        {"finished, carrying: deliver first", false, -1, 5, kTaskCarrying},
        {"destroyed, holding a node", true, 0, 0, kTaskToOre},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Building& bb = e.s().buildings[b];
        bb.build_progress = 4000;
        bb.hp = c.destroyed ? 0 : bb.max_hp;
        Unit v = u;
        v.worker_task = kTaskBuilding;
        v.task_building = static_cast<int16_t>(b);
        v.ore_node = c.node;
        v.carried_ore = c.carried;
        run_worker_task(e.s(), v, w);
        EXPECT_EQ(v.worker_task, c.want_task);
        EXPECT_EQ(v.task_building, -1);
    }
}

// Far from the building a builder walks to its nearest exit tile and builds on arrival.
TEST(WorkerBuilding, WalksToTheSiteThenBuilds) {
    Econ e;
    const uint16_t b = e.building(0, kBuildingBarracks, 50, 50, false);
    const uint16_t w = e.unit(0, kUnitWorker, 40, 51);
    Unit& u = e.s().units[w];
    u.task_building = static_cast<int16_t>(b);
    u.worker_task = kTaskToBuilding;
    step(e.s(), w);
    EXPECT_EQ(u.activity, kActMove);
    EXPECT_EQ(u.dest_x, 49);
    EXPECT_EQ(u.dest_y, 51);
    int ticks = 0;
    while (e.s().buildings[b].build_progress == 0 && ticks < 200) {
        sim_tick(e.s());
        ++ticks;
    }
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(e.s().units[w].worker_task, kTaskBuilding);
}

// A builder works from within 1740 of the footprint's edge; from further out it walks.
TEST(WorkerBuilding, ReachOfTheFootprintEdge) {
    struct Case {
        const char* what;
        int64_t dist;   // straight out from the east edge
        bool builds;
        bool walking;   // already on the way
    };
    const Case cases[] = {
        {"just inside", 1739, true, false},
        {"at 1740: walks to the exit", 1740, false, false},
        {"just inside while walking: builds at once", 1739, true, true},
        {"at 1740 while walking: keeps walking", 1740, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Econ e;
        const uint16_t b = e.building(0, kBuildingBarracks, 50, 50, false);
        const uint16_t w = e.unit(0, kUnitWorker, 80, 80);
        Unit& u = e.s().units[w];
        u.x = 53 * 1024 + offset_for(c.dist);
        u.y = tile_centre(51);
        u.task_building = static_cast<int16_t>(b);
        u.worker_task = kTaskToBuilding;
        if (c.walking) {
            u.activity = kActMove;
            u.dest_x = 70;
            u.dest_y = 70;
        }
        step(e.s(), w);
        EXPECT_EQ(u.worker_task, c.builds ? kTaskBuilding : kTaskToBuilding);
        EXPECT_EQ(e.s().builder_counts[b], c.builds ? 1 : 0);
        if (c.builds) {
            EXPECT_EQ(u.activity, kActIdle);
            EXPECT_EQ(u.action_timer, 4);
        } else {
            EXPECT_EQ(u.activity, kActMove);
            EXPECT_EQ(u.dest_x, c.walking ? 70 : 53) << "a walking builder keeps its way";
        }
    }
}

// Through whole ticks: mine, carry, deliver and go back; a Build order, then back to the same node.
TEST(WorkerCycle, MinesBuildsAndReturnsToOre) {
    Econ e;
    e.building(0, kBuildingMain, 50, 50);
    const uint16_t node = e.node(58, 51, 1000);
    const uint16_t w = e.unit(0, kUnitWorker, 54, 51);
    ASSERT_EQ(e.s().units[w].ore_node, node) << "a new worker is given the nearest node";
    std::array<uint8_t, 6> seen{};
    uint32_t first_delivery = 0;
    while (e.s().stats[0].ore_delivered < 30 && e.s().tick < 1000) {
        sim_tick(e.s());
        ++seen[std::min<uint8_t>(e.s().units[w].worker_task, 5)];
        if (first_delivery == 0 && e.s().stats[0].ore_delivered > 0) first_delivery = e.s().tick;
    }
    EXPECT_EQ(e.s().stats[0].ore_delivered, 30u) << "loads of 10";
    EXPECT_EQ(e.s().ore_nodes[node].amount, 970);
    EXPECT_GT(seen[kTaskMining], 3 * 29);
    EXPECT_GT(first_delivery, 31u);
    EXPECT_LT(first_delivery, 120u);

    const uint16_t seq = 0;
    ASSERT_TRUE(write_order_slot(e.s(), 0, cmd_build(kBuildingSupply, 54, 55), std::span(&w, 1), e.s().tick + 1,
                                 seq, false));
    sim_tick(e.s());
    ASSERT_EQ(e.s().buildings.size(), 4u);
    const Building& granary = e.s().buildings[3];
    EXPECT_EQ(e.s().units[w].task_building, 3);
    while (!building_finished(granary) && e.s().tick < 2000) sim_tick(e.s());
    EXPECT_EQ(granary.hp, granary.max_hp);
    for (int k = 0; k < 3; ++k) sim_tick(e.s());
    const Unit& u = e.s().units[w];
    EXPECT_EQ(u.task_building, -1);
    EXPECT_EQ(u.ore_node, node);
    EXPECT_TRUE(u.worker_task == kTaskToOre || u.worker_task == kTaskCarrying);
}
