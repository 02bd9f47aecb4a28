// The minimap panel and its point lookup run for every pointer event and HUD
// frame; these measure one call each, with the panel shown and the tactical map open.
#include <benchmark/benchmark.h>

#include <vector>

#include "client/camera.h"

namespace {

std::unique_ptr<Sim> bench_sim() {
    std::vector<uint8_t> grid(kMapTiles, 0);
    auto sim = sim_alloc(grid, {}, 1);
    sim->full_match = 1;
    sim->bounds = MapBounds{2, 2, 126, 126};
    return sim;
}

void BM_MinimapRect(benchmark::State& state) {
    auto sim = bench_sim();
    Client c = client_new(Vec2{64, 64}, 14);
    c.ui_scale = 1.25f;
    c.tactical_open = state.range(0) != 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(minimap_rect(c, *sim));
    }
}
BENCHMARK(BM_MinimapRect)->Arg(0)->Arg(1);

void BM_MinimapPoint(benchmark::State& state) {
    auto sim = bench_sim();
    const Client c = client_new(Vec2{64, 64}, 14);
    float x = 506.0f;
    for (auto _ : state) {
        x = x < 640.0f ? x + 1.0f : 500.0f;
        benchmark::DoNotOptimize(minimap_point(c, *sim, Vec2{x, 100.0f}));
    }
}
BENCHMARK(BM_MinimapPoint);

void BM_ScreenToGroundRoundTrip(benchmark::State& state) {
    const Vec2 cam{64, 64};
    float sx = 0.0f;
    for (auto _ : state) {
        sx = sx < 640.0f ? sx + 1.0f : 0.0f;
        const Vec2 g = screen_to_ground(cam, 14.0f, Vec2{sx, 200.0f});
        benchmark::DoNotOptimize(map_to_screen(cam, 14.0f, g, 0.0f));
    }
}
BENCHMARK(BM_ScreenToGroundRoundTrip);

}  // namespace

BENCHMARK_MAIN();
