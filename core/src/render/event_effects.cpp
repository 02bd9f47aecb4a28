/*
 * Turns the Sim's recent events into coloured overlay triangles. build_event_effects drops what
 * the Client's team may not see, works out each remaining event's age as 0..1, and
 * push_event_effect hands it to the builder for its shape. Nothing is kept between frames: every
 * position, size and opacity is computed afresh from the event and its age. Places are in 1/1024
 * of a tile, and the x2 and y2 fields mean an end point for shots but a radius and a style choice
 * for dust and rings.
 */
#include "render/event_effects.h"

#include <algorithm>
#include <cmath>

#include "render/unit_math.h"
#include "render/world_markers.h"

namespace {

// The low five bits of the kind choose the shape. The flier and glider flags are tested on the
// unmasked value, so e.kind must stay whole until push_shot has read it.
constexpr uint8_t kKindMask = 31;
constexpr float kFlierLift = 2.4f;

struct ShotLook {
    float width;
    uint32_t color;
};

bool is_shot(uint8_t kind) { return kind == 0 || kind == 1 || kind == kEventTowerShot || kind == 6; }

ShotLook shot_look(uint8_t kind) {
    switch (kind) {
    case 0: return {0.05f, 0xff66dbffu};
    case 1: return {0.07f, 0xf2fff272u};
    case kEventTowerShot: return {0.09f, 0xf2ffff7fu};
    default: return {0.12f, 0xff4cb2ffu};
    }
}

// The streak's tail trails its head by 0.35 of the path, so an old shot keeps the
// last stretch lit until the Sim drops it.
void push_shot(std::vector<ColorVertex>& list, const SimEvent& e, uint8_t kind, float u) {
    const ShotLook look = shot_look(kind);
    const float w = look.width;
    const float sx = float(e.x) / 1024.0f, sy = float(e.y) / 1024.0f;
    const float ex = float(e.x2) / 1024.0f, ey = float(e.y2) / 1024.0f;
    float hs = kind == kEventTowerShot ? 3.0f : 1.1f, he = kind == kEventTowerShot ? 0.9f : 0.8f;
    if (e.kind & kEventFromFlier) hs += kFlierLift;
    if (e.kind & kEventAtGlider) he += kFlierLift;
    // The head runs from start to end and the tail follows, clamped at the start. At u = 0.2 the
    // streak covers 0 to 0.2 of the path; at u = 0.5 it covers 0.15 to 0.5.
    const float tail = std::max(u - 0.35f, 0.0f), head = std::min(u, 1.0f);
    const float ax = sx + (ex - sx) * tail, ay = sy + (ey - sy) * tail;
    const float bx = sx + (ex - sx) * head, by = sy + (ey - sy) * head;
    const float za = hs + (he - hs) * tail, zb = hs + (he - hs) * head;
    // The floor avoids dividing by zero when u is 0 or both ends share a place; the sideways
    // offset is then simply zero.
    const float len = std::max(std::hypot(bx - ax, by - ay), 0.0001f);
    const float nx = w * -(by - ay) / len, ny = w * (bx - ax) / len;
    // Two quads share the streak's axis, one lying sideways and one upright, so it keeps some
    // visible width from a slanted view.
    push_overlay_quad(list, {ax + nx, ay + ny, za}, {ax - nx, ay - ny, za}, {bx - nx, by - ny, zb},
                      {bx + nx, by + ny, zb}, look.color);
    push_overlay_quad(list, {ax, ay, za + w}, {ax, ay, za - w}, {bx, by, zb - w}, {bx, by, zb + w}, look.color);
    if (kind == kEventTowerShot && u > 0.7f) {
        // The burst grows from 0.075 just after u = 0.7 to 0.3 at u = 1, so the inner radius r -
        // 0.04 stays positive.
        const float r = 0.75f * (u - 0.6f);
        push_ring(list, ex, ey, r - 0.04f, r + 0.04f, 8, 0.9f, 0xccffff99u);
    }
}

void push_dust(std::vector<ColorVertex>& list, const SimEvent& e, float u) {
    const float sx = float(e.x) / 1024.0f, sy = float(e.y) / 1024.0f;
    const int puffs = e.y2 == 0 ? 3 : 6;
    // The puffs drift from 0.3 to all of half the event's radius. With x2 = 2048, two tiles, d
    // goes from 0.3 to 1.0.
    const float d = float(e.x2) / 1024.0f * 0.5f * (0.7f * u + 0.3f);
    const float r = 0.3f * u + 0.18f;
    const uint32_t color = uint32_t(alpha_byte((1.0f - u) * 0.55f)) << 24 | 0x8ca8b7u;
    for (int k = 0; k < puffs; ++k) {
        // The event's tick serves as a starting angle in radians: it stays fixed while the event
        // lives, so puffs do not jump between frames, yet differs between events of different
        // ticks.
        const float a = float(e.tick) + 1.1f * float(k);
        push_ring(list, sx + d * std::cos(a), sy + d * std::sin(a), r - 0.06f, r + 0.06f, 6, 0.9f * u + 0.2f, color);
    }
}

void push_event_ring(std::vector<ColorVertex>& list, const SimEvent& e, float u) {
    // Starts at 15 percent of the final radius and reaches all of it at u = 1, while the opacity
    // below falls from 0.9 to zero.
    const float r = float(e.x2) / 1024.0f * (0.85f * u + 0.15f);
    const uint32_t rgb = e.y2 == 0 ? 0x4cccffu : (e.y2 == 1 ? 0xff8cb2u : 0xe5ffffu);
    const uint32_t color = uint32_t(alpha_byte((1.0f - u) * 0.9f)) << 24 | rgb;
    push_ring(list, float(e.x) / 1024.0f, float(e.y) / 1024.0f, r - 0.07f, r + 0.07f, 28, 0.1f, color);
}

}  // namespace

float event_age(const SimEvent& e, uint32_t sim_tick, float alpha) {
    // The ticks are widened before subtracting, so an event newer than sim_tick gives a negative
    // age, clamped to 0, not a huge unsigned one. Event tick 100 at Sim tick 102 with alpha 0.5
    // gives 2.5 / 8 = 0.3125.
    return clamp01((alpha + float(int64_t{sim_tick} - int64_t{e.tick})) * 0.125f);
}

bool event_visible(const Sim& sim, const Client& client, const SimEvent& e) {
    if (!sim.fog) return true;
    if (tile_visible_to(sim, client.team, e.x >> 10, e.y >> 10)) return true;
    return is_shot(e.kind & kKindMask) && tile_visible_to(sim, client.team, e.x2 >> 10, e.y2 >> 10);
}

void push_event_effect(std::vector<ColorVertex>& list, const SimEvent& e, float u) {
    const uint8_t kind = e.kind & kKindMask;
    if (is_shot(kind)) push_shot(list, e, kind, u);
    else if (kind == kEventDust) push_dust(list, e, u);
    else if (kind == kEventRing) push_event_ring(list, e, u);
}

void build_event_effects(std::vector<ColorVertex>& list, const Sim& sim, const Client& client, float alpha) {
    for (const SimEvent& e : sim.events)
        if (event_visible(sim, client, e)) push_event_effect(list, e, event_age(e, sim.tick, alpha));
}
