#pragma once
// The App record the window modes run on and its construction.
#include <cstdint>
#include <memory>

#include "loop_steps.h"
#include "options.h"
#include "render/gl_api.h"
#include "scene/scene.h"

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
