#pragma once
// The model files built into the executable at build time, by file name; empty for a
// name that is not one of them.
#include <cstdint>
#include <span>
#include <string_view>

std::span<const uint8_t> embedded_model(std::string_view file);
