// What the buildings, the map props and the Sim's event effects cost per frame in a
// crowded view: 64 buildings, 160 props (a quarter of them sentinels) and a full
// list of 192 events, with 200 units about for the turrets and sentinels to watch.
// The CPU benchmark needs no GL: the models its phases read are stand-ins with
// empty GPU levels (the sentinel's clips are decoded for its palettes). The frame
// benchmark draws whole frames in a real window (run it under a display, e.g.
// xvfb-run with Mesa) and reports frames per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "assets/clips.h"
#include "assets/model_reader.h"
#include "render/buildings.h"
#include "render/embedded_models.h"
#include "render/event_effects.h"
#include "render/frame.h"
#include "render/ore_nodes.h"
#include "render/props.h"
#include "render/renderer.h"
#include "render/unit_items.h"
#include "sim/place.h"
#include "sim/proto_game.h"
#include "sim/sim_events.h"
#include "sdl_platform.h"

namespace {

std::optional<SkinnedModelGpu> sentinel_model() {
    for (const SkinnedModelRow& row : hesh_skinned_rows()) {
        if (row.kind != kSentinelKind) continue;
        auto parsed = parse_skinned_asset(embedded_model(row.file));
        if (!std::holds_alternative<SkinnedAsset>(parsed)) return std::nullopt;
        SkinnedModelGpu m;
        m.asset = std::move(std::get<SkinnedAsset>(parsed));
        m.lod0_triangles = m.asset.lods[0].indices.size() / 3;
        m.lod1_triangles = m.asset.lods.size() > 1 ? m.asset.lods[1].indices.size() / 3 : m.lod0_triangles;
        m.lods.resize(2);
        m.idle_clip = find_clip_opt(m.asset.clips, "idle").value_or(0);
        return m;
    }
    return std::nullopt;
}

std::unique_ptr<Renderer> cpu_renderer() {
    auto r = std::make_unique<Renderer>();
    r->skinned_program = SkinnedProgram{};
    r->skinned_models.resize(kSkinnedSlots);
    r->skinned_models[kSentinelKind] = sentinel_model();
    r->skinned_instances.resize(kSkinnedSlots);
    r->skinned_instances_fading.resize(kSkinnedSlots);
    // Baked hesh buildings in slots 0..4 and the props' models in 5..7.
    r->static_slots.assign(kStaticSlotsAtStart, std::nullopt);
    for (size_t s = 0; s < 8; ++s) r->static_slots[s] = StaticModelGpu{};
    r->static_instances.resize(kStaticSlotsAtStart);
    r->unit_models.resize(kUnitModelSlots);
    r->building_models.resize(15);
    r->unit_anim.assign(kMaxUnits, ClipState{});
    r->prev_lod.assign(kDrawKeys, 0);
    r->unit_fade_slots.assign(kMaxUnits, std::nullopt);
    r->world_overlay.reserve(kOverlayVertexCap);
    return r;
}

// The crowded view around (64, 64): an 8 x 8 block of buildings, a 16 x 10 field of
// props around it, units of both teams among them and a full event list.
std::unique_ptr<Sim> crowded_sim() {
    std::unique_ptr<Sim> sim = game_default_proto(7);
    sim->fog = 0;
    sim->buildings.clear();
    for (int32_t k = 0; k < 64; ++k)
        place_finished_building(*sim, uint8_t(k & 1), uint8_t(k % 5), 48 + (k % 8) * 4, 48 + (k / 8) * 4);
    sim->props.clear();
    for (int32_t k = 0; k < 160; ++k)
        sim->props.push_back({int16_t(40 + (k % 16) * 3), uint8_t(k % 4), int16_t(42 + (k / 16) * 3)});
    for (int32_t k = 0; k < 200; ++k) spawn_unit(*sim, uint8_t(k & 1), uint8_t(k % 3), 44 + k % 40, 44 + k / 5 % 40);
    sim->events.clear();
    const uint8_t kinds[] = {0, 1, 5, 6, 3, 4, 0 | 32, 6 | 64};
    for (int32_t k = 0; k < kMaxEvents; ++k) {
        sim->tick = uint32_t(k / 24);   // spread over the 8 ticks an event lives
        const int32_t x = (48 + k % 32) * 1024, y = (48 + k / 6) * 1024;
        const uint8_t kind = kinds[k % 8];
        if (kind == 3 || kind == 4) push_sim_event(*sim, kind, 0, x, y, 2048, k % 3);
        else push_sim_event(*sim, kind, 0, x, y, x + 5000, y - 3000);
    }
    return sim;
}

constexpr int64_t kProps = 1, kBuildings = 2, kEffects = 4;

// The argument picks the phases: 7 all three, else props, buildings or effects alone.
void BM_BuildingPropEffectPhases(benchmark::State& state) {
    const int64_t phases = state.range(0);
    std::unique_ptr<Sim> sim = crowded_sim();
    Client client;
    client.camera = {64.0f, 64.0f};
    client.zoom = 24.0f;
    auto r = cpu_renderer();
    float time = 1.0f;
    for (auto _ : state) {
        begin_frame_lists(*r);
        time += 1.0f / 60.0f;
        if (phases & kProps) {
            build_props(*r, *sim, client, time, 1.0f / 60.0f);
            finish_skinned_items(*r, *sim, 0.5f, time);
        }
        if (phases & kBuildings) {
            build_building_pass(*r, *sim, client, 0.5f, time);
            build_ore_nodes(*r, *sim, client, time);
        }
        if (phases & kEffects) build_event_effects(r->world_overlay, *sim, client, 0.5f);
        benchmark::DoNotOptimize(r->world_overlay.data());
    }
    size_t statics = 0;
    for (const auto& l : r->static_instances) statics += l.size();
    state.counters["buildings"] = double(sim->buildings.size());
    state.counters["props"] = double(sim->props.size());
    state.counters["events"] = double(sim->events.size());
    state.counters["sentinels"] = double(r->draw_items.size());
    state.counters["static_inst"] = double(statics);
    state.counters["overlay_verts"] = double(r->world_overlay.size());
}
BENCHMARK(BM_BuildingPropEffectPhases)
    ->Arg(kProps | kBuildings | kEffects)
    ->Arg(kProps)
    ->Arg(kBuildings)
    ->Arg(kEffects)
    ->Unit(benchmark::kMicrosecond);

// Whole frames of the crowded view (argument 1) or of the same view with no
// buildings, props or events (argument 0), drawn and finished in a window.
void BM_CrowdedViewFrames(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("needs a display (xvfb-run)");
        return;
    }
    std::unique_ptr<Sim> sim = crowded_sim();
    if (state.range(0) == 0) {
        sim->buildings.clear();
        sim->props.clear();
        sim->events.clear();
    }
    Platform platform = platform_new(false, true);
    auto made = renderer_new(std::move(platform.gl), *sim);
    if (auto* e = std::get_if<std::string>(&made)) {
        state.SkipWithError(e->c_str());
        platform_shutdown(platform);
        return;
    }
    std::unique_ptr<Renderer> r = std::move(std::get<std::unique_ptr<Renderer>>(made));
    Client client;
    client.camera = {64.0f, 64.0f};
    client.zoom = client.zoom_target = 24.0f;
    float time = 1.0f;
    DrawCounts counts;
    for (int k = 0; k < 10; ++k) render_frame(*r, *sim, client, 0.5f, time += 1.0f / 60.0f);   // warm-up
    for (auto _ : state) {
        counts = render_frame(*r, *sim, client, 0.5f, time += 1.0f / 60.0f);
        r->gl.glFinish();
        platform.sdl.SDL_GL_SwapWindow(platform.window);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = double(counts.draw_calls);
    state.counters["tris"] = double(counts.triangles);
    platform_shutdown(platform, [&r] { r.reset(); });
}
BENCHMARK(BM_CrowdedViewFrames)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace
BENCHMARK_MAIN();
