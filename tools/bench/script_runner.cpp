// The script runner's whole match under --sim-only: proto, hesh against hesh,
// the computer on both sides, played to its end through three client frames a
// tick. Reports the frames per second the runner sustains.
#include <benchmark/benchmark.h>

#include <cmath>

#include "process.h"
#include "script_exec.h"
#include "script_file.h"

namespace {

constexpr const char* kWholeMatch =
    "mode game\ndifficulty normal\nai both\nfaction hesh hesh\nwait 600\nwaitwin 23400\n";

void BM_WholeMatchScript(benchmark::State& state) {
    double frames = 0.0;
    for (auto _ : state) {
        ScriptState s;
        s.scene = scene_new_default();
        s.scene.sim->clock = monotonic_ns;
        script_frame(s);
        for (const ScriptLine& line : script_lines(kWholeMatch)) script_exec_line(s, line.text);
        frames += std::round(static_cast<double>(s.clock) * 30.0);
        benchmark::DoNotOptimize(s.scene.sim->tick);
    }
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeMatchScript)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
