// Time to generate one map, retries included; the custom-map screen's preview
// waits on this. Large four-player abyss maps are the slowest (their pits make
// the most retries); the other styles on size L and a small map for comparison.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "lib/generator.h"
#include "lib/seed_code.h"

namespace {

SeedCode code_of(const char* text) { return std::get<SeedCode>(parse_seed_code(text)); }

void run(benchmark::State& state, const char* text) {
    SeedCode code = code_of(text);
    uint64_t seed = code.seed;
    for (auto _ : state) {
        code.seed = seed++ & kSeedCodeMask;   // a fresh map every time, as a player browsing seeds sees
        GameMap map = generate_map(code);
        benchmark::DoNotOptimize(map.grid.data());
    }
}

void BM_GenerateCrystalForestL4(benchmark::State& s) { run(s, "KALVO-G1-CF-L4-0000-0000"); }
void BM_GenerateDunesL2(benchmark::State& s) { run(s, "KALVO-G1-DU-L2-0000-0000"); }
void BM_GenerateMesaL2(benchmark::State& s) { run(s, "KALVO-G1-MA-L2-0000-0000"); }
void BM_GenerateRuinsL2(benchmark::State& s) { run(s, "KALVO-G1-RU-L2-0000-0000"); }
void BM_GenerateAbyssL4(benchmark::State& s) { run(s, "KALVO-G1-AS-L4-0000-0000"); }
void BM_GenerateDunesS2(benchmark::State& s) { run(s, "KALVO-G1-DU-S2-0000-0000"); }

}  // namespace

BENCHMARK(BM_GenerateCrystalForestL4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateDunesL2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateMesaL2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateRuinsL2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateAbyssL4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GenerateDunesS2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
