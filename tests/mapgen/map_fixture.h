#pragma once
// Small helpers for map tests: tile counts, symmetry and area checks.
#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "lib/game_map.h"
#include "lib/seed_code.h"

inline TileClass tile_at(const GameMap& m, int32_t x, int32_t y) {
    return map_cell(m, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

// Floor, Rock, Wall, Void counts of the whole grid.
inline std::array<int32_t, 4> tile_counts(const GameMap& m) {
    std::array<int32_t, 4> c{};
    for (uint8_t b : m.grid) ++c[b & 3u];
    return c;
}

inline SeedCode code_of(const std::string& text) {
    const auto r = parse_seed_code(text);
    return std::get<SeedCode>(r);
}
