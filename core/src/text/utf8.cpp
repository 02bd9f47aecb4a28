/*
 * Decodes UTF-8 one character at a time; counting and validation are loops over utf8_next. A
 * malformed sequence costs one byte, so decoding resumes at the very next byte and the loops
 * always advance.
 */
#include "text/utf8.h"

Utf8Char utf8_next(std::string_view text, size_t pos) {
    // Goes through uint8_t because char may be signed, and a byte such as 0xE2 would otherwise
    // widen to a huge value.
    const auto byte = [&](size_t i) { return uint32_t(uint8_t(text[i])); };
    const uint32_t b0 = byte(pos);
    if (b0 < 0x80) return {b0, 1};
    size_t len = 0;
    uint32_t code = 0, min = 0;
    // C0 and C1 are left out: they could only begin overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, code = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, code = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, code = b0 & 0x07, min = 0x10000;
    } else {
        return {kReplacementChar, 1};
    }
    // Must come before the loop, which would otherwise read past the end of a truncated text.
    if (text.size() - pos < len) return {kReplacementChar, 1};
    for (size_t i = 1; i < len; ++i) {
        const uint32_t b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return {kReplacementChar, 1};
        // E2 82 AC builds up as 0x2, 0x82 and 0x20AC.
        code = (code << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not characters.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {kReplacementChar, 1};
    return {code, len};
}

size_t utf8_count(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); pos += utf8_next(text, pos).len) ++n;
    return n;
}

bool utf8_valid(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const Utf8Char ch = utf8_next(text, pos);
        // A well-formed replacement character is three bytes; a bad byte is one.
        if (ch.code == kReplacementChar && ch.len == 1) return false;
        pos += ch.len;
    }
    return true;
}

bool is_unicode_space(uint32_t c) {
    return (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
