/*
 * Draws the map's props and advances their per-prop state. build_props refreshes the state cache,
 * filters props by exploration and screen position, and hands each one to push_static_prop or
 * push_sentinel, which append instances, shadows and rings to the renderer. Turrets and sentinels
 * share nearest_watched_unit and turn_toward, and their yaw carries over between frames in
 * prop_yaw_cache, indexed like sim.props. A prop that is filtered out isn't stepped, so it keeps
 * its last pose.
 */
#include "render/props.h"

#include <algorithm>
#include <cmath>

#include "assets/vec3.h"
#include "client/camera.h"
#include "render/renderer.h"
#include "render/world_markers.h"

namespace {

constexpr uint8_t kPropRock = 0, kPropCrystal = 1, kPropSentinel = 2, kPropTurret = 3;
constexpr size_t kFirstPropSlot = 5;          // static slots 5, 6, 7: rock, crystal, turret
constexpr uint64_t kSentinelSlot = 30;
constexpr uint32_t kCrystalGlow = 0xffe533u;  // colour bytes of the crystal light
constexpr float kTurretReachSq = 121.0f, kSentinelReachSq = 36.0f;
constexpr float kTurretTurnRate = 1.1f;       // radians per second

// fmod leaves a value strictly within one full turn either way, so a single correction is enough.
// 350 degrees becomes -10.
float wrap_pi(float a) {
    a = std::fmod(a, kTwoPi);
    if (a > kPi) a -= kTwoPi;
    else if (a < -kPi) a += kTwoPi;
    return a;
}

std::optional<size_t> prop_static_slot(const Renderer& r, uint8_t kind) {
    // Rock gives slot 5, crystal 6 and turret 5 + 2 = 7. A sentinel's kind would also give 7, so
    // callers must keep it out.
    const size_t slot = kFirstPropSlot + (kind == kPropTurret ? 2 : kind);
    if (slot >= r.static_slots.size() || slot >= r.static_instances.size() || !r.static_slots[slot])
        return std::nullopt;
    return slot;
}

// push_sentinel dereferences this model unchecked, so this test has to come first.
bool sentinel_model_ready(const Renderer& r) {
    return r.skinned_on && r.skinned_program && kSentinelSlot < r.skinned_models.size() &&
           r.skinned_models[kSentinelSlot];
}

// A rock, a crystal or the turret: one baked instance, its shadow and, for the
// crystal, its light ring and glow.
void push_static_prop(Renderer& r, const Sim& sim, const Client& client, const MapProp& p, uint64_t j, Vec2 c,
                      bool seen, float time, float dt) {
    const std::optional<size_t> slot = prop_static_slot(r, p.kind);
    if (!slot) return;
    // The index is valid because build_props refreshes the cache before drawing.
    PropState& state = r.prop_yaw_cache[j];
    float e1 = 0.0f, e2 = 0.0f;
    if (p.kind == kPropRock) {
        r.shadow_requests.push_back({c.x, c.y, 1.6f, 0.3f});
    } else if (p.kind == kPropCrystal) {
        // q swings between 0 and 1 and drives ring radius, ring alpha and glow together, so they
        // pulse as one. The prop index shifts the phase.
        const float q = 0.5f + 0.5f * std::sin(1.3f * time + float(j));
        const float radius = 1.75f + 0.15f * q;
        const uint32_t a = alpha_byte(0.05f + 0.05f * q);
        push_ring(r.world_overlay, c.x, c.y, radius - 0.25f, radius + 0.25f, 24, 0.05f, a << 24 | kCrystalGlow);
        e1 = 0.05f + 0.05f * q;
        e2 = 0.06f + 0.06f * q;
        r.shadow_requests.push_back({c.x + 0.15f, c.y + 0.1f, 2.3f, 0.4f});
    } else {
        // Without a unit in reach, or on a tile not currently seen, the turret holds its last yaw.
        if (seen && !sim.units.empty())
            if (const std::optional<uint64_t> u = nearest_watched_unit(sim, client, c, kTurretReachSq)) {
                const Unit& t = sim.units[*u];
                // Unit positions are in 1/1024 tile, so 2560 is 2.5 tiles; dividing brings them
                // into the units of c.
                const float aim = std::atan2(float(t.y) / 1024.0f - c.y, float(t.x) / 1024.0f - c.x);
                state.yaw = turn_toward(state.yaw, aim, kTurretTurnRate * dt, dt);
            }
        r.shadow_requests.push_back({c.x, c.y, 1.5f, 0.4f});
    }
    StaticInstance s;
    s.a = {c.x, c.y, std::cos(state.yaw), std::sin(state.yaw)};
    s.b = {p.kind == kPropTurret ? kPi / 2.0f : 0.0f, 0.0f, 0.0f, 1.0f};
    s.team = {1.0f, 1.0f, 1.0f, 1.0f};
    s.r = {1000.0f, 0.14f};
    s.em = {0.0f, e1, e2};
    r.static_instances[*slot].push_back(s);
}

void push_sentinel(Renderer& r, const Sim& sim, const Client& client, uint64_t j, Vec2 c, bool seen, float time,
                   float dt) {
    PropState& state = r.prop_yaw_cache[j];
    // The state is stepped before it is read, so the item shows this frame's yaw and clip time.
    sentinel_step(state, sentinel_target(sim, client, c, seen), dt);
    const SkinnedModelGpu& m = *r.skinned_models[kSentinelSlot];
    DrawItem item;
    item.x = c.x;
    item.y = c.y;
    item.cos_yaw = std::cos(state.yaw);
    item.sin_yaw = std::sin(state.yaw);
    item.color = {0.72f, 0.72f, 0.72f, 1.0f};
    item.clip = m.idle_clip;
    item.time = state.phase;
    item.key = kPropKeyBase + j;
    item.model_slot = kSentinelSlot;
    const float dx = c.x - client.camera.x, dy = c.y - client.camera.y;
    // The squared distance orders items just as the distance would, without a square root.
    item.depth = dx * dx + dy * dy;
    r.draw_items.push_back(item);
    const uint32_t a = sentinel_ring_alpha(state.alert, j, time);
    push_ring(r.world_overlay, c.x, c.y, 0.465f, 0.535f, 12, 0.05f, a << 24 | kCrystalGlow);
    r.shadow_requests.push_back({c.x, c.y, 0.5f, 0.5f});
}

}  // namespace

// Hashes the tile and keeps the low 10 bits as one of 1024 angles; 256 gives a quarter turn. The
// unsigned arithmetic makes negative coordinates and overflow wrap predictably.
float prop_yaw(int16_t x, int16_t y) {
    uint32_t h = (0x9e3779b1u * uint32_t(int32_t(x))) ^ (0x85ebca6bu * uint32_t(int32_t(y)));
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 13;
    return float(h & 1023u) * kTwoPi / 1024.0f;
}

void refresh_prop_cache(Renderer& r, const Sim& sim) {
    // Returning early preserves the yaws and alerts built up over earlier frames.
    if (r.prop_yaw_cache.size() == sim.props.size()) return;
    r.prop_yaw_cache.assign(sim.props.size(), PropState{});
    for (size_t j = 0; j < sim.props.size(); ++j) r.prop_yaw_cache[j].yaw = prop_yaw(sim.props[j].x, sim.props[j].y);
}

std::optional<uint64_t> nearest_watched_unit(const Sim& sim, const Client& client, Vec2 c, float radius_sq) {
    std::optional<uint64_t> best;
    // Starting at the reach limit lets one strict comparison test both reach and nearness. With
    // 36, a unit exactly 6 tiles away is left out.
    float best_d = radius_sq;
    for (uint64_t i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        if (!u.alive || u.state >= kStateDying) continue;
        if (sim.fog && (u.team & 1) != (client.team & 1) && !tile_visible_to(sim, client.team, u.x >> 10, u.y >> 10))
            continue;
        const float dx = float(u.x) / 1024.0f - c.x, dy = float(u.y) / 1024.0f - c.y;
        const float d = dx * dx + dy * dy;
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

float turn_toward(float yaw, float target, float max_step, float dt) {
    if (dt <= 0.0f) return target;
    // Wrapping the difference picks the short way: from 3.0 to -3.0 it is about +0.28, not -6. The
    // returned yaw itself isn't wrapped. max_step must not be negative, or the clamp bounds would
    // cross.
    const float diff = wrap_pi(target - yaw);
    return yaw + std::clamp(diff, -max_step, max_step);
}

SentinelTarget sentinel_target(const Sim& sim, const Client& client, Vec2 c, bool seen) {
    if (seen)
        if (const std::optional<uint64_t> u = nearest_watched_unit(sim, client, c, kSentinelReachSq)) {
            const Unit& t = sim.units[*u];
            return {true, 1.0f, std::atan2(float(t.y) / 1024.0f - c.y, float(t.x) / 1024.0f - c.x)};
        }
    // Takes the first crystal in reach in prop order, not the nearest. Negating both offsets
    // points away from it: a crystal at dx = 3, dy = 0 makes the sentinel face -x.
    for (const MapProp& p : sim.props) {
        if (p.kind != kPropCrystal) continue;
        const float dx = float(p.x) + 0.5f - c.x, dy = float(p.y) + 0.5f - c.y;
        if (dx * dx + dy * dy < kSentinelReachSq) return {true, 0.0f, std::atan2(-dy, -dx)};
    }
    return {};
}

void sentinel_step(PropState& s, const SentinelTarget& t, float dt) {
    if (dt > 0.0f) {
        const float rate = t.alert > s.alert ? 3.0f : 0.7f;
        // The clamp stops alert from overshooting its target. A full rise takes about 0.33 s, a
        // full fall about 1.43 s.
        s.alert += std::clamp(t.alert - s.alert, -rate * dt, rate * dt);
        // At zero alert the phase stands still, which freezes the idle clip.
        s.phase += dt * s.alert;
    } else {
        s.alert = t.alert;
    }
    // Uses the alert just updated, so the turn rate runs from 0.8 to 3.3 radians per second. With
    // no target the yaw stays.
    if (t.any) s.yaw = turn_toward(s.yaw, t.facing, dt * (2.5f * s.alert + 0.8f), dt);
}

uint8_t sentinel_ring_alpha(float alert, uint64_t index, float time) {
    // At rest this is a steady 0.16; at full alert it pulses between 0.27 and 0.71.
    return alpha_byte((0.4f * std::sin(2.0f * time + float(index)) + 0.6f) * 0.55f * alert + 0.16f);
}

void build_props(Renderer& r, const Sim& sim, const Client& client, float time, float dt) {
    if (r.menu_view || r.solo_unit || r.solo_building || sim.props.empty()) return;
    refresh_prop_cache(r, sim);
    // The cap goes by prop index and applies before the culling below.
    const size_t n = std::min(sim.props.size(), kMaxDrawnProps);
    for (size_t j = 0; j < n; ++j) {
        const MapProp& p = sim.props[j];
        if (sim.fog && !tile_explored_by(sim, client.team, p.x, p.y)) continue;
        const Vec2 c{float(p.x) + 0.5f, float(p.y) + 0.5f};
        const Vec2 s = map_to_screen(client.camera, client.zoom, c, 0.5f);
        if (s.x < -120.0f || s.x > 760.0f || s.y < -120.0f || s.y > 600.0f) continue;
        // An explored tile is enough to draw a prop, but it reacts to units just while its tile is
        // visible.
        const bool seen = !sim.fog || tile_visible_to(sim, client.team, p.x, p.y);
        if (p.kind == kPropSentinel) {
            if (sentinel_model_ready(r)) push_sentinel(r, sim, client, j, c, seen, time, dt);
        } else if (p.kind == kPropRock || p.kind == kPropCrystal || p.kind == kPropTurret) {
            push_static_prop(r, sim, client, p, j, c, seen, time, dt);
        }
    }
}
