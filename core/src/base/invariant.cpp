/*
 * Flushes standard output before writing the failure to standard error, then aborts the process.
 */
#include "base/invariant.h"

#include <cstdio>
#include <cstdlib>

void invariant_failed(const char* what, const char* file, int line) {
    std::fflush(stdout);
    std::fprintf(stderr, "invariant broken at %s:%d: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}
