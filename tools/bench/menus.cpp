// The custom-map page's one real cost: building the preview of a generated map,
// paid once each time the chosen code changes.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "app/launch.h"
#include "lib/seed_code.h"

namespace {

void BM_PreviewBuildLargeMap(benchmark::State& state) {
    Settings s;
    s.cu_size = 2;
    s.cu_players = 4;
    uint64_t seed = 1;
    for (auto _ : state) {
        s.cu_seed = seed++;
        auto launched = launch_generated_map(MapCode{format_seed_code(custom_seed_code(s))});
        benchmark::DoNotOptimize(launched);
    }
}
BENCHMARK(BM_PreviewBuildLargeMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
