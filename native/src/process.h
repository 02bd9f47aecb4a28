#pragma once
// What every mode of the process shares: its clock and its fatal stop.
#include <cstdint>
#include <string_view>

// Flushes standard output so printed report lines survive, writes "FATAL: {}" on
// standard error and ends the process with status 1 without any clean-up.
[[noreturn]] void fatal_exit(std::string_view message);

// Nanoseconds since the first call; the Sim's clock hook in every timed run.
uint64_t monotonic_ns();
// A span of the clock in f64 milliseconds: (seconds + nanoseconds / 1e9) * 1000.
double span_ms(uint64_t t0, uint64_t t1);
