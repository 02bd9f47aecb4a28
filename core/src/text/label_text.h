#pragma once
// Small text helpers of the HUD buttons and the menu pages.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How a hotkey is named on a button: "ESC" for 27, capitals for a..z, else the
// character itself (nothing for a code that is no character).
std::string key_label(uint32_t code);

// "MASON 50" -> ("MASON", "50"): the digits after the last space, split off when
// they are all digits; otherwise the whole label and an empty number.
std::pair<std::string, std::string> split_label(std::string_view label);

// Lines of at most `limit` bytes made of the text's words joined by single spaces;
// a word longer than the limit stands alone on its line and is never split.
std::vector<std::string> word_wrap(std::string_view text, size_t limit);
