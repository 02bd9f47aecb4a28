/*
 * Turns key codes into button captions, splits a trailing number off a label and breaks text into
 * lines. The functions keep no state. word_wrap reads characters through utf8_next but measures
 * its lines in bytes.
 */
#include "text/label_text.h"

#include "text/utf8.h"

std::string key_label(uint32_t code) {
    if (code == 27) return "ESC";
    if (code >= 'a' && code <= 'z') return std::string(1, char(code - 'a' + 'A'));
    // Surrogates and values above 0x10FFFF have no UTF-8 form.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    std::string out;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        // The lead byte takes the high bits and each following byte six more: 0xE9 becomes C3 A9.
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
    return out;
}

std::pair<std::string, std::string> split_label(std::string_view label) {
    const size_t space = label.rfind(' ');
    if (space != std::string_view::npos) {
        const std::string_view digits = label.substr(space + 1);
        // A label ending in a space has no digits to split off and stays whole.
        bool all_digits = !digits.empty();
        for (char c : digits) all_digits = all_digits && c >= '0' && c <= '9';
        if (all_digits) return {std::string(label.substr(0, space)), std::string(digits)};
    }
    return {std::string(label), {}};
}

std::vector<std::string> word_wrap(std::string_view text, size_t limit) {
    std::vector<std::string> lines;
    std::string line;
    size_t pos = 0;
    while (pos < text.size()) {
        // Skip the white space before a word, then take the word up to the next.
        const Utf8Char ch = utf8_next(text, pos);
        // No-break spaces count as white space here, so a line may break at them. A malformed byte
        // does not, and stays in its word.
        if (is_unicode_space(ch.code)) {
            pos += ch.len;
            continue;
        }
        const size_t start = pos;
        while (pos < text.size()) {
            const Utf8Char w = utf8_next(text, pos);
            if (is_unicode_space(w.code)) break;
            pos += w.len;
        }
        const std::string_view word = text.substr(start, pos - start);
        if (line.empty()) {
            // Taken without testing the limit, which is how an overlong word gets a line to
            // itself.
            line = word;
        } else if (line.size() + 1 + word.size() <= limit) {
            line += ' ';
            line += word;
        } else {
            lines.push_back(std::move(line));
            line = word;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}
