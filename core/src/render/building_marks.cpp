/*
 * Appends flat coloured shapes for one building to the renderer's overlay lists, computed afresh
 * from the simulation state, the building's look and the clock. push_building_marks is the entry
 * for a frame: it picks scaffolding or decoration first, then the ring, then the bars. The helpers
 * build on push_overlay_quad and push_ring, and take colours as words with alpha in the top byte,
 * then blue, green and red. Animation phases are functions of time, so skipping a building for
 * some frames leaves nothing to catch up.
 */
#include "render/building_marks.h"

#include <algorithm>
#include <cmath>

#include "assets/vec3.h"
#include "base/invariant.h"
#include "client/camera.h"
#include "render/renderer.h"
#include "render/world_markers.h"
#include "sim/tables.h"

namespace {

// Subtracting the floor keeps the result from 0 up to 1 for negative input too: -0.25 gives 0.75.
// The looping puffs use it as their age.
float frac(float x) { return x - std::floor(x); }

// A quad standing on the segment (x0, y0)..(x1, y1), from height z0 up to z1.
void push_upright(std::vector<ColorVertex>& list, Vec2 a, Vec2 b, float z0, float z1, uint32_t color) {
    push_overlay_quad(list, {a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1}, color);
}

// Two upright quads crossing at (x, y): one along x, one along y.
void push_cross(std::vector<ColorVertex>& list, Vec2 c, float half, float z0, float z1, uint32_t color) {
    push_upright(list, {c.x - half, c.y}, {c.x + half, c.y}, z0, z1, color);
    push_upright(list, {c.x, c.y - half}, {c.x, c.y + half}, z0, z1, color);
}

void ring(std::vector<ColorVertex>& list, Vec2 c, float inner, float outer, uint32_t n, float z, uint32_t color) {
    push_ring(list, c.x, c.y, inner, outer, n, z, color);
}

// Fills only the top byte, so the result can be ORed with a colour constant whose top byte is
// zero, such as 0x267fff.
uint32_t alpha_bits(float v) { return uint32_t(alpha_byte(v)) << 24; }

// A grey as colour bytes, green and blue a little below red: warm smoke.
uint32_t smoke_grey(float level) {
    return uint32_t(alpha_byte(0.95f * level)) << 16 | uint32_t(alpha_byte(0.97f * level)) << 8 | alpha_byte(level);
}

// Smoke is a loop of n puffs whose ages f are spaced 1/n apart. As f goes from 0 to 1 a puff rises
// 2.2 tiles, drifts sideways and widens from radius 0.08 to 0.4. Its opacity falls from 0.5 to 0
// meanwhile, so it has faded out when f wraps and it starts again at the bottom.
void push_smoke(std::vector<ColorVertex>& list, const BuildingPlace& at, const BuildingLook& look, float time) {
    const Vec2 p = at.p;
    const float cs = at.cos_yaw, sn = at.sin_yaw, h = at.height, w = look.wave;
    // The local offset (0.55, 0.55) turned by the building's yaw, so the smoke stays over the same
    // corner of the model for either team.
    const Vec2 cc{p.x + 0.55f * (cs - sn), p.y + 0.55f * (sn + cs)};
    const uint32_t n = look.producing ? 6 : 3;
    const float v = look.producing ? 0.7f : 0.4f;
    const uint32_t grey = smoke_grey(look.producing ? 0.28f : 0.55f);
    for (uint32_t k = 0; k < n; ++k) {
        const float f = frac(v * time + float(k) / float(n));
        const float r = 0.32f * f + 0.08f, s = (0.3f * f + 0.08f) / 2.0f;
        ring(list, {cc.x + 0.5f * f, cc.y + 0.3f * f}, r - s, r + s, 8, 0.9f * h + 2.2f * f,
             alpha_bits((1.0f - f) * 0.5f) | grey);
    }
    if (!look.producing) return;
    // One byte serves as both opacity and green, so the glow turns yellower as it gets stronger;
    // with w in 0..1 the level runs from 0.55 to 0.85.
    const uint32_t g = alpha_byte(0.3f * w + 0.55f);
    ring(list, cc, 0.1f, 0.22f, 8, 0.9f * h, g << 24 | 0x330000u | g << 8 | 0xffu);
    ring(list, p, 0.7f * at.footprint, 1.2f * at.footprint, 16, 0.05f, alpha_bits(0.1f * w + 0.1f) | 0x267fffu);
}

// Three bars cross at the centre, a sixth of a turn apart. Since a bar reaches out both ways, they
// show as six evenly spaced arms. d points along a bar and n across it, which makes it 1.1 tiles
// long and 0.066 wide. Adding the building index i to the angle keeps neighbours from turning in
// step.
void push_turning_bars(std::vector<ColorVertex>& list, const BuildingPlace& at, float i, float time) {
    const Vec2 p = at.p;
    const float z = at.height + 0.18f;
    for (int k = 0; k < 3; ++k) {
        const float a = 0.9f * time + i + float(k) * kPi / 3.0f;
        const Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
        push_overlay_quad(list, {p.x - 0.55f * d.x + 0.033f * n.x, p.y - 0.55f * d.y + 0.033f * n.y, z},
                          {p.x + 0.55f * d.x + 0.033f * n.x, p.y + 0.55f * d.y + 0.033f * n.y, z},
                          {p.x + 0.55f * d.x - 0.033f * n.x, p.y + 0.55f * d.y - 0.033f * n.y, z},
                          {p.x - 0.55f * d.x - 0.033f * n.x, p.y - 0.55f * d.y - 0.033f * n.y, z}, 0xf24784b7u);
    }
    const float f = at.footprint;
    ring(list, p, 0.9f * f - 0.06f, 0.9f * f + 0.06f, 20, 0.05f,
         alpha_bits((0.5f * std::sin(1.4f * time + i) + 0.5f) * 0.1f + 0.1f) | 0x59d1ffu);
}

// The pole stands at the local offset (0.9, -0.9) turned by the yaw, but the flag itself always
// flies towards +x on the map.
void push_banner(std::vector<ColorVertex>& list, const BuildingPlace& at, const BuildingLook& look,
                 uint32_t team_word, float i, float time) {
    const Vec2 p = at.p;
    const float cs = at.cos_yaw, sn = at.sin_yaw, h = at.height, f = at.footprint, w = look.wave;
    const Vec2 b{p.x + 0.9f * (cs + sn), p.y + 0.9f * (sn - cs)};
    push_upright(list, {b.x - 0.03f, b.y}, {b.x + 0.03f, b.y}, h - 0.3f, h + 0.9f, 0xff3f668cu);
    // The flag waves along its length: each of its six points swings on its own phase.
    auto point = [&](int j) {
        // The swing is multiplied by j, so point 0 stays fixed to the pole and point 5 moves
        // furthest, up to 0.14 tiles.
        return Vec2{b.x + 0.11f * float(j), b.y + 0.028f * float(j) * std::sin(5.0f * time + float(j) + i)};
    };
    // Neighbouring quads share the point between them, sideways and in height, so the cloth has no
    // gaps while it waves.
    for (int j = 0; j < 5; ++j) {
        const Vec2 a = point(j), c = point(j + 1);
        const float za = h + 0.85f - 0.02f * float(j), zc = h + 0.85f - 0.02f * float(j + 1);
        push_overlay_quad(list, {a.x, a.y, za}, {c.x, c.y, zc}, {c.x, c.y, zc - 0.4f}, {a.x, a.y, za - 0.4f},
                          team_word);
    }
    const float r = 0.85f * f + 0.15f * w;
    ring(list, p, r - 0.035f, r + 0.035f, 28, 0.06f,
         alpha_bits(look.producing ? 0.3f * w + 0.5f : 0.2f * w + 0.25f) | 0xffe559u);
    if (!look.producing) return;
    // Four small rings a quarter turn apart circle the building while it produces, at the radius
    // 0.85 f around which the large ring breathes.
    for (int k = 0; k < 4; ++k) {
        const float a = 1.5f * time + float(k) * kPi / 2.0f;
        ring(list, {p.x + 0.85f * f * std::cos(a), p.y + 0.85f * f * std::sin(a)}, 0.12f, 0.2f, 6, 0.08f,
             0xe5ffff99u);
    }
}

// Two blocks slide up and down on opposite sides of the centre, along the building's own x axis.
// The second runs half a cycle behind, so when one is 0.45 above the middle height the other is
// 0.45 below it.
void push_pistons(std::vector<ColorVertex>& list, const BuildingPlace& at, const BuildingLook& look, float time) {
    const Vec2 p = at.p;
    const float h = at.height, f = at.footprint, w = look.wave;
    const float e = time * (look.producing ? 2.6f : 0.8f), k = 0.25f + 0.5f * f;
    for (const float side : {1.0f, -1.0f}) {
        const Vec2 q{p.x + side * k * at.cos_yaw, p.y + side * k * at.sin_yaw};
        const float zb = 0.55f * h + 0.45f * std::sin(side > 0.0f ? e : e + kPi);
        // Written out instead of calling push_cross because the two faces take slightly different
        // colours, which makes the block look solid.
        push_upright(list, {q.x - 0.22f, q.y}, {q.x + 0.22f, q.y}, zb - 0.3f, zb + 0.3f, 0xff3f708cu);
        push_upright(list, {q.x, q.y - 0.22f}, {q.x, q.y + 0.22f}, zb - 0.3f, zb + 0.3f, 0xff38667fu);
        // The rod runs from the block's top to a fixed height, so it shortens as the block rises.
        push_upright(list, {q.x - 0.02f, q.y}, {q.x + 0.02f, q.y}, zb + 0.3f, h + 0.5f, 0xff33424cu);
    }
    const float r = 0.9f * f + 0.1f * w;
    ring(list, p, r - 0.035f, r + 0.035f, 28, 0.06f,
         alpha_bits(look.producing ? 0.3f * w + 0.5f : 0.15f * w + 0.2f) | 0x339effu);
}

// Rally coordinates are whole tiles, and the added half puts the flag in the tile's middle. The
// caller checks that rally_x is not negative before calling.
void push_rally_flag(std::vector<ColorVertex>& list, const Building& b, uint32_t team_word) {
    const Vec2 m{float(b.rally_x) + 0.5f, float(b.rally_y) + 0.5f};
    ring(list, m, 0.365f, 0.435f, 12, 0.07f, 0xe566ff4cu);
    push_upright(list, {m.x - 0.03f, m.y}, {m.x + 0.03f, m.y}, 0.0f, 1.1f, 0xffe5e5e5u);
    push_overlay_quad(list, {m.x, m.y, 1.1f}, {m.x + 0.5f, m.y + 0.1f, 0.95f}, {m.x + 0.5f, m.y + 0.1f, 0.65f},
                      {m.x, m.y, 0.8f}, team_word);
}

// The production bar sits just under the health bar's frame and fills from the left.
void push_production_bar(std::vector<ColorVertex>& list, Vec2 s, float width, float fraction) {
    // Left and top are rounded so the bar does not shimmer as the camera moves, while the right
    // end stays unrounded and can creep. With s.x = 100.4, width 52 and fraction 0.5, the bar runs
    // from 74 to 100.
    const float left = std::round(s.x - width / 2.0f), top = std::round(s.y) + 4.0f;
    const float right = left + width * fraction;
    push_overlay_quad(list, virtual_to_clip(left, top), virtual_to_clip(right, top),
                      virtual_to_clip(right, top + 2.0f), virtual_to_clip(left, top + 2.0f), 0xffffe566u);
}

}  // namespace

void push_scaffolding(std::vector<ColorVertex>& list, const BuildingPlace& at, float progress) {
    const Vec2 p = at.p;
    const float half = 0.5f * at.footprint + 0.28f;
    // Poles grow with progress: for a height of 2 they go from 0.75 at the start to 2.45 at the
    // end. The formula follows rise_height with a larger base, so the poles stay at least 0.35
    // above the height that function gives during construction.
    const float h = std::max(at.height * (0.95f * progress + 0.1f), 0.4f) + 0.35f;
    // The first corner is repeated at the end, so the brace loop can read corners[k + 1] without
    // wrapping.
    const Vec2 corners[5] = {{p.x - half, p.y - half}, {p.x + half, p.y - half}, {p.x + half, p.y + half},
                             {p.x - half, p.y + half}, {p.x - half, p.y - half}};
    for (int k = 0; k < 4; ++k) push_cross(list, corners[k], 0.07f, 0.0f, h, 0xf242729eu);
    for (int k = 0; k < 4; ++k) {
        const Vec2 a = corners[k], b = corners[k + 1];
        push_overlay_quad(list, {a.x, a.y, 0.05f}, {a.x, a.y, 0.15f}, {b.x, b.y, h / 2.0f + 0.1f},
                          {b.x, b.y, h / 2.0f}, 0xf22d5175u);
    }
    ring(list, p, 1.02f * half - 0.025f, 1.02f * half + 0.025f, 4, h / 2.0f, 0xf242729eu);
    ring(list, p, 1.02f * half - 0.025f, 1.02f * half + 0.025f, 4, h, 0xf242729eu);
}

// Scans the units until one matches, so the cost grows with the unit count; push_building_marks
// asks only for unfinished buildings that are not collapsing. The sign test comes before the cast,
// so a negative task_building is never compared as a huge index.
bool workers_on_site(const Sim& sim, uint64_t index) {
    const Building& b = sim.buildings[index];
    return std::any_of(sim.units.begin(), sim.units.end(), [&](const Unit& u) {
        return u.alive && u.worker_task == kTaskBuilding && u.task_building >= 0 &&
               uint64_t(u.task_building) == index && u.team == b.team;
    });
}

void push_worker_dust(std::vector<ColorVertex>& list, const BuildingPlace& at, float time) {
    const float half = 0.5f * at.footprint + 0.28f;
    for (int k = 0; k < 3; ++k) {
        const float f = frac(0.9f * time + float(k) / 3.0f);
        // 2.1 radians is about a third of a turn, which spreads the three puffs around the site
        // while they circle it.
        const float a = time + 2.1f * float(k), r = 0.2f * f + 0.12f;
        ring(list, {at.p.x + 0.8f * half * std::cos(a), at.p.y + 0.8f * half * std::sin(a)}, r - 0.04f, r + 0.04f,
             6, 0.6f * f + 0.15f, alpha_bits((1.0f - f) * 0.5f) | 0x8cb7ccu);
    }
}

// The kind numbers match those in building_emission, so a change to one switch usually concerns
// the other. A kind without a case adds nothing.
void push_kind_decoration(std::vector<ColorVertex>& list, const BuildingPlace& at, uint8_t kind,
                          const BuildingLook& look, uint32_t team_word, uint64_t index, float time) {
    const float i = float(index);
    switch (kind) {
    case 0: push_smoke(list, at, look, time); break;
    case 1: push_turning_bars(list, at, i, time); break;
    case 2: push_banner(list, at, look, team_word, i, time); break;
    case 3: {
        const float r = 0.2f * look.wave + 1.4f;
        ring(list, at.p, r - 0.025f, r + 0.025f, 20, 0.05f, alpha_bits(0.4f * look.shine + 0.18f) | 0xfff266u);
        break;
    }
    case 4: push_pistons(list, at, look, time); break;
    default: break;
    }
}

uint16_t production_total(uint8_t item, uint8_t people) {
    // Age-ups must be sorted out first: the invariant below admits only unit items up to 9 before
    // they index the unit table. Callers divide by the result, hence the floor of 1.
    if (is_age_up(item)) return std::max<uint16_t>(age_up(item).ticks, 1);
    KALVO_INVARIANT(item <= 9);
    return std::max<uint16_t>(unit_stats(people, item).train_time, 1);
}

// Scaffolding and decoration exclude each other through look.finished. Ring, flag and bars follow
// only for a standing building with hit points left, so a collapsing one loses them at once.
void push_building_marks(Renderer& r, const Sim& sim, const Client& client, uint64_t index,
                         const BuildingLook& look, const BuildingPlace& at, float time) {
    const Building& b = sim.buildings[index];
    const uint32_t team_word = color_word(r.team_colors[b.team & 1], 0xff);
    if (look.collapse == 0.0f && !look.finished) {
        push_scaffolding(r.world_overlay, at, look.progress);
        if (workers_on_site(sim, index)) push_worker_dust(r.world_overlay, at, time);
    }
    if (look.finished) push_kind_decoration(r.world_overlay, at, b.kind, look, team_word, index, time);
    if (!look.standing || b.hp <= 0) return;

    const float radius = 0.5f * at.footprint + 0.8f;
    // The optional is tested before it is read, since index 0 is a valid building. Selection wins
    // when the same building is also hovered.
    const bool selected = client.selected_building && *client.selected_building == index;
    const bool hovered = client.hovered_building && *client.hovered_building == index;
    if (selected) {
        ring(r.world_overlay, at.p, radius - 0.06f, radius + 0.06f, 32, 0.06f, 0xf23feaffu);
        if (look.finished && b.rally_x >= 0) push_rally_flag(r.world_overlay, b, team_word);
    } else if (hovered) {
        ring(r.world_overlay, at.p, radius - 0.05f, radius + 0.05f, 32, 0.07f,
             (b.team & 1) == (client.team & 1) ? 0xe5ffff66u : 0xf24c59ffu);
    }
    const Vec2 s = map_to_screen(client.camera, client.zoom, at.p, at.height + 0.7f);
    // Both bars hang from the same screen point and share this width, so they line up; a footprint
    // of 3 gives 52.
    const float width = 10.0f * at.footprint + 22.0f;
    if (selected || hovered || b.hp < b.max_hp || !look.finished) {
        // The floor of 1 avoids dividing by zero. During construction the bar shows build progress
        // in place of health.
        const float health = float(b.hp) / float(std::max<int16_t>(b.max_hp, 1));
        push_health_bar(r.hud_overlay, s.x, s.y, width, look.finished ? health : look.progress);
    }
    if (look.producing) {
        const uint8_t people = sim.people[b.team & 1];
        // queue[0] may be read here because producing implies a queue that is not empty. The cap
        // below keeps the bar inside its width if progress passes the total.
        const float total = float(production_total(b.queue[0], people));
        push_production_bar(r.hud_overlay, s, width, std::min(float(b.production_progress) / total, 1.0f));
    }
}
