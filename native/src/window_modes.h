#pragma once
// The window modes: the one entry the mode dispatch calls once it knows no
// headless mode applies.
#include "options.h"

// A benchmark runs `seconds` when above 0 and 30 otherwise (0, negative, NaN).
double bench_seconds(double seconds);

// Binds SDL2, opens the window and runs the screenshot, the GPU load sweep or the
// run loop. Answers the exit status; start-up failures end the process through
// the fatal line.
int run_window_mode(const RunOptions& options);
