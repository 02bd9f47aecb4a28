/*
 * Fixes the exact text that the report formatters print and the limits of the saturating casts.
 * Each check compares one call with a literal result, and nothing is shared between tests. Many
 * inputs sit on edges such as halves, signed zeros, infinities and NaN, where another way of
 * formatting or converting would differ.
 */
#include "base/report.h"
#include "base/saturate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Report, HashesAreSixteenLowerHexDigits) {
    EXPECT_EQ(fmt_hash(0), "0000000000000000");
    EXPECT_EQ(fmt_hash(0xABCDEF0123456789ull), "abcdef0123456789");
    EXPECT_EQ(fmt_hash_opt(std::nullopt), "none");
    // Small values are padded with zeros to the full sixteen digits, so printed hashes line up and
    // compare as text.
    EXPECT_EQ(fmt_hash_opt(0x1f), "000000000000001f");
}

TEST(Report, FixedDecimals) {
    EXPECT_EQ(fmt_fixed(0.0, 4), "0.0000");
    EXPECT_EQ(fmt_fixed(1.23456, 4), "1.2346");
    EXPECT_EQ(fmt_fixed(-2.5, 1), "-2.5");
    EXPECT_EQ(fmt_fixed(3.0, 0), "3");
}

TEST(Report, QuotedTextEscapes) {
    EXPECT_EQ(fmt_quoted("Mesa"), "\"Mesa\"");
    // The quote, the backslash and the newline each become two characters, which keeps the quoted
    // text on one line.
    EXPECT_EQ(fmt_quoted("a\"b\\c\nd"), "\"a\\\"b\\\\c\\nd\"");
}

TEST(Saturate, FloatToIntegerSaturatesAndNanIsZero) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ((saturate_cast<int32_t>(std::nanf(""))), 0);
    EXPECT_EQ((saturate_cast<int32_t>(inf)), std::numeric_limits<int32_t>::max());
    EXPECT_EQ((saturate_cast<int32_t>(-inf)), std::numeric_limits<int32_t>::min());
    EXPECT_EQ((saturate_cast<uint8_t>(-3.0f)), 0);
    EXPECT_EQ((saturate_cast<uint8_t>(300.0f)), 255);
    // The fraction is dropped towards zero, so -7.9 gives -7 and not -8.
    EXPECT_EQ((saturate_cast<int16_t>(-7.9f)), -7);
    EXPECT_EQ((saturate_cast<int64_t>(1e30)), std::numeric_limits<int64_t>::max());
    EXPECT_EQ((saturate_cast<uint64_t>(1e30)), std::numeric_limits<uint64_t>::max());
}

TEST(Saturate, IntegerClamp) {
    EXPECT_EQ((clamp_cast<int8_t>(300)), 127);
    // A plain cast would wrap -1 round to 255; the clamp stops at the nearest limit.
    EXPECT_EQ((clamp_cast<uint8_t>(-1)), 0);
    EXPECT_EQ((clamp_cast<int16_t>(-40000LL)), -32768);
}

// Halves are judged on the exact binary value and round to even, as the report
// lines have always printed; values just past a half round away.
TEST(Report, FixedDecimalsRoundOnTheBinaryValue) {
    struct Case { double v; int decimals; const char* want; };
    // 0.125 and 0.375 are exact in binary, so they are true halves and go to the even digit, 0.12
    // and 0.38. 0.00015 is stored slightly below the half and goes down, while 1.00005 is stored
    // above it and goes up. A negative value that rounds to zero keeps its sign.
    const Case cases[] = {
        {0.125, 2, "0.12"},          {0.375, 2, "0.38"},    {2.5, 0, "2"},          {3.5, 0, "4"},
        {0.00015, 4, "0.0001"},      {2.00025, 4, "2.0002"}, {1.00005, 4, "1.0001"},
        {-0.0, 4, "-0.0000"},  {-0.00001, 4, "-0.0000"},
        {1e20, 4, "100000000000000000000.0000"},            {123.456789, 4, "123.4568"},
        {std::nan(""), 4, "NaN"},    {-HUGE_VAL, 4, "-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(fmt_fixed(c.v, c.decimals), c.want);
    }
}

TEST(Report, ShortestFloatsReadBackExactly) {
    struct Case { double v; const char* plain; const char* debug; };
    // The plain form never uses an exponent. The debug form adds ".0" to whole numbers and changes
    // to an exponent from 1e16 upwards and below 0.0001.
    const Case cases[] = {
        {1.0, "1", "1.0"},
        {0.1, "0.1", "0.1"},
        {-2.5, "-2.5", "-2.5"},
        {0.0, "0", "0.0"},
        {-0.0, "-0", "-0.0"},
        {123456.789, "123456.789", "123456.789"},
        {1e20, "100000000000000000000", "1e20"},
        {1e15, "1000000000000000", "1000000000000000.0"},
        {1e16, "10000000000000000", "1e16"},
        {1.5e-7, "0.00000015", "1.5e-7"},
        {0.0001, "0.0001", "0.0001"},
        {0.00001, "0.00001", "1e-5"},
        {5e-324, nullptr, "5e-324"},
        {HUGE_VAL, "inf", "inf"},
        {-HUGE_VAL, "-inf", "-inf"},
        {std::nan(""), "NaN", "NaN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.debug);
        // The smallest double has no plain text listed, as it would run to more than 300 decimals.
        if (c.plain) {
            EXPECT_EQ(fmt_shortest(c.v), c.plain);
        }
        EXPECT_EQ(fmt_debug(c.v), c.debug);
    }
    // Single precision has its own shortest digits.
    EXPECT_EQ(fmt_shortest(0.1f), "0.1");
    EXPECT_EQ(fmt_debug(0.1f), "0.1");
    EXPECT_EQ(fmt_debug(16777216.0f), "16777216.0");
    EXPECT_EQ(fmt_debug(3e-5f), "3e-5");
    // Widened to double, 0.1f is no longer the double nearest to 0.1, so more digits are needed to
    // read it back.
    EXPECT_EQ(fmt_shortest(static_cast<double>(0.1f)), "0.10000000149011612");
}
