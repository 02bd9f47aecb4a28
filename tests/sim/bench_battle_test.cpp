/*
 * Checks that the benchmark battle is laid out fairly and plays out the same each time. The first
 * test walks the unit list in blue and red pairs, comparing each red unit with the blue one before
 * it, then checks the walls and their mirror image. The second runs two battles from one seed and
 * compares their state hashes.
 */
#include "sim/bench_battle.h"

#include <gtest/gtest.h>

#include "sim/hash.h"
#include "sim/tick.h"

TEST(BenchBattleMap, ArmiesAndMirror) {
    struct Case { uint32_t count; size_t units; };
    const Case cases[] = {{0, 0}, {1, 1}, {130, 130}, {600, 512}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto sim = bench_battle_map(c.count, 7);
        ASSERT_EQ(sim->units.size(), c.units);
        EXPECT_EQ(sim->full_match, 0);
        EXPECT_EQ(sim->fog, 0);
        EXPECT_TRUE(sim->buildings.empty());
        for (size_t k = 0; k < sim->units.size(); ++k) {
            const Unit& u = sim->units[k];
            // Units k = 6 and 7 form pair 3, the first pair of kind 1; every fourth pair after it
            // is too.
            const uint32_t p = static_cast<uint32_t>(k / 2);
            EXPECT_EQ(u.team, k % 2);
            EXPECT_EQ(u.kind, p % 4 == 3 ? 1 : 0);
            EXPECT_EQ(u.hp, u.kind == 1 ? 70 : 100);
            EXPECT_EQ(sim->grid[tile_of(u.y) * kMapSide + tile_of(u.x)], kTileFree) << k;
            if (k % 2 == 0) {
                EXPECT_GE(tile_of(u.x), 36);
                EXPECT_LE(tile_of(u.x), 51);
                EXPECT_GE(tile_of(u.y), 20);
                EXPECT_LE(tile_of(u.y), 41);
            } else {
                const Unit& blue = sim->units[k - 1];
                // The map is 128 tiles of 1024 units, 131072 across. A blue x of 41472, the middle
                // of tile 40, mirrors to 89600, the middle of tile 87.
                EXPECT_EQ(u.x, 131072 - blue.x);
                EXPECT_EQ(u.y, blue.y);
                // Facings wrap at 256, so the cast is needed: 128 - 192 = -64 becomes 192.
                EXPECT_EQ(u.facing, static_cast<uint8_t>(128 - blue.facing));
            }
        }
    }
    auto a = bench_battle_map(130, 7);
    int spears[2] = {0, 0};
    for (const Unit& u : a->units) spears[u.team] += u.kind == 1;
    // 130 units make pairs 0 to 64; pairs 3, 7, ... 63 are kind 1, which is 16 a side.
    EXPECT_EQ(spears[0], 16);
    EXPECT_EQ(spears[1], 16);
    auto b = bench_battle_map(2, 7);
    EXPECT_EQ(a->grid, b->grid);   // the map does not depend on the count
    for (int y = 0; y < kMapSide; ++y)
        for (int x = 0; x < kMapSide; ++x)
            ASSERT_EQ(a->grid[y * kMapSide + x], a->grid[y * kMapSide + 127 - x]) << x << "," << y;
    EXPECT_EQ(a->grid[10 * kMapSide + 63], kTileWall);
    EXPECT_EQ(a->grid[31 * kMapSide + 63], kTileFree);   // the northern gate
    EXPECT_EQ(a->grid[1 * kMapSide + 50], kTileVoid);
}

TEST(BenchBattle, SameSeedSameHashes) {
    auto a = bench_battle_map(130, 42);
    auto b = bench_battle_map(130, 42);
    a->ai_mask = b->ai_mask = 3;
    for (int t = 0; t < 700; ++t) sim_tick(*a);
    for (int t = 0; t < 300; ++t) sim_tick(*b);
    for (int t = 0; t < 400; ++t) sim_tick(*b);
    // Two empty optionals would compare equal, so the hash must be known to exist first.
    ASSERT_TRUE(a->hash_at_600.has_value());
    EXPECT_EQ(a->hash_at_600, b->hash_at_600);
    EXPECT_EQ(a->last_hash, b->last_hash);
    EXPECT_EQ(a->last_hash, state_hash(*a));
}
