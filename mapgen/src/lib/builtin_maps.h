#pragma once
// The four hand-made maps: a fixed layout of start, ore sites, props, walls and
// reserved areas, plus a few rocks that depend on a 64-bit seed.
#include <cstdint>
#include <optional>
#include <string_view>

#include "lib/game_map.h"

constexpr size_t kBuiltinMapCount = 4;

struct BuiltinMapRow {
    const char* id;
    const char* title;
    const char* description;
    uint64_t nominal_size;
};
// In the order the map list shows them.
extern const BuiltinMapRow kBuiltinMaps[kBuiltinMapCount];

// The map with exactly this id (byte for byte), none for any other text.
std::optional<GameMap> builtin_map(std::string_view id, uint64_t seed);
