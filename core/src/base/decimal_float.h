#pragma once
// Decimal numbers typed by a person (script lines, tuning commands) read as f32.
#include <optional>
#include <string_view>

// [+-] digits [. digits] [e|E [+-] digits] with at least one digit before the
// exponent. No words (inf, nan) and no hex; a value past the f32 range reads as
// infinity of its sign, one below it as zero. None for any other text.
std::optional<float> parse_decimal_f32(std::string_view word);
