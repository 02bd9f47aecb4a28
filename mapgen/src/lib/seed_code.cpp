/*
 * Converts between seed code text and the five parameters of a generated map. Parsing trims the
 * text, drops separators, folds case, then checks the fields from left to right and answers with
 * the message of the first one that fails. Formatting walks the same fields in the same order.
 * Both directions lean on the style and size tables, whose row numbers are the values held in
 * SeedCode, and on the seed alphabet.
 */
#include "lib/seed_code.h"

#include <array>

#include "base/invariant.h"

// The row number is the value kept in SeedCode::style and has to agree with the MapStyle enum, so
// moving a row changes the style that existing codes select.
const MapStyleRow kMapStyles[kMapStyleCount] = {
    {"DU", "DUNES"}, {"MA", "MESA"}, {"RU", "RUINS"}, {"CF", "CRYSTAL FOREST"}, {"AS", "ABYSS"},
};

// The row number is SeedCode::size, and the last column is the highest player count the parser
// accepts for that size.
const MapSizeRow kMapSizes[kMapSizeCount] = {
    {'S', 64, 2},
    {'M', 96, 4},
    {'L', 128, 4},
};

namespace {

// Decoding of the bytes '0'..'Z' (index byte - '0'); -1 marks U and the
// punctuation between '9' and 'A'. I and L read as 1 and O as 0.
constexpr std::array<int8_t, 43> make_seed_decoding() {
    std::array<int8_t, 43> t{};
    // Zero is a valid seed value, so invalid entries need -1 before the alphabet is filled in.
    // 'A', for instance, has value 10 and goes to index 17.
    for (auto& v : t) v = -1;
    for (size_t i = 0; i < kSeedAlphabet.size(); ++i) t[static_cast<size_t>(kSeedAlphabet[i] - '0')] = static_cast<int8_t>(i);
    t['I' - '0'] = 1;
    t['L' - '0'] = 1;
    t['O' - '0'] = 0;
    return t;
}
constexpr std::array<int8_t, 43> kSeedDecoding = make_seed_decoding();

// These are the code points with Unicode's White_Space property. Zero-width characters such as
// U+200B are not among them and therefore stay in the text.
bool is_unicode_space(uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0d) || cp == 0x20 || cp == 0x85 || cp == 0xa0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 || cp == 0x2029 || cp == 0x202f || cp == 0x205f ||
           cp == 0x3000;
}

// Decodes one well-formed UTF-8 sequence at text[i]; its length, or 0 when the
// bytes there are not one (such bytes are never white space).
size_t decode_utf8(std::string_view text, size_t i, uint32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t b0 = byte(i);
    size_t len;
    uint32_t min;
    if (b0 < 0x80) { cp = b0; return 1; }
    // min is the smallest code point that needs this length. The check after the loop uses it to
    // refuse overlong forms: C0 A0 decodes to 0x20, a blank, but lies below 0x80.
    if ((b0 & 0xe0) == 0xc0) { len = 2; cp = b0 & 0x1fu; min = 0x80; }
    else if ((b0 & 0xf0) == 0xe0) { len = 3; cp = b0 & 0x0fu; min = 0x800; }
    else if ((b0 & 0xf8) == 0xf0) { len = 4; cp = b0 & 0x07u; min = 0x10000; }
    else return 0;
    // Must come before the loop, which reads up to len - 1 bytes past the lead byte.
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3fu);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return len;
}

std::string_view trim_unicode_space(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        uint32_t cp = 0;
        const size_t len = decode_utf8(text, begin, cp);
        if (len == 0 || !is_unicode_space(cp)) break;
        begin += len;
    }
    size_t end = text.size();
    while (end > begin) {
        // The last character starts at most three continuation bytes back.
        bool trimmed = false;
        // A lone continuation byte decodes to length 0, so the step back grows until it meets the
        // lead byte. U+3000 is E3 80 80: lengths 1 and 2 fail and 3 matches. Requiring the decoded
        // length to equal len stops a stray continuation byte after a letter from being taken as
        // part of it.
        for (size_t len = 1; len <= 4 && len <= end - begin; ++len) {
            uint32_t cp = 0;
            if (decode_utf8(text, end - len, cp) == len) {
                if (is_unicode_space(cp)) { end -= len; trimmed = true; }
                break;
            }
        }
        if (!trimmed) break;
    }
    return text.substr(begin, end - begin);
}

bool is_digit(uint8_t b) { return b >= '0' && b <= '9'; }

}  // namespace

// Expects upper case: a lower-case letter lies above 'Z' and gives -1. The range check also keeps
// the index inside the 43 entries.
int32_t seed_char_value(uint8_t byte) {
    if (byte < '0' || byte > 'Z') return -1;
    return kSeedDecoding[byte - '0'];
}

std::optional<uint64_t> find_style_code(char a, char b) {
    for (uint64_t i = 0; i < kMapStyleCount; ++i)
        if (kMapStyles[i].code[0] == a && kMapStyles[i].code[1] == b) return i;
    return std::nullopt;
}

std::variant<SeedCode, std::string> parse_seed_code(std::string_view text) {
    const std::string_view trimmed = trim_unicode_space(text);
    if (trimmed.empty()) return std::string("CODE MUST START WITH KALVO");

    // Separators may stand anywhere, even inside a field.
    std::string t;
    t.reserve(trimmed.size());
    // Inner tabs and other white space are kept here and make a later field check fail; the trim
    // above handles them just at the ends.
    for (char c : trimmed) {
        if (c == ' ' || c == '-' || c == '_') continue;
        t.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    const auto at = [&](size_t i) { return static_cast<uint8_t>(t[i]); };

    if (t.size() < 5 || t.compare(0, 5, "KALVO") != 0) return std::string("CODE MUST START WITH KALVO");
    if (t.size() < 6 || t[5] != 'G') return std::string("MISSING GENERATOR (G1)");

    size_t p = 6;
    uint32_t version = 0;
    // Digits stop at the style letters, so G1DU reads 1. Reading at most three keeps the number
    // small, and a third digit is refused below. G01 is accepted as version 1.
    while (p < t.size() && is_digit(at(p)) && p - 6 < 3) {
        version = version * 10 + (at(p) - '0');
        ++p;
    }
    const size_t digits = p - 6;
    if (digits == 0 || digits >= 3)
        return std::string("BAD GENERATOR VERSION");
    if (version != kGeneratorVersion) return "UNKNOWN GENERATOR G" + std::to_string(version);

    const std::string_view payload = std::string_view(t).substr(p);
    // Two style letters, one size letter, one player digit and eight seed characters, as in
    // DUM228T5CY4T.
    if (payload.size() != 12) return std::string("WRONG LENGTH");
    const auto pay = [&](size_t i) { return static_cast<uint8_t>(payload[i]); };

    const std::optional<uint64_t> style = find_style_code(payload[0], payload[1]);
    if (!style) return std::string("UNKNOWN STYLE");

    // The count itself stands for "not found", since valid rows are below it.
    uint8_t size = kMapSizeCount;
    for (uint8_t s = 0; s < kMapSizeCount; ++s)
        if (pay(2) == static_cast<uint8_t>(kMapSizes[s].letter)) size = s;
    if (size == kMapSizeCount) return std::string("UNKNOWN SIZE");

    if (!is_digit(pay(3))) return std::string("BAD PLAYER COUNT");
    const uint8_t players = static_cast<uint8_t>(pay(3) - '0');
    // Needs the size found above: three players pass for M or L but not for S, whose limit is 2.
    if (players < 2 || players > kMapSizes[size].max_players)
        return std::string("PLAYER COUNT NOT SUPPORTED FOR THAT SIZE");

    // Eight characters of five bits fill 40 bits, the first being the most significant, so the sum
    // cannot overflow. The ending 1Z after six zeros gives 1 * 32 + 31 = 63.
    uint64_t seed = 0;
    for (size_t i = 4; i < 12; ++i) {
        const int32_t v = seed_char_value(pay(i));
        if (v < 0) return std::string("BAD SEED CHARACTER");
        seed = seed * 32 + static_cast<uint64_t>(v);
    }

    SeedCode code;
    code.style = *style;
    code.seed = seed;
    code.version = kGeneratorVersion;
    code.players = players;
    code.size = size;
    return code;
}

std::string format_seed_code(const SeedCode& code) {
    // Style and size index the tables, hence the checks; version and players are written as they
    // stand.
    KALVO_INVARIANT(code.style < kMapStyleCount);
    KALVO_INVARIANT(code.size < kMapSizeCount);
    char chars[8];
    // The shifts run 35, 30, down to 0, the reverse of the parser's loop. Seed 63 gives six zeros,
    // then 1 and Z.
    for (int i = 0; i < 8; ++i) chars[i] = kSeedAlphabet[(code.seed >> (35 - 5 * i)) & 31u];
    std::string out = "KALVO-G" + std::to_string(code.version) + "-" + kMapStyles[code.style].code + "-";
    out += kMapSizes[code.size].letter;
    out += std::to_string(code.players);
    out += "-";
    out.append(chars, 4);
    out += "-";
    out.append(chars + 4, 4);
    return out;
}
