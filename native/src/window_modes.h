#pragma once
// The window modes: the App record they run on, the screenshot, and the one entry
// the mode dispatch calls once it knows no headless mode applies.
#include <cstdint>
#include <memory>

#include "loop_steps.h"
#include "options.h"
#include "scene/scene.h"
#include "sdl_gl.h"

struct Renderer;

// A bare Scene with its Renderer: a direct match (--game), the benchmark battle
// (--bench, or no switch at all) and the screenshot. The match only ticks from
// the accumulator, at most tick_cap ticks a frame.
struct WindowApp {
    Scene scene;
    std::unique_ptr<Renderer> renderer;
    double accumulator = 0.0;     // game seconds not yet ticked
    double time_scale = 1.0;      // multiplies the frame time
    uint32_t tick_cap = kDefaultTickCap;
    WindowApp();
    WindowApp(WindowApp&&) noexcept;
    WindowApp& operator=(WindowApp&&) noexcept;
    ~WindowApp();
};

// The Scene of the options (--game: the proto match; else the benchmark battle of
// `units` units) with red's AI level from --difficulty, and its Renderer built on
// the GL context. A Renderer that cannot be built ends the process with its text.
WindowApp build_app(GlContext gl, const RunOptions& options);

// Binds SDL2, opens the window and runs the screenshot or the run loop (the GPU
// load sweep and --app stop with a line saying they are not built yet). Answers
// the exit status; start-up failures end the process through the fatal line.
int run_window_mode(const RunOptions& options);
