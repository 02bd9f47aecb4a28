/*
 * Gives the process one stop that does not return and one time base: the first monotonic_ns call
 * fixes the origin, and span_ms turns two readings into milliseconds.
 */
#include "process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "base/clock.h"

void fatal_exit(std::string_view message) {
    std::fflush(stdout);
    std::fputs("FATAL: ", stderr);
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // _Exit runs no atexit handlers or static destructors, hence the explicit flushes before it.
    std::_Exit(1);
}

uint64_t monotonic_ns() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    return ns > 0 ? static_cast<uint64_t>(ns) : 0;
}

double span_ms(uint64_t t0, uint64_t t1) {
    const uint64_t ns = clock_span(t0, t1);
    const double seconds = static_cast<double>(ns / 1'000'000'000u) + static_cast<double>(ns % 1'000'000'000u) / 1e9;
    return seconds * 1000.0;
}
