#include "path/astar.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "base/invariant.h"

PathScratch path_scratch_new() { return PathScratch{}; }

namespace {

constexpr bool in_grid(int32_t x, int32_t y) { return x >= 0 && x < kMapSide && y >= 0 && y < kMapSide; }

bool tile_free(GridView grid, int32_t x, int32_t y) {
    return in_grid(x, y) && grid[static_cast<size_t>(y * kMapSide + x)] == 0;
}

// Removes and returns the smallest key; the heap must not be empty. The hole left
// at the top walks down along the smaller children to a leaf and the last entry is
// then sifted up from there: one comparison per level on the way down.
uint64_t heap_pop(PathScratch& s) {
    KALVO_INVARIANT(s.heap_len > 0);
    uint64_t* h = s.heap.data();
    const uint64_t top = h[0];
    const uint32_t n = --s.heap_len;
    if (n == 0) return top;
    const uint64_t last = h[n];
    uint32_t i = 0;
    for (uint32_t c = 1; c < n; c = 2 * i + 1) {
        c += (c + 1 < n && h[c + 1] < h[c]) ? 1u : 0u;
        h[i] = h[c];
        i = c;
    }
    while (i > 0) {
        const uint32_t p = (i - 1) / 2;
        if (h[p] <= last) break;
        h[i] = h[p];
        i = p;
    }
    h[i] = last;
    return top;
}

// Removes the smallest key and inserts key in one pass (the heap must not be empty).
void heap_replace_top(PathScratch& s, uint64_t key) {
    uint64_t* h = s.heap.data();
    const uint32_t n = s.heap_len;
    uint32_t i = 0;
    for (uint32_t c = 1; c < n; c = 2 * i + 1) {
        c += (c + 1 < n && h[c + 1] < h[c]) ? 1u : 0u;
        if (h[c] >= key) break;
        h[i] = h[c];
        i = c;
    }
    h[i] = key;
}

// Walks back from the goal along the direction each tile was reached by and
// leaves the path start..goal in scratch.path; answers its last index.
int32_t trace_path(PathScratch& s, uint32_t start, uint32_t goal) {
    int32_t len = 0;
    for (uint32_t t = goal; t != start;) {
        KALVO_INVARIANT(len < kMapTiles - 1);
        s.path[static_cast<size_t>(len++)] = static_cast<uint16_t>(t);
        t = static_cast<uint32_t>(static_cast<int32_t>(t) - kStepOffset[s.came_from[t]]);
    }
    s.path[static_cast<size_t>(len++)] = static_cast<uint16_t>(start);
    std::reverse(s.path.begin(), s.path.begin() + len);
    return len - 1;
}

// Pulls the found path (path[0..m]) straight into waypoints: from each anchor, the
// farthest tile up to 48 steps ahead that a standard unit can walk to in a straight
// line becomes the next waypoint.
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
    s.expansions = 0;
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
    const uint8_t* steps = step_masks(s.steps, grid);
    uint32_t* g = s.g.data();
    uint32_t* open = s.open_stamp.data();
    uint32_t* closed = s.closed_stamp.data();
    uint8_t* from = s.came_from.data();

    s.heap_len = 0;
    g[start] = 0;
    open[start] = gen;
    const uint32_t h0 = static_cast<uint32_t>(path_heuristic(sx, sy, gx, gy));
    heap_push(s, path_key(h0, h0, start));

    // The smallest key pushed by the last expansion is held back outside the heap:
    // it is very often the next one expanded, and then it never enters the heap. It
    // still counts as an open entry, so the pop order and the open-list limit are
    // those of a single heap.
    uint64_t held = 0;
    bool has_held = false;
    uint32_t expansions = 0;
    bool found = false;
    for (;;) {
        uint64_t key;
        if (has_held && (s.heap_len == 0 || held < s.heap[0])) {
            key = held;
            has_held = false;
        } else if (has_held) {
            key = s.heap[0];
            heap_replace_top(s, held);
            has_held = false;
        } else if (s.heap_len > 0) {
            key = heap_pop(s);
        } else {
            break;
        }
        const uint32_t c = static_cast<uint32_t>(key & 0xFFFFu);
        if (closed[c] == gen) continue;
        closed[c] = gen;
        if (c == goal) {
            found = true;
            break;
        }
        ++expansions;

        const int32_t cx = static_cast<int32_t>(c % kMapSide), cy = static_cast<int32_t>(c / kMapSide);
        const uint32_t gc = g[c];
        bool full = false;
        // The mask holds only steps onto free tiles that cut no corner, in direction order.
        for (uint32_t m = steps[c]; m != 0; m &= m - 1) {
            const uint32_t d = static_cast<uint32_t>(std::countr_zero(m));
            const uint32_t n = static_cast<uint32_t>(static_cast<int32_t>(c) + kStepOffset[d]);
            if (closed[n] == gen) continue;
            const uint32_t cost = gc + kDirections[d].cost;
            if (open[n] == gen && cost >= g[n]) continue;
            open[n] = gen;
            g[n] = cost;
            from[n] = static_cast<uint8_t>(d);
            if (s.heap_len + (has_held ? 1u : 0u) >= kPathHeapCap) {
                full = true;
                break;
            }
            const uint32_t h =
                static_cast<uint32_t>(path_heuristic(cx + kDirections[d].dx, cy + kDirections[d].dy, gx, gy));
            const uint64_t k = path_key(cost + h, h, n);
            if (!has_held) {
                held = k;
                has_held = true;
            } else if (k < held) {
                heap_push(s, held);
                held = k;
            } else {
                heap_push(s, k);
            }
        }
        if (full || expansions >= static_cast<uint32_t>(kPathMaxExpansions)) break;
    }
    if (has_held) heap_push(s, held);   // leave every open entry in the heap
    s.expansions = expansions;
    if (!found) return {};
    const int32_t m = trace_path(s, start, goal);
    return {true, pull_path(grid, s.path.data(), m, waypoints)};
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
