// One think pass of the computer opponent on a mid-match state, per side and
// level: every fifth tick of a HARD side pays this inside its tick.
#include <benchmark/benchmark.h>

#include "ai/ai.h"
#include "sim/proto_game.h"
#include "sim/tick.h"

namespace {

// Proto after `ticks` ticks of HARD against HARD: bases, armies and waves under way.
std::unique_ptr<Sim> mid_match(uint32_t ticks) {
    GameSetup setup;
    setup.ai_level = {2, 2};
    setup.people = {0, 2};
    setup.ai_mask = 3;
    std::unique_ptr<Sim> sim = game_on_proto_map(0x9b47c2e81d3f6a05ull, setup);
    while (sim->tick < ticks && sim->winner == kWinnerNone) sim_tick(*sim);
    return sim;
}

void BM_ThinkPass(benchmark::State& state) {
    std::unique_ptr<Sim> sim = mid_match(static_cast<uint32_t>(state.range(0)));
    Sim& s = *sim;
    const uint8_t team = static_cast<uint8_t>(state.range(1));
    s.tick = s.tick - s.tick % 10 + 5;
    const auto waves = s.waves_sent;
    const auto last = s.last_wave_tick;
    for (auto _ : state) {
        // Each pass starts from the same slots and wave counters.
        for (OrderSlot& o : s.orders) o.state = kOrderFree;
        s.waves_sent = waves;
        s.last_wave_tick = last;
        ai_think(s, team);
        benchmark::DoNotOptimize(s.orders[0].state);
    }
}
BENCHMARK(BM_ThinkPass)->Args({1000, 0})->Args({4000, 0})->Args({4000, 1})->Args({8000, 1});

}  // namespace

BENCHMARK_MAIN();
