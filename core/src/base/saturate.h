#pragma once
// The one way floats become integers: out-of-range values saturate, NaN gives 0.
// (A C++ cast of an out-of-range float is undefined behaviour.)
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

template <std::integral T, std::floating_point F>
constexpr T saturate_cast(F v) {
    if (v != v) return T{0};
    // Compare in long double so the limits of 64-bit types are exact.
    const long double x = static_cast<long double>(v);
    constexpr long double lo = static_cast<long double>(std::numeric_limits<T>::min());
    constexpr long double hi = static_cast<long double>(std::numeric_limits<T>::max());
    if (x <= lo) return std::numeric_limits<T>::min();
    if (x >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(x);
}

// Integer to a narrower integer, clamped to the target's range.
template <std::integral T, std::integral S>
constexpr T clamp_cast(S v) {
    if (std::cmp_less(v, std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (std::cmp_greater(v, std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}
