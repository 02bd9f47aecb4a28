/*
 * Turns single words of a script line into numbers and small indices. The readers that take the
 * whole word list check the position first, so a handler may ask for a word the line lacks. A bad
 * or absent word comes back as error text or as an empty optional, and the handler decides whether
 * that ends the line or selects a default.
 */
#include "script_args.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/decimal_float.h"
#include "base/saturate.h"
#include "options.h"

namespace {

// One spelling and the index it stands for; several rows may share an index.
struct Synonyms {
    const char* word;
    uint8_t value;
};

constexpr Synonyms kUnitKinds[] = {
    {"guard", 0},  {"fighter", 0},    {"acolyte", 0},     {"choirguard", 0}, {"pearl", 1},
    {"archer", 1}, {"slinger", 1},    {"sunspear", 1},    {"mason", 2},      {"worker", 2},
    {"tinker", 2}, {"hauler", 2},     {"seer", 3},        {"tidecaller", 3}, {"windspeaker", 3},
    {"hero", 4},   {"vael", 4},       {"cantor", 4},      {"breaker", 5},    {"hookmaw", 5},
    {"rustbiter", 5}, {"rider", 6},   {"jackal", 6},      {"ballista", 7},   {"glider", 8},
    {"kaur", 9},   {"ka-ur", 9},
};

constexpr Synonyms kBuildingKinds[] = {
    {"base", 0}, {"camp", 0},     {"altar", 0},   {"foundry", 0}, {"hut", 1},
    {"farm", 1}, {"granary", 1},  {"loom", 2},    {"brood", 2},   {"barracks", 2},
    {"tower", 3}, {"spire", 3},   {"beacon", 3},  {"weight", 4},  {"weightworks", 4},
};

// Linear scan with an exact, case-sensitive match: "archer" gives 1 in the unit table, "Archer"
// gives nothing.
template <size_t N>
std::optional<uint8_t> look_up(const Synonyms (&table)[N], std::string_view word) {
    for (const Synonyms& s : table)
        if (word == s.word) return s.value;
    return std::nullopt;
}

}  // namespace

std::optional<float> parse_script_float(std::string_view word) { return parse_decimal_f32(word); }

ScriptResult<float> script_arg_float(Words words, size_t n) {
    if (n >= words.size()) return std::string("missing argument");
    if (auto v = parse_script_float(words[n])) return *v;
    return std::string("invalid float literal");
}

std::optional<uint64_t> script_arg_count(Words words, size_t n) {
    if (n >= words.size()) return std::nullopt;
    return parse_unsigned(words[n], UINT64_MAX);
}

std::optional<int32_t> parse_i32(std::string_view word) {
    const bool plus = !word.empty() && word[0] == '+';
    // from_chars takes a minus but no plus, so one plus is stripped by hand. The next check then
    // refuses "+-7", which would otherwise read as -7.
    if (plus) word.remove_prefix(1);
    if (word.empty() || (plus && word[0] == '-')) return std::nullopt;
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // The whole word must be used up and fit: "12x" stops at the x, and "2147483648" is out of
    // range.
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return v;
}

// 2.9 gives 2; -3.5 truncates to -3, which saturates to 0.
uint64_t float_count(float v) { return saturate_cast<uint64_t>(std::trunc(v)); }

ScriptResult<uint8_t> parse_team(std::string_view word) {
    if (word == "blue") return uint8_t{0};
    if (word == "red") return uint8_t{1};
    return "team must be blue|red, got " + std::string(word);
}

ScriptResult<uint8_t> people_index(Words words, size_t n) {
    if (n >= words.size()) return std::string("faction needs two peoples");
    const std::string_view w = words[n];
    if (w == "hesh") return uint8_t{0};
    if (w == "oru") return uint8_t{1};
    if (w == "thalm") return uint8_t{2};
    return "unknown people " + std::string(w);
}

ScriptResult<uint8_t> parse_unit_kind(std::string_view word) {
    if (auto k = look_up(kUnitKinds, word)) return *k;
    return "unknown unit kind " + std::string(word);
}

ScriptResult<uint8_t> parse_building_kind(std::string_view word) {
    if (auto k = look_up(kBuildingKinds, word)) return *k;
    return "unknown building kind " + std::string(word);
}

std::optional<uint8_t> parse_unit_state(std::string_view word) {
    if (word == "idle") return uint8_t{0};
    if (word == "move") return uint8_t{1};
    if (word == "attack") return uint8_t{2};
    if (word == "die") return uint8_t{3};
    return std::nullopt;
}
