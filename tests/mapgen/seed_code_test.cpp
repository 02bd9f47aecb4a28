/*
 * Pins down the text form of a seed code in both directions: what the parser accepts, what it
 * refuses and in which words, and the one spelling the formatter writes. The parser returns a
 * variant that holds either a SeedCode or a refusal text; parsed turns an unexpected refusal into
 * a test failure. With separators dropped, a code is KALVO, a generator number and 12 payload
 * bytes: two for style, one for size, one for players and eight for the seed.
 */
#include "lib/seed_code.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "lib/map_layout.h"

namespace {

// Returns a default SeedCode on refusal, since std::get would throw. ADD_FAILURE is used because
// the ASSERT macros need a function returning void. The recorded failure matters where two parsed
// values are compared: if both were refused, the two defaults would be equal.
SeedCode parsed(const std::string& text) {
    const auto r = parse_seed_code(text);
    if (const auto* err = std::get_if<std::string>(&r)) ADD_FAILURE() << text << " -> " << *err;
    return std::holds_alternative<SeedCode>(r) ? std::get<SeedCode>(r) : SeedCode{};
}

}  // namespace

// Every refusal text, and the order in which the fields are tested.
struct RefusalCase { const char* what; std::string text; const char* want; };
TEST(ParseSeedCode, Refusals) {
    // Rows with two faults fix the order: XX with Q2 gives the style text, MX with a U in the seed
    // the player text. The two-byte characters keep the payload at 12 bytes, so those rows get
    // past the length test. Some literals are split after \xa9 because a following 2 or 8 would be
    // read as another hex digit.
    const RefusalCase cases[] = {
        {"empty", "", "CODE MUST START WITH KALVO"},
        {"only white space", " \t\r\n\xc2\xa0\xe3\x80\x80", "CODE MUST START WITH KALVO"},
        {"shorter than KALVO", "KALV", "CODE MUST START WITH KALVO"},
        {"wrong prefix", "KALVA-G1-DU-M2-28T5-CY4T", "CODE MUST START WITH KALVO"},
        {"invalid UTF-8 byte first", "\xff" "KALVO-G1-DU-M2-28T5-CY4T", "CODE MUST START WITH KALVO"},
        {"nothing after KALVO", "KALVO", "MISSING GENERATOR (G1)"},
        {"X in place of G", "KALVO-X1-DU-M2-28T5-CY4T", "MISSING GENERATOR (G1)"},
        {"G without digits", "KALVO-G", "BAD GENERATOR VERSION"},
        {"G followed by a letter", "KALVO-GX", "BAD GENERATOR VERSION"},
        {"three digits", "KALVO-G001", "BAD GENERATOR VERSION"},
        {"generator 10", "KALVO-G10", "UNKNOWN GENERATOR G10"},
        {"generator 02 reads as 2", "KALVO-G02-DU-M2-28T5-CY4T", "UNKNOWN GENERATOR G2"},
        {"generator 0", "KALVO-G0-DU-M2-28T5-CY4T", "UNKNOWN GENERATOR G0"},
        {"no payload", "KALVO-G1", "WRONG LENGTH"},
        {"one byte too many", "KALVO-G1-DU-M2-28T5-CY4TX", "WRONG LENGTH"},
        {"one byte short", "KALVO-G1-DU-M2-28T5-CY4", "WRONG LENGTH"},
        {"style tested before size", "KALVO-G1-XX-Q2-28T5-CY4T", "UNKNOWN STYLE"},
        {"punctuation in the style", "KALVO-G1-D@-M2-28T5-CY4T", "UNKNOWN STYLE"},
        {"unknown size", "KALVO-G1-DU-Q2-28T5-CY4T", "UNKNOWN SIZE"},
        {"player count before the seed", "KALVO-G1-DU-MX-28U5-CY4T", "BAD PLAYER COUNT"},
        {"one player", "KALVO-G1-DU-M1-28T5-CY4T", "PLAYER COUNT NOT SUPPORTED FOR THAT SIZE"},
        {"five players", "KALVO-G1-DU-L5-28T5-CY4T", "PLAYER COUNT NOT SUPPORTED FOR THAT SIZE"},
        {"three on a small map", "KALVO-G1-DU-S3-28T5-CY4T", "PLAYER COUNT NOT SUPPORTED FOR THAT SIZE"},
        {"U is not a seed letter", "KALVO-G1-DU-M2-28U5-CY4T", "BAD SEED CHARACTER"},
        {"punctuation between 9 and A", "KALVO-G1-DU-M2-28T5-CY4:", "BAD SEED CHARACTER"},
        {"byte above Z", "KALVO-G1-DU-M2-28T5-CY4[", "BAD SEED CHARACTER"},
        {"byte below 0", "KALVO-G1-DU-M2-28T5-CY4/", "BAD SEED CHARACTER"},
        // A two-byte character fails the test of the first field holding one of its bytes.
        {"two-byte character in payload bytes 1-2", "KALVO-G1-D\xc3\xa9" "2-28T5-CY4T", "UNKNOWN STYLE"},
        {"two-byte character in payload bytes 2-3", "KALVO-G1-DU\xc3\xa9-28T5-CY4T", "UNKNOWN SIZE"},
        {"two-byte character in payload bytes 3-4", "KALVO-G1-DUM\xc3\xa9" "8T5-CY4T", "BAD PLAYER COUNT"},
        {"two-byte character in the seed", "KALVO-G1-DUM2\xc3\xa9T5-CY4T", "BAD SEED CHARACTER"},
        {"invalid UTF-8 in the seed", "KALVO-G1-DU-M2-28T5-CY4\x80", "BAD SEED CHARACTER"},
        {"white space inside is not a separator", "KALVO-G1-DU-M2-28T5\t-CY4T", "WRONG LENGTH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = parse_seed_code(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(r));
        EXPECT_EQ(std::get<std::string>(r), c.want);
    }
}

// Texts that must read as KALVO-G1-DU-M2-28T5-CY4T.
struct SpellingCase { const char* what; std::string text; };
TEST(ParseSeedCode, ForgivingSpellings) {
    // Dashes, underscores and blanks are dropped wherever they stand, even inside KALVO. Tabs,
    // line ends and the wider Unicode spaces are trimmed here at the two ends; a tab inside counts
    // as payload, as Refusals shows.
    const SpellingCase cases[] = {
        {"canonical", "KALVO-G1-DU-M2-28T5-CY4T"},
        {"lower case with two blanks around", "  kalvo-g1-du-m2-28t5-cy4t  "},
        {"blanks and underscores as separators", "kalvo g1 du_m2 28t5_cy4t"},
        {"no separators", "KALVOG1DUM228T5CY4T"},
        {"separators inside fields", "K-A_L V-O-G-1-D_U-M-2-2-8-T-5-C-Y-4-T"},
        {"trailing dash and blank", "KALVO-G1-DU-M2-28T5-CY4T- "},
        {"generator written G01", "KALVO-G01-DU-M2-28T5-CY4T"},
        {"tabs and line ends trimmed", "\t\r\nKALVO-G1-DU-M2-28T5-CY4T\n"},
        {"no-break and ideographic spaces trimmed", "\xc2\xa0\xe3\x80\x80KALVO-G1-DU-M2-28T5-CY4T\xe2\x80\xa8\xc2\xa0"},
        {"next line and em space trimmed", "\xc2\x85\xe2\x80\x83KALVO-G1-DU-M2-28T5-CY4T\xe2\x80\x83"},
    };
    SeedCode want;
    want.style = kStyleDunes;
    // Base 32, first character highest: 2, 8, T=26, 5, C=12, Y=30, 4, T=26 gives 2 * 32^7 + 8 *
    // 32^6 + ... + 4 * 32 + 26.
    want.seed = 78187493530ull;
    want.version = 1;
    want.players = 2;
    want.size = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parsed(c.text), want);
        EXPECT_EQ(format_seed_code(parsed(c.text)), "KALVO-G1-DU-M2-28T5-CY4T");
    }
}

TEST(ParseSeedCode, SeedValues) {
    EXPECT_EQ(parsed("KALVO-G1-DU-M2-ZZZZ-ZZZZ").seed, (uint64_t{1} << 40) - 1);
    const SeedCode zero = parsed("KALVO-G1-AS-L4-0000-0000");
    EXPECT_EQ(zero.seed, 0u);
    EXPECT_EQ(zero.style, kStyleAbyss);
    EXPECT_EQ(zero.size, 2);
    EXPECT_EQ(zero.players, 4);
    EXPECT_EQ(parsed("KALVO-G1-DU-L3-28T5-CY4T").players, 3);
    EXPECT_EQ(parsed("KALVO-G1-DU-M2-0000-000Z").seed, 31u);
    // Each character carries five bits, so the seven after the 1 put it at bit 35.
    EXPECT_EQ(parsed("KALVO-G1-DU-M2-1000-0000").seed, uint64_t{1} << 35);
    // Misread letters: I and L are 1, O is 0, in either case.
    EXPECT_EQ(parsed("KALVO-G1-DU-M2-ILO1-oil0"), parsed("KALVO-G1-DU-M2-1101-0110"));
    EXPECT_EQ(format_seed_code(parsed("KALVO-G1-DU-M2-ILO1-oil0")), "KALVO-G1-DU-M2-1101-0110");
}

TEST(SeedCode, StyleTableAndLookup) {
    EXPECT_EQ(find_style_code('D', 'U'), 0u);
    EXPECT_EQ(find_style_code('M', 'A'), 1u);
    EXPECT_EQ(find_style_code('R', 'U'), 2u);
    EXPECT_EQ(find_style_code('C', 'F'), 3u);
    EXPECT_EQ(find_style_code('A', 'S'), 4u);
    // This lookup does not fold case, so a caller holding typed text must raise the letters first.
    EXPECT_FALSE(find_style_code('a', 's').has_value());
    EXPECT_FALSE(find_style_code('U', 'D').has_value());
    EXPECT_STREQ(kMapStyles[3].name, "CRYSTAL FOREST");
    EXPECT_EQ(seed_char_value('U'), -1);
    EXPECT_EQ(seed_char_value('@'), -1);
    EXPECT_EQ(seed_char_value('Z'), 31);
    EXPECT_EQ(seed_char_value('V'), 27);
}

TEST(FormatSeedCode, IgnoresHighSeedBits) {
    SeedCode c;
    c.style = kStyleCrystalForest;
    c.size = 0;
    c.players = 2;
    // 0xabcdef fills bits 40 to 63 above a seed of 1. Eight characters hold 40 bits, so the upper
    // ones must vanish without changing a character.
    c.seed = (uint64_t{0xabcdef} << 40) | 1u;
    EXPECT_EQ(format_seed_code(c), "KALVO-G1-CF-S2-0000-0001");
}

TEST(FormatSeedCodeDeathTest, StyleOrSizeOutOfRange) {
    SeedCode c;
    c.style = 5;
    EXPECT_DEATH(format_seed_code(c), "style");
    // Style goes back to a valid value so that the second death comes from size; 5 and 3 are the
    // first indices out of range.
    c.style = 0;
    c.size = 3;
    EXPECT_DEATH(format_seed_code(c), "size");
}

// Every code the writer can produce reads back as itself.
TEST(SeedCode, RoundTripOfRandomCodes) {
    uint64_t rng = 12345;
    for (int i = 0; i < 4000; ++i) {
        SeedCode c;
        c.style = rng_below(rng, 5);
        c.size = static_cast<uint8_t>(rng_below(rng, 3));
        // rng_below(n) gives 0 to n - 1, so this spans 2 to max_players: with a maximum of 4 the
        // draw is 0 to 2 and the count 2 to 4. The size must be drawn first.
        c.players = static_cast<uint8_t>(2 + rng_below(rng, kMapSizes[c.size].max_players - 1));
        // Without the mask the comparison below would fail, since the formatter drops seed bits
        // above the low 40.
        c.seed = rng_next(rng) & kSeedCodeMask;
        const std::string text = format_seed_code(c);
        SCOPED_TRACE(text);
        const auto r = parse_seed_code(text);
        ASSERT_TRUE(std::holds_alternative<SeedCode>(r));
        EXPECT_EQ(std::get<SeedCode>(r), c);
    }
}

// Any text reads as a code or a refusal: huge, binary, broken UTF-8.
TEST(ParseSeedCode, HugeAndBinaryTexts) {
    // Gives "(code)" for an accepted text, which no refusal uses, so both outcomes compare as
    // strings.
    const auto refusal = [](const std::string& t) {
        const auto r = parse_seed_code(t);
        return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : std::string("(code)");
    };
    const std::string code = "KALVO-G1-DU-M2-28T5-CY4T";
    EXPECT_EQ(refusal(std::string(1 << 20, ' ') + code + std::string(1 << 20, '\n')), "(code)");
    EXPECT_EQ(refusal(std::string(1 << 20, 'A')), "CODE MUST START WITH KALVO");
    EXPECT_EQ(refusal(code + std::string(1 << 20, '-')), "(code)");
    EXPECT_EQ(refusal(code + std::string(1 << 20, 'Z')), "WRONG LENGTH");
    // The explicit length 24 keeps the NUL in the string. It takes the place of the last seed
    // character, so the length is right and the seed test refuses it.
    EXPECT_EQ(refusal(std::string("KALVO-G1-DU-M2-28T5-CY4\0", 24)), "BAD SEED CHARACTER");
    EXPECT_EQ(refusal(std::string("\0KALVO", 6)), "CODE MUST START WITH KALVO");
    // Truncated and overlong sequences at either end are not white space.
    EXPECT_EQ(refusal("\xe3\x80" + code), "CODE MUST START WITH KALVO");
    // C0 A0 is an overlong form of the plain blank; a decoder that took it would trim it and
    // accept the code.
    EXPECT_EQ(refusal("\xc0\xa0" + code), "CODE MUST START WITH KALVO");
    // At the tail the untrimmed bytes count as payload, 14 instead of 12.
    EXPECT_EQ(refusal(code + "\xe3\x80"), "WRONG LENGTH");
    EXPECT_EQ(refusal(code + "\xed\xa0\x80"), "WRONG LENGTH");   // a lone surrogate
    std::string all_bytes;
    for (int b = 0; b < 256; ++b) all_bytes.push_back(static_cast<char>(b));
    EXPECT_EQ(refusal(all_bytes), "CODE MUST START WITH KALVO");
}
