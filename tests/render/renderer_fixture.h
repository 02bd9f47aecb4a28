#pragma once
// A Renderer built on the recording fake GL for the proto match, its construction
// messages swallowed, with a clean model environment.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "env_guard.h"
#include "render/renderer.h"
#include "sim/sim.h"

struct FakeRenderer {
    EnvGuard env;
    std::unique_ptr<Sim> sim;
    std::unique_ptr<Renderer> r;
    FakeRenderer();
};

// Standard error of the call, as lines.
std::vector<std::string> stderr_lines_of(const std::function<void()>& call);
