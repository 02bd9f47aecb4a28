#pragma once
// The match's one distance: a cheap octagonal estimate of the length of (dx, dy),
// m + n/2 - m/16 with m the larger and n the smaller magnitude, divisions truncating.
// Integer-only so every machine measures alike.
#include <cstdint>

constexpr int64_t dist_estimate(int64_t dx, int64_t dy) {
    const int64_t a = dx < 0 ? -dx : dx;
    const int64_t b = dy < 0 ? -dy : dy;
    const int64_t m = a > b ? a : b;
    const int64_t n = a > b ? b : a;
    return m + n / 2 - m / 16;
}
