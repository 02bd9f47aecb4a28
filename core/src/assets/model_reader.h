#pragma once
// Strict readers of the two model formats inside their container: "SSTA" static
// models (*.sta) and "HESH" skinned models (*.bin). Asset files can come from the
// player's asset directory, so every count is checked against the bytes present
// before anything is allocated, and nothing the GPU would read out of range passes.
#include "assets/container.h"
#include "assets/model.h"

#include <span>
#include <string>
#include <variant>

std::variant<StaticAsset, std::string> parse_static_asset(std::span<const uint8_t> bytes);
std::variant<SkinnedAsset, std::string> parse_skinned_asset(std::span<const uint8_t> bytes);
// One LOD block at the cursor; shared by both formats.
std::variant<BakedLod, std::string> read_lod(ByteCursor& c);
