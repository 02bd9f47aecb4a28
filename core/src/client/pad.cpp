/*
 * Builds one frame's Pad from the keyboard and mouse, merges two pads into one, and prints a pad
 * as text. Reading the keys also consumes them, so keyboard_pad should run once a frame; a second
 * call would miss short taps and pointer movement.
 */
#include "client/pad.h"

#include <algorithm>

#include "base/report.h"

namespace {

// Opposite keys held together cancel to 0.
float axis(bool plus, bool minus) {
    return (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f);
}

// Keeps a summed axis in range: 1.0 from a key plus 0.5 from a stick gives 1.0, not 1.5.
float clamp_axis(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

// A press and release within one frame still counts once, so each key is read as
// held-or-pressed.
Pad keyboard_pad(KeyState& keys) {
    // Pass lower-case characters, as letters are stored that way; the code indexes a 128-entry
    // array.
    auto key = [&](char c) {
        const auto i = static_cast<unsigned char>(c);
        return keys.held[i] != 0 || keys.pressed[i] != 0;
    };
    // l2, r2, select and the d-pad keep their defaults, as no key sets them here.
    Pad pad;
    pad.lx = axis(keys.right, keys.left);
    pad.ly = axis(keys.down, keys.up);
    pad.rx = axis(key('d'), key('a'));
    pad.ry = axis(key('s'), key('w'));
    pad.a = keys.space || keys.space_pressed || keys.left_button || keys.left_click;
    pad.x = key('x') || keys.right_button || keys.right_click;
    pad.b = key('b') || keys.backspace || keys.backspace_pressed;
    pad.l1 = key('q') || key('l');
    pad.r1 = key('e') || keys.tab || keys.tab_pressed;
    pad.y = key('y');
    pad.start = key('p');
    if (keys.mouse_moved) pad.mouse = PadPoint{keys.mouse_x, keys.mouse_y};

    // Cleared last, after all reads above, or a tap within one frame would be lost. The held flags
    // stay, since a key still down must count next frame too.
    keys.pressed.fill(0);
    keys.space_pressed = keys.tab_pressed = keys.backspace_pressed = false;
    keys.left_click = keys.right_click = false;
    keys.mouse_moved = false;
    return pad;
}

Pad merge_pads(const Pad& first, const Pad& second) {
    Pad pad;
    pad.lx = clamp_axis(first.lx + second.lx);
    pad.ly = clamp_axis(first.ly + second.ly);
    pad.rx = clamp_axis(first.rx + second.rx);
    pad.ry = clamp_axis(first.ry + second.ry);
    pad.a = first.a || second.a;
    pad.x = first.x || second.x;
    pad.b = first.b || second.b;
    pad.l1 = first.l1 || second.l1;
    pad.r1 = first.r1 || second.r1;
    pad.y = first.y || second.y;
    pad.l2 = first.l2 || second.l2;
    pad.r2 = first.r2 || second.r2;
    pad.select = first.select || second.select;
    pad.start = first.start || second.start;
    for (int d = 0; d < 4; ++d) pad.dpad[d] = first.dpad[d] || second.dpad[d];
    // Pointers are positions, so one is chosen whole; summing them like the axes would give a
    // point neither device reported.
    pad.mouse = first.mouse ? first.mouse : second.mouse;
    return pad;
}

// Fields are written in a fixed order with lower-case booleans; a missing pointer prints as
// "None".
std::string pad_text(const Pad& p) {
    auto f = [](float v) { return fmt_debug(v); };
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    std::string s = "Pad { lx: " + f(p.lx) + ", ly: " + f(p.ly) + ", rx: " + f(p.rx) + ", ry: " + f(p.ry);
    s += ", a: " + b(p.a) + ", x: " + b(p.x) + ", b: " + b(p.b) + ", l1: " + b(p.l1) + ", r1: " + b(p.r1);
    s += ", y: " + b(p.y) + ", l2: " + b(p.l2) + ", r2: " + b(p.r2) + ", select: " + b(p.select);
    s += ", start: " + b(p.start) + ", dpad: [" + b(p.dpad[0]) + ", " + b(p.dpad[1]) + ", " + b(p.dpad[2]) +
         ", " + b(p.dpad[3]) + "], mouse: ";
    s += p.mouse ? "Some((" + f(p.mouse->x) + ", " + f(p.mouse->y) + "))" : std::string("None");
    s += " }";
    return s;
}
