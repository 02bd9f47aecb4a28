// What the unit half of a frame costs on the CPU in the 512-unit battle: the unit
// pass with its markers, the fade records, the nearest-first order, the levels of
// detail, the bone palettes and the unit shadows. No GL: the hesh characters are
// decoded and given two empty GPU levels, which is all these phases read.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "assets/clips.h"
#include "assets/fighter_props.h"
#include "assets/model_reader.h"
#include "assets/tool_attach.h"
#include "render/embedded_models.h"
#include "render/frame.h"
#include "render/render_options.h"
#include "render/renderer.h"
#include "render/unit_items.h"
#include "render/world_markers.h"
#include "scene/scene.h"
#include "sim/tick.h"

namespace {

std::optional<SkinnedModelGpu> cpu_model(const SkinnedModelRow& row) {
    auto parsed = parse_skinned_asset(embedded_model(row.file));
    if (!std::holds_alternative<SkinnedAsset>(parsed)) return std::nullopt;
    SkinnedModelGpu m;
    m.asset = std::move(std::get<SkinnedAsset>(parsed));
    if (row.kind == 0) attach_two_hand_prop(m.asset);
    attach_tools(row.file, m.asset);
    if (m.asset.lods.size() < 2) return std::nullopt;
    m.lod0_triangles = m.asset.lods[0].indices.size() / 3;
    m.lod1_triangles = m.asset.lods[1].indices.size() / 3;
    m.lods.resize(2);
    const auto clip = [&](std::string_view name, uint64_t fallback) {
        return find_clip_opt(m.asset.clips, name).value_or(fallback);
    };
    m.idle_clip = clip("idle", 0);
    m.walk_clip = clip("walk", m.idle_clip);
    m.die_clip = clip("die", m.idle_clip);
    m.attack_clip = clip(row.attack, m.idle_clip);
    m.carry_clip = clip(row.carry, m.walk_clip);
    return m;
}

std::unique_ptr<Renderer> cpu_renderer() {
    auto r = std::make_unique<Renderer>();
    r->skinned_program = SkinnedProgram{};
    r->skinned_models.resize(kSkinnedSlots);
    for (const SkinnedModelRow& row : hesh_skinned_rows())
        if (row.kind < 10) r->skinned_models[row.kind] = cpu_model(row);
    r->skinned_instances.resize(kSkinnedSlots);
    r->skinned_instances_fading.resize(kSkinnedSlots);
    r->static_slots.resize(kStaticSlotsAtStart);
    r->static_instances.resize(kStaticSlotsAtStart);
    r->unit_models.resize(kUnitModelSlots);
    r->unit_anim.assign(kMaxUnits, ClipState{});
    r->prev_lod.assign(kDrawKeys, 0);
    r->unit_fade_slots.assign(kMaxUnits, std::nullopt);
    return r;
}

void BM_UnitPhases512(benchmark::State& state) {
    Scene scene = scene_new_bench(512);
    for (int t = 0; t < int(state.range(0)); ++t) sim_tick(*scene.sim);
    scene.client.zoom = 20.0f;
    auto r = cpu_renderer();
    const RenderOptions flags = render_flags();
    float time = 1.0f;
    for (auto _ : state) {
        begin_frame_lists(*r);
        r->shadow_vertices.clear();
        time += 1.0f / 60.0f;
        build_unit_pass(*r, *scene.sim, scene.client, 0.5f, time, 1.0f / 60.0f, flags);
        build_fade_items(*r, *scene.sim, scene.client, 1.0f / 60.0f);
        finish_skinned_items(*r, *scene.sim, 0.5f, time);
        push_pointer_markers(*r, *scene.sim, scene.client, 0.5f);
        push_unit_shadows(*r, *scene.sim, scene.client, 0.5f);
        benchmark::DoNotOptimize(r->bone_palettes.data());
    }
    state.counters["items"] = double(r->draw_items.size());
    state.counters["palettes"] = double(r->bone_palettes.size() / 288);
}
// At the start (all standing) and in the thick of the fight.
BENCHMARK(BM_UnitPhases512)->Arg(20)->Arg(250)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
