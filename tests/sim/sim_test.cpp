#include "sim/sim.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "sim/hash.h"

TEST(SimAlloc, Defaults) {
    auto sim = empty_sim();
    const Sim& s = *sim;
    EXPECT_EQ(s.tick, 0u);
    EXPECT_EQ(s.path_budget, 0);
    EXPECT_EQ(s.age[0], 1);
    EXPECT_EQ(s.age[1], 1);
    EXPECT_EQ(s.ai_level[0], 1);
    EXPECT_EQ(s.ai_level[1], 1);
    EXPECT_EQ(s.ai_mask, 2);
    EXPECT_EQ(s.winner, kWinnerNone);
    EXPECT_EQ(s.full_match, 0);
    EXPECT_EQ(s.fog, 0);
    EXPECT_EQ(s.bounds, (MapBounds{2, 2, 126, 126}));
    EXPECT_EQ(s.random_inc, 109u);
    EXPECT_FALSE(s.hash_at_600.has_value());
    EXPECT_FALSE(s.hash_at_3000.has_value());
    EXPECT_EQ(s.clock, &zero_clock);
    EXPECT_EQ(s.clock(), 0u);
    EXPECT_TRUE(s.units.empty());
    EXPECT_GE(s.units.capacity(), static_cast<size_t>(kMaxUnits));
    EXPECT_TRUE(s.buildings.empty());
    EXPECT_TRUE(s.ore_nodes.empty());
    EXPECT_TRUE(s.events.empty());
    EXPECT_TRUE(s.heroes.empty());
    for (const OrderSlot& o : s.orders) EXPECT_EQ(o.state, kOrderFree);
    for (int32_t h : s.hash_heads) EXPECT_EQ(h, -1);
    for (int32_t l : s.hash_links) EXPECT_EQ(l, -1);
    for (const auto& dirs : s.flow_cache.directions)
        for (uint8_t d : dirs) ASSERT_EQ(d, 255);
    for (const AiMemory& m : s.ai_memory)
        for (const AiSighting& e : m.sightings) EXPECT_EQ(e.kind, kAiSightingEmpty);
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < kMapTiles; ++i) ASSERT_EQ(s.visible[t][i] | s.explored[t][i], 0);
    EXPECT_EQ(s.last_hash, state_hash(s));
}

TEST(GameNew, SameMapSetupAndSeedGiveTheSameHash) {
    GameMap map = open_map();
    map.ore_nodes = {{20, 20, 4000}, {100, 100, 6000}, {64, 64, 4000}};
    const GameSetup setup{};
    const uint64_t a = game_new(map, setup, 7)->last_hash;
    EXPECT_EQ(game_new(map, setup, 7)->last_hash, a);
    EXPECT_NE(game_new(map, setup, 8)->last_hash, a);
}
