/*
 * Checks how the words of a script line become numbers and table indices. Parsers that can explain
 * a refusal return either a value or an error text, and two helpers flatten both into one string
 * so that a table can list them in the same column. The count and integer parsers return an empty
 * optional instead. Argument positions count from the command itself, so index 1 is the first
 * argument.
 */
#include "script_args.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// std::to_string prints six decimals, so 12 reads 12.000000 in the tables, and an infinite value
// reads inf.
std::string float_text(const ScriptResult<float>& r) {
    if (const auto* e = std::get_if<std::string>(&r)) return *e;
    return std::to_string(std::get<float>(r));
}

template <typename T>
std::string result_text(const ScriptResult<T>& r) {
    if (const auto* e = std::get_if<std::string>(&r)) return *e;
    return std::to_string(std::get<T>(r));
}

}  // namespace

struct FloatCase { const char* what; const char* word; const char* want; };
// Out of range is not an error: too large gives infinity and too small gives zero. Only the
// spelling is judged, which is why a written inf is refused although 1e39 yields one.
TEST(ScriptArgFloat, DecimalOnly) {
    const FloatCase cases[] = {
        {"integer", "12", "12.000000"},
        {"sign, fraction and exponent", "-1.5e1", "-15.000000"},
        {"leading plus", "+2.5", "2.500000"},
        {"no digits after the point", "3.", "3.000000"},
        {"no digits before the point", ".25", "0.250000"},
        {"past the f32 range: infinity", "1e39", "inf"},
        {"past the range below zero", "-1e39", "-inf"},
        {"far past the range", "1e999999", "inf"},
        {"below the smallest: zero", "1e-999", "0.000000"},
        {"nan is no decimal", "nan", "invalid float literal"},
        {"inf is no decimal", "inf", "invalid float literal"},
        {"hex is no decimal", "0x10", "invalid float literal"},
        {"a point alone", ".", "invalid float literal"},
        {"an exponent without digits", "1e", "invalid float literal"},
        {"two signs", "+-1", "invalid float literal"},
        {"trailing junk", "1.5x", "invalid float literal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string_view> words = {"cmd", c.word};
        EXPECT_EQ(float_text(script_arg_float(words, 1)), c.want);
    }
    const std::vector<std::string_view> words = {"cmd"};
    EXPECT_EQ(float_text(script_arg_float(words, 1)), "missing argument");
}

TEST(ScriptArgFloat, ReadsTheNearestF32) {
    // 0.1 as f32 directly, not rounded twice through a double.
    EXPECT_EQ(*parse_script_float("0.1"), 0.1f);
    // 2^24 + 1 lies halfway between two f32 values, 16777216 and 16777218, and the tie goes to the
    // even one.
    EXPECT_EQ(*parse_script_float("16777217"), 16777216.0f);
    EXPECT_EQ(*parse_script_float("3.4028235e38"), std::numeric_limits<float>::max());
}

// Casting -3, NaN or infinity to an unsigned integer is undefined in C++, so these cases need a
// fixed answer.
TEST(FloatCount, TruncatesAndSaturates) {
    EXPECT_EQ(float_count(2.9f), 2u);
    EXPECT_EQ(float_count(-3.0f), 0u);
    EXPECT_EQ(float_count(NAN), 0u);
    EXPECT_EQ(float_count(INFINITY), UINT64_MAX);
    EXPECT_EQ(float_count(4294967296.0f), 4294967296u);
}

TEST(ScriptArgCount, UnsignedDecimalOnly) {
    const std::vector<std::string_view> words = {"cmd", "7", "+3", "-1", "2.5", "x", ""};
    EXPECT_EQ(script_arg_count(words, 1), 7u);
    EXPECT_EQ(script_arg_count(words, 2), 3u);
    // Index 6 is the empty word and 7 lies past the end; both give nothing, like a malformed
    // number.
    for (size_t i : {3u, 4u, 5u, 6u, 7u}) EXPECT_EQ(script_arg_count(words, i), std::nullopt) << i;
}

TEST(ParseI32, SignedWithinRange) {
    EXPECT_EQ(parse_i32("-5"), -5);
    EXPECT_EQ(parse_i32("+6"), 6);
    // The magnitude 2147483648 fits only with the minus sign, so the range depends on the sign.
    EXPECT_EQ(parse_i32("-2147483648"), INT32_MIN);
    for (const char* bad : {"2147483648", "+-1", "-", "+", "", "1x", "--1"}) EXPECT_EQ(parse_i32(bad), std::nullopt) << bad;
}

struct WordCase { const char* word; const char* want; };
// Several names share one index, as foundry and camp do with 0. Matching is case-sensitive, and
// the refused word is repeated in the error, so an empty word leaves a trailing space.
TEST(ScriptVocabularies, SynonymsOfEveryPeopleAndExactWords) {
    const WordCase units[] = {
        {"guard", "0"}, {"choirguard", "0"}, {"sunspear", "1"}, {"hauler", "2"}, {"windspeaker", "3"},
        {"cantor", "4"}, {"rustbiter", "5"}, {"jackal", "6"}, {"ballista", "7"}, {"glider", "8"},
        {"ka-ur", "9"}, {"Fighter", "unknown unit kind Fighter"}, {"", "unknown unit kind "},
    };
    for (const auto& c : units) EXPECT_EQ(result_text(parse_unit_kind(c.word)), c.want) << c.word;
    const WordCase buildings[] = {
        {"foundry", "0"}, {"camp", "0"}, {"granary", "1"}, {"brood", "2"}, {"beacon", "3"},
        {"weightworks", "4"}, {"wall", "unknown building kind wall"},
    };
    for (const auto& c : buildings) EXPECT_EQ(result_text(parse_building_kind(c.word)), c.want) << c.word;
    EXPECT_EQ(result_text(parse_team("red")), "1");
    EXPECT_EQ(result_text(parse_team("Blue")), "team must be blue|red, got Blue");
    const std::vector<std::string_view> words = {"faction", "thalm", "elves"};
    EXPECT_EQ(result_text(people_index(words, 1)), "2");
    EXPECT_EQ(result_text(people_index(words, 2)), "unknown people elves");
    EXPECT_EQ(result_text(people_index(words, 3)), "faction needs two peoples");
}
