/*
 * Turns the settings file into a Settings object and back. Both directions go through kKeys, which
 * ties each name to a member and a rule for its range, so a new setting needs one entry there.
 * Reading starts from the defaults and overwrites them line by line, with store bringing each
 * number into range. Writing happens only while the shell's dirty flag is set.
 */
#include "app/settings.h"

#include <limits>

#include "app/app.h"
#include "text/utf8.h"

namespace {

// Decides how store limits a number and which member pointer of Key is used.
enum class Kind : uint8_t { Byte, Flag, Seed, Players };

// The pointer that does not belong to the kind is null. The seed has neither and is reached by
// name in store and load.
struct Key {
    std::string_view name;
    Kind kind;
    uint8_t Settings::*byte;   // Byte and Players
    bool Settings::*flag;      // Flag
    uint8_t top;               // Byte: the largest value kept
};

constexpr Key byte_key(std::string_view name, uint8_t Settings::*field, uint8_t top) {
    return {name, Kind::Byte, field, nullptr, top};
}
constexpr Key flag_key(std::string_view name, bool Settings::*field) { return {name, Kind::Flag, nullptr, field, 1}; }

// Every key in the order the file is written.
constexpr Key kKeys[] = {
    byte_key("master", &Settings::master, 10),
    byte_key("music", &Settings::music, 10),
    byte_key("sfx", &Settings::sfx, 10),
    byte_key("voice", &Settings::voice, 10),
    flag_key("subtitles", &Settings::subtitles),
    byte_key("ui_scale", &Settings::ui_scale, 1),
    flag_key("colorblind", &Settings::colorblind),
    flag_key("edge_scroll", &Settings::edge_scroll),
    byte_key("gfx", &Settings::gfx, 2),
    byte_key("speed", &Settings::speed, 3),
    byte_key("campaign", &Settings::campaign, 4),
    byte_key("team_color", &Settings::team_color, 3),
    byte_key("sk_map", &Settings::sk_map, 32),
    byte_key("sk_diff", &Settings::sk_diff, 3),
    flag_key("sk_ai", &Settings::sk_ai),
    byte_key("sk_ore", &Settings::sk_ore, 2),
    flag_key("sk_fog", &Settings::sk_fog),
    byte_key("sk_fac", &Settings::sk_fac, 3),
    byte_key("sk_fac_en", &Settings::sk_fac_en, 3),
    byte_key("cu_style", &Settings::cu_style, 4),
    byte_key("cu_size", &Settings::cu_size, 2),
    {"cu_players", Kind::Players, &Settings::cu_players, nullptr, 4},
    {"cu_seed", Kind::Seed, nullptr, nullptr, 0},
    flag_key("minimap", &Settings::minimap),
};

// Forty one-bits, the width of a map seed.
constexpr uint64_t kSeedMask = (uint64_t(1) << 40) - 1;

// The text without the white space around it.
std::string_view trim(std::string_view s) {
    // A begin equal to the size means that nothing but space has been seen yet. For blank text it
    // stays there with end at 0, and the result is empty.
    size_t begin = s.size(), end = 0;
    for (size_t pos = 0; pos < s.size();) {
        const Utf8Char ch = utf8_next(s, pos);
        if (!is_unicode_space(ch.code)) {
            if (begin == s.size()) begin = pos;
            end = pos + ch.len;
        }
        pos += ch.len;
    }
    return begin < end ? s.substr(begin, end - begin) : std::string_view{};
}

// An unsigned decimal with an optional "+"; nothing else may follow. The largest
// 64-bit value is refused along with everything above it.
std::optional<uint64_t> parse_value(std::string_view s) {
    // Removes a single sign: "+5" reads as 5, while "++5" and "-5" fail at the digit test.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t d = uint64_t(c - '0');
        // Tests before multiplying, because v * 10 + d would wrap silently.
        if (v > (kMax - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    if (v == kMax) return std::nullopt;
    return v;
}

void store(Settings& s, const Key& key, uint64_t v) {
    switch (key.kind) {
    // The limit is applied before narrowing to a byte; otherwise 256 would turn into 0 instead of
    // the top value.
    case Kind::Byte: s.*key.byte = uint8_t(v > key.top ? key.top : v); break;
    case Kind::Flag: s.*key.flag = v != 0; break;
    // Too large a seed is cut to its low 40 bits, not clamped.
    case Kind::Seed: s.cu_seed = v & kSeedMask; break;
    // Brings the count into 2 to 4: 0 becomes 2 and 9 becomes 4.
    case Kind::Players: s.*key.byte = uint8_t(v < 3 ? 2 : v > 4 ? 4 : v); break;
    }
}

uint64_t load(const Settings& s, const Key& key) {
    switch (key.kind) {
    case Kind::Byte:
    case Kind::Players: return s.*key.byte;
    case Kind::Flag: return s.*key.flag ? 1 : 0;
    case Kind::Seed: return s.cu_seed;
    }
    return 0;
}

void read_line(Settings& s, std::string_view line) {
    // Splits at the first "=", so a second one lands in the value and makes the line unusable.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view name = trim(line.substr(0, eq));
    const std::optional<uint64_t> v = parse_value(trim(line.substr(eq + 1)));
    if (!v) return;
    for (const Key& key : kKeys) {
        // An unknown name falls through the loop and changes nothing.
        if (key.name == name) return store(s, key, *v);
    }
}

}  // namespace

// When a key appears twice, the later usable line wins.
Settings parse_settings(std::string_view text) {
    Settings s;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line may lack a line break; then the whole rest is consumed, which ends the
        // loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A damaged line is skipped alone, so the rest of the progress survives.
        if (utf8_valid(line)) read_line(s, line);
    }
    return s;
}

std::optional<std::string> settings_text(AppShell& shell) {
    if (!shell.settings_dirty) return std::nullopt;
    // The caller receives the text once: until another change sets the flag, further calls return
    // nothing.
    shell.settings_dirty = false;
    std::string out;
    for (const Key& key : kKeys) {
        out += key.name;
        out += '=';
        out += std::to_string(load(shell.settings, key));
        out += '\n';
    }
    return out;
}
