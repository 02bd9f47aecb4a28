#pragma once
// One frame of player input: the controller merged with the keyboard and mouse.
#include <optional>
#include <string>

#include "client/key_state.h"
#include "client/vec2.h"

using PadPoint = Vec2;

struct Pad {
    float lx = 0.0f, ly = 0.0f;   // left stick, -1..1, positive x right, positive y down
    float rx = 0.0f, ry = 0.0f;   // right stick
    bool a = false, x = false, b = false, l1 = false, r1 = false, y = false;
    bool l2 = false, r2 = false, select = false, start = false;
    bool dpad[4] = {false, false, false, false};   // up, down, left, right
    std::optional<PadPoint> mouse;   // pointer position in screen space, only when it moved
};

enum DpadDir { kDpadUp = 0, kDpadDown = 1, kDpadLeft = 2, kDpadRight = 3 };

// The keyboard and mouse as a pad; clears the per-frame parts of the key state.
Pad keyboard_pad(KeyState& keys);
// The keyboard pad (first) merged with the controller's pad (second): buttons held in
// either, axes summed and clamped, the first pad's pointer before the second's.
Pad merge_pads(const Pad& first, const Pad& second);
// The text form of input diagnostics: "Pad { lx: 0.0, ly: -0.5, ..., mouse: None }",
// floats in their shortest debug form, the pointer as "Some((x, y))".
std::string pad_text(const Pad& pad);
