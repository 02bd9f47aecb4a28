/*
 * Builds matches on the prototype map through two shortcuts and checks the result field by field
 * and by hash. game_default_proto brings its own setup, while game_on_proto_map takes the
 * caller's, and both must depend on nothing but their arguments.
 */
#include "sim/proto_game.h"

#include <gtest/gtest.h>

#include "lib/builtin_maps.h"
#include "lib/seeds.h"

TEST(ProtoGame, DefaultSetupOnProto) {
    const auto sim = game_default_proto(kGameBaseSeed);
    const Sim& s = *sim;
    EXPECT_EQ(s.map_name, "PROTOTYPE GAP");
    EXPECT_EQ(s.ore[0], 300);
    EXPECT_EQ(s.ore[1], 300);
    EXPECT_EQ(s.ai_level[0], 1);
    EXPECT_EQ(s.ai_level[1], 1);
    EXPECT_EQ(s.people[0], 0);
    EXPECT_EQ(s.people[1], 0);
    EXPECT_EQ(s.ai_mask, 2);
    EXPECT_EQ(s.fog, 1);
    EXPECT_EQ(s.full_match, 1);
    EXPECT_EQ(s.start[0], (TilePos{21, 63}));
    EXPECT_EQ(s.start[1], (TilePos{104, 63}));
    EXPECT_EQ(s.ore_nodes.size(), 8u);
    EXPECT_EQ(s.bounds, (MapBounds{2, 2, 126, 126}));
}

// The shortcut is game_new on the map drawn with the same seed.
TEST(ProtoGame, SameAsBuildingTheMapByHand) {
    GameSetup setup;
    setup.start_ore = 1000;
    setup.people = {1, 2};
    setup.ai_mask = 3;
    setup.fog = 0;
    for (uint64_t seed : {uint64_t{0}, uint64_t{7}, kGameBaseSeed}) {
        SCOPED_TRACE(seed);
        const auto a = game_on_proto_map(seed, setup);
        // One seed draws the map and also starts the match, so the hashes agree only if the
        // shortcut passes it on to both steps.
        const auto b = game_new(*builtin_map("proto", seed), setup, seed);
        EXPECT_EQ(a->last_hash, b->last_hash);
        EXPECT_EQ(a->ore[0], 1000);
        EXPECT_EQ(a->people[1], 2);
        EXPECT_EQ(a->fog, 0);
    }
    // Different seeds must reach the hashed state, and two builds from one seed must agree.
    EXPECT_NE(game_default_proto(1)->last_hash, game_default_proto(2)->last_hash);
    EXPECT_EQ(game_default_proto(5)->last_hash, game_default_proto(5)->last_hash);
}
