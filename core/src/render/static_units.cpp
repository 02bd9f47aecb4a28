/*
 * Turns units that are drawn as rigid meshes into per-slot instance records, along with their
 * ground rings, footstep dust and shadow requests. push_static_unit picks the model: a catalogue
 * model made of several parts for peoples other than 0, or a single hesh mesh for people 0. Motion
 * is computed afresh on each call from the unit's tick counters, the fraction alpha between ticks
 * and the running time, so no animation state is stored. The unit's index offsets the idle phases
 * so that neighbours do not move in step.
 */
#include "render/static_units.h"

#include <algorithm>
#include <cmath>

#include "assets/vec3.h"
#include "base/invariant.h"
#include "render/renderer.h"
#include "render/unit_math.h"
#include "render/world_markers.h"
#include "sim/tables.h"

namespace {

// 191 of 255, about 75 % opaque.
constexpr uint32_t kRingAlpha = 0xbf;

// Dying takes 14 ticks: 6 ticks with alpha 0.5 give 6.5 / 14, about 0.46. The clamp holds the end
// pose if the unit stays in that state longer.
float death_progress(const Unit& u, float alpha) {
    return u.state == kStateDying ? clamp01((float(u.state_ticks) + alpha) / 14.0f) : 0.0f;
}

// Static slot of a hesh static unit kind, or none.
std::optional<size_t> hesh_static_slot(uint8_t kind) {
    switch (kind) {
    // The slots do not follow the order of the kinds: 7 goes to 10 and 8 to 9.
    case 6: return 8;
    case 7: return 10;
    case 8: return 9;
    case 9: return 11;
    default: return std::nullopt;
    }
}

void push_static(Renderer& r, size_t slot, const StaticInstance& s) {
    // The two arrays run in parallel by slot, so the index has to be valid in both.
    KALVO_INVARIANT(slot < r.static_slots.size() && slot < r.static_instances.size());
    r.static_instances[slot].push_back(s);
}

// A dust ring at each half stride of a walking ka-ur, on alternating sides.
void push_footstep(Renderer& r, Vec2 p, float yaw, float w) {
    // w grows by pi per half stride: whole counts the half strides and f is the position within
    // the current one.
    const float whole = std::floor(w / kPi);
    const float f = w / kPi - whole;
    // The ring lives for the first 22 % of a half stride, while its radius grows from 0.25 to 0.91
    // and its alpha falls from 127 to 0.
    if (f >= 0.22f) return;
    const float side = std::fmod(whole, 2.0f) == 0.0f ? 0.6f : -0.6f;
    // (-sin, cos) is the unit's left, so a positive side puts the ring there.
    const float x = p.x + side * -std::sin(yaw), y = p.y + side * std::cos(yaw);
    const float radius = 3.0f * f + 0.25f;
    const uint32_t a = uint32_t(std::clamp(int32_t((1.0f - f / 0.22f) * 0.5f * 255.0f), 0, 255));
    push_ring(r.world_overlay, x, y, radius - 0.06f, radius + 0.06f, 12, 0.08f, a << 24 | 0x8ca8b7u);
}

}  // namespace

// The counter runs down from cooldown: with cooldown 20, 18 left and alpha 0.5 the result is 2.5.
// At 0 the answer is 99, well past the 6 and 8 tick fades that use it.
float ticks_since_attack(const Unit& u, uint8_t cooldown, float alpha) {
    return u.attack_cooldown == 0 ? 99.0f : alpha + float(cooldown) - float(u.attack_cooldown);
}

PartMotion catalogue_motion(const Unit& u, uint64_t index, float since, float alpha, float time) {
    const float i = float(index), t = time;
    const bool moving = u.state == kStateMoving;
    const float w = (float(u.state_ticks) + alpha) * kPi / 12.0f;
    // Casting holds the glow at full; otherwise it fades over the 8 ticks after an attack.
    const float glow = u.cast_ticks > 0 ? 1.0f : clamp01(1.0f - since / 8.0f);
    PartMotion m{i + 1.3f * t, 0.008f};
    // Kinds 3 and 4 return early, so they never get the lunge set further down.
    if (u.kind == 3) {
        m.height = 0.34f + 0.07f * std::sin(1.7f * i + 2.2f * t) + (moving ? 0.04f : 0.0f);
        m.em = {0.1f * glow, 0.3f * glow, 0.45f * glow};
        return m;
    }
    if (u.kind == 4) {
        m.em = {0.35f * glow, 0.22f * glow, 0.06f * glow};
        if (!moving) {
            m.height = 0.02f * std::sin(i + 0.9f * t);
            return m;
        }
        m.phase = 2.0f * w;
        m.amplitude = 0.01f;
        m.height = 0.08f * std::fabs(std::sin(w));
        m.legs0 = 0.09f * std::sin(w);
        m.legs1 = 0.07f * std::sin(2.0f * w);
        return m;
    }
    if (moving) {
        m.phase = 2.0f * w;
        m.amplitude = 0.012f;
        m.height = 0.07f * std::fabs(std::sin(w));
    } else {
        m.height = 0.015f * std::sin(i + 0.9f * t);
    }
    m.lunge = clamp01(1.0f - since / 6.0f);
    if (m.lunge > 0.0f) {
        // Fixing the phase at pi / 2 makes its sine 1, so the amplitude acts directly as a
        // stretch. It replaces the walk or idle values: 3 ticks after an attack, lunge is 0.5 and
        // the amplitude 0.025.
        m.phase = kPi / 2.0f;
        m.amplitude = 0.05f * m.lunge;
    }
    return m;
}

StaticInstance hesh_static_instance(const Unit& u, uint64_t index, Vec2 p, float yaw, float since, float alpha,
                                    float time, const std::array<float, 3>& team) {
    const float i = float(index), t = time;
    const bool moving = u.state == kStateMoving;
    const float s = float(u.state_ticks) + alpha;
    const float d = death_progress(u, alpha);
    const float lunge = clamp01(1.0f - since / 6.0f), glow = clamp01(1.0f - since / 8.0f);
    float phase = i + 1.3f * t, amplitude = 0.008f, height = 0.0f, e = 0.0f;
    std::array<float, 3> em{};
    switch (u.kind) {
    case 6:
        if (moving) {
            const float w = s * kPi / 3.0f;
            phase = 2.0f * w;
            amplitude = 0.01f;
            height = 0.11f * std::fabs(std::sin(w));
            e = 0.07f * std::sin(2.0f * w);
        } else {
            height = 0.012f * std::sin(i + 1.1f * t);
        }
        em = {0.18f * lunge, 0.12f * lunge, 0.02f * lunge};
        break;
    case 7:
        phase = kPi / 2.0f;
        amplitude = -0.06f * lunge;
        height = moving ? 0.02f * std::fabs(std::sin(i + 14.0f * t)) : 0.0f;
        // The recoil moves the local copy of p against the heading, so the ring that
        // push_static_unit draws stays at the unit's true position.
        p.x -= 0.32f * lunge * std::cos(yaw);
        p.y -= 0.32f * lunge * std::sin(yaw);
        break;
    case 8: {
        const float v = std::sin(2.1f * t + 1.9f * i);
        // Hovers at about 2.4 and sinks to the ground as d goes from 0 to 1.
        height = (2.4f + 0.12f * v) * (1.0f - d);
        e = moving ? -0.08f : 0.02f * v;
        em = {0.3f * lunge, 0.25f * lunge, 0.05f * lunge};
        break;
    }
    default:
        if (moving) {
            const float w = s * kPi / 14.0f;
            phase = 2.0f * w;
            amplitude = 0.012f;
            height = 0.17f * std::fabs(std::sin(w));
        } else {
            height = 0.05f * std::sin(i + 0.9f * t);
        }
        em = {0.1f * glow, 0.42f * glow, 0.48f * glow};
        break;
    }
    StaticInstance out;
    out.a = {p.x, p.y, std::cos(yaw), std::sin(yaw)};
    out.b = {phase, amplitude, 0.0f, 1.0f};
    out.c = {d, 0.0f, height, 0.0f};
    out.team = {team[0], team[1], team[2], 1.0f};
    out.d = {0.0f, e, u.kind == 8 ? 0.5f : 0.8f, 0.0f};
    // A cut height of 1000 lies far above these models, so the construction cut hides nothing.
    out.r = {1000.0f, 0.14f};
    out.f = {0.0f, 0.0f, d};
    out.em = em;
    return out;
}

// Returns true once the unit has been queued here. False comes back before anything is pushed, so
// the caller can still draw the unit another way.
bool push_static_unit(Renderer& r, const Sim& sim, const Unit& u, uint64_t index, Vec2 p, float yaw, float alpha,
                      float time) {
    const uint8_t people = sim.people[u.team & 1];
    const std::array<float, 3>& team = r.team_colors[u.team & 1];
    const float since = ticks_since_attack(u, unit_stats(people, u.kind).attack_cooldown, alpha);
    const bool dying = u.state == kStateDying;
    const uint32_t ring_color = color_word(team, kRingAlpha);
    // Ten entries per people: people 2, kind 3 is entry 23.
    const size_t model_index = size_t(people) * 10 + u.kind;
    if (people != 0 && model_index < r.unit_models.size() && r.unit_models[model_index]) {
        const FactionStaticModel& m = *r.unit_models[model_index];
        KALVO_INVARIANT(m.part_count <= m.parts.size());
        const PartMotion mo = catalogue_motion(u, index, since, alpha, time);
        const float d = death_progress(u, alpha);
        for (size_t j = 0; j < m.part_count; ++j) {
            const FactionStaticPart& part = m.parts[j];
            StaticInstance s;
            s.a = {p.x, p.y, std::cos(yaw), std::sin(yaw)};
            s.b = {mo.phase, mo.amplitude, 0.0f, m.scale};
            s.c = {d, 0.0f, mo.height, 0.0f};
            s.team = {team[0], team[1], team[2], 1.0f};
            // Only parts named "legs" and "claws" rock, each about its own pivot height; the
            // others keep the default d. Matching is by exact name.
            if (part.name == "legs") s.d = {mo.legs0, mo.legs1, part.pivot[2], 0.0f};
            else if (part.name == "claws") s.d = {0.0f, -0.55f * mo.lunge, part.pivot[2], 0.0f};
            s.r = {1000.0f, 0.14f};
            s.f = {0.0f, 0.0f, d};
            s.em = mo.em;
            push_static(r, part.slot, s);
        }
        if (!dying) {
            const uint8_t k = u.kind;
            const float radius = k == 6 ? 0.682f : k == 7 ? 1.045f : k == 8 ? 0.55f : k == 9 ? 1.65f : 0.605f;
            push_ring(r.world_overlay, p.x, p.y, radius - 0.035f, radius + 0.035f, 18, 0.05f, ring_color);
            if (k == 3) r.shadow_requests.push_back({p.x, p.y, 0.45f, 0.35f});
        }
        return true;
    }
    const std::optional<size_t> slot = people == 0 ? hesh_static_slot(u.kind) : std::nullopt;
    if (!slot || *slot >= r.static_slots.size() || !r.static_slots[*slot]) return false;
    push_static(r, *slot, hesh_static_instance(u, index, p, yaw, since, alpha, time, team));
    // Uses the same 14-tick half stride as the kind 9 walk in hesh_static_instance, which keeps
    // the dust in time with the steps.
    if (u.kind == 9 && u.state == kStateMoving)
        push_footstep(r, p, yaw, (float(u.state_ticks) + alpha) * kPi / 14.0f);
    if (!dying) {
        const float radius = u.kind == 6 ? 0.713f : u.kind == 7 ? 1.0925f : u.kind == 8 ? 0.575f : 1.725f;
        push_ring(r.world_overlay, p.x, p.y, radius - 0.035f, radius + 0.035f, 22, 0.05f, ring_color);
    }
    return true;
}
