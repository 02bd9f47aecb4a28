#include "path/astar.h"

#include <algorithm>
#include <cstdlib>

#include "base/invariant.h"

PathScratch path_scratch_new() { return PathScratch{}; }

namespace {

constexpr bool in_grid(int32_t x, int32_t y) { return x >= 0 && x < kMapSide && y >= 0 && y < kMapSide; }

bool tile_free(GridView grid, int32_t x, int32_t y) {
    return in_grid(x, y) && grid[static_cast<size_t>(y * kMapSide + x)] == 0;
}

// Removes and returns the smallest key; the heap must not be empty.
uint64_t heap_pop(PathScratch& s) {
    KALVO_INVARIANT(s.heap_len > 0);
    uint64_t* h = s.heap.data();
    const uint64_t top = h[0];
    const uint32_t n = --s.heap_len;
    if (n == 0) return top;
    const uint64_t last = h[n];
    uint32_t i = 0;
    for (;;) {
        uint32_t c = 2 * i + 1;
        if (c >= n) break;
        if (c + 1 < n && h[c + 1] < h[c]) ++c;
        if (h[c] >= last) break;
        h[i] = h[c];
        i = c;
    }
    h[i] = last;
    return top;
}

// Pulls the found path (scratch.path[0..m]) straight into waypoints: from each
// anchor, the farthest tile up to 48 steps ahead that a standard unit can walk to
// in a straight line becomes the next waypoint.
uint8_t pull_path(GridView grid, const uint16_t* path, int32_t m, std::span<uint16_t, kPathWaypointCap> out) {
    int32_t a = 0;
    int32_t k = 0;
    for (;;) {
        const int32_t ax = path[a] % kMapSide, ay = path[a] / kMapSide;
        const int32_t x0 = ax * 1024 + 512, y0 = ay * 1024 + 512;
        int32_t l = a + 1;
        for (int32_t c = std::min(m, a + kPathLookAhead); c >= a + 2; --c) {
            const int32_t lx = path[c] % kMapSide, ly = path[c] / kMapSide;
            if (line_walkable(grid, x0, y0, lx * 1024 + 512, ly * 1024 + 512)) {
                l = c;
                break;
            }
        }
        out[static_cast<size_t>(k)] = path[l];
        ++k;
        if (l == m || k == kPathWaypointCap) return static_cast<uint8_t>(k);
        a = l;
    }
}

}  // namespace

int32_t path_heuristic(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    const int32_t dx = std::abs(ax - bx), dy = std::abs(ay - by);
    return 10 * std::max(dx, dy) + 4 * std::min(dx, dy);
}

void heap_push(PathScratch& s, uint64_t key) {
    if (s.heap_len >= kPathHeapCap) return;
    uint64_t* h = s.heap.data();
    uint32_t i = s.heap_len++;
    while (i > 0) {
        const uint32_t p = (i - 1) / 2;
        if (h[p] <= key) break;
        h[i] = h[p];
        i = p;
    }
    h[i] = key;
}

PathResult find_path(PathScratch& s, GridView grid, int32_t sx, int32_t sy, int32_t gx, int32_t gy,
                     std::span<uint16_t, kPathWaypointCap> waypoints) {
    if (!tile_free(grid, sx, sy) || !tile_free(grid, gx, gy)) return {};
    if (sx == gx && sy == gy) return {true, 0};

    if (++s.generation == 0) {
        std::fill(s.open_stamp.begin(), s.open_stamp.end(), 0u);
        std::fill(s.closed_stamp.begin(), s.closed_stamp.end(), 0u);
        s.generation = 1;
    }
    const uint32_t gen = s.generation;
    const uint32_t start = static_cast<uint32_t>(sy * kMapSide + sx);
    const uint32_t goal = static_cast<uint32_t>(gy * kMapSide + gx);

    s.heap_len = 0;
    s.expansions = 0;
    s.g[start] = 0;
    s.open_stamp[start] = gen;
    const uint32_t h0 = static_cast<uint32_t>(path_heuristic(sx, sy, gx, gy));
    heap_push(s, path_key(h0, h0, start));

    for (;;) {
        if (s.heap_len == 0) return {};
        const uint32_t c = static_cast<uint32_t>(heap_pop(s) & 0xFFFFu);
        if (s.closed_stamp[c] == gen) continue;
        s.closed_stamp[c] = gen;
        if (c == goal) break;
        ++s.expansions;

        const int32_t cx = static_cast<int32_t>(c) % kMapSide, cy = static_cast<int32_t>(c) / kMapSide;
        const uint32_t gc = s.g[c];
        for (uint8_t d = 0; d < 8; ++d) {
            const Direction& dir = kDirections[d];
            const int32_t nx = cx + dir.dx, ny = cy + dir.dy;
            if (!tile_free(grid, nx, ny)) continue;
            // No corner cutting: a diagonal needs both tiles it passes by.
            if ((d & 1) && (!tile_free(grid, nx, cy) || !tile_free(grid, cx, ny))) continue;
            const uint32_t n = static_cast<uint32_t>(ny * kMapSide + nx);
            if (s.closed_stamp[n] == gen) continue;
            const uint32_t cost = gc + dir.cost;
            if (s.open_stamp[n] == gen && cost >= s.g[n]) continue;
            s.open_stamp[n] = gen;
            s.g[n] = cost;
            s.came_from[n] = d;
            if (s.heap_len >= kPathHeapCap) return {};
            const uint32_t h = static_cast<uint32_t>(path_heuristic(nx, ny, gx, gy));
            heap_push(s, path_key(cost + h, h, n));
        }
        if (s.expansions >= static_cast<uint32_t>(kPathMaxExpansions)) return {};
    }

    // Walk back from the goal along the directions each tile was reached by.
    int32_t len = 0;
    uint32_t t = goal;
    while (t != start) {
        KALVO_INVARIANT(len < kMapTiles - 1);
        s.path[static_cast<size_t>(len++)] = static_cast<uint16_t>(t);
        const Direction& dir = kDirections[s.came_from[t]];
        const int32_t px = static_cast<int32_t>(t) % kMapSide - dir.dx;
        const int32_t py = static_cast<int32_t>(t) / kMapSide - dir.dy;
        t = static_cast<uint32_t>(py * kMapSide + px);
    }
    s.path[static_cast<size_t>(len++)] = static_cast<uint16_t>(start);
    std::reverse(s.path.begin(), s.path.begin() + len);

    return {true, pull_path(grid, s.path.data(), len - 1, waypoints)};
}

bool point_walkable(GridView grid, int32_t x, int32_t y) {
    const int64_t r = kUnitHalfSize;
    const int64_t px[4] = {x - r, x + r, x - r, x + r};
    const int64_t py[4] = {y - r, y - r, y + r, y + r};
    for (int i = 0; i < 4; ++i) {
        // Arithmetic shift: positions left of or above the grid fall in negative tiles.
        const int64_t tx = px[i] >> 10, ty = py[i] >> 10;
        if (tx < 0 || tx >= kMapSide || ty < 0 || ty >= kMapSide) return false;
        if (grid[static_cast<size_t>(ty * kMapSide + tx)] != 0) return false;
    }
    return true;
}

bool line_walkable(GridView grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int64_t G = static_cast<int64_t>(x1) - x0, H = static_cast<int64_t>(y1) - y0;
    const int64_t s = std::max(G < 0 ? -G : G, H < 0 ? -H : H) / 256;
    for (int64_t i = 1; i <= s + 1; ++i) {
        const int64_t x = x0 + (i * G) / (s + 1), y = y0 + (i * H) / (s + 1);
        if (!point_walkable(grid, static_cast<int32_t>(x), static_cast<int32_t>(y))) return false;
    }
    return true;
}
