/*
 * Pins down when a computer side thinks, how its orders enter the shared slots, and how it ranks
 * workers and ore nodes. The slots are what both sides compete for: when they are full an order is
 * lost, so the side that thinks first can take the last one. The writer and worker tests run on a
 * bare sim, while the node tests need a match because distance is measured from the main building.
 * Just one test runs a real tick; the others call a function directly and check its result or the
 * slot it filled.
 */
#include "ai/ai_orders.h"

#include <gtest/gtest.h>

#include "ai/ai.h"
#include "ai_fixture.h"
#include "sim/tick.h"

TEST(AiThinkGate, ByLevelAndTick) {
    struct Case { const char* what; uint8_t level; uint32_t tick; bool thinks; };
    // The cases fit a count that starts at tick 5: NORMAL thinks when tick - 5 is a multiple of
    // 30, HARD of 10 and EASY of 60. CHILL thinks 80 ticks after the first time but not 60 after
    // it. A level outside the four known ones falls back to CHILL.
    const Case cases[] = {
        {"NORMAL on tick 5", 1, 5, true},
        {"NORMAL not on tick 15", 1, 15, false},
        {"NORMAL not on tick 25", 1, 25, false},
        {"NORMAL on tick 35", 1, 35, true},
        {"NORMAL on tick 65", 1, 65, true},
        {"HARD on every tick ending in 5", 2, 15, true},
        {"HARD on tick 25", 2, 25, true},
        {"EASY on tick 5", 0, 5, true},
        {"EASY not on tick 35", 0, 35, false},
        {"EASY on tick 65", 0, 65, true},
        {"EASY on tick 125", 0, 125, true},
        {"CHILL on tick 85", 3, 85, true},
        {"CHILL not on tick 65", 3, 65, false},
        {"level 7 plays as CHILL", 7, 85, true},
        {"level 7 plays as CHILL off its interval", 7, 35, false},
    };
    std::unique_ptr<Sim> sim = empty_sim();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->ai_level = {c.level, c.level};
        sim->tick = c.tick;
        EXPECT_EQ(ai_thinks_now(*sim, 0), c.thinks);
    }
}

// With one free slot left, only the side that thinks first gets its Gather through.
TEST(AiThinkGate, TeamOrderAlternatesEveryTenTicks) {
    struct Case { uint32_t tick; uint8_t first; };
    // tick / 10 gives 0, 1 and 2 here, and its parity names the side that goes first. The match is
    // HARD because that level thinks on all three ticks.
    for (const Case c : {Case{5, 0}, Case{15, 1}, Case{25, 0}}) {
        SCOPED_TRACE(c.tick);
        std::unique_ptr<Sim> sim = ai_match({.level = 2});
        // Each side gets a node within reach, so the side that stays idle does so for want of a
        // slot, not of ore.
        add_ore(*sim, 26, 62, 4000);
        add_ore(*sim, 99, 62, 4000);
        // Starting at 1 leaves slot 0 as the single free one. The distant due tick keeps these
        // fillers from being applied and giving up their slots during the tick.
        for (size_t i = 1; i < sim->orders.size(); ++i) {
            sim->orders[i].state = kOrderPending;
            sim->orders[i].due_tick = 1000000;
        }
        // sim_tick advances the counter before the sides think, so the match is set one tick
        // early.
        sim->tick = c.tick - 1;
        sim_tick(*sim);
        int gathering[2] = {0, 0};
        for (const Unit& u : sim->units)
            if (unit_live(u) && u.kind == kUnitWorker && u.worker_task != kTaskNone) ++gathering[u.team];
        // All five workers have a task after a single tick, so a Gather written while thinking is
        // applied in that same tick.
        EXPECT_EQ(gathering[c.first], 5);
        EXPECT_EQ(gathering[c.first ^ 1], 0);
    }
}

TEST(AiOrderWriter, FirstFreeSlotDueNowAndSequenceAlwaysAdvances) {
    std::unique_ptr<Sim> sim = empty_sim();
    sim->tick = 77;
    sim->order_seq = {65535, 9};
    // Plain and queued pending orders both occupy their slot, which makes slot 2 the first free
    // one.
    sim->orders[0].state = kOrderPending;
    sim->orders[1].state = kOrderPendingQueued;
    const uint16_t units[] = {4, 2};
    ASSERT_TRUE(ai_write_order(*sim, 0, cmd_move(3, 4), units));
    const OrderSlot& s = sim->orders[2];
    EXPECT_EQ(s.state, kOrderPending);
    EXPECT_EQ(s.due_tick, 77u);
    EXPECT_EQ(s.team, 0);
    EXPECT_EQ(s.sequence, 65535);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.units[0], 4);
    EXPECT_EQ(s.units[1], 2);
    EXPECT_EQ(s.units[2], 0);
    EXPECT_EQ(sim->order_seq[0], 0) << "the number wraps at 65536";
    EXPECT_EQ(sim->order_seq[1], 9) << "the other side's numbers are its own";

    ASSERT_TRUE(ai_issue_order(*sim, 1, cmd_train(0, 2)));
    EXPECT_EQ(sim->orders[3].count, 0);
    EXPECT_EQ(sim->orders[3].sequence, 9);

    // The Train order in slot 3 took number 9 and left the counter at 10. The refused order takes
    // 10 although no slot can hold it, so the counter ends at 11.
    for (OrderSlot& o : sim->orders) o.state = kOrderPending;
    EXPECT_FALSE(ai_issue_order(*sim, 1, cmd_train(0, 2)));
    EXPECT_EQ(sim->order_seq[1], 11) << "a lost order still spends its number";
}

namespace {

struct NearestFixture {
    std::unique_ptr<Sim> sim = empty_sim();
    // A worker of team 0 at (x, y) in tiles; the answer is its index.
    uint16_t worker(int x, int y, uint8_t team = 0, uint8_t kind = kUnitWorker) {
        return spawn_unit(*sim, team, kind, x, y).index;
    }
    std::vector<uint16_t> ask(uint32_t n) {
        // Only the first c entries are answers. The rest stay 0, which would read as unit 0, so
        // the copy below must stop at c.
        std::array<uint16_t, kAiMaxNearestWorkers> out{};
        const uint32_t c = ai_nearest_workers(sim->units, 0, tile_centre(10), tile_centre(10), n, out);
        return {out.begin(), out.begin() + c};
    }
};

}  // namespace

TEST(AiNearestWorkers, AtMostFourNearestFirst) {
    NearestFixture f;
    // The workers are spawned out of distance order, so an answer sorted by index would fail.
    // Asking for 7 still gives four, which leaves out w5 and far.
    const uint16_t far = f.worker(30, 10);
    const uint16_t w3 = f.worker(13, 10);
    const uint16_t w1 = f.worker(11, 10);
    const uint16_t w5 = f.worker(15, 10);
    const uint16_t w2 = f.worker(12, 10);
    const uint16_t w4 = f.worker(14, 10);
    (void)far;
    EXPECT_EQ(f.ask(7), (std::vector<uint16_t>{w1, w2, w3, w4}));
    EXPECT_EQ(f.ask(2), (std::vector<uint16_t>{w1, w2}));
    EXPECT_TRUE(f.ask(0).empty());
    (void)w5;
}

TEST(AiNearestWorkers, LeavesOutCarriersOthersAndTheDead) {
    NearestFixture f;
    // The units to be left out stand closer to (10, 10) than the miner and the builder do, so one
    // let through by mistake would come first in the answer.
    const uint16_t carrier = f.worker(11, 10);
    f.sim->units[carrier].carried_ore = 5;
    const uint16_t dying = f.worker(11, 11);
    f.sim->units[dying].state = kStateDying;
    f.worker(10, 11, 1);                         // the enemy's
    f.worker(10, 9, 0, 0);                       // a fighter
    const uint16_t miner = f.worker(12, 12);
    f.sim->units[miner].worker_task = kTaskMining;
    const uint16_t builder = f.worker(13, 13);
    f.sim->units[builder].worker_task = kTaskBuilding;
    EXPECT_EQ(f.ask(4), (std::vector<uint16_t>{miner, builder})) << "busy workers count, carriers do not";
}

TEST(AiNearestWorkers, EqualDistancesByIndex) {
    NearestFixture f;
    // Four workers stand exactly two tiles away, one on each side. The closest is spawned last, so
    // distance has to outrank index; among the equal four the higher indexes drop out first, s
    // when asking for 4 and n as well when asking for 3.
    const uint16_t e = f.worker(12, 10);
    const uint16_t w = f.worker(8, 10);
    const uint16_t n = f.worker(10, 8);
    const uint16_t s = f.worker(10, 12);
    const uint16_t near = f.worker(11, 10);
    EXPECT_EQ(f.ask(4), (std::vector<uint16_t>{near, e, w, n}));
    EXPECT_EQ(f.ask(3), (std::vector<uint16_t>{near, e, w}));
    (void)s;
}

namespace {

// A match whose blue FOUNDRY has its top-left at (20, 60): footprint tiles 20..22.
struct OreFixture {
    std::unique_ptr<Sim> sim = ai_match({});
    // A node `gap` tiles east of the footprint's edge on row 61.
    uint8_t node(int gap, int32_t amount = 4000, uint16_t kelp = 0) {
        // Column 22 is the last one of the footprint and row 61 its middle row, so the node lies
        // straight east and a gap of 1 touches the building.
        add_ore(*sim, 22 + gap, 61, amount, kelp);
        return static_cast<uint8_t>(sim->ore_nodes.size() - 1);
    }
    void workers_on(uint8_t node, int n) {
        // A negative ore_node means no node yet. Workers assigned by an earlier call are passed
        // over, so crowding two nodes uses different workers.
        for (Unit& u : sim->units)
            if (n > 0 && unit_live(u) && u.team == 0 && u.kind == kUnitWorker && u.ore_node < 0) {
                u.ore_node = static_cast<int8_t>(node);
                --n;
            }
    }
};

}  // namespace

TEST(AiPickOreNode, DistancePlusCrowding) {
    OreFixture f;
    // Straight east the estimate is the offset less a sixteenth of it.
    const uint8_t crowded = f.node(5);    // centre 4608 out: 4320 + 2 * 3072
    const uint8_t quiet = f.node(10);     // centre 9728 out: 9120
    // A tile is 1024 units, so gap 5 puts the centre 4.5 tiles or 4608 out, and less a sixteenth
    // that is 4320. Two workers at 3072 each raise it to 10464, above the 9120 of the empty node.
    f.workers_on(crowded, 2);
    EXPECT_EQ(ai_pick_ore_node(*f.sim, 0, false), quiet);
    f.workers_on(quiet, 1);               // 12192 against 10464
    EXPECT_EQ(ai_pick_ore_node(*f.sim, 0, false), crowded);
    EXPECT_EQ(ai_pick_ore_node(*f.sim, 1, false), std::nullopt) << "red's base is more than 22 tiles away";
}

TEST(AiPickOreNode, CutOffAndFilters) {
    struct Case { const char* what; int gap; int32_t amount; uint16_t kelp; bool kelp_wanted; bool found; };
    // The reach is 22 * 1024 = 22528. Gap 23 gives 23040 less 1440, which is 21600; gap 24 gives
    // 24064 less 1504, which is 22560 and just too far.
    const Case cases[] = {
        // The centre lies (gap - 1) * 1024 + 512 east of the edge; the estimate drops a sixteenth.
        {"estimate 21600 is within reach", 23, 4000, 0, false, true},
        {"estimate 22560 is past the reach of 22528", 24, 4000, 0, false, false},
        {"an empty node", 3, 0, 0, false, false},
        {"a kelp node is not natural", 3, 4000, 1, false, false},
        {"a kelp node with 24", 3, 24, 1, true, true},
        {"a kelp node with 23", 3, 23, 1, true, false},
        {"a natural node is not kelp", 3, 4000, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OreFixture f;
        f.node(c.gap, c.amount, c.kelp);
        EXPECT_EQ(ai_pick_ore_node(*f.sim, 0, c.kelp_wanted).has_value(), c.found);
    }
}

TEST(AiPickOreNode, EqualScoresTakeTheLowerIndex) {
    OreFixture f;
    // Both centres lie 3584 units from the nearest edge, 3.5 tiles each, and no worker is on
    // either node. The scores tie, and the node added first wins.
    add_ore(*f.sim, 26, 61, 4000);     // east of the footprint
    add_ore(*f.sim, 16, 61, 4000);     // west, the same distance from the edge
    EXPECT_EQ(ai_pick_ore_node(*f.sim, 0, false), 0);
}
