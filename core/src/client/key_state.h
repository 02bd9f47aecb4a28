#pragma once
// The run loop's keyboard and mouse state: window events fill it, and the keyboard
// pad reads it once a frame and clears its went-down parts. Starts zeroed.
#include <array>
#include <cstdint>

struct KeyState {
    // One byte per key code; only 33..126 are ever set, letters stored lower-case.
    std::array<uint8_t, 128> held{};      // 1 while the key is down
    std::array<uint8_t, 128> pressed{};   // 1 when it went down since the last read
    bool mouse_moved = false;             // since the last read
    float mouse_x = 0.0f, mouse_y = 0.0f; // last pointer position, 640 by 480 screen space
    // Went down since the last read.
    bool space_pressed = false, tab_pressed = false, backspace_pressed = false;
    bool left_click = false, right_click = false;
    // Held.
    bool left = false, right = false, up = false, down = false;   // arrow keys
    bool space = false, tab = false, backspace = false;
    bool left_button = false, right_button = false;
};
