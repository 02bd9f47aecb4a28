#pragma once
// Seed codes: the text form of a generated map's parameters, for example
// KALVO-G1-DU-M2-28T5-CY4T. Parsing forgives case, blanks and separators and
// answers every refusal with one short message the app shows unchanged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

constexpr uint8_t kGeneratorVersion = 1;
constexpr uint64_t kMapStyleCount = 5;
constexpr uint8_t kMapSizeCount = 3;
constexpr uint64_t kSeedCodeMask = (uint64_t{1} << 40) - 1;   // seeds are 40 bits

// Seed characters by value; I, L, O and U are left out because they are misread.
constexpr std::string_view kSeedAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

enum MapStyle : uint8_t { kStyleDunes = 0, kStyleMesa = 1, kStyleRuins = 2, kStyleCrystalForest = 3, kStyleAbyss = 4 };

struct MapStyleRow {
    const char* code;   // two letters
    const char* name;
};
extern const MapStyleRow kMapStyles[kMapStyleCount];

struct MapSizeRow {
    char letter;
    uint64_t nominal_size;
    uint8_t max_players;
};
extern const MapSizeRow kMapSizes[kMapSizeCount];

struct SeedCode {
    uint64_t style = 0;      // index into kMapStyles
    uint64_t seed = 0;       // 40 bits after parsing; the writer ignores bits 40..63
    uint8_t version = kGeneratorVersion;
    uint8_t players = 2;     // 2..4
    uint8_t size = 0;        // 0 S, 1 M, 2 L
    friend bool operator==(const SeedCode&, const SeedCode&) = default;
};

// The code, or the message to show ("WRONG LENGTH", "BAD SEED CHARACTER", ...).
std::variant<SeedCode, std::string> parse_seed_code(std::string_view text);

// The canonical text. A style above 4 or a size above 2 is a broken invariant.
std::string format_seed_code(const SeedCode& code);

// The first style whose two-letter code equals the two bytes.
std::optional<uint64_t> find_style_code(char a, char b);

// Seed value of one character from '0' to 'Z' (I and L read as 1, O as 0), -1 when invalid.
int32_t seed_char_value(uint8_t byte);
