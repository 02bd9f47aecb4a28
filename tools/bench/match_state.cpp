// Cost of building a match and of the per-tick fog and hash work at full unit count.
#include <benchmark/benchmark.h>

#include "sim/fog.h"
#include "sim/hash.h"
#include "sim/place.h"
#include "sim/sim.h"

namespace {

GameMap bench_map() {
    GameMap map;
    map.name = "BENCH FLOOR";
    map.grid.assign(kMapTiles, static_cast<uint8_t>(TileClass::Void));
    for (int y = 2; y < 126; ++y)
        for (int x = 2; x < 126; ++x) map.grid[y * kMapSide + x] = static_cast<uint8_t>(TileClass::Floor);
    map.starts = {{10, 60}, {114, 60}};
    for (int i = 0; i < 60; ++i) map.ore_nodes.push_back({4 + (i * 7) % 120, 4 + (i * 13) % 120, 4000});
    return map;
}

// A fog-on match filled to 512 units.
std::unique_ptr<Sim> full_match() {
    auto sim = game_new(bench_map(), GameSetup{}, 1);
    for (int i = 0; spawn_unit(*sim, static_cast<uint8_t>(i & 1), static_cast<uint8_t>(i % 10), 20 + (i % 88),
                               20 + (i / 88) * 12)
                        .ok;
         ++i) {
    }
    return sim;
}

void BM_GameNew(benchmark::State& state) {
    const GameMap map = bench_map();
    for (auto _ : state) benchmark::DoNotOptimize(game_new(map, GameSetup{}, 1));
}
BENCHMARK(BM_GameNew);

void BM_FogUpdate512(benchmark::State& state) {
    auto sim = full_match();
    for (auto _ : state) {
        fog_update(*sim);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FogUpdate512);

void BM_StateHash512(benchmark::State& state) {
    auto sim = full_match();
    for (auto _ : state) benchmark::DoNotOptimize(state_hash(*sim));
}
BENCHMARK(BM_StateHash512);

void BM_NearestFreeTileInRock(benchmark::State& state) {
    auto sim = full_match();
    // A large blocked square: the search walks many rings before it finds floor.
    for (int y = 30; y < 90; ++y)
        for (int x = 30; x < 90; ++x) sim->grid[y * kMapSide + x] = kTileRock;
    for (auto _ : state) benchmark::DoNotOptimize(nearest_free_tile(*sim, 60, 60));
}
BENCHMARK(BM_NearestFreeTileInRock);

}  // namespace

BENCHMARK_MAIN();
