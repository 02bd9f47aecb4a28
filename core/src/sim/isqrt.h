#pragma once
// Integer square root rounded down, with no floating point: the match's rules
// must come out the same on every machine.
#include <bit>
#include <cstdint>

constexpr uint64_t isqrt64(uint64_t v) {
    if (v == 0) return 0;
    uint64_t root = 0;
    // Start at the highest power of four not above v.
    uint64_t bit = uint64_t{1} << ((std::bit_width(v) - 1) & ~1);
    while (bit != 0) {
        if (v >= root + bit) {
            v -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}
