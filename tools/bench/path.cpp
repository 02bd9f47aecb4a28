// Costs of the path code at its work limits: the longest search a unit can ask
// for (6000 expansions), a whole-map flow-field build, and the most a single tick
// may spend on paths (two field builds and six searches).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "path/astar.h"
#include "path/flow.h"
#include "sim/steer.h"

namespace {

using Grid = std::array<uint8_t, kMapTiles>;

// An open map whose goal is sealed in a ring of rock: the search floods the open
// floor until it has expanded 6000 tiles, with the open list staying under its
// limit, which is the most work one search may do.
struct WorstSearch {
    Grid grid{};
    int32_t sx, sy, gx, gy;
};

WorstSearch worst_search(int32_t sx, int32_t sy, int32_t gx, int32_t gy) {
    WorstSearch w{{}, sx, sy, gx, gy};
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if (dx || dy) w.grid[static_cast<size_t>((gy + dy) * kMapSide + gx + dx)] = 1;
        }
    }
    return w;
}

const WorstSearch kSearches[6] = {
    worst_search(78, 106, 91, 4), worst_search(14, 24, 13, 125), worst_search(100, 20, 20, 110),
    worst_search(10, 64, 120, 64), worst_search(64, 120, 64, 5), worst_search(120, 120, 5, 5),
};

// Scattered rock (about one tile in eight) from a fixed integer sequence.
Grid scattered_rock() {
    Grid g{};
    uint32_t x = 12345;
    for (auto& t : g) {
        x = x * 1103515245u + 12345u;
        t = ((x >> 16) & 7) == 0 ? 1 : 0;
    }
    g[64 * kMapSide + 64] = 0;
    return g;
}

// A maze of one-tile corridors (a depth-first carve over 63 x 63 cells from a fixed
// integer sequence): every tile has few open steps and the field winds through all
// of it.
Grid maze() {
    Grid g;
    g.fill(1);
    constexpr int32_t kCells = 63;
    std::vector<uint8_t> seen(kCells * kCells, 0);
    std::vector<int32_t> stack{0};
    seen[0] = 1;
    g[static_cast<size_t>(1 * kMapSide + 1)] = 0;
    uint32_t x = 777;
    while (!stack.empty()) {
        const int32_t c = stack.back(), cx = c % kCells, cy = c / kCells;
        int32_t options[4], n = 0;
        const int32_t dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t nx = cx + dx[k], ny = cy + dy[k];
            if (nx >= 0 && nx < kCells && ny >= 0 && ny < kCells && !seen[static_cast<size_t>(ny * kCells + nx)])
                options[n++] = k;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        x = x * 1103515245u + 12345u;
        const int32_t k = options[(x >> 16) % static_cast<uint32_t>(n)];
        const int32_t nx = cx + dx[k], ny = cy + dy[k];
        seen[static_cast<size_t>(ny * kCells + nx)] = 1;
        g[static_cast<size_t>((2 * cy + 1 + dy[k]) * kMapSide + 2 * cx + 1 + dx[k])] = 0;
        g[static_cast<size_t>((2 * ny + 1) * kMapSide + 2 * nx + 1)] = 0;
        stack.push_back(ny * kCells + nx);
    }
    return g;
}

bool check_worst(benchmark::State& state, PathScratch& s, const WorstSearch& w) {
    std::array<uint16_t, kPathWaypointCap> wp{};
    const PathResult r = find_path(s, w.grid, w.sx, w.sy, w.gx, w.gy, wp);
    if (r.ok || s.expansions != static_cast<uint32_t>(kPathMaxExpansions)) {
        state.SkipWithError("search does not reach the expansion limit");
        return false;
    }
    return true;
}

void BM_AstarWorstSearch(benchmark::State& state) {
    PathScratch s = path_scratch_new();
    const WorstSearch& w = kSearches[state.range(0)];
    if (!check_worst(state, s, w)) return;
    std::array<uint16_t, kPathWaypointCap> wp{};
    for (auto _ : state) {
        PathResult r = find_path(s, w.grid, w.sx, w.sy, w.gx, w.gy, wp);
        benchmark::DoNotOptimize(r);
    }
    state.counters["expansions"] = s.expansions;
    state.counters["open_left"] = s.open_len;
}
BENCHMARK(BM_AstarWorstSearch)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// A long found path on an open map: search, trace and pull into waypoints.
void BM_AstarAcrossOpenMap(benchmark::State& state) {
    PathScratch s = path_scratch_new();
    const Grid grid{};
    std::array<uint16_t, kPathWaypointCap> wp{};
    for (auto _ : state) {
        PathResult r = find_path(s, grid, 3, 5, 124, 90, wp);
        benchmark::DoNotOptimize(r);
    }
    state.counters["expansions"] = s.expansions;
}
BENCHMARK(BM_AstarAcrossOpenMap)->Unit(benchmark::kMicrosecond);

void BM_FlowFieldOpenMap(benchmark::State& state) {
    FlowScratch s = flow_scratch_new();
    const Grid grid{};
    FlowDirections out{};
    for (auto _ : state) {
        build_flow_field(grid, 64, 64, s, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FlowFieldOpenMap)->Unit(benchmark::kMicrosecond);

void BM_FlowFieldScatteredRock(benchmark::State& state) {
    FlowScratch s = flow_scratch_new();
    const Grid grid = scattered_rock();
    FlowDirections out{};
    for (auto _ : state) {
        build_flow_field(grid, 64, 64, s, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FlowFieldScatteredRock)->Unit(benchmark::kMicrosecond);

void BM_FlowFieldMaze(benchmark::State& state) {
    FlowScratch s = flow_scratch_new();
    const Grid grid = maze();
    FlowDirections out{};
    for (auto _ : state) {
        build_flow_field(grid, 63, 63, s, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FlowFieldMaze)->Unit(benchmark::kMicrosecond);

// Both forms of the field build on each kind of grid, to see which the grid's
// masks should choose: open, rock at 1/32, 1/16, 1/8 (the one above), 1/4 of the
// tiles, and the maze.
Grid rock_every(uint32_t one_in) {
    Grid g{};
    uint32_t x = 4242;
    for (auto& t : g) {
        x = x * 1103515245u + 12345u;
        t = ((x >> 12) % one_in) == 0 ? 1 : 0;
    }
    g[64 * kMapSide + 64] = 0;
    return g;
}

void BM_FlowFieldForms(benchmark::State& state) {
    static const Grid grids[6] = {Grid{}, rock_every(32), rock_every(16), scattered_rock(), rock_every(4), maze()};
    const Grid& grid = grids[state.range(0)];
    const FlowForm form = state.range(1) == 0 ? FlowForm::Chained : FlowForm::Flat;
    FlowScratch s = flow_scratch_new();
    FlowDirections out{};
    const int32_t t = state.range(0) == 5 ? 63 : 64;
    build_flow_field(grid, t, t, s, out);
    state.counters["chosen_flat"] = s.form == FlowForm::Flat;
    for (auto _ : state) {
        build_flow_field_as(form, grid, t, t, s, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_FlowFieldForms)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The step masks are rebuilt only when the grid changes (a building placed or
// gone); alternating two grids forces a rebuild on every search.
void BM_StepMaskRebuild(benchmark::State& state) {
    StepMasks m;
    const Grid a{};
    const Grid b = scattered_rock();
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(step_masks(m, flip ? a : b));
        flip = !flip;
    }
}
BENCHMARK(BM_StepMaskRebuild)->Unit(benchmark::kMicrosecond);

// The most one tick may spend on paths: two open-map field builds through the
// cache and six searches at the expansion limit.
void BM_TickPathWorstCase(benchmark::State& state) {
    PathScratch ps = path_scratch_new();
    FlowFieldCache cache = flow_cache_new();
    const Grid open{};
    const WorstSearch& w = kSearches[0];
    if (!check_worst(state, ps, w)) return;
    std::array<uint16_t, kPathWaypointCap> wp{};
    uint32_t tick = 0;
    int16_t t = 0;
    for (auto _ : state) {
        ++tick;
        flow_cache_clear(cache);
        flow_request(cache, static_cast<int16_t>(10 + t % 100), 40);
        flow_request(cache, static_cast<int16_t>(10 + t % 100), 80);
        t = static_cast<int16_t>(t + 1);
        TickTiming timing;
        flow_build_queued(cache, open, 2, tick, zero_clock, timing);
        // One grid per tick, as in a match: the same worst search six times.
        for (int i = 0; i < kPathBudgetPerTick; ++i) {
            PathResult r = find_path(ps, w.grid, w.sx, w.sy, w.gx, w.gy, wp);
            benchmark::DoNotOptimize(r);
        }
    }
}
BENCHMARK(BM_TickPathWorstCase)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
