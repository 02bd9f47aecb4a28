/*
 * Searches an eight-way grid for a cheapest path and shortens it to waypoints joined by straight
 * walkable lines. Blocked ends are refused first; then a best-first loop records the direction
 * taken into each tile, the path is traced back from the goal, and point_walkable decides which
 * tiles can be skipped. Effort counters are returned with the path, so a comparison can cover how
 * the search ran. Nothing is kept between calls.
 */
#pragma once
// A plain transcription of the bounded search for cross-checking the game's one:
// bounds-checked grid reads, one sorted vector of 64-bit keys (f, h, tile) for the open list,
// and no cached step masks. Same limits, same key order, same pulling.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "path/astar.h"

// A failed search keeps ok false but still reports its counters. Equal start and goal give ok with
// count 0.
struct ReferenceSearch {
    bool ok = false;
    int count = 0;
    uint32_t expansions = 0;
    size_t open_left = 0;   // entries still on the open list when the search ended
    std::array<uint16_t, kPathWaypointCap> waypoints{};
};

inline ReferenceSearch reference_find_path(GridView grid, int32_t sx, int32_t sy, int32_t gx, int32_t gy) {
    static constexpr int dxs[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int dys[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    auto is_free = [&](int x, int y) { return x >= 0 && x < 128 && y >= 0 && y < 128 && grid[y * 128 + x] == 0; };
    auto octile = [](int ax, int ay, int bx, int by) {
        const int dx = std::abs(ax - bx), dy = std::abs(ay - by);
        // An offset of 3 by 1 costs 30 + 4 = 34, the same as one diagonal and two straight steps.
        return 10 * std::max(dx, dy) + 4 * std::min(dx, dy);
    };
    ReferenceSearch r;
    if (!is_free(sx, sy) || !is_free(gx, gy)) return r;
    if (sx == gx && sy == gy) {
        r.ok = true;
        return r;
    }
    std::vector<uint32_t> g(kMapTiles, 0);
    std::vector<uint8_t> open(kMapTiles, 0), closed(kMapTiles, 0), from(kMapTiles, 0);
    std::vector<uint64_t> heap;   // kept sorted descending: the smallest key at the back
    auto push = [&](uint64_t key) { heap.insert(std::upper_bound(heap.begin(), heap.end(), key, std::greater<>()), key); };
    const int start = sy * 128 + sx, goal = gy * 128 + gx;
    open[start] = 1;
    const uint64_t h0 = static_cast<uint64_t>(octile(sx, sy, gx, gy));
    // The key holds f from bit 32, h from bit 16 and the tile below. Equal f therefore prefers the
    // smaller h, then the lower tile index.
    push(h0 << 32 | h0 << 16 | static_cast<uint64_t>(start));
    for (;;) {
        r.open_left = heap.size();
        if (heap.empty()) return r;
        const int c = static_cast<int>(heap.back() & 0xFFFF);
        heap.pop_back();
        r.open_left = heap.size();
        // Superseded entries stay in the list; they are skipped here without counting as
        // expansions.
        if (closed[c]) continue;
        closed[c] = 1;
        if (c == goal) break;
        ++r.expansions;
        const int cx = c % 128, cy = c / 128;
        for (int d = 0; d < 8; ++d) {
            const int nx = cx + dxs[d], ny = cy + dys[d];
            if (!is_free(nx, ny)) continue;
            if (d % 2 && (!is_free(nx, cy) || !is_free(cx, ny))) continue;
            const int n = ny * 128 + nx;
            if (closed[n]) continue;
            const uint32_t cost = g[c] + (d % 2 ? 14 : 10);
            // On equal cost the first parent stays, which fixes the path among ties.
            if (open[n] && cost >= g[n]) continue;
            open[n] = 1, g[n] = cost, from[n] = static_cast<uint8_t>(d);
            if (heap.size() >= kPathHeapCap) return r;
            const uint64_t h = static_cast<uint64_t>(octile(nx, ny, gx, gy));
            push((cost + h) << 32 | h << 16 | static_cast<uint64_t>(n));
            r.open_left = heap.size();
        }
        if (r.expansions >= 6000) return r;
    }
    std::vector<int> path;
    // from holds the step into a tile, so subtracting it walks back.
    for (int t = goal; t != start; t = (t / 128 - dys[from[t]]) * 128 + (t % 128 - dxs[from[t]])) path.push_back(t);
    path.push_back(start);
    std::reverse(path.begin(), path.end());
    const int m = static_cast<int>(path.size()) - 1;
    auto c1024 = [](int t) { return t * 1024 + 512; };
    for (int a = 0;;) {
        int l = a + 1;
        // The farthest candidate is tried first. The next tile needs no test, so l starts there.
        for (int c = std::min(m, a + 48); c >= a + 2; --c) {
            const int G = (path[c] % 128 - path[a] % 128) * 1024, H = (path[c] / 128 - path[a] / 128) * 1024;
            const int s = std::max(std::abs(G), std::abs(H)) / 256;
            bool clear = true;
            for (int i = 1; i <= s + 1 && clear; ++i) {
                // Three tiles straight give G = 3072 and s = 12, hence 13 samples, the last
                // exactly on the end.
                clear = point_walkable(grid, c1024(path[a] % 128) + i * G / (s + 1), c1024(path[a] / 128) + i * H / (s + 1));
            }
            if (clear) {
                l = c;
                break;
            }
        }
        // The start tile is never stored. Reaching the cap cuts the route short, yet ok is still
        // set.
        r.waypoints[static_cast<size_t>(r.count++)] = static_cast<uint16_t>(path[l]);
        if (l == m || r.count == kPathWaypointCap) break;
        a = l;
    }
    r.ok = true;
    return r;
}
