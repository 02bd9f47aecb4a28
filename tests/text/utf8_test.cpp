// Reading texts as characters: widths and layout both rest on this decoder.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

// Each row is one sequence, decoded at offset 0 and compared by code point and byte length, then
// given to utf8_valid so that both functions must agree on what is malformed. Every malformed row
// expects 0xFFFD with length 1, so a caller that advances by the length moves on one byte and can
// pick up the next good character. The tests after it check counting, which follows the same rule,
// and the set of spaces.
struct DecodeCase { const char* what; std::string text; uint32_t code; size_t len; };
TEST(Utf8Next, WellFormedAndBadSequences) {
    const DecodeCase cases[] = {
        {"ASCII", "A", 'A', 1},
        {"NUL is a character", std::string(1, '\0'), 0, 1},
        {"two bytes", "\xc3\xa9", 0xE9, 2},
        {"three bytes", "\xe2\x82\xac", 0x20AC, 3},
        {"four bytes", "\xf0\x9f\x98\x80", 0x1F600, 4},
        {"the last code point", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
        {"a written replacement character", "\xef\xbf\xbd", 0xFFFD, 3},
        {"a lone continuation byte", "\x80", 0xFFFD, 1},
        {"an overlong two-byte form", "\xc0\xaf", 0xFFFD, 1},
        {"an overlong three-byte form", "\xe0\x80\xaf", 0xFFFD, 1},
        {"a surrogate", "\xed\xa0\x80", 0xFFFD, 1},
        {"past the last code point", "\xf4\x90\x80\x80", 0xFFFD, 1},
        {"cut off at the end", "\xe2\x82", 0xFFFD, 1},
        {"broken by an ASCII byte", "\xe2" "A", 0xFFFD, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Utf8Char ch = utf8_next(c.text, 0);
        EXPECT_EQ(ch.code, c.code);
        EXPECT_EQ(ch.len, c.len);
        // A written U+FFFD decodes to the same code as an error, and only the length separates
        // them: 3 bytes is valid text, 1 byte is not.
        EXPECT_EQ(utf8_valid(c.text), !(c.code == 0xFFFD && c.len == 1));
    }
}

TEST(Utf8Count, CharactersNotBytes) {
    EXPECT_EQ(utf8_count(""), 0u);
    EXPECT_EQ(utf8_count("KALVO"), 5u);
    EXPECT_EQ(utf8_count("\xc3\xa9t\xc3\xa9"), 3u);
    EXPECT_EQ(utf8_count("\xe2\x82"), 2u);   // each stray byte counts alone
}

TEST(IsUnicodeSpace, AsciiAndWideSpaces) {
    for (uint32_t c : {9u, 10u, 11u, 12u, 13u, 32u, 0x85u, 0xA0u, 0x1680u, 0x2000u, 0x200Au, 0x2028u, 0x2029u,
                       0x202Fu, 0x205Fu, 0x3000u}) {
        EXPECT_TRUE(is_unicode_space(c)) << c;
    }
    // 8 and 14 sit just outside the run 9 to 13, so a range check that is off by one fails here.
    for (uint32_t c : {0u, 8u, 14u, 65u, 0x200Bu /* zero width space */, 0xFEFFu}) {
        EXPECT_FALSE(is_unicode_space(c)) << c;
    }
}
