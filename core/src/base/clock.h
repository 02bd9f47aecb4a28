#pragma once
// The match's clock hook and the per-tick timing figures it feeds. The tick never
// reads the time for its rules: the hook only times flow-field builds and path
// searches so the benchmark modes can report where a tick went.
#include <cstdint>

// Nanoseconds from some fixed instant; never decreases.
using ClockHook = uint64_t (*)();

// The default hook: no timing, every figure stays 0.
inline uint64_t zero_clock() { return 0; }

// Reset at the start of every tick.
struct TickTiming {
    uint64_t flow_time = 0;    // nanoseconds spent building flow fields
    uint64_t path_time = 0;    // nanoseconds spent in path searches
    uint32_t flows_built = 0;  // flow fields built this tick
    uint32_t path_runs = 0;    // path searches run this tick
};

// t1 - t0, or 0 when the clock went backwards.
inline uint64_t clock_span(uint64_t t0, uint64_t t1) { return t1 > t0 ? t1 - t0 : 0; }
