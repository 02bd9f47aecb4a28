#pragma once
// PCG32 (XSH RR output). The match keeps one stream; the tick never draws from it,
// so it only enters the state hash. The benchmark battle draws its map from it.
#include <cstdint>

constexpr uint64_t kPcgMultiplier = 6364136223846793005ull;
constexpr uint64_t kMatchStream = 54;   // increment 2 * 54 + 1 = 109

struct Pcg32 {
    uint64_t state = 0;
    uint64_t inc = 2 * kMatchStream + 1;
};

// The standard seeding: state = (seed + inc) * multiplier + inc.
Pcg32 pcg32_seed(uint64_t seed, uint64_t stream = kMatchStream);
// One output from the state before the step, then the step.
uint32_t pcg32_next(Pcg32& rng);
