/*
 * Pins the generator bit for bit: the output sequence for a fixed seed and stream, then the state
 * that seeding leaves before the first draw.
 */
#include "sim/pcg32.h"

#include <gtest/gtest.h>

TEST(Pcg32, PublishedVectorSeed42Stream54) {
    Pcg32 rng = pcg32_seed(42, 54);
    // The increment is twice the stream plus one: 2 * 54 + 1 = 109.
    EXPECT_EQ(rng.inc, 109u);
    EXPECT_EQ(pcg32_next(rng), 0xa15c02b7u);
    EXPECT_EQ(pcg32_next(rng), 0x7b47f409u);
    EXPECT_EQ(pcg32_next(rng), 0xba1d3330u);
}

TEST(Pcg32, SeedingMatchesTheMatchFormula) {
    // The match stores this state directly: (seed + 109) * multiplier + 109.
    const uint64_t seed = 0x9b47c2e81d3f6a05ull;
    EXPECT_EQ(pcg32_seed(seed).state, (seed + 109) * 6364136223846793005ull + 109);
}
