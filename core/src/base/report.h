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

// Writes one report line and its line feed to standard output at once, so lines
// are never lost to a later stop and keep their order with standard error. A
// failed write is a broken invariant.
void print_line(std::string_view line);
