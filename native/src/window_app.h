#pragma once
// The App record the window modes run on and its construction.
#include <cstdint>
#include <memory>

#include "app/app.h"
#include "loop_steps.h"
#include "options.h"
#include "render/gl_api.h"
#include "scene/scene.h"

// A bare Scene with its Renderer for a direct match (--game), the benchmark battle
// (--bench, or no switch at all) and the screenshot; with --app the menus as well.
using WindowApp = App;

// --app: the menus, with the settings file read first and every match they build
// on the process clock. Else the Scene of the options (--game: the proto match;
// else the benchmark battle of `units` units) with red's AI level from
// --difficulty. A Renderer that cannot be built ends the process with its text.
WindowApp build_app(GlContext gl, const RunOptions& options);
