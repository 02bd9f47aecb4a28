// The busiest client frame: 512 units in a full match, the cursor stick held, the
// pointer moving, a paint stroke running, every own unit selected (the fullest
// unit card) and all eight markers up. One Scene step, and the per-frame update
// alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "client/client_update.h"
#include "scene/scene.h"

namespace {

// The default match filled to 512 units, half of them blue around the camera, of
// every kind so the card shows its every unit button.
Scene busy_scene() {
    Scene s = scene_new_default();
    Sim& sim = *s.sim;
    const Unit proto = sim.units[0];
    const Vec2 cam = s.client.camera;
    while (sim.units.size() < kMaxUnits) {
        const auto i = static_cast<int32_t>(sim.units.size());
        Unit u = proto;
        u.team = static_cast<uint8_t>(i % 2);
        u.kind = static_cast<uint8_t>(i % 10 == 4 ? 3 : i % 10);
        u.x = u.prev_x = static_cast<int32_t>((cam.x - 8 + static_cast<float>(i % 23) * 0.7f) * 1024);
        u.y = u.prev_y = static_cast<int32_t>((cam.y - 8 + static_cast<float>(i / 23) * 0.7f) * 1024);
        sim.units.push_back(u);
    }
    sim.fog = 0;
    for (size_t i = 0; i < sim.units.size(); ++i) s.client.selected[i] = sim.units[i].team == 0;
    for (int m = 0; m < 8; ++m) add_marker(s.client, static_cast<uint8_t>(m % 4), Vec2{10.0f + 13 * m, 20});
    s.client.painting = true;
    s.client.card_highlight = 2;
    return s;
}

std::vector<InputEvent> frame_events(int frame) {
    const float dir = (frame / 30) % 2 == 0 ? 1.0f : -1.0f;
    return {input_event_xy(InputTag::CursorStick, 0.8f * dir, 0.3f),
            input_event_xy(InputTag::PointerMove, 300.0f + static_cast<float>(frame % 40), 220.0f),
            input_event(InputTag::Paint)};
}

void BM_SceneStepBusiest(benchmark::State& state) {
    Scene s = busy_scene();
    const Pad pad;
    int frame = 0;
    for (auto _ : state) {
        const std::vector<InputEvent> events = frame_events(frame++);
        scene_step(s, pad, events, 1.0f / 30.0f);
        benchmark::DoNotOptimize(s.client.cursor);
    }
}
BENCHMARK(BM_SceneStepBusiest)->Unit(benchmark::kMicrosecond);

void BM_ClientUpdateBusiest(benchmark::State& state) {
    Scene s = busy_scene();
    int frame = 0;
    for (auto _ : state) {
        // A new tick every third frame, as at 30 frames a second, so the damage scan runs.
        if (++frame % 3 == 0) ++s.sim->tick;
        client_update(s.client, *s.sim);
        benchmark::DoNotOptimize(s.client.hovered_unit);
    }
}
BENCHMARK(BM_ClientUpdateBusiest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
