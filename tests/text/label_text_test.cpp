// The button and page text helpers: hotkey names, cost splitting, word wrapping.
#include "text/label_text.h"

#include <gtest/gtest.h>

struct KeyCase { uint32_t code; const char* want; };
TEST(KeyLabel, Names) {
    const KeyCase cases[] = {
        {'q', "Q"}, {'a', "A"}, {'z', "Z"}, {27, "ESC"}, {'1', "1"}, {'Q', "Q"}, {'[', "["},
        {'{', "{"},                // only a..z become capitals
        {0xE9, "\xc3\xa9"},        // a non-ASCII key is its own character
        {0xD800, ""},              // not a character: nothing to show
        {0x110000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(key_label(c.code), c.want);
    }
}

struct SplitCase { const char* label; const char* text; const char* number; };
TEST(SplitLabel, CostAfterTheLastSpace) {
    const SplitCase cases[] = {
        {"MASON 50", "MASON", "50"},
        {"WAR CAMP 150", "WAR CAMP", "150"},
        {"AGE II", "AGE II", ""},          // a Roman numeral is not a cost
        {"UNIT 5A", "UNIT 5A", ""},        // nor a mix of digits and letters
        {"TRAIN 50 X", "TRAIN 50 X", ""},  // only the last word counts
        {"MASON ", "MASON ", ""},          // nothing after the space
        {"MASON", "MASON", ""},
        {" 7", "", "7"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto [text, number] = split_label(c.label);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(number, c.number);
    }
}

struct WrapCase { const char* what; const char* text; size_t limit; std::vector<std::string> want; };
TEST(WordWrap, Lines) {
    const WrapCase cases[] = {
        {"two words fit in 4", "A BB CCC", 4, {"A BB", "CCC"}},
        {"a word longer than the limit stands alone", "A BB CCC", 2, {"A", "BB", "CCC"}},
        {"an exact fit", "AB CD", 5, {"AB CD"}},
        {"one byte short", "AB CD", 4, {"AB", "CD"}},
        {"white space runs collapse", "  A \t\n BB\r\n", 10, {"A BB"}},
        {"a no-break space separates words", "A\xc2\xa0" "B", 10, {"A B"}},
        {"limit 0", "A B", 0, {"A", "B"}},
        {"lengths are bytes: e acute counts two", "\xc3\xa9\xc3\xa9 \xc3\xa9", 6, {"\xc3\xa9\xc3\xa9", "\xc3\xa9"}},
        {"no words", " \t\n", 5, {}},
        {"the empty text", "", 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(word_wrap(c.text, c.limit), c.want);
    }
}
