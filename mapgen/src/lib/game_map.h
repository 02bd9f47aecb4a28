#pragma once
// The finished description of one map, hand-made or generated. Plain data: the
// match constructor copies what it needs and the caller drops it.
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kMapSide = 128;
constexpr int32_t kMapTiles = kMapSide * kMapSide;

// The value of one grid byte. Map generation writes only these four; the match
// later adds 4 under building footprints.
enum class TileClass : uint8_t { Floor = 0, Rock = 1, Wall = 2, Void = 3 };

// Prop kinds: 0 ruin centre / fixed props of hand-made maps, 1 cluster centre,
// 2 cluster corners, 3 the cluster's side piece. Props are scenery and block nothing.
enum PropKind : uint8_t { kPropRuins = 0, kPropClusterCentre = 1, kPropClusterCorner = 2, kPropClusterSide = 3 };

struct TilePos {
    int32_t x = 0, y = 0;
    friend bool operator==(const TilePos&, const TilePos&) = default;
};

struct MapOreNode {
    int32_t x = 0, y = 0;
    uint32_t amount = 0;   // 4000 or 6000
    friend bool operator==(const MapOreNode&, const MapOreNode&) = default;
};

struct PropPlacement {
    int32_t x = 0, y = 0;
    uint8_t kind = 0;
    friend bool operator==(const PropPlacement&, const PropPlacement&) = default;
};

struct MapBounds {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;   // x0, y0 inclusive; x1, y1 exclusive
    friend bool operator==(const MapBounds&, const MapBounds&) = default;
};

struct GameMap {
    std::string name;                    // "PROTOTYPE GAP", or style + code tail for generated maps
    std::string code;                    // "map:<id>" or the canonical seed code
    std::vector<uint8_t> grid;           // kMapTiles TileClass bytes, index y * 128 + x
    std::vector<TilePos> starts;         // top-left tiles of the 3x3 main-building areas
    std::vector<MapOreNode> ore_nodes;
    std::vector<PropPlacement> props;
    MapBounds bounds;
    uint64_t nominal_size = 128;         // 64, 96 or 128: side of the playable square
    friend bool operator==(const GameMap&, const GameMap&) = default;
};

// The playable square [m, e) x [m, e) of a nominal size.
struct PlayableSquare { int32_t m, e; };
constexpr PlayableSquare playable_square(uint64_t nominal_size) {
    if (nominal_size == 64) return {32, 96};
    if (nominal_size == 96) return {16, 112};
    return {2, 126};
}

// Void outside the 128x128 grid (a negative coordinate converted to unsigned is outside).
inline TileClass map_cell(const GameMap& map, uint32_t x, uint32_t y) {
    if (x >= 128u || y >= 128u) return TileClass::Void;
    const size_t i = static_cast<size_t>(y) * 128u + x;
    if (i >= map.grid.size()) return TileClass::Void;
    return static_cast<TileClass>(map.grid[i]);
}
