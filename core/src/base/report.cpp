/*
 * Turns hashes, numbers and text into report strings and writes finished lines to the standard
 * streams. The shortest float forms share one path: shortest deals with the special values,
 * shortest_digits gets the digits and exponent from to_chars, and positional or an exponent form
 * lays them out. The output functions flush standard output on each call, which keeps both streams
 * in order.
 */
#include "base/report.h"

#include "base/invariant.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string fmt_hash(uint64_t h) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::string fmt_hash_opt(std::optional<uint64_t> h) { return h ? fmt_hash(*h) : std::string("none"); }

std::string fmt_fixed(double v, int decimals) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // The largest double has 309 digits before the point; with sign, point and terminator that
    // leaves room for 88 decimals, and snprintf cuts off what goes beyond.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

namespace {

// Quotes, backslashes, tab, carriage return and line feed get their short escapes;
// other control characters a numeric one, in the report lines' or in JSON's form.
std::string quoted(std::string_view s, bool json) {
    std::string out = "\"";
    // Read as unsigned, so bytes from 0x80 up, as in UTF-8 text, are not below 0x20 and pass
    // through unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[12];
                    std::snprintf(buf, sizeof buf, json ? "\\u%04x" : "\\u{%x}", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace

std::string fmt_quoted(std::string_view s) { return quoted(s, false); }
std::string fmt_json_quoted(std::string_view s) { return quoted(s, true); }

void print_line(std::string_view line) {
    const bool written = std::fwrite(line.data(), 1, line.size(), stdout) == line.size() &&
                         std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
    KALVO_INVARIANT(written);
}

void print_error_line(std::string_view line) {
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

namespace {

// Shortest round-trip digits of v (no sign) and the decimal exponent of the
// first digit: v = 0.d1d2d3... * 10^(exponent + 1).
struct Digits {
    std::string digits;
    int exponent = 0;
};

// For 1500.0 to_chars writes "1.5e+03", which gives the digits "15" and exponent 3. The value must
// be finite, as the search for 'e' relies on it.
template <typename F>
Digits shortest_digits(F v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    const std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
    const size_t e = s.find('e');
    Digits d;
    for (char c : s.substr(0, e)) {
        if (c != '.') d.digits += c;
    }
    // from_chars reads a minus sign but no plus, so only a plus is skipped.
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), d.exponent);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Plain positional form of the digits; with_point adds ".0" to whole numbers.
std::string positional(const Digits& d, bool with_point) {
    std::string out;
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent < 0) {
        // 0.00015 has digits "15" and exponent -4, so three zeros go in between.
        out = "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
    } else if (d.exponent + 1 >= n) {
        // Digits "15" with exponent 3 need two more zeros: 1500.
        out = d.digits + std::string(static_cast<size_t>(d.exponent + 1 - n), '0');
        if (with_point) out += ".0";
    } else {
        out = d.digits.substr(0, static_cast<size_t>(d.exponent + 1)) + "." +
              d.digits.substr(static_cast<size_t>(d.exponent + 1));
    }
    return out;
}

template <typename F>
std::string shortest(F v, bool debug) {
    if (std::isnan(v)) return "NaN";
    const std::string sign = std::signbit(v) ? "-" : "";
    if (std::isinf(v)) return sign + "inf";
    // Zero is below 1e-4, so without this line the debug form would print it with an exponent.
    if (v == 0) return sign + (debug ? "0.0" : "0");
    const Digits d = shortest_digits(v);
    const F a = std::fabs(v);
    // The limits are converted to F, so 0.0001f compares equal to the lower one and stays
    // positional.
    if (!debug || (a >= F(1e-4) && a < F(1e16))) return sign + positional(d, debug);
    std::string out = sign + d.digits.substr(0, 1);
    if (d.digits.size() > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    out += 'e';
    out += std::to_string(d.exponent);
    return out;
}

}  // namespace

std::string fmt_shortest(double v) { return shortest(v, false); }
// A float needs its own overload: widened to double, 0.1f would print as 0.10000000149011612.
std::string fmt_shortest(float v) { return shortest(v, false); }
std::string fmt_debug(double v) { return shortest(v, true); }
std::string fmt_debug(float v) { return shortest(v, true); }
