#pragma once
// The words of a script line as numbers and names. Every reader answers its value
// or the error text that ends the run at that line.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

using Words = std::span<const std::string_view>;

template <typename T>
using ScriptResult = std::variant<T, std::string>;

// A decimal float read as f32: optional sign, digits with an optional fraction and
// exponent. No words (inf, nan) and no hex; a value past the f32 range reads as
// infinity of its sign, one below it as zero.
std::optional<float> parse_script_float(std::string_view word);

// Word n (the command is word 0) as a float: "missing argument" when there are
// fewer words, "invalid float literal" when it is no decimal number.
ScriptResult<float> script_arg_float(Words words, size_t n);

// Word n as an unsigned count ("+" allowed, no other sign); none when absent or no count.
std::optional<uint64_t> script_arg_count(Words words, size_t n);

// A signed decimal i32 ("+" or "-" allowed); none when it does not parse.
std::optional<int32_t> parse_i32(std::string_view word);

// A float used as a count: truncated toward zero, negatives and NaN 0, saturating.
uint64_t float_count(float v);

// "blue" 0, "red" 1.
ScriptResult<uint8_t> parse_team(std::string_view word);
// Word n as a people: "hesh" 0, "oru" 1, "thalm" 2; "faction needs two peoples" when absent.
ScriptResult<uint8_t> people_index(Words words, size_t n);
// Any of the three peoples' names of a unit kind, 0..9.
ScriptResult<uint8_t> parse_unit_kind(std::string_view word);
// Any of the three peoples' names of a building kind, 0..4.
ScriptResult<uint8_t> parse_building_kind(std::string_view word);

// The unit state words of focus: "idle" 0, "move" 1, "attack" 2, "die" 3.
std::optional<uint8_t> parse_unit_state(std::string_view word);
