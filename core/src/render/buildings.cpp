/*
 * Turns the simulation's buildings into draw instances for one frame. build_building_pass filters
 * out what need not be drawn and hands the rest to build_world_overlay, which derives a
 * BuildingLook, settles position, model, height and yaw, and appends to the renderer's shadow and
 * instance lists. The marks come last because they use the final placement. Most values are
 * recomputed from the state and the clock; the exception is r.building_cache, which carries glide
 * positions from one frame to the next.
 */
#include "render/buildings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "assets/vec3.h"
#include "base/invariant.h"
#include "render/building_marks.h"
#include "client/camera.h"
#include "render/model_tables.h"
#include "render/renderer.h"
#include "render/unit_math.h"
#include "sim/tables.h"

namespace {

constexpr float kGlideSeconds = 1.6f;

// Null when the table has no row for the kind; build_world_overlay then falls back to the shared
// meshes.
const HeshBuildingRow* hesh_row(uint8_t kind) {
    for (const HeshBuildingRow& row : hesh_building_rows())
        if (row.kind == kind) return &row;
    return nullptr;
}

// The camp's walk lowers it while it unfolds and folds and rocks it while it walks.
struct WalkPose {
    float z = 0.0f, amp_drop = 0.0f, roll = 0.0f, pitch = 0.0f;
};

// The three stages meet at the same base pose of z -0.22 and drop 0.1: rising eases towards it
// over 30 ticks, walking moves around it, and settling eases back to zero. At 15 ticks of rising,
// z is -0.11. Pitch swings at twice the rate of roll, and the bob uses abs so it only lifts.
WalkPose walk_pose(const Building& b, float time) {
    const float q = std::min(float(b.walk_ticks) / 30.0f, 1.0f);
    switch (b.walking) {
    case kWalkRising: return {-0.22f * q, 0.1f * q, 0.0f, 0.0f};
    case kWalkWalking:
        return {0.06f * std::abs(std::sin(7.0f * time)) - 0.22f, 0.1f, 0.1f * std::sin(7.0f * time),
                0.08f * std::sin(14.0f * time)};
    case kWalkSettling: return {-0.22f * (1.0f - q), 0.1f * (1.0f - q), 0.0f, 0.0f};
    default: return {};
    }
}

// yaw is kept beside its cosine and sine because the "tip" part adds its own spin to the angle
// before taking them again.
struct Placement {
    Vec2 p;
    float cos_yaw, sin_yaw, yaw;
    std::array<float, 4> team;
};

// Adds one instance per model part to the list of that part's slot. The parts share position,
// phase, collapse and flash; the part's name selects its own movement and glow. Renaming a part in
// the model tables therefore silently turns it into a plain part.
void push_catalogue_parts(Renderer& r, const Building& b, const FactionStaticModel& m, const BuildingLook& look,
                          const Emission& em, const Placement& at, uint64_t index, float time, float rise) {
    KALVO_INVARIANT(m.part_count <= 3);
    const float i = float(index);
    const WalkPose walk = walk_pose(b, time);
    const float h = 0.5f * std::sin(2.6f * time + i) + 0.5f;
    const float w = look.wave, b7 = look.shine;
    // Used only by parts without a special name; the named ones keep amp at 0. For people 2, kind
    // 2, the amplitude follows production, otherwise it is the kind's own less what the walk takes
    // away.
    const float plain_amp = (look.finished && b.people == 2 && b.kind == 2) ? brood_amp(b, b.people, index, time)
                                                                             : em.amp - walk.amp_drop;
    for (uint64_t k = 0; k < m.part_count; ++k) {
        const FactionStaticPart& part = m.parts[k];
        // The slot comes from the model table and indexes the instance lists below, so it is
        // checked before use.
        KALVO_INVARIANT(part.slot < r.static_instances.size() && part.slot < r.static_slots.size());
        StaticInstance s;
        s.a = {at.p.x, at.p.y, at.cos_yaw, at.sin_yaw};
        float z = walk.z, amp = 0.0f;
        std::array<float, 3> glow = em.color;
        const std::string_view name = part.name;
        if (name == "tip") {
            const float yaw = at.yaw + time * (look.producing ? 2.4f : 0.8f);
            s.a = {at.p.x, at.p.y, std::cos(yaw), std::sin(yaw)};
            z = 0.05f * std::sin(1.9f * time + i);
            glow = {0.2f * b7 + 0.15f, 0.4f * b7 + 0.45f, 0.4f * b7 + 0.5f};
        } else if (name == "legs") {
            // Replaces walk.z, so the legs do not sink by 0.22 with the body; they just bob while
            // walking. The tilt in s.d is zero in the other stages.
            z = b.walking == kWalkWalking ? 0.04f * std::abs(std::sin(7.0f * time)) : 0.0f;
            s.d = {walk.roll, walk.pitch, part.pivot[2], 0.0f};
        } else if (name == "skull") {
            z = 0.06f * std::sin(1.3f * time + i) + (look.producing ? 0.04f * w : 0.0f);
            glow = {0.1f * w + 0.5f * em.color[0], 0.22f * w + 0.5f * em.color[1], 0.2f * w + 0.5f * em.color[2]};
        } else if (name == "heart") {
            z = 0.02f * h;
            glow = {0.45f * h * (look.producing ? 1.4f : 0.7f) + 0.3f, 0.04f, 0.1f * h + 0.06f};
        } else {
            amp = plain_amp;
        }
        s.b = {look.phase, amp, 0.0f, m.scale};
        s.c = {look.collapse, 0.0f, z, 0.0f};
        s.team = at.team;
        s.r = {rise, 0.14f};
        s.f = {look.flash, 0.0f, look.collapse};
        s.em = glow;
        r.static_instances[part.slot].push_back(s);
    }
}

}  // namespace

// Condenses the raw counters into the values the rest of the frame reads. The flags build on each
// other: finished implies standing, and producing implies finished, so later code can test one
// flag alone. The index shifts the wave and phase, which keeps buildings from pulsing in unison.
BuildingLook building_look(const Building& b, uint16_t build_time, uint64_t index, float alpha, float time) {
    // full is ten times build_time and is a divisor below, so zero must stop here.
    KALVO_INVARIANT(build_time != 0);
    const float i = float(index);
    BuildingLook l;
    // Zero means no collapse; otherwise the counter plus alpha runs to 1 at 25. A counter of 10
    // with alpha 0.5 gives 0.42, so the motion is smooth between ticks.
    l.collapse = b.collapse == 0 ? 0.0f : std::min((alpha + float(b.collapse)) / 25.0f, 1.0f);
    l.standing = b.collapse == 0 && b.alive == 1;
    const uint32_t full = 10u * build_time;
    l.finished = l.standing && b.hp >= 1 && b.build_progress >= uint16_t(full);
    // Whole percents, rounded down: with build_time 300, full is 3000 and a build_progress of 1000
    // gives 0.33. The cap keeps overshoot at 1.
    l.progress = float(std::min<uint32_t>(100u * b.build_progress / full, 100u)) / 100.0f;
    l.producing = l.finished && b.queue_len != 0;
    l.wave = 0.5f * std::sin(3.1f * time + i) + 0.5f;
    l.phase = 2.1f * i + 1.6f * time;
    l.flash = 0.15f * float(b.hit_flash);
    l.grow = l.finished ? 1.0f : 0.35f + 0.65f * l.progress;
    // Fades as the counter climbs: 1 gives 13/14, 13 gives 1/14, and 0 or anything above 13 gives
    // no shine.
    l.shine = (b.shine_counter >= 1 && b.shine_counter <= 13) ? 1.0f - float(b.shine_counter) / 14.0f : 0.0f;
    return l;
}

// During construction the height follows progress, never below 0.05: height 2 at half progress
// gives 1.05. Finished and collapsing buildings get 1000, far above the building heights, so the
// value no longer limits them.
float rise_height(const BuildingLook& l, float height) {
    if (l.collapse != 0.0f || l.finished) return 1000.0f;
    return std::max(height * (0.95f * l.progress + 0.05f), 0.05f);
}

// Returns a glow colour already scaled by its strength, together with an amplitude. Kinds 0, 2 and
// 4 glow stronger while producing, kind 1 pulses on its own slower sine, and kind 3 brightens with
// the shine. An unfinished or collapsing building gets the default value.
Emission building_emission(const BuildingLook& l, uint8_t kind, uint64_t index, float time) {
    if (!l.finished) return {};
    const float w = l.wave, i = float(index);
    const bool p = l.producing;
    auto scaled = [](std::array<float, 3> c, float s) { return std::array<float, 3>{c[0] * s, c[1] * s, c[2] * s}; };
    switch (kind) {
    case 0: return {scaled({1.0f, 0.52f, 0.18f}, p ? 0.25f * w + 0.3f : 0.04f), p ? 0.02f : 0.006f};
    case 1: {
        const float m = std::sin(1.4f * time + i);
        // m runs from -1 to 1, and the offsets keep both values positive: strength 0.01 to 0.11,
        // amplitude 0.006 to 0.018.
        return {scaled({0.9f, 0.75f, 0.3f}, 0.05f * m + 0.06f), 0.006f * m + 0.012f};
    }
    case 2: return {scaled({0.25f, 0.8f, 0.9f}, p ? 0.12f * w + 0.16f : 0.03f * w + 0.04f), 0.0f};
    case 3: return {scaled({0.3f, 0.85f, 1.0f}, 0.08f * w + 0.1f + 0.5f * l.shine), 0.0f};
    case 4: return {scaled({0.95f, 0.55f, 0.12f}, p ? 0.16f * w + 0.22f : 0.03f * w + 0.05f), 0.0f};
    default: return {};
    }
}

// Eases the drawn position towards p whenever p changes. The entry belongs to one building index
// and holds the last shown position, so this must run once the building is drawn and before
// anything uses its position.
Vec2 glide_position(BuildingCacheEntry& e, Vec2 p, float time) {
    if (!e.valid) {
        e.target_x = e.start_x = p.x;
        e.target_y = e.start_y = p.y;
        e.valid = 1;
        // Ten seconds back is well past the glide time, so a building seen for the first time
        // stands at its place at once.
        e.start_time = time - 10.0f;
    } else if (e.target_x != p.x || e.target_y != p.y) {
        // Starts from where the building was last shown, not from the old target, so a new move in
        // the middle of a glide causes no jump.
        e.start_x = e.shown_x;
        e.start_y = e.shown_y;
        e.target_x = p.x;
        e.target_y = p.y;
        e.start_time = time;
    }
    const float s = smoothstep01(clamp01((time - e.start_time) / kGlideSeconds));
    e.shown_x = e.start_x + (e.target_x - e.start_x) * s;
    e.shown_y = e.start_y + (e.target_y - e.start_y) * s;
    return {e.shown_x, e.shown_y};
}

// alpha fills in the turn between ticks, weighted by 5 while producing. A spin of 10 with alpha
// 0.5 gives 1.375 when producing and 1.155 when idle.
float crystal_angle(uint16_t spin, bool producing, float alpha) {
    return 0.11f * (float(spin) + (producing ? 5.0f * alpha : alpha));
}

float brood_amp(const Building& b, uint8_t people, uint64_t index, float time) {
    if (b.queue_len == 0 || b.queue[0] >= kItemAgeII) return 0.015f;
    const uint16_t train = unit_stats(people, b.queue[0]).train_time;
    const float pp = std::min(float(b.production_progress) / float(std::max<uint16_t>(train, 1)), 1.0f);
    return std::abs(std::sin(2.6f * time + float(index))) * (0.07f * pp + 0.03f) + 0.015f;
}

// Picks one of three ways to draw the body: a table row for people 0, a catalogue model for the
// others, or the shared meshes when neither is loaded. Height and yaw start with values for the
// last case and are replaced once a model is found.
void build_world_overlay(Renderer& r, const Sim& sim, const Client& client, uint64_t index, float alpha,
                         float time) {
    KALVO_INVARIANT(index < sim.buildings.size());
    const Building& b = sim.buildings[index];
    KALVO_INVARIANT(b.kind < 5 && b.people < 3);
    const BuildingLook look = building_look(b, building_stats(b.people, b.kind).build_time, index, alpha, time);
    // Centres are stored in 1/1024 of a tile, so 1536 becomes 1.5.
    Vec2 p{float(b.centre_x) / 1024.0f, float(b.centre_y) / 1024.0f};
    if (b.people == 1 && b.kind == 0) {
        // The cache is grown before the reference is taken, as resizing may move its entries.
        if (r.building_cache.size() <= index) r.building_cache.resize(index + 1);
        p = glide_position(r.building_cache[index], p, time);
    }
    const bool team1 = (b.team & 1) != 0;
    const float f = float(b.footprint);
    const HeshBuildingRow* row = nullptr;
    const FactionStaticModel* model = nullptr;
    float height = 0.45f * f + 1.0f, yaw = team1 ? kPi : 0.0f;
    if (b.people == 0) {
        KALVO_INVARIANT(b.kind < r.static_slots.size());
        if (r.static_slots[b.kind]) row = hesh_row(b.kind);
        if (row) {
            height = row->height * row->scale;
            // Kinds 2 and 4 keep the row's yaw for both teams; the others are turned half round
            // for team 1.
            yaw = row->yaw + (team1 && b.kind != 2 && b.kind != 4 ? kPi : 0.0f);
        }
    } else {
        // Five kinds per people: people 2, kind 4 is slot 14. The size check lets a shorter model
        // list fall through to the shared meshes.
        const size_t slot = size_t(b.people) * 5 + b.kind;
        if (slot < r.building_models.size() && r.building_models[slot]) {
            model = &*r.building_models[slot];
            height = model->height * model->scale;
            yaw = team1 ? kPi : 0.0f;
        }
    }
    const std::array<float, 3>& tc = r.team_colors[b.team & 1];
    const Placement at{p, std::cos(yaw), std::sin(yaw), yaw, {tc[0], tc[1], tc[2], 1.0f}};
    const Emission em = building_emission(look, b.kind, index, time);
    const float rise = rise_height(look, height);
    const float i = float(index);

    r.shadow_requests.push_back({p.x + 0.15f, p.y + 0.1f, (0.62f * f + 0.55f) * look.grow,
                                 0.4f * (1.0f - look.collapse)});
    if (row) {
        KALVO_INVARIANT(b.kind < r.static_instances.size());
        StaticInstance s;
        s.a = {p.x, p.y, at.cos_yaw, at.sin_yaw};
        s.b = {look.phase, em.amp, 0.0f, row->scale};
        s.c = {look.collapse, 0.0f, 0.0f, 0.0f};
        s.team = at.team;
        s.r = {rise, 0.14f};
        s.f = {look.flash, 0.0f, look.collapse};
        s.em = em.color;
        r.static_instances[b.kind].push_back(s);
    } else if (model) {
        push_catalogue_parts(r, b, *model, look, em, at, index, time, rise);
    } else {
        // The mesh is scaled for a footprint of 3. This instance carries no rise height, so
        // construction shows through look.grow, which scales it from 0.35 to 1.
        r.mesh_instances[3].push_back({{p.x, p.y, at.cos_yaw, at.sin_yaw},
                                       {look.phase, (look.producing ? 0.03f : 0.012f) + em.amp, 0.0f,
                                        f / 3.0f * look.grow},
                                       {look.collapse, look.flash, 0.0f, 0.0f},
                                       at.team});
        if (look.finished) {
            const float a = crystal_angle(b.anim_phase, look.producing, alpha);
            r.mesh_instances[4].push_back(
                {{p.x, p.y, std::cos(a), std::sin(a)},
                 {look.phase, 0.0f, look.producing ? 1.0f : 0.15f * std::sin(2.4f * time) + 0.3f,
                  look.producing ? 1.12f : 1.0f},
                 {0.0f, look.flash, 0.12f * std::sin(1.8f * time + i) + (look.producing ? 0.2f : 0.0f), 0.0f},
                 at.team});
        }
    }
    // Added on top of whichever body was drawn, so it uses the final height to float just above
    // it. It is tinted white, not in the team colour.
    if (look.finished && b.kind == 3) {
        const float n = look.shine, a = time * (3.0f * n + 1.2f);
        r.mesh_instances[5].push_back({{p.x, p.y, std::cos(a), std::sin(a)},
                                       {look.phase, 0.0f, 0.2f * look.wave + 0.5f * n + 0.5f, 0.1f * n + 0.42f},
                                       {0.0f, 0.0f, 0.12f * std::sin(2.0f * time + i) + height + 0.1f, 0.0f},
                                       {1.0f, 1.0f, 1.0f, 1.0f}});
    }
    push_building_marks(r, sim, client, index, look, {p, f, height, at.cos_yaw, at.sin_yaw}, time);
}

// The cheap tests run first, so hidden or distant buildings cost no look or placement work. alive
// is tested for nonzero only, while building_look needs exactly 1 for standing.
void build_building_pass(Renderer& r, const Sim& sim, const Client& client, float alpha, float time) {
    for (uint64_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& b = sim.buildings[i];
        if (!b.alive) continue;
        if (r.solo_building && *r.solo_building != i) continue;
        // Without fog everything is seen, and a team always sees its own buildings. An index
        // beyond seen_buildings counts as unseen.
        const bool seen = !sim.fog || (b.team & 1) == (client.team & 1) ||
                          (i < client.seen_buildings.size() && client.seen_buildings[i] != 0);
        if (!seen) continue;
        const Vec2 s = map_to_screen(client.camera, client.zoom,
                                     {float(b.centre_x) / 1024.0f, float(b.centre_y) / 1024.0f}, 1.0f);
        // The bounds leave a wide margin because only the centre is tested: a building centred at
        // x = -100 is still drawn, as its model or bars may reach into view.
        if (s.x < -160.0f || s.x > 800.0f || s.y < -160.0f || s.y > 640.0f) continue;
        build_world_overlay(r, sim, client, i, alpha, time);
    }
}
