// Cost of laying out text: a HUD line into the overlay list (with shadow) and a menu
// label into the rectangle list, per call, with the lists' storage already grown.
#include <benchmark/benchmark.h>

#include <vector>

#include "text/font.h"

static void BM_DrawTextHudLine(benchmark::State& state) {
    std::vector<ColorVertex> verts;
    verts.reserve(kOverlayVertexCap);
    for (auto _ : state) {
        verts.clear();
        draw_text(verts, "ORE 1250  SUPPLY 34/60  AGE III  12:45", 0xffffffffu, 8, 8, 2);
        benchmark::DoNotOptimize(verts.data());
    }
    state.counters["vertices"] = double(verts.size());
}
BENCHMARK(BM_DrawTextHudLine);

static void BM_TextRectsMenuLabel(benchmark::State& state) {
    std::vector<ColorRect> rects;
    rects.reserve(4096);
    for (auto _ : state) {
        rects.clear();
        text_rects(rects, "COLOUR-BLIND PALETTE", 0xffd6f4ffu, 134, 222, 2);
        benchmark::DoNotOptimize(rects.data());
    }
    state.counters["rects"] = double(rects.size());
}
BENCHMARK(BM_TextRectsMenuLabel);

BENCHMARK_MAIN();
