/*
 * Checks the scripted order waves that bench_orders writes into a battle's slot table. battle_of
 * builds a battle standing at a chosen tick; a test then passes it to bench_orders with a sequence
 * counter and reads back the slots and the counter. Team follows the parity of the unit index,
 * even for blue (0) and odd for red (1). The counter belongs to the caller and carries on between
 * calls, and both teams' orders in a wave share its numbers.
 */
#include "bench_orders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/sim.h"

namespace {

// Default units are enough, since the expected teams and groups follow from the index alone.
std::unique_ptr<Sim> battle_of(size_t units, uint32_t tick) {
    const std::vector<uint8_t> grid(kMapTiles, kTileFree);
    std::unique_ptr<Sim> sim = sim_alloc(grid, std::vector<Unit>(units), 1);
    sim->tick = tick;
    return sim;
}

// Copies just the first count entries, the ones the order names.
std::vector<uint16_t> units_of(const OrderSlot& s) { return {s.units.begin(), s.units.begin() + s.count}; }

size_t pending_count(const Sim& sim) {
    size_t n = 0;
    // Slots in kOrderPendingQueued are not counted, only plain pending ones.
    for (const OrderSlot& s : sim.orders) n += s.state == kOrderPending;
    return n;
}

}  // namespace

TEST(CollectTeamIds, GroupsByIndexFromSixOn) {
    EXPECT_EQ(collect_team_ids(0, 0, 40), (std::vector<uint16_t>{8, 16, 24, 32}));
    EXPECT_EQ(collect_team_ids(1, 0, 40), (std::vector<uint16_t>{9, 17, 25, 33}));
    // Team is index % 2 and group is index / 2 % 4: 14 is even and 7 % 4 is 3, so it falls in team
    // 0, group 3.
    EXPECT_EQ(collect_team_ids(0, 3, 40), (std::vector<uint16_t>{6, 14, 22, 30, 38}));
    EXPECT_EQ(collect_team_ids(1, 3, 40), (std::vector<uint16_t>{7, 15, 23, 31, 39}));
    // Index 2 would fit team 0 and group 1 by the same sums, but indices below 6 are left out.
    EXPECT_EQ(collect_team_ids(0, 1, 6), (std::vector<uint16_t>{})) << "the leaders belong to no group";
    const auto blue0 = collect_team_ids(0, 0, 130);
    ASSERT_EQ(blue0.size(), 16u);
    EXPECT_EQ(blue0.front(), 8);
    EXPECT_EQ(blue0.back(), 128);
    size_t all = 0;
    for (uint8_t team = 0; team < 2; ++team)
        for (uint8_t group = 0; group < 4; ++group) all += collect_team_ids(team, group, 512).size();
    EXPECT_EQ(all, 506u) << "every unit past the leaders is in exactly one group";
}

TEST(BenchOrders, FirstWaveWithOnlyTheLeaders) {
    auto sim = battle_of(4, 1);
    uint16_t counter = 10;
    bench_orders(*sim, counter);
    EXPECT_EQ(counter, 14);
    struct Want { uint8_t team; std::vector<uint16_t> units; int32_t tx, ty; uint16_t seq; };
    // Red's x mirrors blue's as 127 - x (70 becomes 57) while y stays. Three orders per team name
    // no units in so small a battle, yet they take slots and sequence numbers.
    const Want want[] = {
        {0, {}, 70, 31, 10},      {0, {}, 40, 100, 11}, {0, {}, 110, 92, 12}, {0, {0, 2}, 80, 25, 13},
        {1, {}, 57, 31, 10},      {1, {}, 87, 100, 11}, {1, {}, 17, 92, 12},  {1, {1, 3}, 47, 25, 13},
    };
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        const OrderSlot& s = sim->orders[i];
        EXPECT_EQ(s.state, kOrderPending);
        EXPECT_EQ(s.due_tick, 2u);
        EXPECT_EQ(s.team, want[i].team);
        EXPECT_EQ(units_of(s), want[i].units);
        EXPECT_EQ(s.command.tag, CommandTag::Move);
        EXPECT_EQ(s.command.tx, want[i].tx);
        EXPECT_EQ(s.command.ty, want[i].ty);
        EXPECT_EQ(s.command.index, 0);
        EXPECT_EQ(s.sequence, want[i].seq);
    }
    EXPECT_EQ(pending_count(*sim), 8u);
}

// Each wave tick of a full battle: how many orders, to whom, and the counter's step.
struct WaveCase { uint32_t tick; size_t orders; CommandTag tag; uint16_t blue_target; size_t blue_units; uint16_t step; };
TEST(BenchOrders, EveryWaveTick) {
    // Of 130 units a team has 65, leaders included. A group has 16 or 15: indices 8 to 128 in
    // steps of 8 make 16, and 10 to 122 make 15.
    const WaveCase cases[] = {
        {1, 8, CommandTag::Move, 0, 16, 4},        {149, 2, CommandTag::Attack, 1, 16, 1},
        {299, 2, CommandTag::Attack, 3, 16, 1},    {499, 2, CommandTag::Move, 0, 15, 1},
        {799, 2, CommandTag::Attack, 5, 65, 1},    {1499, 2, CommandTag::Move, 0, 15, 1},
        {1999, 2, CommandTag::Attack, 7, 16, 1},   {2499, 2, CommandTag::Attack, 9, 65, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        auto sim = battle_of(130, c.tick);
        // From the largest uint16_t, a step of 1 ends at 0 and a step of 4 at 3.
        uint16_t counter = 65535;
        bench_orders(*sim, counter);
        EXPECT_EQ(counter, static_cast<uint16_t>(65535 + c.step)) << "the counter wraps";
        EXPECT_EQ(pending_count(*sim), c.orders);
        const OrderSlot& blue = sim->orders[0];
        // Blue's orders fill the first half of the wave, so red's first one is in slot 4 of 8 or
        // slot 1 of 2.
        const OrderSlot& red = sim->orders[c.orders / 2];
        EXPECT_EQ(blue.team, 0);
        EXPECT_EQ(red.team, 1);
        EXPECT_EQ(blue.due_tick, c.tick + 1);
        EXPECT_EQ(blue.sequence, 65535);
        EXPECT_EQ(blue.command.tag, c.tag);
        EXPECT_EQ(blue.count, c.blue_units);
        for (uint16_t i = 0; i < blue.count; ++i) EXPECT_EQ(blue.units[i] % 2, 0);
        for (uint16_t i = 0; i < red.count; ++i) EXPECT_EQ(red.units[i] % 2, 1);
        if (c.tag == CommandTag::Attack) {
            EXPECT_EQ(blue.command.target(), c.blue_target);
            EXPECT_EQ(red.command.target(), c.blue_target - 1) << "red aims at the blue twin";
            EXPECT_EQ(blue.command.tx, 0);
            EXPECT_EQ(blue.command.ty, 0);
        }
    }
}

TEST(BenchOrders, OtherTicksWriteNothing) {
    // Mostly neighbours of wave ticks, which shows that a wave needs its exact tick.
    for (uint32_t tick : {0u, 2u, 148u, 150u, 300u, 2500u, 3000u}) {
        SCOPED_TRACE(tick);
        auto sim = battle_of(130, tick);
        uint16_t counter = 3;
        bench_orders(*sim, counter);
        EXPECT_EQ(counter, 3);
        EXPECT_EQ(pending_count(*sim), 0u);
    }
}

TEST(BenchOrders, FullSlotTableLosesTheWaveButAdvancesTheCounter) {
    auto sim = battle_of(130, 149);
    // A slot in kOrderPendingQueued is taken as well and must not be overwritten.
    for (OrderSlot& s : sim->orders) s.state = kOrderPendingQueued;
    uint16_t counter = 7;
    bench_orders(*sim, counter);
    EXPECT_EQ(counter, 8);
    for (const OrderSlot& s : sim->orders) EXPECT_EQ(s.state, kOrderPendingQueued);

    // One free slot in the middle: blue's order takes it, red's is dropped.
    sim = battle_of(130, 149);
    for (OrderSlot& s : sim->orders) s.state = kOrderPending;
    sim->orders[40].state = kOrderFree;
    bench_orders(*sim, counter);
    EXPECT_EQ(sim->orders[40].team, 0);
    EXPECT_EQ(sim->orders[40].command.target(), 1);
    // The sequence is 8 because the counter carries over from the first call.
    EXPECT_EQ(sim->orders[40].sequence, 8);
}

TEST(BenchOrders, TwiceAtOneTickWritesTheWaveTwice) {
    auto sim = battle_of(130, 299);
    uint16_t counter = 0;
    bench_orders(*sim, counter);
    // Nothing marks the tick as done, so the second call adds the wave again in slots 2 and 3. A
    // caller that wants it once must call once per tick.
    bench_orders(*sim, counter);
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(pending_count(*sim), 4u);
    EXPECT_EQ(sim->orders[0].sequence, 0);
    EXPECT_EQ(sim->orders[2].sequence, 1);
    EXPECT_EQ(sim->orders[2].team, 0);
}

TEST(BenchOrders, EveryUnitOrderAtFullSize) {
    auto sim = battle_of(512, 799);
    uint16_t counter = 0;
    bench_orders(*sim, counter);
    // 256 does not fit in 8 bits, so count needs a wider type.
    EXPECT_EQ(sim->orders[0].count, 256);
    EXPECT_EQ(sim->orders[1].count, 256);
    EXPECT_EQ(sim->orders[1].units[255], 511);
}
