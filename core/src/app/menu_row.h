#pragma once
// One row of a menu screen, rebuilt from the settings and the shell whenever needed.
#include <string>

struct MenuRow {
    std::string label;        // left text, or the centred text of a plain row without value
    std::string value;        // right text; may be empty
    bool enabled = true;      // a disabled row is drawn grey and ignores A and clicks
    bool plain = true;        // true: a button; false: a value row stepped left and right
    friend bool operator==(const MenuRow&, const MenuRow&) = default;
};
