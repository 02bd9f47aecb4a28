#pragma once
// The script runner's state and the steps that advance it: one client frame with
// an optional input event, one match tick with its three frames, the virtual pad's
// buttons, the camera projection the commands aim with, and the screenshot.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bench_stats.h"
#include "client/input_event.h"
#include "client/pad.h"
#include "client/vec2.h"
#include "scene/scene.h"

struct Renderer;

// Every frame of a script lasts 1/30 s.
constexpr float kScriptFrameSeconds = 1.0f / 30.0f;

struct ScriptState {
    Scene scene;
    std::optional<uint64_t> follow_unit;   // while below the unit count, every frame centres on it
    std::unique_ptr<Renderer> renderer;    // none under --sim-only
    BenchSamples samples;                  // every tick the script runs
    std::string out_dir;                   // where screenshots go
    Pad pad;                               // buttons and stick stay as the commands leave them
    float clock = 0.0f;                    // script seconds, 1/30 s per frame
    uint32_t fails = 0;                    // failed expectations and the line in error
    ScriptState();
    ScriptState(ScriptState&&) noexcept;
    ScriptState& operator=(ScriptState&&) noexcept;
    ~ScriptState();
};

// One Scene step of 1/30 s: the command's event first, then the camera event of
// the followed unit; the pad's pointer point is cleared afterwards.
void script_frame(ScriptState& state, std::optional<InputEvent> event = std::nullopt);
// Three idle frames, then one timed match tick recorded in the samples.
void script_tick(ScriptState& state);

// Holds or releases A, B, X, Y, L1 or R1, named in any letter case; otherwise
// "unknown button {NAME}" in upper case and the pad is unchanged.
std::optional<std::string> set_pad_button(Pad& pad, std::string_view name, bool held);

// A map point (tiles) to the 640 x 480 screen the way the match view's camera
// draws it: at ground height, and half a tile above the ground where the
// pointer commands aim.
Vec2 ground_to_screen(Vec2 camera, float zoom, float x, float y);
Vec2 script_world_to_screen(const Scene& scene, float x, float y);

// Draws the frame at the script clock, reads it back and writes out_dir/file as a
// PPM with its SHOT line; without a Renderer only a "skipped" line. A file that
// cannot be written ends the process.
void script_shot(ScriptState& state, std::string_view file);
