/*
 * Collects what is to be drawn for units each frame. build_unit_pass sends every unit that passes
 * its tests to a static model, a skinned draw item or a flat mesh, and turns ended deaths into
 * fade records. build_fade_items ages those records and adds draw items for them.
 * finish_skinned_items must come after both, since it sorts all draw items, picks their detail
 * within triangle budgets and writes bone palettes and instances. push_unit_shadows reads the fade
 * slots that build_unit_pass keeps, so it belongs after that pass. The results gather in the
 * Renderer, where draw_items is only appended to.
 */
#include "render/unit_items.h"

#include <algorithm>
#include <cmath>

#include "assets/clips.h"
#include "assets/vec3.h"
#include "base/invariant.h"
#include "client/camera.h"
#include "render/model_passes.h"
#include "render/renderer.h"
#include "render/unit_math.h"
#include "render/static_units.h"
#include "render/world_markers.h"

namespace {

constexpr float kBlendSeconds = 0.16f;
// A corpse lies still for the first span, then sinks and turns transparent during the second.
constexpr float kFadeStill = 1.3f, kFadeSink = 1.4f;
constexpr float kFadeEnd = kFadeStill + kFadeSink;   // 2.6999998 in single precision
// Added to a fade record's place in the list to form its key, which indexes prev_lod just as a
// unit's index does.
constexpr uint64_t kFadeKeyBase = 672;
constexpr uint64_t kMenuSkinBudget = 5400;

// Fog hides the other team's units and fade records off the Client's visible tiles.
bool fog_hides(const Sim& sim, const Client& client, uint8_t team, int32_t tx, int32_t ty) {
    return sim.fog && (team & 1) != (client.team & 1) && !tile_visible_to(sim, client.team, tx, ty);
}

// The floor of 1 on fps prevents a division by zero.
float clip_seconds(const Clip& c) { return float(c.frame_count) / std::max(c.fps, 1.0f); }

std::array<float, 3> tinted(const std::array<float, 3>& team, const SkinnedModelGpu& m) {
    return {team[0] * m.tint[0], team[1] * m.tint[1], team[2] * m.tint[2]};
}

// The ranges are pairs, and a nonzero second entry means the tool has something to draw.
bool has_tools(const LodGpu& lod) {
    for (size_t k = 0; k < 5; ++k)
        if (lod.tool_ranges[2 * k + 1] != 0) return true;
    return false;
}

// Picks one tool bit, or 0 for a model without tools. Kind 2 shows 2 when building, 1 for other
// work, 4 when carrying and 16 when attacking; the rest is 8. The carry test also demands a
// separate carry clip, because a model that reuses its walk clip would otherwise show the load on
// every walk.
uint8_t tool_mask(const SkinnedModelGpu& m, const Unit& u, uint64_t clip) {
    if (m.lods.empty() || !has_tools(m.lods[0])) return 0;
    if (u.kind != 2) return 8;
    if (m.work_clip && clip == *m.work_clip) return u.worker_task == kTaskBuilding ? 2 : 1;
    if (clip == m.carry_clip && m.carry_clip != m.walk_clip) return 4;
    if (clip == m.attack_clip) return 16;
    return 8;
}

// A skinned draw item for a unit on screen.
void push_skinned_unit(Renderer& r, const Sim& sim, const Client& client, const Unit& u, uint64_t i, Vec2 p,
                       float yaw, float alpha, float time, float dt) {
    // Each people has ten consecutive slots, so people 3 with kind 2 is slot 32. The caller has
    // already checked that the slot holds a model.
    const size_t slot = size_t(sim.people[u.team & 1]) * 10 + u.kind;
    const SkinnedModelGpu& m = *r.skinned_models[slot];
    const UnitStats& stats = unit_stats(sim.people[u.team & 1], u.kind);
    ClipChoice choice = choose_clip(m, u, stats, i, alpha, time);
    float item_alpha = 1.0f, offset = 0.0f;
    bool overridden = false;
    if (r.pose_override) {
        // An override naming a clip this model lacks is ignored, and the unit keeps its normal
        // choice.
        if (const auto found = find_clip_opt(m.asset.clips, r.pose_override->clip)) {
            overridden = true;
            choice = {*found, r.pose_override->time};
            if (*found == m.die_clip) {
                const float die = clip_seconds(m.asset.clips[m.die_clip]);
                // Lets an overridden time run on past the death clip into the fade. With a 1
                // second clip, time 3.0 gives (3.0 - 1 - 1.3) / 1.4 = 0.5: half transparent and
                // sunk by 0.275.
                const float w = smoothstep01(clamp01((r.pose_override->time - die - kFadeStill) / kFadeSink));
                item_alpha = 1.0f - w;
                offset = -0.55f * w;
            }
        }
    }
    const bool dying = u.state == kStateDying;
    // Rewritten on every drawn frame of the death, so the slot holds the last place seen when
    // build_unit_pass turns it into a fade record. Units that do not reach this function leave no
    // corpse.
    if (dying && !overridden)
        r.unit_fade_slots[i] = FadeSlot{1, slot, p.x, p.y, yaw, 0.0f, u.team};
    const BlendState blend = cross_fade(r.unit_anim[i], choice.clip, choice.time, dt, r.frame_count);
    const float s = float(u.state_ticks) + alpha;
    // Flyers hover around 2.4 with a sway offset by their index. While dying they come down over
    // 14 ticks, so after 7 they are at half height.
    if (stats.flags & kFlagFlies)
        offset += (2.4f + 0.12f * std::sin(2.1f * time + float(i))) * (dying ? 1.0f - clamp01(s / 14.0f) : 1.0f);
    const std::array<float, 3> c = tinted(r.team_colors[u.team & 1], m);
    DrawItem item;
    item.blending = blend.blending ? 1 : 0;
    item.prev_clip = blend.prev_clip;
    item.prev_time = blend.prev_time;
    item.blend = blend.weight;
    item.x = p.x;
    item.y = p.y;
    item.cos_yaw = std::cos(yaw);
    item.sin_yaw = std::sin(yaw);
    item.color = {c[0], c[1], c[2], 1.0f};
    item.clip = choice.clip;
    item.time = choice.time;
    item.key = i;
    item.model_slot = slot;
    item.height_offset = offset;
    item.scale = m.scale;
    item.alpha = item_alpha;
    // The squared distance is enough for sorting and saves a root.
    const float dx = p.x - client.camera.x, dy = p.y - client.camera.y;
    item.depth = dx * dx + dy * dy;
    item.tool_mask = tool_mask(m, u, choice.clip);
    r.draw_items.push_back(item);
}

}  // namespace

// Speed is in 1024ths of a tile per tick at ten ticks a second: 128 is 1.25 tiles a second, which
// plays a clip made for 1 tile a second at rate 1.25. The limits keep very slow or fast units from
// looking frozen or frantic.
float walk_rate(int32_t speed, float natural_speed) {
    const float tiles_per_second = float(speed) * 10.0f / 1024.0f;
    return std::clamp(tiles_per_second / std::max(natural_speed, 0.1f), 0.5f, 2.5f);
}

// The cooldown timer counts down, so cooldown minus timer is the time since the strike. Without a
// target the pose lasts 0.35 seconds, enough to finish the swing; with one, an attacking unit
// holds it until the timer reaches 0. Cooldown 10, timer 8 and alpha 0.5 give 0.25 seconds.
bool attack_pose(const Unit& u, uint8_t cooldown, float alpha) {
    if (u.state == kStateActing) return true;
    const uint8_t timer = u.attack_cooldown;
    if (timer == 0) return false;
    const float since = std::max(alpha + float(cooldown) - float(timer), 0.0f) * 0.1f;
    if (u.target == kNoTarget) return since < 0.35f;
    if (u.activity == kActAttack) return true;
    return since < 0.35f || u.activity == kActAutoAttack;
}

// Shifts and stretches the clip so that its event frame falls at the lead time after the attack
// begins: 0.2 seconds for ranges up to three tiles, at once for longer ones. The rate fits the
// clip to the cooldown within 0.6 to 2.
float anchored_attack_time(const Clip& clip, uint8_t cooldown, int32_t range, float since) {
    const float fps = std::max(clip.fps, 1.0f);
    const float duration = float(clip.frame_count) / fps;
    const float event = float(std::max(clip.event_frame, 0)) / fps;
    const float rate = std::clamp(duration / std::max(float(cooldown) * 0.1f, 0.1f), 0.6f, 2.0f);
    const float lead = range <= 3072 ? 0.2f : 0.0f;
    const float t = event + (since - lead) * rate;
    // A start before the clip's beginning wraps to its end: a 1 second clip at rate 1 with its
    // event at 0.1 and a lead of 0.2 starts at 0.9.
    return t < 0.0f ? t + duration : t;
}

// The order of the tests is the priority: moving, dying, casting, working, attacking, then idle.
// Walk, work and idle times are shifted by the unit's index so that a group does not move in step;
// death, cast and attack are not, since they must match the simulation.
ClipChoice choose_clip(const SkinnedModelGpu& m, const Unit& u, const UnitStats& stats, uint64_t index,
                       float alpha, float frame_time) {
    const auto& clips = m.asset.clips;
    const float i = float(index);
    const float s = float(u.state_ticks) + alpha;
    if (u.state == kStateMoving) {
        const uint64_t clip = u.kind == 2 && u.carried_ore ? m.carry_clip : m.walk_clip;
        KALVO_INVARIANT(clip < clips.size());
        return {clip, s * 0.1f * walk_rate(stats.speed, clips[clip].speed) + 0.173f * i};
    }
    if (u.state >= kStateDying) return {m.die_clip, s * 0.1f};
    if (u.cast_ticks > 0 && m.ability_clip)
        return {*m.ability_clip, std::max(alpha + 22.0f - float(u.cast_ticks), 0.0f) * 0.1f};
    if (u.state == kStateActing && u.kind == 2 && m.work_clip &&
        (u.worker_task == kTaskMining || u.worker_task == kTaskBuilding))
        return {*m.work_clip, s * 0.1f + 0.31f * i};
    if (attack_pose(u, stats.attack_cooldown, alpha)) {
        KALVO_INVARIANT(m.attack_clip < clips.size());
        const float since = std::max(alpha + float(stats.attack_cooldown) - float(u.attack_cooldown), 0.0f) * 0.1f;
        return {m.attack_clip, anchored_attack_time(clips[m.attack_clip], stats.attack_cooldown, stats.range, since)};
    }
    return {m.idle_clip, frame_time + 0.73f * i};
}

// Remembers what each unit showed last and blends from it when the clip changes. The old pose is
// frozen at its last time while the new clip plays on. A change during a blend starts again from
// the newer clip, dropping the older one.
BlendState cross_fade(ClipState& st, uint64_t clip, float time, float dt, uint32_t frame_count) {
    // With no time passing, the new pose is taken at once, as a blend could not advance.
    if (dt <= 0.0f) {
        st.clip = clip;
        st.time = time;
        st.blend = 1.0f;
        st.frame_stamp = frame_count;
        return {};
    }
    // Blends only if the unit was handled in the frame just before; one returning to view would
    // otherwise fade from a stale pose.
    if (st.frame_stamp == frame_count - 1 && st.clip != clip) {
        st.prev_clip = st.clip;
        st.prev_time = st.time;
        st.blend = 0.0f;
    }
    st.clip = clip;
    st.time = time;
    st.blend = std::min(st.blend + dt / kBlendSeconds, 1.0f);
    st.frame_stamp = frame_count;
    if (st.blend >= 1.0f) return {};
    return {true, st.prev_clip, st.prev_time, smoothstep01(st.blend)};
}

// The margins beyond the screen keep a unit whose ground point is just outside but whose body may
// still reach in.
bool unit_on_screen(Vec2 camera, float zoom, Vec2 p) {
    const Vec2 s = map_to_screen(camera, zoom, p, 0.0f);
    return s.x >= -40.0f && s.x <= 680.0f && s.y >= -30.0f && s.y <= 520.0f;
}

// List 1 holds kind 2, list 0 the other kinds, and list 2 a second copy of the same instance for
// carried ore, so the load moves exactly with its carrier. Dying units use the fading lists and
// drop the load.
void push_flat_unit(Renderer& r, const Unit& u, uint64_t index, Vec2 p, float cos_yaw, float sin_yaw,
                    std::array<float, 3> color, bool carry_copy, float alpha, float time) {
    const UnitAnim anim = unit_anim_uniforms(u, index, alpha, time);
    const ModelInstance m{{p.x, p.y, cos_yaw, sin_yaw}, anim.b, anim.c, {color[0], color[1], color[2], anim.alpha}};
    const bool dying = u.state >= kStateDying;
    auto& lists = dying ? r.mesh_instances_fading : r.mesh_instances;
    lists[u.kind == 2 ? 1 : 0].push_back(m);
    if (carry_copy && u.carried_ore && !dying) lists[2].push_back(m);
}

void build_unit_pass(Renderer& r, const Sim& sim, const Client& client, float alpha, float time, float dt,
                     const RenderOptions& flags) {
    const size_t n = std::min<size_t>(sim.units.size(), kMaxUnits);
    for (size_t i = 0; i < n; ++i) {
        const Unit& u = sim.units[i];
        const bool dying = u.alive && u.state == kStateDying;
        std::optional<FadeSlot>& fade = r.unit_fade_slots[i];
        // Runs before the alive test because the unit is usually gone by the time its death ends.
        // The slot is cleared even when fading is off or the list is full, so a later unit at this
        // index cannot inherit it.
        if (fade && !dying) {
            if (!flags.no_fade && r.fade_records.size() < kMaxFadeRecords)
                r.fade_records.push_back(FadeRecord{fade->model_slot, fade->x, fade->y, fade->yaw, 0.0f, fade->team});
            fade.reset();
        }
        if (!u.alive) continue;
        if ((r.solo_unit && *r.solo_unit != i) || r.solo_building) continue;
        if (fog_hides(sim, client, u.team, u.x >> 10, u.y >> 10)) continue;
        const Vec2 p = unit_position(u, alpha);
        // Facing is a byte angle, and the signed byte difference takes the shorter way round: from
        // 250 to 4 is +10, so alpha 0.5 gives 255 and not a long turn back.
        float yaw = (float(u.prev_facing) + alpha * float(int8_t(uint8_t(u.facing - u.prev_facing)))) * kTwoPi / 256.0f;
        if (r.solo_unit && r.yaw_override) yaw = *r.yaw_override;
        // Comes before the screen test, so markers are also pushed for units whose body is off
        // screen.
        if (!dying) push_unit_markers(r, sim, client, i, p, alpha, time);
        if (!unit_on_screen(client.camera, client.zoom, p)) continue;
        if (push_static_unit(r, sim, u, i, p, yaw, alpha, time)) continue;
        const size_t slot = size_t(sim.people[u.team & 1]) * 10 + u.kind;
        if (r.skinned_on && r.skinned_program && slot < r.skinned_models.size() && r.skinned_models[slot]) {
            push_skinned_unit(r, sim, client, u, i, p, yaw, alpha, time, dt);
            continue;
        }
        std::array<float, 3> c = r.team_colors[u.team & 1];
        if (u.kind == 1)
            for (float& v : c) v = 0.6f * v + 0.4f;
        push_flat_unit(r, u, i, p, std::cos(yaw), std::sin(yaw), c, true, alpha, time);
    }
}

// In solo views the records are neither drawn nor aged, so they continue from the same age
// afterwards.
void build_fade_items(Renderer& r, const Sim& sim, const Client& client, float dt) {
    if (r.solo_unit || r.solo_building) return;
    size_t k = 0;
    while (k < r.fade_records.size()) {
        FadeRecord& f = r.fade_records[k];
        // Ageing comes before the visibility tests, so hidden corpses expire on time as well.
        f.age += dt;
        if (f.age >= kFadeEnd) {
            // k stays put, since the next record has moved into this place. Later records also get
            // a lower key and with it another record's detail history.
            r.fade_records.erase(r.fade_records.begin() + std::ptrdiff_t(k));
            continue;
        }
        const uint64_t index = k++;
        if (fog_hides(sim, client, f.team, int32_t(f.x), int32_t(f.y))) continue;
        if (!unit_on_screen(client.camera, client.zoom, {f.x, f.y})) continue;
        if (f.model_slot >= r.skinned_models.size() || !r.skinned_models[f.model_slot]) continue;
        const SkinnedModelGpu& m = *r.skinned_models[f.model_slot];
        const float w = smoothstep01(clamp01((f.age - kFadeStill) / kFadeSink));
        const std::array<float, 3> c = tinted(r.team_colors[f.team & 1], m);
        DrawItem item;
        item.x = f.x;
        item.y = f.y;
        item.cos_yaw = std::cos(f.yaw);
        item.sin_yaw = std::sin(f.yaw);
        item.color = {c[0], c[1], c[2], 1.0f};
        item.clip = m.die_clip;
        item.time = 100.0f;
        item.key = kFadeKeyBase + index;
        item.model_slot = f.model_slot;
        item.height_offset = -0.55f * w;
        item.scale = m.scale;
        item.alpha = 1.0f - w;
        const float dx = f.x - client.camera.x, dy = f.y - client.camera.y;
        item.depth = dx * dx + dy * dy;
        item.tool_mask = 8;
        r.draw_items.push_back(item);
        r.shadow_requests.push_back({f.x, f.y, 0.5f, 0.5f * (1.0f - w)});
    }
}

// Returns 0 for full detail, 1 for reduced, 2 for the flat mesh. The limits move by an eighth in
// favour of the current level, so a unit near a limit does not flicker: with b0 at 8000, level 0
// is kept up to 9000 triangles but entered only up to 7000.
uint8_t choose_lod(uint64_t l0, uint64_t l1, uint64_t s0, uint64_t ss, uint64_t b0, uint64_t bs, uint8_t prev,
                   float zoom) {
    const uint64_t lod0_limit = prev == 0 ? b0 + b0 / 8 : b0 - b0 / 8;
    const uint64_t skin_limit = prev < 2 ? bs + bs / 8 : bs - bs / 8;
    if (zoom <= 22.0f && s0 + l0 <= lod0_limit && ss + l0 <= skin_limit) return 0;
    if (ss + l1 <= skin_limit) return 1;
    return 2;
}

void finish_skinned_items(Renderer& r, const Sim& sim, float alpha, float time) {
    for (auto* lists : {&r.skinned_instances, &r.skinned_instances_fading})
        for (SkinnedLists& l : *lists) {
            l[0].clear();
            l[1].clear();
        }
    r.bone_palettes.clear();
    r.draw_order.resize(r.draw_items.size());
    for (size_t k = 0; k < r.draw_order.size(); ++k) r.draw_order[k] = k;
    // Nearest first, so the budgets go to the units closest to the camera. The stable sort keeps
    // equal depths in pushing order, which keeps their levels steady.
    std::stable_sort(r.draw_order.begin(), r.draw_order.end(),
                     [&](uint64_t a, uint64_t b) { return r.draw_items[a].depth < r.draw_items[b].depth; });
    const ModelBudgets budgets = model_budgets();
    uint64_t b0 = budgets.lod0, bs = budgets.skinned;
    if (r.menu_view) {
        // A zero limit rules out level 0 for any model that has triangles.
        b0 = 0;
        bs = std::min<uint64_t>(bs, kMenuSkinBudget);
    }
    uint64_t s0 = 0, ss = 0;
    float prev_block[288];
    for (const uint64_t index : r.draw_order) {
        const DrawItem& item = r.draw_items[index];
        KALVO_INVARIANT(item.model_slot < r.skinned_models.size());
        if (!r.skinned_models[item.model_slot]) continue;
        const SkinnedModelGpu& m = *r.skinned_models[item.model_slot];
        KALVO_INVARIANT(item.key < r.prev_lod.size());
        uint8_t level = choose_lod(m.lod0_triangles, m.lod1_triangles, s0, ss, b0, bs, r.prev_lod[item.key], r.zoom);
        if (r.force_lod) level = std::min<uint8_t>(r.forced_lod, 2);
        r.prev_lod[item.key] = level;
        if (level == 0) s0 += m.lod0_triangles;
        if (level < 2) ss += level == 0 ? m.lod0_triangles : m.lod1_triangles;
        if (level == 2) {
            // Fade records have no unit behind their key, so at this level a corpse is not drawn.
            // The carried load is left out as well.
            if (item.key < uint64_t(kMaxUnits) && item.key < sim.units.size())
                push_flat_unit(r, sim.units[item.key], item.key, {item.x, item.y}, item.cos_yaw, item.sin_yaw,
                               {item.color[0], item.color[1], item.color[2]}, false, alpha, time);
            continue;
        }
        KALVO_INVARIANT(item.clip < m.asset.clips.size());
        const size_t offset = r.bone_palettes.size();
        r.bone_palettes.resize(offset + 288, 0.0f);
        // The span is taken after the resize and must not outlive this pass of the loop, because
        // the next resize may move the storage.
        const std::span<float> out(r.bone_palettes.data() + offset, 288);
        sample_clip(m.asset.clips, item.clip, out, item.time);
        if (item.blending && item.blend < 1.0f) {
            KALVO_INVARIANT(item.prev_clip < m.asset.clips.size());
            // Cleared so that nothing from an earlier item's pose remains in entries the sampler
            // might not write.
            std::fill(std::begin(prev_block), std::end(prev_block), 0.0f);
            sample_clip(m.asset.clips, item.prev_clip, prev_block, item.prev_time);
            for (size_t k = 0; k < 288; ++k) out[k] = prev_block[k] + item.blend * (out[k] - prev_block[k]);
        }
        const SkinnedInstance inst{{item.x, item.y, item.cos_yaw, item.sin_yaw},
                                   0.0f,
                                   item.height_offset,
                                   item.alpha,
                                   item.scale,
                                   item.color,
                                   offset,
                                   item.tool_mask};
        auto& lists = item.alpha < 0.999f ? r.skinned_instances_fading : r.skinned_instances;
        lists[item.model_slot][level].push_back(inst);
    }
}

void push_unit_shadows(Renderer& r, const Sim& sim, const Client& client, float alpha) {
    const size_t n = std::min<size_t>(sim.units.size(), kMaxUnits);
    for (size_t i = 0; i < n; ++i) {
        const Unit& u = sim.units[i];
        if (!u.alive || (r.solo_unit && *r.solo_unit != i)) continue;
        if (fog_hides(sim, client, u.team, u.x >> 10, u.y >> 10)) continue;
        const Vec2 p = unit_position(u, alpha);
        float radius = 0.46f, strength = 0.55f;
        if (u.kind == 7) radius = 0.85f, strength = 0.5f;
        else if (u.kind == 8) radius = 0.4f, strength = 0.4f;
        else if (u.kind == 9) radius = 1.7f, strength = 0.55f;
        // A unit without a fade slot leaves no corpse, so its shadow weakens during the death, to
        // half after 7 ticks. One with a slot keeps its shadow, and the fade record's own shadow
        // takes over.
        if (u.state == kStateDying && !r.unit_fade_slots[i]) strength *= 1.0f - float(u.state_ticks) / 14.0f;
        push_shadow_quad(r.shadow_vertices, p.x, p.y, radius, strength);
    }
}
