#pragma once
// The script mode: reads a script, plays it on a match (in a window unless
// --sim-only) and ends with its summary line and timings.
#include "options.h"

// Answers the exit status: 0, or 2 when an expectation failed or a line was in
// error. An unreadable file, a failed window or Renderer end the process with status 1.
int run_script(const RunOptions& options);
