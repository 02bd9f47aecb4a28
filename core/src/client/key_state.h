#pragma once
// The run loop's keyboard and pointer state, read once per frame by the keyboard pad.
#include <array>
#include <cstdint>

struct KeyState {
    // One byte per ASCII code; only 33..126 are ever set, letters stored lower-case.
    std::array<uint8_t, 128> held{};
    std::array<uint8_t, 128> pressed{};   // went down during this frame
    // Held flags of the keys and buttons that have no printable code.
    bool space = false, tab = false, backspace = false;
    bool pointer_primary = false, pointer_secondary = false;
    bool up = false, down = false, left = false, right = false;
    // Went down during this frame.
    bool space_pressed = false, tab_pressed = false, backspace_pressed = false;
    bool pointer_primary_pressed = false, pointer_secondary_pressed = false;
    // The pointer moved this frame; its position in the 640 by 480 screen space.
    bool pointer_moved = false;
    float pointer_x = 0.0f, pointer_y = 0.0f;
};
