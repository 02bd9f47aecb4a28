#pragma once
// The window mode that runs frames: a direct match, the timed benchmark and the
// benchmark battle without a report. Everything happens on the main thread.
#include "options.h"
#include "sdl_platform.h"

// Builds the App on the platform's GL context, prints the platform and pad lines,
// then runs frames until the player quits or the time limit passes; a benchmark
// ends with the headless battle and bench.json. Shuts the platform down last.
void run_loop(const RunOptions& options, Platform platform, bool bench);

// One frame as the screenshot mode takes it: `shot_ticks` ticks of the options'
// Scene, one frame drawn at time 3 s and read back, the PPM written and its line
// printed. No buffer swap: the window never shows the frame. A quit between the
// ticks ends it with one line on standard error and no file; answers the exit
// status (0 written, 1 quit).
int run_screenshot(const RunOptions& options, Platform platform);
