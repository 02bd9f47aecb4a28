#include "lib/finish.h"

#include <cstdlib>

namespace {

// Clearing never touches Void or tiles off the grid.
void clear_tile(std::vector<uint8_t>& grid, int32_t col, int32_t row) {
    if (col < 0 || col >= kMapSide || row < 0 || row >= kMapSide) return;
    uint8_t& t = grid[row * kMapSide + col];
    if (t != static_cast<uint8_t>(TileClass::Void)) t = static_cast<uint8_t>(TileClass::Floor);
}

int32_t chebyshev(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    const int32_t dx = std::abs(ax - bx), dy = std::abs(ay - by);
    return dx > dy ? dx : dy;
}

// Counts of non-Floor tiles over the rectangles from the grid's top-left corner,
// so each candidate's 9x9 square is tested in constant time.
struct BlockedSums {
    std::vector<int32_t> sum;   // (kMapSide + 1)^2 entries

    explicit BlockedSums(const std::vector<uint8_t>& grid) : sum((kMapSide + 1) * (kMapSide + 1), 0) {
        for (int32_t y = 0; y < kMapSide; ++y)
            for (int32_t x = 0; x < kMapSide; ++x) {
                const int32_t blocked = grid[y * kMapSide + x] != static_cast<uint8_t>(TileClass::Floor) ? 1 : 0;
                at(x + 1, y + 1) = blocked + at(x, y + 1) + at(x + 1, y) - at(x, y);
            }
    }
    int32_t& at(int32_t x, int32_t y) { return sum[y * (kMapSide + 1) + x]; }
    int32_t get(int32_t x, int32_t y) const { return sum[y * (kMapSide + 1) + x]; }

    // Whether every tile of the square of half-side `half` around (c, r) lies in the grid and is Floor.
    bool floor_square(int32_t c, int32_t r, int32_t half) const {
        if (c - half < 0 || r - half < 0 || c + half >= kMapSide || r + half >= kMapSide) return false;
        const int32_t x0 = c - half, y0 = r - half, x1 = c + half + 1, y1 = r + half + 1;
        return get(x1, y1) - get(x0, y1) - get(x1, y0) + get(x0, y0) == 0;
    }
};

// The prop cluster stands on open ground toward the map's upper middle, away
// from the bases, the ore and props already there.
void place_prop_cluster(const std::vector<uint8_t>& grid, const MapLayout& layout, std::span<const TilePos> starts,
                        std::span<const MapOreNode> nodes, std::vector<PropPlacement>& props) {
    const int32_t s = static_cast<int32_t>(layout.nominal_size);
    const MapBounds& b = layout.bounds;
    const int32_t tr = 64 - 22 * s / 100;
    const int32_t tc = b.x0 + 40 * s / 100;
    const BlockedSums blocked(grid);
    bool found = false;
    int32_t best = 0, bc = 0, br = 0;
    for (int32_t r = b.y0 + 6; r <= b.y1 - 7; ++r) {
        for (int32_t c = b.x0 + 8; c <= 57; ++c) {
            if (!blocked.floor_square(c, r, 4)) continue;
            bool ok = true;
            for (const MapOreNode& n : nodes) ok = ok && chebyshev(c, r, n.x, n.y) > 5;
            for (const TilePos& st : starts) ok = ok && chebyshev(c, r, st.x + 1, st.y + 1) > 11;
            for (const PropPlacement& p : layout.props) ok = ok && chebyshev(c, r, p.x, p.y) > 5;
            if (!ok) continue;
            const int32_t score = std::abs(r - tr) + std::abs(c - tc);
            if (!found || score < best) {
                found = true;
                best = score;
                bc = c;
                br = r;
            }
        }
    }
    if (!found) return;
    props.push_back({bc, br, kPropClusterCentre});
    props.push_back({bc + 2, br + 2, kPropClusterCorner});
    props.push_back({bc - 2, br + 2, kPropClusterCorner});
    props.push_back({bc - 2, br - 2, kPropClusterCorner});
    props.push_back({bc + 2, br - 2, kPropClusterCorner});
    props.push_back({bc - 4, br + 1, kPropClusterSide});
}

void add_node_once(std::vector<MapOreNode>& list, MapOreNode n) {
    for (const MapOreNode& o : list)
        if (o.x == n.x && o.y == n.y) return;
    list.push_back(n);
}

int32_t clamp_tile(int32_t v) { return v < 0 ? 0 : (v > 127 ? 127 : v); }

}  // namespace

GameMap finish_map(const MapLayout& layout, std::span<const TilePos> starts, std::span<const MapOreNode> nodes,
                   uint8_t players) {
    std::vector<uint8_t> grid = layout.grid;
    for (const TilePos& s : starts)
        for (int32_t row = s.y - 5; row <= s.y + 10; ++row)
            for (int32_t col = s.x - 5; col <= s.x + 11; ++col) clear_tile(grid, col, row);

    std::vector<PropPlacement> half_props = layout.props;
    place_prop_cluster(grid, layout, starts, nodes, half_props);

    // Left to right.
    for (int32_t row = 0; row < kMapSide; ++row)
        for (int32_t x = 0; x < 64; ++x) grid[row * kMapSide + 127 - x] = grid[row * kMapSide + x];
    GameMap map;
    for (const TilePos& s : starts) {
        map.starts.push_back(s);
        map.starts.push_back({125 - s.x, s.y});
    }
    for (const MapOreNode& n : nodes) {
        add_node_once(map.ore_nodes, n);
        add_node_once(map.ore_nodes, {127 - n.x, n.y, n.amount});
    }
    for (const PropPlacement& p : half_props) {
        map.props.push_back(p);
        map.props.push_back({127 - p.x, p.y, p.kind});
    }

    // Top to bottom, for the four starts of three- and four-player maps.
    if (players > 2) {
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < kMapSide; ++x) grid[(127 - y) * kMapSide + x] = grid[y * kMapSide + x];
        const size_t ns = map.starts.size(), nn = map.ore_nodes.size(), np = map.props.size();
        for (size_t i = 0; i < ns; ++i) map.starts.push_back({map.starts[i].x, 125 - map.starts[i].y});
        for (size_t i = 0; i < nn; ++i)
            map.ore_nodes.push_back({map.ore_nodes[i].x, 127 - map.ore_nodes[i].y, map.ore_nodes[i].amount});
        for (size_t i = 0; i < np; ++i) map.props.push_back({map.props[i].x, 127 - map.props[i].y, map.props[i].kind});
    }

    for (const MapOreNode& n : map.ore_nodes)
        for (int32_t row = n.y - 1; row <= n.y + 1; ++row)
            for (int32_t col = n.x - 1; col <= n.x + 1; ++col) clear_tile(grid, col, row);

    map.name = layout.name;
    map.code = layout.code;
    map.grid = std::move(grid);
    map.bounds = layout.bounds;
    map.nominal_size = layout.nominal_size;
    return map;
}

// The 4-connected region of passable tiles around the first start's centre. A
// tile is passable when it and its four neighbours are Floor (off the grid
// counts as Void); the region is empty when the centre itself is not passable.
// Each tile is pushed once, when first reached, which yields the same region as
// probing all four neighbours of every popped tile.
std::vector<uint8_t> reached_tiles(const GameMap& map) {
    std::vector<uint8_t> reached(kMapTiles, 0);
    if (map.starts.empty() || map.grid.size() < static_cast<size_t>(kMapTiles)) return reached;
    std::vector<uint8_t> pass(kMapTiles, 0);
    const uint8_t* g = map.grid.data();
    const uint8_t floor = static_cast<uint8_t>(TileClass::Floor);
    for (int32_t y = 1; y < kMapSide - 1; ++y)
        for (int32_t x = 1; x < kMapSide - 1; ++x) {
            const int32_t i = y * kMapSide + x;
            pass[i] = (g[i] == floor) & (g[i - 1] == floor) & (g[i + 1] == floor) & (g[i - kMapSide] == floor) &
                      (g[i + kMapSide] == floor);
        }

    const uint32_t sx = static_cast<uint32_t>(map.starts[0].x + 1), sy = static_cast<uint32_t>(map.starts[0].y + 1);
    if (sx > 127 || sy > 127 || pass[sy * kMapSide + sx] == 0) return reached;
    std::vector<uint16_t> stack;
    stack.reserve(kMapTiles);
    const uint16_t seed = static_cast<uint16_t>(sy * kMapSide + sx);
    reached[seed] = 1;
    stack.push_back(seed);
    // Passable tiles never lie on the grid's edge, so the four steps stay inside.
    const int32_t steps[4] = {1, -1, kMapSide, -kMapSide};
    while (!stack.empty()) {
        const int32_t i = stack.back();
        stack.pop_back();
        for (int32_t d : steps) {
            const int32_t j = i + d;
            if (pass[j] == 0 || reached[j] != 0) continue;
            reached[j] = 1;
            stack.push_back(static_cast<uint16_t>(j));
        }
    }
    return reached;
}

bool node_reachable(std::span<const uint8_t> reached, const GameMap& map, const MapOreNode& node, int32_t dy) {
    const int32_t row = node.y + dy;
    for (int32_t dx = -2; dx <= 2; ++dx) {
        const int32_t col = node.x + dx;
        if (col < 0 || col >= kMapSide || row < 0 || row >= kMapSide) continue;
        if (reached[row * kMapSide + col] != 0 &&
            map_cell(map, static_cast<uint32_t>(col), static_cast<uint32_t>(row)) == TileClass::Floor)
            return true;
    }
    return false;
}

std::optional<std::string> validate_map(const GameMap& map) {
    if (map.starts.size() < 2) return std::string("needs two starts");
    const std::vector<uint8_t> reached = reached_tiles(map);
    const auto reached_at = [&](int32_t x, int32_t y) { return reached[clamp_tile(y) * kMapSide + clamp_tile(x)] != 0; };
    for (const TilePos& s : map.starts)
        if (!reached_at(s.x + 1, s.y + 5) && !reached_at(s.x + 1, s.y - 2)) return std::string("start not connected");
    for (const MapOreNode& n : map.ore_nodes) {
        bool ok = false;
        for (int32_t dy = -2; dy <= 2 && !ok; ++dy) ok = node_reachable(reached, map, n, dy);
        if (!ok) return std::string("node unreachable");
    }
    size_t n = 0;
    for (uint8_t r : reached) n += r;
    const uint64_t s = map.nominal_size;
    if (static_cast<uint64_t>(n) * 100 < s * s * 40) return std::string("too little open floor");
    return std::nullopt;
}
