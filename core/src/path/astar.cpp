#include "path/astar.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "base/invariant.h"
#include "base/tile_units.h"

PathScratch path_scratch_new() { return PathScratch{}; }

namespace {

constexpr bool in_grid(int32_t x, int32_t y) { return x >= 0 && x < kMapSide && y >= 0 && y < kMapSide; }

bool tile_free(GridView grid, int32_t x, int32_t y) {
    return in_grid(x, y) && grid[static_cast<size_t>(y * kMapSide + x)] == 0;
}

// The parts of a tile's mark.
constexpr uint32_t mark_cost(uint32_t mark) { return (mark >> 4) & (kPathMarkCostLimit - 1); }
constexpr uint32_t mark_direction(uint32_t mark) { return mark & 7; }

// Walks back from the goal along the direction each tile was reached by and
// leaves the path start..goal in scratch.path; answers its last index.
int32_t trace_path(PathScratch& s, uint32_t start, uint32_t goal) {
    int32_t len = 0;
    for (uint32_t t = goal; t != start;) {
        KALVO_INVARIANT(len < kMapTiles - 1);
        s.path[static_cast<size_t>(len++)] = static_cast<uint16_t>(t);
        t = static_cast<uint32_t>(static_cast<int32_t>(t) - kStepOffset[mark_direction(s.mark[t])]);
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
        const int32_t x0 = tile_centre(ax), y0 = tile_centre(ay);
        int32_t l = a + 1;
        for (int32_t c = std::min(m, a + kPathLookAhead); c >= a + 2; --c) {
            const int32_t lx = path[c] % kMapSide, ly = path[c] / kMapSide;
            if (line_walkable(grid, x0, y0, tile_centre(lx), tile_centre(ly))) {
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

// The open list of one search (see PathScratch): the keys at the smallest f on a
// stack, the groups above it by f mod 32, each sorted once when the search reaches
// it. Kept inline in the search loop for speed.
struct OpenList {
    uint32_t* level;            // kPathLevels groups of kPathHeapCap keys
    uint32_t* level_len;
    uint32_t* near;             // keys at f_now reached from f_now, smallest on top
    uint32_t* stale;            // keys of the current group whose tile was expanded meanwhile
    uint32_t f_now;             // the smallest f still open
    uint32_t near_len = 0, near_base = 0;
    const uint32_t* run = nullptr;   // the live keys of the group of f_now, sorted, read from run_at
    uint32_t run_at = 0, run_len = 0, run_key = 0;
    uint32_t filled = 0;        // groups above f_now holding keys, bit f mod 32
    uint32_t open_len = 0;      // open keys, not counting the stale ones set aside
    uint32_t stale_len = 0, stale_at = 0;
    bool stale_sorted = false;

    // The smallest open key into key; false when nothing is open.
    bool pop(const uint32_t* mark, uint32_t& key) {
        for (;;) {
            if (near_len > 0) {
                key = near[--near_len];
                break;
            }
            if (run_at < run_len) {
                key = run_key = run[run_at++];
                break;
            }
            stale_len = 0;   // the group is done: its stale keys are passed too
            if (filled == 0) return false;
            next_group(mark);
        }
        --open_len;
        return true;
    }

    // Moves on to the next group holding keys. Lower groups are all done, so a key
    // whose tile is expanded is stale. No key that stays can turn stale: a cheaper
    // key now would have a lower f.
    void next_group(const uint32_t* mark) {
        f_now += static_cast<uint32_t>(std::countr_zero(std::rotr(filled, static_cast<int>(f_now % kPathLevels))));
        const uint32_t b = f_now % kPathLevels;
        uint32_t* group = level + b * kPathHeapCap;
        const uint32_t len = level_len[b];
        level_len[b] = 0;
        filled &= ~(1u << b);
        uint32_t live = 0;
        for (uint32_t i = 0; i < len; ++i) {
            const uint32_t k = group[i];
            if (mark[k & 0x3FFFu] & kPathClosed) {
                stale[stale_len++] = k;
            } else {
                group[live++] = k;
            }
        }
        open_len -= stale_len;
        stale_at = 0;
        stale_sorted = false;
        std::sort(group, group + live);
        run = group;
        run_len = live;
        run_at = 0;
    }

    // Stale keys of the current group still count as open entries until the search
    // passes them in key order, i.e. those above the last key taken from the run;
    // counting that needs them sorted, which is only worth doing when the open list
    // is close to its limit.
    uint32_t stale_open() {
        if (!stale_sorted) {
            std::sort(stale, stale + stale_len);
            stale_sorted = true;
        }
        while (stale_at < stale_len && stale[stale_at] < run_key) ++stale_at;
        return stale_len - stale_at;
    }
    uint32_t entries() { return open_len + stale_open(); }
    [[gnu::always_inline]] bool full() {
        return open_len + (stale_len - stale_at) >= kPathHeapCap && open_len + stale_open() >= kPathHeapCap;
    }

    // Before the steps of one expanded tile.
    void start_tile() { near_base = near_len; }
    void push_near(uint32_t key) {
        near[near_len++] = key;
        ++open_len;
    }
    // A key of f value f (f_now to f_now + 28: the estimate is consistent). Called
    // eight times per expanded tile: kept inline.
    [[gnu::always_inline]] void push(uint32_t key, uint32_t f) {
        ++open_len;
        const uint32_t rise = f - f_now;
        KALVO_INVARIANT(rise < kPathLevels);
        if (rise == 0) {
            // Below everything open; among this tile's own such steps the smallest goes on top.
            uint32_t i = near_len++;
            for (; i > near_base && near[i - 1] < key; --i) near[i] = near[i - 1];
            near[i] = key;
        } else {
            const uint32_t b = (f_now + rise) % kPathLevels;
            level[b * kPathHeapCap + level_len[b]++] = key;
            filled |= 1u << b;
        }
    }
};

}  // namespace

int32_t path_heuristic(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    const int32_t dx = std::abs(ax - bx), dy = std::abs(ay - by);
    return 10 * std::max(dx, dy) + 4 * std::min(dx, dy);
}

PathResult find_path(PathScratch& s, GridView grid, int32_t sx, int32_t sy, int32_t gx, int32_t gy,
                     std::span<uint16_t, kPathWaypointCap> waypoints) {
    s.expansions = 0;
    if (!tile_free(grid, sx, sy) || !tile_free(grid, gx, gy)) return {};
    if (sx == gx && sy == gy) return {true, 0};

    if (++s.generation == 0) {
        std::fill(s.mark.begin(), s.mark.end(), 0u);
        s.mark_stamp = 0;
        s.generation = 1;
    }
    if (++s.mark_stamp > kPathMarkStampMax) {
        std::fill(s.mark.begin(), s.mark.end(), 0u);
        s.mark_stamp = 1;
    }
    const uint32_t stamp_bits = s.mark_stamp << kPathMarkStampShift;
    const uint32_t start = static_cast<uint32_t>(sy * kMapSide + sx);
    const uint32_t goal = static_cast<uint32_t>(gy * kMapSide + gx);
    const uint8_t* steps = step_masks(s.steps, grid);
    uint32_t* mark = s.mark.data();
    s.level_len.fill(0);

    mark[start] = stamp_bits;   // reached, g = 0
    const uint32_t h0 = static_cast<uint32_t>(path_heuristic(sx, sy, gx, gy));
    OpenList open{s.level.data(), s.level_len.data(), s.near.data(), s.stale.data(), h0};
    open.push_near(path_level_key(h0, start));

    uint32_t expansions = 0;
    bool found = false;
    for (uint32_t key; open.pop(mark, key);) {
        const uint32_t c = key & 0x3FFFu;
        KALVO_INVARIANT((mark[c] & kPathClosed) == 0);   // stale keys never reach here
        mark[c] |= kPathClosed;
        if (c == goal) {
            found = true;
            break;
        }
        ++expansions;

        const int32_t cx = static_cast<int32_t>(c % kMapSide), cy = static_cast<int32_t>(c / kMapSide);
        const uint32_t gc = mark_cost(mark[c]);
        const uint32_t open_steps = steps[c];
        const uint32_t gc_bits = gc << 4;
        open.start_tile();
        // One step in direction d; false when the open list is full. The mask holds only
        // steps onto free tiles that cut no corner; the directions are tried in order.
        auto step = [&]<uint32_t d>() -> bool {
            if ((open_steps & (1u << d)) == 0) return true;
            constexpr Direction dir = kDirections[d];
            const uint32_t n = static_cast<uint32_t>(static_cast<int32_t>(c) + kStepOffset[d]);
            // Reached this search at no more than the new cost: nothing to improve. A
            // tile of an older search reads as far above any cost. Expanded tiles
            // always stop here: with a consistent estimate their cost is already the
            // least there is.
            if (mark[n] - stamp_bits < gc_bits + ((dir.cost + 1u) << 4)) return true;
            const uint32_t cost = gc + dir.cost;
            KALVO_INVARIANT(cost < kPathMarkCostLimit);
            mark[n] = stamp_bits | cost << 4 | d;
            if (open.full()) return false;
            const uint32_t h = static_cast<uint32_t>(path_heuristic(cx + dir.dx, cy + dir.dy, gx, gy));
            open.push(path_level_key(h, n), cost + h);
            return true;
        };
        const bool full = !each_step_while(step);
        if (full || expansions >= static_cast<uint32_t>(kPathMaxExpansions)) break;
    }
    s.open_len = open.entries();
    s.expansions = expansions;
    if (!found) return {};
    const int32_t m = trace_path(s, start, goal);
    return {true, pull_path(grid, s.path.data(), m, waypoints)};
}

namespace {

// The standard unit box around (x, y) lies on free tiles of the grid.
inline bool box_free(GridView grid, int64_t x, int64_t y) {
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

// i * delta / parts, truncated toward zero, for i = 1, 2, ... in turn, without a
// division per sample: the quotient and remainder of i * |delta| grow by those of
// |delta| at each step.
struct SampleStep {
    int64_t q_step, r_step, parts, q = 0, r = 0;
    bool negative;
    SampleStep(int64_t delta, int64_t n) : parts(n), negative(delta < 0) {
        const int64_t a = delta < 0 ? -delta : delta;
        q_step = a / n;
        r_step = a % n;
    }
    int64_t next() {
        q += q_step;
        r += r_step;
        if (r >= parts) {
            r -= parts;
            ++q;
        }
        return negative ? -q : q;
    }
};

}  // namespace

bool point_walkable(GridView grid, int32_t x, int32_t y) { return box_free(grid, x, y); }

bool line_walkable(GridView grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int64_t G = static_cast<int64_t>(x1) - x0, H = static_cast<int64_t>(y1) - y0;
    const int64_t s = std::max(G < 0 ? -G : G, H < 0 ? -H : H) / 256;
    SampleStep sx(G, s + 1), sy(H, s + 1);
    for (int64_t i = 1; i <= s + 1; ++i) {
        const int64_t x = x0 + sx.next(), y = y0 + sy.next();
        if (!box_free(grid, x, y)) return false;
    }
    return true;
}
