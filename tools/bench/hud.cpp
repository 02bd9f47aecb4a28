// Cost of the in-game HUD on its busiest frame: 512 selected units of every kind,
// the two-line unit card, eight markers, ten control groups, the briefing panel,
// a toast, a subtitle and the hover box; once more with a winner, where the end
// word replaces the card and the top-bar buttons.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "hud/hud.h"
#include "sim/sim.h"

namespace {

// Fills a Sim and a Client by hand with one crowded frame, then times draw_hud_with drawing that
// same frame again and again. No tick or client update runs in between, so whatever the HUD shows
// has to be set in busiest_frame. The two benchmarks at the end differ only in the winner they
// pass through run.
struct Busiest {
    std::unique_ptr<Sim> sim;
    Client client = client_new(Vec2{64.0f, 64.0f}, 14.0f);
};

Busiest busiest_frame(uint8_t winner) {
    Busiest b;
    std::vector<uint8_t> grid(kMapTiles, 0);
    b.sim = sim_alloc(grid, {}, 1);
    Sim& sim = *b.sim;
    sim.full_match = 1;
    sim.bounds = MapBounds{2, 2, 126, 126};
    sim.ore = {1250, 900};
    sim.tick = 7777;
    sim.winner = winner;
    for (int i = 0; i < kMaxUnits; ++i) {
        Unit u;
        u.team = 0;
        u.kind = uint8_t(i % kUnitKinds);
        // A hundred units to a row, starting at tile 10: unit 250 stands on column 60, row 12. The
        // previous position equals the current one, so the units are at rest.
        u.x = u.prev_x = tile_centre(10 + i % 100);
        u.y = u.prev_y = tile_centre(10 + i / 100);
        u.hp = 50;
        u.alive = 1;
        sim.units.push_back(u);
    }
    Building site;
    site.team = 1;
    site.kind = 2;
    site.footprint = 3;
    site.tile_x = site.tile_y = 40;
    site.hp = 400;
    site.max_hp = 900;
    site.alive = 1;
    site.build_progress = 1800;
    sim.buildings.push_back(site);
    Client& c = b.client;
    c.input_mode = 1;
    // The unit list started empty, so the index used here is also the unit's place in it.
    for (int i = 0; i < kMaxUnits; ++i) c.selected[size_t(i)] = 1;
    for (int g = 0; g < kControlGroups; ++g) {
        // Each group gets its own twenty units, with no overlap: group 3 holds 60 to 79.
        for (int k = 0; k < 20; ++k) c.groups[size_t(g)].push_back(uint16_t(g * 20 + k));
    }
    for (int m = 0; m < kMaxMarkers; ++m) {
        c.markers.push_back(Marker{Vec2{float(20 + 10 * m), float(30 + 5 * m)}, 0.3f * float(m), uint8_t(m % 4)});
    }
    c.banner_text = "HOLD THE RIDGE UNTIL THE CARAVAN ARRIVES, THEN PUSH NORTH ACROSS THE FORD AND BREAK THE "
                    "ALTAR BEFORE THE TIDE TURNS AGAINST US";
    // Nothing counts these timers down during the benchmark, so the panel and the toast stay up
    // for every iteration.
    c.banner_timer = 5.0f;
    c.toast_text = "NOT ENOUGH ORE";
    c.toast_timer = 1.0f;
    c.hovered_building = 0;
    c.cursor = Vec2{300.0f, 200.0f};
    c.tutorial_marker = Vec2{100.0f, 20.0f};
    c.ui_clock = 12.5f;
    return b;
}

void run(benchmark::State& state, uint8_t winner) {
    // The client is const from here on, so drawing cannot change it between iterations.
    const Busiest b = busiest_frame(winner);
    const std::optional<Subtitle> subtitle = Subtitle{"THE TIDE IS TURNING, HOLD FAST", 0.8f};
    std::vector<ColorVertex> hud;
    // Reserved before timing, and clear keeps the storage, so growing the list does not count
    // towards the drawing cost.
    hud.reserve(kOverlayVertexCap);
    for (auto _ : state) {
        hud.clear();
        draw_hud_with(hud, *b.sim, b.client, subtitle);
        benchmark::DoNotOptimize(hud.data());
    }
    // The list is cleared at the start of an iteration, not the end, so it still holds the last
    // frame here.
    state.counters["vertices"] = double(hud.size());
}

}  // namespace

static void BM_DrawHudBusiest(benchmark::State& state) { run(state, kWinnerNone); }
BENCHMARK(BM_DrawHudBusiest);

static void BM_DrawHudBusiestWithEndWord(benchmark::State& state) { run(state, kWinnerBlue); }
BENCHMARK(BM_DrawHudBusiestWithEndWord);

BENCHMARK_MAIN();
