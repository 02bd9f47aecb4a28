/*
 * Seeds the generator and scrambles each old state into a 32-bit output, rotated by its top five
 * bits.
 */
#include "sim/pcg32.h"

Pcg32 pcg32_seed(uint64_t seed, uint64_t stream) {
    Pcg32 rng;
    rng.inc = (stream << 1) | 1u;
    rng.state = (seed + rng.inc) * kPcgMultiplier + rng.inc;
    return rng;
}

uint32_t pcg32_next(Pcg32& rng) {
    const uint64_t old = rng.state;
    rng.state = old * kPcgMultiplier + rng.inc;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}
