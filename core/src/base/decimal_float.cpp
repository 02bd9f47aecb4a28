/*
 * Reads a decimal number in two steps: decimal_form checks the spelling of the whole word, then
 * from_chars converts it. The check must come first, because from_chars alone takes inf and nan
 * and stops without an error at trailing text. Out-of-range values get a second, wider reading to
 * tell overflow from underflow.
 */
#include "base/decimal_float.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool decimal_form(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp_digits = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
        if (exp_digits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

std::optional<float> parse_decimal_f32(std::string_view word) {
    if (!decimal_form(word)) return std::nullopt;
    // The form check found a digit, so word[0] exists.
    const bool negative = word[0] == '-';
    if (word[0] == '+') word.remove_prefix(1);   // from_chars takes no plus sign
    float v = 0.0f;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Past the range either way: the long double reading tells which way.
        const long double wide = std::strtold(std::string(word).c_str(), nullptr);
        // 1e60 is above 1 and becomes infinity, 1e-60 is below it and becomes 0.
        const bool huge = std::isinf(wide) || std::fabs(wide) > 1.0L;
        v = huge ? INFINITY : 0.0f;
        return negative ? -v : v;
    }
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return v;
}
