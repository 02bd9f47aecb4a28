/*
 * Checks that isqrt64 returns the floor of the square root, first by the defining inequality for
 * each value below 70000, then against fixed answers up to the largest 64-bit value.
 */
#include "sim/isqrt.h"

#include <cstdint>

#include <gtest/gtest.h>

TEST(Isqrt64, FloorOfTheRoot) {
    for (uint64_t v = 0; v < 70000; ++v) {
        const uint64_t r = isqrt64(v);
        ASSERT_LE(r * r, v) << v;
        ASSERT_GT((r + 1) * (r + 1), v) << v;
    }
    const uint64_t big[][2] = {
        {(1ull << 32) - 1, 65535},
        {1ull << 32, 65536},
        {4294967296ull * 4294967295ull, 4294967295ull},   // just below 2^64
        {~0ull, 4294967295ull},
        {2ull * 131072 * 131072, 185363},                  // a diagonal across the map, squared
    };
    for (const auto& b : big) EXPECT_EQ(isqrt64(b[0]), b[1]) << b[0];
}
