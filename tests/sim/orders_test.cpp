/*
 * Checks how orders are printed, written into slots, sorted, applied and refused, one kind of
 * order at a time. Most tests set up an empty sim by hand, send an order through the fixture,
 * which makes it due on the current tick and applies it at once, and then read the sim's fields.
 * No test runs a whole tick, so what they see is the effect of the order alone, before anyone
 * walks, fights or builds. Orders that must be ignored are checked by fields or a state hash that
 * stay the same.
 */
#include "sim/orders.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "fixture.h"
#include "path/flow.h"
#include "sim/fog.h"
#include "sim/hash.h"
#include "sim/place.h"

namespace {

// Gives each test a sim of its own, so nothing carries over between cases that build a new
// fixture. Both teams start with 1000 ore, which keeps cost out of the way unless a test sets
// less.
struct OrderFixture {
    std::unique_ptr<Sim> sim = empty_sim();
    Sim& s() { return *sim; }

    OrderFixture() { sim->ore = {1000, 1000}; }

    std::vector<uint16_t> spawn(uint8_t team, uint8_t kind, int n, int x, int y) {
        std::vector<uint16_t> out;
        for (int i = 0; i < n; ++i) out.push_back(spawn_unit(*sim, team, kind, x + i, y).index);
        return out;
    }

    // Writes the order due now and applies it, as the tick's order step does.
    void order(uint8_t team, const Command& c, const std::vector<uint16_t>& units, bool queued = false) {
        // A failed ASSERT leaves only this helper, not the calling test. The sequence number is
        // always 0, and apply_due_orders runs whatever else is due as well.
        ASSERT_TRUE(write_order_slot(*sim, team, c, units, sim->tick, 0, queued));
        apply_due_orders(*sim);
    }
};

}  // namespace

// The 14 cases cover the variants of CommandTag, 0 to 13. Names and field labels must match letter
// for letter, negative tiles are printed as they are, and a command without fields is its bare
// name.
TEST(CommandDebugFmt, Texts) {
    struct Case { Command c; const char* want; };
    const Case cases[] = {
        {cmd_move(40, 12), "Move { tx: 40, ty: 12 }"},
        {cmd_attack(515), "Attack { target: 515 }"},
        {cmd_attack_move(-3, 7), "AttackMove { tx: -3, ty: 7 }"},
        {cmd_gather(4), "Gather { node: 4 }"},
        {cmd_train(3, 101), "Train { building: 3, kind: 101 }"},
        {cmd_build(2, 60, 61), "Build { kind: 2, tx: 60, ty: 61 }"},
        {cmd_help(9), "Help { building: 9 }"},
        {cmd_stop(), "Stop"},
        {cmd_hold(), "Hold"},
        {cmd_rally(1, 5, 6), "Rally { building: 1, tx: 5, ty: 6 }"},
        {cmd_ability(8, 9), "Ability { tx: 8, ty: 9 }"},
        {cmd_cancel(2), "Cancel { building: 2 }"},
        {cmd_patrol(10, 11), "Patrol { tx: 10, ty: 11 }"},
        {cmd_relocate(0, 30, 31), "Relocate { building: 0, tx: 30, ty: 31 }"},
    };
    for (const auto& c : cases) EXPECT_EQ(command_debug_fmt(c.c), c.want);
}

// Both teams order a barracks on the same site; only the first applied can stand,
// so the new building's team tells which order went first.
TEST(DueOrders, ParityDecidesWhichTeamGoesFirst) {
    struct Case { const char* what; uint32_t due; uint16_t seq0, seq1; uint8_t want_team; };
    // Sequence is compared before team: with equal sequences an even tick favours team 0 and an
    // odd one team 1, but on tick 11 sequence 0 of team 0 beats sequence 1 of team 1.
    const Case cases[] = {
        {"even due tick: team 0 first", 10, 0, 0, 0},
        {"odd due tick: team 1 first", 11, 0, 0, 1},
        {"the smaller sequence first on an odd tick", 11, 0, 1, 0},
        {"the smaller sequence first on an even tick", 10, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OrderFixture f;
        f.s().tick = c.due;
        place_building(f.s(), 0, kBuildingMain, 40, 50, true);
        place_building(f.s(), 1, kBuildingMain, 70, 50, true);
        const auto w0 = f.spawn(0, kUnitWorker, 1, 30, 60);
        const auto w1 = f.spawn(1, kUnitWorker, 1, 80, 60);
        // Team 1 writes first and gets slot 0, so a result in favour of team 0 cannot come from
        // slot order.
        ASSERT_TRUE(write_order_slot(f.s(), 1, cmd_build(kBuildingBarracks, 55, 50), w1, c.due, c.seq1, false));
        ASSERT_TRUE(write_order_slot(f.s(), 0, cmd_build(kBuildingBarracks, 55, 50), w0, c.due, c.seq0, false));
        apply_due_orders(f.s());
        // Two main buildings and one barracks. The losing order finds the site taken and is
        // dropped, yet its slot must be freed too, as the loop below checks.
        ASSERT_EQ(f.s().buildings.size(), 3u);
        EXPECT_EQ(f.s().buildings[2].team, c.want_team);
        for (const OrderSlot& s : f.s().orders) EXPECT_EQ(s.state, kOrderFree);
    }
}

TEST(DueOrders, FutureOrdersWaitAndSlotIndexBreaksTies) {
    OrderFixture f;
    f.s().tick = 5;
    const uint16_t b = place_building(f.s(), 0, kBuildingMain, 50, 50, true);
    // The three rallies take slots 0, 1 and 2. Each one applied overwrites the one before, so
    // rally_x names the order that was applied last.
    ASSERT_TRUE(write_order_slot(f.s(), 0, cmd_rally(b, 1, 1), {}, 6, 0, false));
    ASSERT_TRUE(write_order_slot(f.s(), 0, cmd_rally(b, 2, 2), {}, 5, 3, false));
    ASSERT_TRUE(write_order_slot(f.s(), 0, cmd_rally(b, 3, 3), {}, 5, 3, false));
    apply_due_orders(f.s());
    // Equal keys: slot 1 then slot 2, so slot 2's rally stays; slot 0 waits.
    EXPECT_EQ(f.s().buildings[b].rally_x, 3);
    EXPECT_EQ(f.s().orders[0].state, kOrderPending);
    // The waiting order is neither dropped nor applied early: at its own tick it overwrites the 3,
    // although its sequence number is lower.
    f.s().tick = 6;
    apply_due_orders(f.s());
    EXPECT_EQ(f.s().buildings[b].rally_x, 1);
}

TEST(WriteOrderSlot, FirstFreeSlotAndLostWhenFull) {
    OrderFixture f;
    // More units than a slot holds: the list is cut to its first 512 and the order is still
    // accepted.
    std::vector<uint16_t> many(600, 7);
    ASSERT_TRUE(write_order_slot(f.s(), 1, cmd_stop(), many, 3, 9, true));
    const OrderSlot& s = f.s().orders[0];
    EXPECT_EQ(s.count, 512);
    EXPECT_EQ(s.units[511], 7);
    EXPECT_EQ(s.state, kOrderPendingQueued);
    EXPECT_EQ(s.team, 1);
    EXPECT_EQ(s.sequence, 9);
    EXPECT_EQ(s.due_tick, 3u);
    for (int i = 1; i < kMaxOrderSlots; ++i) ASSERT_TRUE(write_order_slot(f.s(), 0, cmd_stop(), {}, 3, 0, false));
    EXPECT_FALSE(write_order_slot(f.s(), 0, cmd_stop(), {}, 3, 0, false));
    f.s().orders[17].state = kOrderFree;
    EXPECT_TRUE(write_order_slot(f.s(), 0, cmd_hold(), {}, 3, 0, false));
    EXPECT_EQ(f.s().orders[17].command.tag, CommandTag::Hold);
}

TEST(MoveOrders, ArrivalRadiusAndGroupFlowFields) {
    struct Case { int n; int32_t radius; uint8_t flow; uint32_t requests; };
    // The radius rises by 307 with each whole step of the root of the group size: 1 unit gives
    // 716, 4 and 5 give 1023, 9 give 1330. The flow field has a separate threshold: 4 units do
    // without, while groups of 5 and 9 share a single request.
    const Case cases[] = {{1, 716, 0, 0}, {4, 1023, 0, 0}, {5, 1023, 1, 1}, {9, 1330, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        OrderFixture f;
        const auto units = f.spawn(0, 0, c.n, 20, 20);
        f.order(0, cmd_move(40, 12), units);
        for (uint16_t i : units) {
            const Unit& u = f.s().units[i];
            EXPECT_EQ(u.arrival_radius, c.radius);
            EXPECT_EQ(u.flow_mode, c.flow);
            EXPECT_EQ(u.activity, kActMove);
            EXPECT_EQ(u.dest_x, 40);
            EXPECT_EQ(u.dest_y, 12);
        }
        EXPECT_EQ(f.s().flow_cache.queue_len, c.requests);
    }
}

TEST(MoveOrders, FieldsOfEachVariant) {
    // am_x and patrol_x are -1 when unused. Patrol sets both ends: 40 is the tile ordered and 20
    // the tile where the unit stood, the other end of its walk.
    struct Case { const char* what; Command c; uint8_t activity; int16_t am_x, patrol_x; };
    const Case cases[] = {
        {"move", cmd_move(40, 12), kActMove, -1, -1},
        {"attack-move", cmd_attack_move(40, 12), kActAttackMove, 40, -1},
        {"patrol from the unit's own tile", cmd_patrol(40, 12), kActAttackMove, 40, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OrderFixture f;
        const auto units = f.spawn(0, 0, 1, 20, 20);
        Unit& u = f.s().units[units[0]];
        // Leftovers of an earlier order. Each must be gone afterwards, or the unit would chase an
        // old target, hold its place or follow old waypoints.
        u.target = 3;
        u.hold = 1;
        u.waypoint_count = 5;
        u.stuck = 9;
        f.order(0, c.c, units);
        EXPECT_EQ(u.activity, c.activity);
        EXPECT_EQ(u.attack_move_x, c.am_x);
        EXPECT_EQ(u.patrol_x, c.patrol_x);
        EXPECT_EQ(u.target, kNoTarget);
        EXPECT_EQ(u.hold, 0);
        EXPECT_EQ(u.waypoint_count, 0);
        EXPECT_EQ(u.stuck, 0);
        EXPECT_EQ(u.task_building, -1);
    }
}

TEST(MoveOrders, DestinationIsTheNearestFreeTileEvenFarOffTheMap) {
    OrderFixture f;
    const auto units = f.spawn(0, 0, 1, 20, 20);
    set_tile(f.s(), 40, 12, kTileRock);
    f.order(0, cmd_move(40, 12), units);
    // Ring 1: of the four straight neighbours the column nearest the centre line wins.
    EXPECT_EQ(f.s().units[units[0]].dest_x, 41);
    EXPECT_EQ(f.s().units[units[0]].dest_y, 12);
    // The extreme values are pulled to the map's edge, column 0 and row 127. Adding or subtracting
    // before the clamp could overflow.
    f.order(0, cmd_move(INT32_MIN, INT32_MAX), units);
    EXPECT_EQ(f.s().units[units[0]].dest_x, 0);
    EXPECT_EQ(f.s().units[units[0]].dest_y, 127);
}

TEST(MoveOrders, WorkersLoseTheirTask) {
    OrderFixture f;
    const auto w = f.spawn(0, kUnitWorker, 1, 20, 20);
    Unit& u = f.s().units[w[0]];
    // A move takes a miner off its work for good: both the task and the node go. An attack order,
    // tested further down, keeps them.
    u.worker_task = kTaskMining;
    u.ore_node = 2;
    f.order(0, cmd_move(30, 30), w);
    EXPECT_EQ(u.worker_task, kTaskNone);
    EXPECT_EQ(u.ore_node, -1);
}

TEST(MoveOrders, QueueFlagOnlyForBusyNonWorkersBelowFour) {
    struct Case {
        const char* what;
        uint8_t kind;
        uint8_t activity;
        int16_t am_x;
        uint8_t queue_len;
        Command c;
        bool queued;
        uint8_t want_queue;       // queue length after the order
        uint8_t want_activity;
    };
    // A unit is busy while it moves or has attack_move_x set; the third case is idle by activity
    // alone and still queues. Four entries are the most, and a fifth order is ignored rather than
    // replacing anything. Patrol and an order without the flag start at once and empty the queue.
    const Case cases[] = {
        {"busy fighter, move: queued", 0, kActMove, -1, 0, cmd_move(40, 12), true, 1, kActMove},
        {"busy fighter, attack-move: queued", 0, kActMove, -1, 0, cmd_attack_move(40, 12), true, 1, kActMove},
        {"running attack-move counts as busy", 0, kActIdle, 5, 0, cmd_move(40, 12), true, 1, kActIdle},
        {"idle fighter: a plain move", 0, kActIdle, -1, 0, cmd_move(40, 12), true, 0, kActMove},
        {"busy worker: a plain move", kUnitWorker, kActMove, -1, 0, cmd_move(40, 12), true, 0, kActMove},
        {"four queued: ignored", 0, kActMove, -1, 4, cmd_move(40, 12), true, 4, kActMove},
        {"patrol never queues", 0, kActMove, -1, 2, cmd_patrol(40, 12), true, 0, kActAttackMove},
        {"no queue flag: replaces the queue", 0, kActMove, -1, 3, cmd_move(40, 12), false, 0, kActMove},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OrderFixture f;
        const auto units = f.spawn(0, c.kind, 1, 20, 20);
        Unit& u = f.s().units[units[0]];
        u.activity = c.activity;
        u.attack_move_x = c.am_x;
        u.queue_len = c.queue_len;
        // A marker: a move that starts at once overwrites it, a queued one does not.
        u.dest_x = 7;
        f.order(0, c.c, units, c.queued);
        EXPECT_EQ(u.queue_len, c.want_queue);
        EXPECT_EQ(u.activity, c.want_activity);
        if (c.want_queue > c.queue_len) {
            EXPECT_EQ(u.queued_x[c.queue_len], 40);
            EXPECT_EQ(u.queued_y[c.queue_len], 12);
            EXPECT_EQ(u.queued_attack_move[c.queue_len], c.c.tag == CommandTag::AttackMove ? 1 : 0);
            EXPECT_EQ(u.dest_x, 7);   // the running order goes on
        }
    }
}

TEST(AttackOrders, TargetsVisibilityAndGliders) {
    OrderFixture f;
    f.s().people = {kPeopleHesh, kPeopleHesh};
    const auto spear = f.spawn(0, 1, 1, 20, 20);     // SUNSPEAR: may hit gliders
    const auto acolyte = f.spawn(0, 0, 1, 22, 20);   // ACOLYTE: may not
    const auto glider = f.spawn(1, kUnitGlider, 1, 30, 30);
    const auto enemy = f.spawn(1, 0, 1, 31, 35);
    std::vector<uint16_t> both = {spear[0], acolyte[0]};

    // One order, two outcomes: each unit is judged on its own, so the spear sets off while the
    // acolyte is left as it was.
    f.order(0, cmd_attack(glider[0]), both);
    EXPECT_EQ(f.s().units[spear[0]].target, glider[0]);
    EXPECT_EQ(f.s().units[spear[0]].activity, kActAttack);
    EXPECT_EQ(f.s().units[spear[0]].dest_x, 30);
    EXPECT_EQ(f.s().units[acolyte[0]].activity, kActIdle);
    EXPECT_EQ(f.s().units[acolyte[0]].target, kNoTarget);

    f.order(0, cmd_attack(enemy[0]), both);
    EXPECT_EQ(f.s().units[acolyte[0]].target, enemy[0]);
    EXPECT_EQ(f.s().units[acolyte[0]].dest_y, 35);

    // Ignored: own unit, out-of-range index, dead enemy, and with fog on an enemy nobody sees.
    const std::pair<const char*, uint16_t> ignored[] = {{"own unit", spear[0]}, {"index 511", 511},
                                                        {"building 63", 512 + 63}, {"none", kNoTarget}};
    // Targets share one number space: units sit below 512 and building b is 512 + b. The stop at
    // the start of each round matters, since the acolyte is still attacking and an ignored order
    // would leave that attack in place.
    for (const auto& [what, target] : ignored) {
        SCOPED_TRACE(what);
        f.order(0, cmd_stop(), both);
        f.order(0, cmd_attack(target), both);
        EXPECT_EQ(f.s().units[acolyte[0]].activity, kActIdle);
    }
    // The same enemy was a valid target above while fog was off. What blue sees has to be worked
    // out after the units are in place and before the order looks at it.
    f.s().fog = 1;
    fog_update(f.s());   // blue's units at (20..22, 20) do not see (31, 35)
    f.order(0, cmd_attack(enemy[0]), both);
    EXPECT_EQ(f.s().units[acolyte[0]].activity, kActIdle);
}

TEST(AttackOrders, BuildingTargetAndWorkers) {
    OrderFixture f;
    const uint16_t b = place_building(f.s(), 1, kBuildingMain, 60, 60, true);
    // Five workers, from x 40 to 44, are enough for a flow field. They come from the west, so
    // their destination is column 59, just outside the building that starts at 60.
    const auto w = f.spawn(0, kUnitWorker, 5, 40, 61);
    for (uint16_t i : w) {
        f.s().units[i].worker_task = kTaskMining;
        f.s().units[i].ore_node = 1;
        f.s().units[i].task_building = 3;
    }
    f.order(0, cmd_attack(static_cast<uint16_t>(512 + b)), w);
    for (uint16_t i : w) {
        const Unit& u = f.s().units[i];
        EXPECT_EQ(u.target, 512 + b);
        EXPECT_EQ(u.dest_x, 59);            // the ring tile facing the group
        // An attack is only an interruption for a miner, whose task and node stay, but a building
        // task is given up.
        EXPECT_EQ(u.worker_task, kTaskMining);
        EXPECT_EQ(u.ore_node, 1);
        EXPECT_EQ(u.task_building, -1);
        EXPECT_EQ(u.flow_mode, 1);
    }
    EXPECT_EQ(f.s().flow_cache.queue_len, 1u);
    // A collapsing building is no target.
    f.order(0, cmd_stop(), w);
    f.s().buildings[b].collapse = 1;
    f.order(0, cmd_attack(static_cast<uint16_t>(512 + b)), w);
    // The stop above has cleared the old target, so kNoTarget here means that the new attack was
    // refused.
    EXPECT_EQ(f.s().units[w[0]].target, kNoTarget);
}

TEST(GatherOrders, Cases) {
    OrderFixture f;
    // Node 0 has 500 left and node 1 has nothing, by the first field of each; index 9 does not
    // exist.
    f.s().ore_nodes.push_back({500, 500, 30, 30, 0});
    f.s().ore_nodes.push_back({0, 500, 34, 30, 0});
    const auto w = f.spawn(0, kUnitWorker, 2, 20, 20);
    const auto fighter = f.spawn(0, 0, 1, 25, 20);
    // Already loaded, so this worker is sent to deliver first while the empty-handed one heads for
    // the ore.
    f.s().units[w[1]].carried_ore = 5;
    std::vector<uint16_t> all = {w[0], w[1], fighter[0]};
    f.order(0, cmd_gather(1), all);   // empty node: ignored
    EXPECT_EQ(f.s().units[w[0]].worker_task, kTaskNone);
    f.order(0, cmd_gather(9), all);   // no such node
    EXPECT_EQ(f.s().units[w[0]].worker_task, kTaskNone);
    f.order(0, cmd_gather(0), all);
    EXPECT_EQ(f.s().units[w[0]].worker_task, kTaskToOre);
    EXPECT_EQ(f.s().units[w[1]].worker_task, kTaskCarrying);
    EXPECT_EQ(f.s().units[w[0]].ore_node, 0);
    EXPECT_EQ(f.s().units[fighter[0]].ore_node, -1);
}

TEST(TrainOrders, CostOnlyOnSuccessAndNotAfterTheEnd) {
    OrderFixture f;
    const uint16_t b = place_building(f.s(), 0, kBuildingMain, 50, 50, true);
    // 120 ore pays for one worker at 50 and leaves 70, too little for the 300 of the age research.
    f.s().ore[0] = 120;
    f.order(0, cmd_train(b, kUnitWorker), {});
    EXPECT_EQ(f.s().ore[0], 70);
    EXPECT_EQ(f.s().buildings[b].queue_len, 1);
    EXPECT_EQ(f.s().buildings[b].queue[0], kUnitWorker);
    f.order(0, cmd_train(b, kItemAgeII), {});   // 300 ore: refused, nothing taken
    EXPECT_EQ(f.s().ore[0], 70);
    EXPECT_EQ(f.s().buildings[b].queue_len, 1);
    f.order(0, cmd_train(60, kUnitWorker), {});   // no such building
    EXPECT_EQ(f.s().ore[0], 70);
    // 70 ore would still pay for a worker, so the refusal comes from the winner alone.
    f.s().winner = kWinnerRed;
    f.order(0, cmd_train(b, kUnitWorker), {});
    EXPECT_EQ(f.s().ore[0], 70);
    EXPECT_EQ(f.s().buildings[b].queue_len, 1);
}

TEST(BuildOrders, PlacesTheSiteAndSendsTheWorkers) {
    OrderFixture f;
    place_building(f.s(), 0, kBuildingMain, 40, 40, true);
    const auto w = f.spawn(0, kUnitWorker, 2, 30, 30);
    const auto bystander = f.spawn(1, 0, 1, 51, 41);   // stands inside the new footprint
    // A pending request and a used field make the cache look filled. Placing a building changes
    // which tiles can be walked, so both must be cleared, or units would follow fields that lead
    // through the new walls.
    flow_request(f.s().flow_cache, 5, 5);
    f.s().flow_cache.used[3] = 1;

    // The list also holds an enemy fighter; standing at (51, 41), it has to be pushed off the
    // footprint, x 50 to 52 and y 40 to 42. The barracks costs 150, taken when the site is placed:
    // 1000 goes down to 850.
    f.order(0, cmd_build(kBuildingBarracks, 50, 40), {w[0], w[1], bystander[0]});
    ASSERT_EQ(f.s().buildings.size(), 2u);
    const Building& b = f.s().buildings[1];
    EXPECT_EQ(b.team, 0);
    EXPECT_EQ(b.build_progress, 0);
    EXPECT_EQ(f.s().ore[0], 850);
    for (uint16_t i : w) {
        EXPECT_EQ(f.s().units[i].worker_task, kTaskToBuilding);
        EXPECT_EQ(f.s().units[i].task_building, 1);
    }
    const Unit& by = f.s().units[bystander[0]];
    EXPECT_FALSE(tile_of(by.x) >= 50 && tile_of(by.x) < 53 && tile_of(by.y) >= 40 && tile_of(by.y) < 43);
    EXPECT_EQ(f.s().flow_cache.queue_len, 0u);
    EXPECT_EQ(f.s().flow_cache.used[3], 0);

    struct Bad { const char* what; int32_t tx, ty; bool workers; uint8_t winner; };
    const Bad bad[] = {
        {"no workers among the units", 60, 40, false, kWinnerNone},
        {"a winner is set", 60, 40, true, kWinnerBlue},
        {"a site far off the map", INT32_MAX, INT32_MAX, true, kWinnerNone},
        {"the same site again", 50, 40, true, kWinnerNone},
    };
    // The cases share the fixture, so a wrongly accepted order would also show in the ones after
    // it. The winner is set anew each time because one case leaves it at blue.
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        f.s().winner = c.winner;
        const int32_t ore = f.s().ore[0];
        f.order(0, cmd_build(kBuildingSupply, c.tx, c.ty),
                c.workers ? std::vector<uint16_t>{w[0]} : std::vector<uint16_t>{});
        EXPECT_EQ(f.s().buildings.size(), 2u);
        EXPECT_EQ(f.s().ore[0], ore);
    }
}

TEST(HelpOrders, OnlyUnfinishedOrDamagedOwnBuildings) {
    OrderFixture f;
    const uint16_t b = place_building(f.s(), 0, kBuildingSupply, 50, 50, true);
    const auto w = f.spawn(0, kUnitWorker, 1, 30, 30);
    f.order(0, cmd_help(b), w);
    EXPECT_EQ(f.s().units[w[0]].worker_task, kTaskNone);   // whole and finished
    f.s().buildings[b].hp -= 1;
    f.order(0, cmd_help(b), w);
    EXPECT_EQ(f.s().units[w[0]].worker_task, kTaskToBuilding);
    EXPECT_EQ(f.s().units[w[0]].task_building, b);
}

TEST(StopAndHold, ClearOrdersHoldOnlyForFighters) {
    for (CommandTag tag : {CommandTag::Stop, CommandTag::Hold}) {
        OrderFixture f;
        const auto units = f.spawn(0, 0, 1, 20, 20);
        const auto w = f.spawn(0, kUnitWorker, 1, 25, 20);
        for (uint16_t i : {units[0], w[0]}) {
            Unit& u = f.s().units[i];
            u.activity = kActAttackMove;
            u.attack_move_x = u.patrol_x = 4;
            u.queue_len = 2;
            u.target = 9;
            u.worker_task = kTaskMining;
            u.ore_node = 1;
        }
        f.order(0, Command{tag, 0, 0, 0, 0}, {units[0], w[0]});
        const Unit& u = f.s().units[units[0]];
        EXPECT_EQ(u.activity, kActIdle);
        EXPECT_EQ(u.queue_len, 0);
        EXPECT_EQ(u.patrol_x, -1);
        EXPECT_EQ(u.target, kNoTarget);
        // Hold clears the same things as Stop and also sets the flag that tells them apart. A
        // worker loses its orders too but does not get the flag.
        EXPECT_EQ(u.hold, tag == CommandTag::Hold ? 1 : 0);
        EXPECT_EQ(f.s().units[w[0]].hold, 0);
        EXPECT_EQ(f.s().units[w[0]].worker_task, kTaskNone);
        EXPECT_EQ(f.s().units[w[0]].ore_node, -1);
    }
}

TEST(RallyOrders, Clamping) {
    struct Case { int32_t tx, ty; int16_t want_x, want_y; };
    // Each axis is clamped to the range -1 to 127 on its own: -7 becomes -1, 300 becomes 127 and
    // the other value is left alone.
    const Case cases[] = {{-7, 5, -1, 5}, {300, 5, 127, 5}, {12, INT32_MIN, 12, -1}, {127, 0, 127, 0}};
    for (const auto& c : cases) {
        OrderFixture f;
        const uint16_t b = place_building(f.s(), 0, kBuildingMain, 50, 50, true);
        f.order(0, cmd_rally(b, c.tx, c.ty), {});
        EXPECT_EQ(f.s().buildings[b].rally_x, c.want_x);
        EXPECT_EQ(f.s().buildings[b].rally_y, c.want_y);
        f.order(1, cmd_rally(b, 3, 3), {});   // not red's building
        EXPECT_EQ(f.s().buildings[b].rally_x, c.want_x);
    }
}

TEST(CancelOrders, RefundsAndWalkingCamp) {
    OrderFixture f;
    // From zero, the ore in hand is the sum of the refunds.
    f.s().ore[0] = 0;
    const uint16_t barracks = place_building(f.s(), 0, kBuildingBarracks, 50, 50, false);
    f.order(0, cmd_cancel(barracks), {});
    // Three quarters of the price of 150 is 112.5, rounded down.
    EXPECT_EQ(f.s().ore[0], 112);
    EXPECT_EQ(f.s().buildings[barracks].alive, 0);
    EXPECT_EQ(f.s().grid[51 * kMapSide + 51], kTileFree);
    ASSERT_EQ(f.s().events.size(), 1u);
    EXPECT_EQ(f.s().events[0].kind, kEventDust);
    // The width of the building in world units, at 1024 to a tile.
    EXPECT_EQ(f.s().events[0].x2, 3 * 1024);

    const uint16_t main = place_building(f.s(), 0, kBuildingMain, 70, 70, false);
    f.order(0, cmd_cancel(main), {});   // an unfinished main building stays
    EXPECT_EQ(f.s().buildings[main].alive, 1);

    const uint16_t done = place_building(f.s(), 0, kBuildingMain, 20, 70, true);
    Building& d = f.s().buildings[done];
    d.queue = {kUnitWorker, kItemAgeII, 0, 0, 0};
    d.queue_len = 2;
    // Progress belongs to the front item. Taking the last of two off leaves it at 40; taking the
    // only one off sets it back to 0, or the next item trained would start part done.
    d.production_progress = 40;
    f.order(0, cmd_cancel(done), {});
    EXPECT_EQ(f.s().ore[0], 112 + 300);   // the last item comes off
    EXPECT_EQ(d.queue_len, 1);
    EXPECT_EQ(d.production_progress, 40);
    f.order(0, cmd_cancel(done), {});
    // Queued items return their full price, 300 for the research and 50 for the worker, unlike a
    // building site.
    EXPECT_EQ(f.s().ore[0], 112 + 300 + 50);
    EXPECT_EQ(d.production_progress, 0);

    d.walking = kWalkWalking;
    d.walk_x = 30;
    d.queue_len = 1;
    f.order(0, cmd_cancel(done), {});   // a walking camp stops before its queue is touched
    EXPECT_EQ(d.walking, kWalkSettled);
    EXPECT_EQ(d.walk_x, -1);
    EXPECT_EQ(d.queue_len, 1);
    f.order(0, cmd_cancel(65535), {});
}

TEST(RelocateOrders, Cases) {
    struct Case { const char* what; uint8_t people; int32_t tx, ty; uint8_t winner; uint8_t want_walking; };
    // The camp stands at x 50, so 74 is exactly 24 tiles away and still allowed while 75 is not.
    // The order only starts the walk: the state goes to kWalkRising and the target is kept in
    // walk_x. A draw forbids it as a win does.
    const Case cases[] = {
        {"within 24 tiles", kPeopleOru, 74, 50, kWinnerNone, kWalkRising},
        {"25 tiles away", kPeopleOru, 75, 50, kWinnerNone, kWalkSettled},
        {"its own tile", kPeopleOru, 50, 50, kWinnerNone, kWalkSettled},
        {"not an oru camp", kPeopleHesh, 60, 50, kWinnerNone, kWalkSettled},
        {"after the end", kPeopleOru, 60, 50, kWinnerDraw, kWalkSettled},
        {"far off the map", kPeopleOru, INT32_MIN, 50, kWinnerNone, kWalkSettled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OrderFixture f;
        f.s().people = {c.people, c.people};
        const uint16_t b = place_building(f.s(), 0, kBuildingMain, 50, 50, true);
        f.s().winner = c.winner;
        f.order(0, cmd_relocate(b, c.tx, c.ty), {});
        EXPECT_EQ(f.s().buildings[b].walking, c.want_walking);
        if (c.want_walking == kWalkRising) {
            EXPECT_EQ(f.s().buildings[b].walk_x, c.tx);
        }
    }
}

TEST(AbilityOrders, BuffsAndCurses) {
    OrderFixture f;
    f.s().people = {kPeopleHesh, kPeopleThalm};
    const auto hero = f.spawn(0, kUnitHero, 1, 20, 20);
    const auto near = f.spawn(0, 0, 1, 25, 20);     // 5 tiles: inside 6 tiles
    const auto far = f.spawn(0, 0, 1, 27, 20);      // 7 tiles: outside
    const auto caster = f.spawn(1, kUnitCaster, 1, 60, 60);
    // The hesh hero's ability is centred on the hero itself, so the point (0, 0) has no effect on
    // who is reached.
    f.order(0, cmd_ability(0, 0), hero);
    EXPECT_EQ(f.s().units[hero[0]].buff_ticks, 80);
    EXPECT_EQ(f.s().units[near[0]].buff_ticks, 80);
    EXPECT_EQ(f.s().units[far[0]].buff_ticks, 0);
    EXPECT_EQ(f.s().units[hero[0]].energy, 0);
    EXPECT_EQ(f.s().units[hero[0]].ability_cooldown, 300);
    f.order(0, cmd_ability(0, 0), hero);             // no energy left: nothing
    EXPECT_EQ(f.s().units[hero[0]].ability_cooldown, 300);

    // The thalm caster curses enemies around a point within 8 tiles of itself.
    f.order(1, cmd_ability(69, 60), caster);         // 9 tiles: out of reach
    EXPECT_EQ(f.s().units[caster[0]].energy, 50);
    const auto victim = f.spawn(0, 0, 1, 64, 60);
    f.order(1, cmd_ability(66, 60), caster);
    EXPECT_EQ(f.s().units[victim[0]].debuff_ticks, 80);
    EXPECT_EQ(f.s().units[caster[0]].debuff_ticks, 0);
    EXPECT_EQ(f.s().units[caster[0]].ability_cooldown, 150);
    EXPECT_EQ(f.s().units[caster[0]].facing, 0);
    // A ring event carries 1 in y2 for a curse and 0 for a blessing.
    EXPECT_EQ(f.s().events.back().y2, 1);
}

TEST(OrderUnits, OnlyListedLiveUnitsOfTheOrdersTeam) {
    OrderFixture f;
    const auto mine = f.spawn(0, 0, 2, 20, 20);
    const auto theirs = f.spawn(1, 0, 1, 40, 40);
    f.s().units[mine[1]].state = kStateDying;
    // Only the first entry passes: the others are dying, of the wrong team or no unit at all. A
    // count of all five would have given a radius of 1023.
    f.order(0, cmd_move(30, 30), {mine[0], mine[1], theirs[0], 600, 65535});
    EXPECT_EQ(f.s().units[mine[0]].activity, kActMove);
    EXPECT_EQ(f.s().units[mine[0]].arrival_radius, 716);   // n counts only the valid unit
    EXPECT_EQ(f.s().units[mine[1]].activity, kActIdle);
    EXPECT_EQ(f.s().units[theirs[0]].activity, kActIdle);
}

// One unit of team 0 at (50, 50) uses its ability on the point (50, 58) or (50, 59).
// Around it: an ally 5 tiles east, allies 4 and 5 tiles beyond the point, and an
// enemy one tile beside the point.
TEST(AbilityOrders, EachPeopleAndKind) {
    enum Effect : uint8_t { kNone, kBuff, kDebuff };
    struct Case {
        const char* what;
        uint8_t people, kind;
        int32_t ty;
        uint8_t energy;
        uint16_t cooldown;
        Effect self, beside, point_ally, far_ally, enemy;
        uint16_t want_cooldown;
        uint8_t want_cast;
    };
    // Two shapes are tested. A cry reaches 6 tiles around the hero, so it takes in the hero and
    // the ally 5 tiles east but not the one 12 tiles south. A point ability reaches 4 tiles around
    // the point, so the ally 4 tiles beyond it is in and the one at 5 is out. The point may be 8
    // tiles away, not 9, and a use needs 50 energy and a cooldown of 0.
    const Case cases[] = {
        {"hesh hero: a cry around itself", kPeopleHesh, kUnitHero, 58, 50, 0, kBuff, kBuff, kNone, kNone, kNone, 300, 20},
        {"oru hero: the same", kPeopleOru, kUnitHero, 58, 50, 0, kBuff, kBuff, kNone, kNone, kNone, 300, 20},
        {"thalm hero: a curse at the point", kPeopleThalm, kUnitHero, 58, 50, 0, kNone, kNone, kNone, kNone, kDebuff, 250,
         16},
        {"oru wind-speaker: a blessing at the point", kPeopleOru, kUnitCaster, 58, 50, 0, kNone, kNone, kBuff, kNone,
         kNone, 200, 16},
        {"hesh seer: a curse", kPeopleHesh, kUnitCaster, 58, 50, 0, kNone, kNone, kNone, kNone, kDebuff, 150, 16},
        {"thalm caster: a curse", kPeopleThalm, kUnitCaster, 58, 50, 0, kNone, kNone, kNone, kNone, kDebuff, 150, 16},
        {"a point 9 tiles off: out of reach", kPeopleOru, kUnitCaster, 59, 50, 0, kNone, kNone, kNone, kNone, kNone, 0, 0},
        {"49 energy: nothing", kPeopleOru, kUnitCaster, 58, 49, 0, kNone, kNone, kNone, kNone, kNone, 0, 0},
        {"cooling down: nothing", kPeopleHesh, kUnitHero, 58, 50, 1, kNone, kNone, kNone, kNone, kNone, 1, 0},
        {"a fighter has no ability", kPeopleHesh, 0, 58, 50, 0, kNone, kNone, kNone, kNone, kNone, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OrderFixture f;
        f.s().people = {c.people, kPeopleHesh};
        f.s().age = {2, 2};
        const uint16_t me = f.spawn(0, c.kind, 1, 50, 50)[0];
        const uint16_t beside = f.spawn(0, 0, 1, 55, 50)[0];
        const uint16_t point_ally = f.spawn(0, 0, 1, 50, c.ty + 4)[0];
        const uint16_t far_ally = f.spawn(0, 0, 1, 50, c.ty + 5)[0];
        const uint16_t enemy = f.spawn(1, 0, 1, 51, c.ty)[0];
        Unit& u = f.s().units[me];
        u.energy = c.energy;
        u.ability_cooldown = c.cooldown;
        f.order(0, cmd_ability(50, c.ty), {me});
        const auto effect = [&](uint16_t i) {
            const Unit& v = f.s().units[i];
            return v.buff_ticks == 80 ? kBuff : v.debuff_ticks == 80 ? kDebuff : kNone;
        };
        EXPECT_EQ(effect(me), c.self);
        EXPECT_EQ(effect(beside), c.beside);
        EXPECT_EQ(effect(point_ally), c.point_ally);
        EXPECT_EQ(effect(far_ally), c.far_ally);
        EXPECT_EQ(effect(enemy), c.enemy);
        EXPECT_EQ(u.ability_cooldown, c.want_cooldown);
        EXPECT_EQ(u.cast_ticks, c.want_cast);
        if (c.want_cast == 0) {
            EXPECT_EQ(u.energy, c.energy);
            EXPECT_TRUE(f.s().events.empty());
            continue;
        }
        EXPECT_EQ(u.energy, c.energy - 50);
        ASSERT_EQ(f.s().events.size(), 1u);
        const SimEvent& e = f.s().events[0];
        EXPECT_EQ(e.kind, kEventRing);
        EXPECT_EQ(e.param, 0);
        const bool around_self = c.want_cast == 20;
        EXPECT_EQ(e.x, around_self ? u.x : tile_centre(50));
        EXPECT_EQ(e.y, around_self ? u.y : tile_centre(c.ty));
        EXPECT_EQ(e.x2, around_self ? 6144 : 4096);
        EXPECT_EQ(e.y2, c.self == kBuff || c.point_ally == kBuff ? 0 : 1);
        // Checked for casts at a point. East is 0 and a quarter turn is 64, so the circle has 256
        // steps.
        if (!around_self) {
            EXPECT_EQ(u.facing, 64);   // turned toward the point, due south
        }
    }
}

// After a winner is set, building, training and walking stop; other orders go on.
TEST(OrdersAfterTheEnd, CancelHelpAndStopStillWork) {
    OrderFixture f;
    f.s().winner = kWinnerBlue;
    f.s().ore[0] = 0;
    // place_building works on the sim directly, so the winner does not stop the test from setting
    // up its sites.
    const uint16_t site = place_building(f.s(), 0, kBuildingBarracks, 50, 50, false);
    const uint16_t hut = place_building(f.s(), 0, kBuildingSupply, 60, 50, false);
    const auto w = f.spawn(0, kUnitWorker, 1, 30, 30);
    const auto fighter = f.spawn(0, 0, 1, 32, 30);
    f.s().units[fighter[0]].activity = kActMove;
    f.order(0, cmd_help(hut), w);
    EXPECT_EQ(f.s().units[w[0]].task_building, hut);
    f.order(0, cmd_stop(), fighter);
    EXPECT_EQ(f.s().units[fighter[0]].activity, kActIdle);
    f.order(0, cmd_cancel(site), {});
    EXPECT_EQ(f.s().buildings[site].alive, 0);
    EXPECT_EQ(f.s().ore[0], 112);
}

// Orders naming things that are not there, or tiles far off the map, change nothing.
TEST(BadOrders, ChangeNothing) {
    struct Case { const char* what; Command c; bool with_units; };
    // Building 0 is the team's own camp, so target 512 is that camp, and the train and relocate
    // cases that name building 0 have only their other arguments wrong. INT32_MIN and INT32_MAX
    // can overflow in sums taken before a range check, and tag 14 has no variant.
    const Case cases[] = {
        {"attack no unit", cmd_attack(kNoTarget), true},
        {"attack unit 511", cmd_attack(511), true},
        {"attack building 63", cmd_attack(512 + 63), true},
        {"attack its own camp", cmd_attack(512), true},
        {"gather node 65535", cmd_gather(65535), true},
        {"train at building 65535", cmd_train(65535, kUnitWorker), false},
        {"train item 255", cmd_train(0, 255), false},
        {"build kind 255", cmd_build(255, 60, 50), true},
        {"build far off the map", cmd_build(kBuildingSupply, INT32_MIN, INT32_MAX), true},
        {"build at the last column", cmd_build(kBuildingSupply, 127, 50), true},
        {"help building 65535", cmd_help(65535), true},
        {"rally building 65535", cmd_rally(65535, 5, 5), false},
        {"ability far off the map", cmd_ability(INT32_MAX, INT32_MIN), true},
        {"cancel building 65535", cmd_cancel(65535), false},
        {"relocate building 65535", cmd_relocate(65535, 60, 50), false},
        {"relocate far off the map", cmd_relocate(0, INT32_MAX, INT32_MIN), false},
        {"relocate onto the map edge", cmd_relocate(0, 70, -1), false},
        {"a tag past the last variant", Command{static_cast<CommandTag>(14), 0, 0, 60, 50}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OrderFixture f;
        f.s().people = {kPeopleOru, kPeopleOru};
        f.s().age = {2, 2};
        place_building(f.s(), 0, kBuildingMain, 50, 50, true);
        // One live caster and one live worker, so the cases with units are not refused merely
        // because the list is empty; 600 and 65535 lie past the unit range and must be skipped.
        std::vector<uint16_t> units = {f.spawn(0, kUnitCaster, 1, 40, 40)[0], f.spawn(0, kUnitWorker, 1, 42, 40)[0],
                                       600, 65535};
        if (!c.with_units) units.clear();
        // Comparing hashes can catch a change in a field the test does not name; the queue of flow
        // requests is checked apart from it.
        const uint64_t before = state_hash(f.s());
        f.order(0, c.c, units);
        EXPECT_EQ(state_hash(f.s()), before);
        EXPECT_EQ(f.s().flow_cache.queue_len, 0u);
    }
    // Orders listing only units that are not the team's, or not there, move nobody.
    OrderFixture f;
    const auto red = f.spawn(1, 0, 1, 40, 40);
    const uint64_t before = state_hash(f.s());
    f.order(0, cmd_move(60, 60), {red[0], 512, 65535});
    EXPECT_EQ(state_hash(f.s()), before);
    f.order(1, cmd_move(60, 60), red);   // the same order from its own side does move it
    // Shows that the hash does react to a move, without which the equal hashes above would prove
    // little.
    EXPECT_NE(state_hash(f.s()), before);
}
