/*
 * Checks utf8_lossy and is_utf8 on the same inputs, so that text counts as valid exactly where the
 * repair leaves it unchanged.
 */
#include "sdl_text.h"

#include <gtest/gtest.h>

// Device and driver names come from drivers; broken bytes must not reach a report line.
TEST(Utf8Lossy, BrokenSequencesBecomeOneReplacementEach) {
    struct Case { const char* what; const char* in; const char* out; bool valid; };
    // In the truncated case e2 82 is a good beginning and becomes one replacement; in the
    // surrogate case a0 may not follow ed, so all three bytes are replaced singly. Literals are
    // split where a hex escape would swallow the next letter.
    const Case cases[] = {
        {"plain", "x11", "x11", true},
        {"empty", "", "", true},
        {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xae", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xae", true},
        {"stray continuation", "a\x80" "b", "a\xef\xbf\xbd" "b", false},
        {"lone lead byte at the end", "pad\xc3", "pad\xef\xbf\xbd", false},
        {"truncated three-byte form is one replacement", "\xe2\x82" "z", "\xef\xbf\xbd" "z", false},
        {"overlong slash", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd", false},
        {"surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", false},
        {"byte 0xff", "\xff", "\xef\xbf\xbd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8_lossy(c.in), c.out);
        EXPECT_EQ(is_utf8(c.in), c.valid);
    }
    EXPECT_EQ(utf8_lossy(static_cast<const char*>(nullptr)), "");
}
