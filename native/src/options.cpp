/*
 * Turns the argument list into one RunOptions record plus a list of arguments it does not know.
 * Each argument is sorted into flag, value option or unknown; a value option also uses up the
 * argument after it. The number parsers answer nullopt for malformed text and leave the choice of
 * default to the loop. When an option is repeated its last occurrence decides, and the range of
 * the unit count is enforced once, after the loop.
 */
#include "options.h"

#include <cstdlib>
#include <limits>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Only `a` is lowered, so `b` must already be lower case: "INF" against "inf" matches, the reverse
// does not.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

uint8_t parse_difficulty(std::string_view v) {
    if (v == "easy") return 0;
    if (v == "hard") return 2;
    if (v == "chill") return 3;
    return 1;   // "normal", upper-case forms and anything else
}

}  // namespace

std::optional<uint64_t> parse_unsigned(std::string_view text, uint64_t max) {
    // One plus is removed at most; "+" alone is then empty and "++5" fails on the second sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (!is_digit(c)) return std::nullopt;
        const uint64_t d = static_cast<uint64_t>(c - '0');
        // Testing before multiplying keeps v from overflowing. With max 4294967295 and v
        // 429496729, digit 5 passes because (max - 5) / 10 is 429496729, while digit 6 gives
        // 429496728 and is refused. `max` must be at least 9, or max - d could wrap.
        if (v > (max - d) / 10) return std::nullopt;   // v * 10 + d would pass max
        v = v * 10 + d;
    }
    return v;
}

std::optional<double> parse_decimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity")) {
        const double inf = std::numeric_limits<double>::infinity();
        return negative ? -inf : inf;
    }
    if (equals_ignoring_case(text, "nan")) return std::numeric_limits<double>::quiet_NaN();
    // Digits, an optional point with digits, at least one digit in all, then an
    // optional exponent with at least one digit.
    size_t i = 0, mantissa_digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++mantissa_digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++mantissa_digits;
    }
    // Accepts "5." and ".5" but refuses "." and "e5".
    if (mantissa_digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return std::nullopt;
    }
    // Leftover characters refuse the whole text. strtod alone would skip leading spaces, read
    // hexadecimal and stop quietly at trailing text, so the scan has to come first.
    if (i != text.size()) return std::nullopt;
    // The text is now plain C-locale decimal, which strtod reads exactly; too
    // large a value becomes infinity and too small one 0, as a reader expects.
    const std::string plain(text);
    // strtod needs a terminating null, which a string_view does not promise; hence the copy.
    const double v = std::strtod(plain.c_str(), nullptr);
    return negative ? -v : v;
}

ParsedOptions parse_run_options(std::span<const std::string_view> args) {
    ParsedOptions parsed;
    RunOptions& o = parsed.options;
    // Kept apart from `o`, which may already hold an earlier value: "--units 200 --units abc" ends
    // at 130, not 200.
    const RunOptions defaults;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        bool* flag = a == "--app"           ? &o.app
                     : a == "--game"        ? &o.game
                     : a == "--bench"       ? &o.bench
                     : a == "--vsync"       ? &o.vsync
                     : a == "--windowed"    ? &o.windowed
                     : a == "--sim-only"    ? &o.sim_only
                     : a == "--anim-off"    ? &o.anim_off
                     : a == "--gpu-sweep"   ? &o.gpu_sweep
                     : a == "--audio-test"  ? &o.audio_test
                     : a == "--debug-input" ? &o.debug_input
                                            : nullptr;
        if (flag) {
            *flag = true;
            continue;
        }
        // This list and the branches below must name the same options. A name added only here
        // would land in the final else and be read as a difficulty.
        const bool is_value_option = a == "--out" || a == "--out-dir" || a == "--scenario" ||
                                     a == "--screenshot" || a == "--script" || a == "--seconds" ||
                                     a == "--units" || a == "--shot-ticks" || a == "--gpu-load" ||
                                     a == "--difficulty";
        if (!is_value_option) {
            // The next argument is not skipped, so an unknown "--foo 5" lists both "--foo" and
            // "5".
            parsed.unknown.emplace_back(a);
            continue;
        }
        // A value option takes the next argument whatever it looks like; with
        // none left the field goes back to its default.
        const bool has_value = i + 1 < args.size();
        // Advancing i keeps the value from being read as an option: "--out --bench" stores
        // "--bench" as the path and leaves bench off.
        const std::optional<std::string_view> v =
            has_value ? std::optional<std::string_view>(args[++i]) : std::nullopt;
        if (a == "--out") {
            o.out = v ? std::string(*v) : defaults.out;
        } else if (a == "--out-dir") {
            o.out_dir = v ? std::string(*v) : defaults.out_dir;
        } else if (a == "--scenario") {
            o.scenario = v ? std::string(*v) : defaults.scenario;
        } else if (a == "--screenshot") {
            o.screenshot = v ? std::optional<std::string>(*v) : std::nullopt;
        } else if (a == "--script") {
            o.script = v ? std::optional<std::string>(*v) : std::nullopt;
        } else if (a == "--seconds") {
            // Negative, infinite and NaN values pass through here; time_limit_reached gives them
            // their meaning.
            o.seconds = v ? parse_decimal(*v).value_or(defaults.seconds) : defaults.seconds;
        } else if (a == "--units") {
            // Parsing against the full 64-bit range lets 100000 through to be clamped to 512
            // below; only a number beyond 64 bits falls back to 130.
            const uint64_t max = std::numeric_limits<uint64_t>::max();
            o.units = v ? parse_unsigned(*v, max).value_or(defaults.units) : defaults.units;
        } else if (a == "--shot-ticks" || a == "--gpu-load") {
            uint32_t& field = a == "--shot-ticks" ? o.shot_ticks : o.gpu_load;
            const uint32_t fallback = a == "--shot-ticks" ? defaults.shot_ticks : defaults.gpu_load;
            // The 32-bit maximum makes the later cast lossless: 4294967296 gives the default
            // instead of wrapping to 0.
            const std::optional<uint64_t> n =
                v ? parse_unsigned(*v, std::numeric_limits<uint32_t>::max()) : std::nullopt;
            field = n ? static_cast<uint32_t>(*n) : fallback;
        } else {   // --difficulty
            o.difficulty = v ? parse_difficulty(*v) : defaults.difficulty;
        }
    }
    if (o.units == 0) o.units = 1;
    if (o.units > kMaxBenchUnits) o.units = kMaxBenchUnits;
    return parsed;
}
