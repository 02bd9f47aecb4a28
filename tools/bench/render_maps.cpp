// What a frame or a map load costs on the CPU side of the Renderer: the terrain
// vertices of the whole proto map (once per map load), the minimap rewrite (at
// most every other tick) and the fog blur and easing (on fog refresh frames).
#include <benchmark/benchmark.h>

#include "render/minimap.h"
#include "render/terrain.h"
#include "sim/proto_game.h"

namespace {

void BM_TerrainVertices(benchmark::State& state) {
    const auto sim = game_default_proto(1);
    size_t vertices = 0;
    for (auto _ : state) {
        vertices = 0;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) vertices += chunk_vertices(sim->grid, col, row).size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_TerrainVertices)->Unit(benchmark::kMillisecond);

void BM_MinimapUpdate(benchmark::State& state) {
    const auto sim = game_default_proto(1);
    const Client client = client_new({64.0f, 64.0f}, 14.0f);
    MinimapImage image = minimap_base_image(*sim);
    const std::array<uint8_t, 6> teams = {51, 96, 234, 224, 45, 38};
    for (auto _ : state) {
        minimap_update(image, *sim, client, teams);
        benchmark::DoNotOptimize(image.pixels.data());
    }
}
BENCHMARK(BM_MinimapUpdate)->Unit(benchmark::kMicrosecond);

void BM_FogRefresh(benchmark::State& state) {
    const auto sim = game_default_proto(1);
    std::vector<uint8_t> raw, shown;
    fog_texture(*sim, 0, raw);
    shown.assign(65536, 0);
    for (auto _ : state) {
        const auto target = fog_blur(raw);
        fog_ease(shown, target, 1.0f / 60.0f);
        benchmark::DoNotOptimize(shown.data());
    }
}
BENCHMARK(BM_FogRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
