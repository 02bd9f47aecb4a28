#pragma once
// Formatting of report lines: every mode prints hashes, fixed decimals and quoted
// text through these, so a tuner sees one format everywhere.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// 16 lower-case hex digits with leading zeros.
std::string fmt_hash(uint64_t h);
// A kept hash, or "none" when it was never taken.
std::string fmt_hash_opt(std::optional<uint64_t> h);
// Fixed decimals, rounded half to even on the binary value as printf does ("{:.4}").
std::string fmt_fixed(double v, int decimals);
// A quoted text with escapes for quotes, backslashes and control characters.
std::string fmt_quoted(std::string_view s);
// The same for a JSON file: control characters as \u00XX.
std::string fmt_json_quoted(std::string_view s);

// Writes one report line and its line feed to standard output at once, so lines
// are never lost to a later stop and keep their order with standard error. A
// failed write is a broken invariant.
void print_line(std::string_view line);
// A diagnostic: one line on standard error, after what standard output holds, so
// the two streams keep their order when they go to one place.
void print_error_line(std::string_view line);

// Floats in the shortest digits that read back as the same value, never with an
// exponent: 1 for 1.0, 0.1, 100000000000000000000 for 1e20, -0 for -0.0.
std::string fmt_shortest(double v);
std::string fmt_shortest(float v);
// The debug form of a float: the same digits, with ".0" on whole numbers and an
// exponent outside 1e-4 <= |v| < 1e16 ("1e16", "1.5e-7"), "0.0" for zero.
std::string fmt_debug(double v);
std::string fmt_debug(float v);
