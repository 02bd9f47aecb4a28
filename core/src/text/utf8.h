#pragma once
// Reading texts as characters. Every text on screen is UTF-8; a byte that does not
// start a well-formed sequence counts as one character of its own (drawn blank),
// so the width of a text and its layout always agree.
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr uint32_t kReplacementChar = 0xFFFD;

struct Utf8Char {
    uint32_t code = 0;        // the code point, or kReplacementChar for a bad byte
    size_t len = 0;           // bytes taken from the text, at least 1
};

// The character that starts at byte `pos` (pos < text.size()).
Utf8Char utf8_next(std::string_view text, size_t pos);

// The number of characters of a text.
size_t utf8_count(std::string_view text);

// True when every byte belongs to a well-formed sequence (a text file that is not
// valid text is treated as unreadable).
bool utf8_valid(std::string_view text);

// Unicode white space: the ASCII blanks and controls 9..13, next line, the
// no-break and typographic spaces, the line and paragraph separators.
bool is_unicode_space(uint32_t code);
