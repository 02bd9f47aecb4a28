/*
 * Turns match and client state into overlay quads for one frame. The three marker functions only
 * append: ground marks go through push_ring and push_flat_quad, health bars through
 * push_health_bar. Colour words hold alpha in the top byte, then blue, green and red, so red is
 * the lowest byte. Ground marks are stacked by height so that overlapping ones do not share a
 * plane: team ring 0.05, selection 0.06, hover ring and placement fill 0.07, order marker and
 * placement edges 0.08, paint ring 0.09.
 */
#include "render/world_markers.h"

#include <algorithm>
#include <cmath>

#include "assets/vec3.h"
#include "base/saturate.h"
#include "client/camera.h"
#include "client/orders.h"
#include "render/frame.h"
#include "render/renderer.h"
#include "sim/tables.h"

namespace {

void push_flat_quad(std::vector<ColorVertex>& list, Vec2 a, Vec2 b, Vec2 c, Vec2 d, float z, uint32_t color) {
    push_overlay_quad(list, {a.x, a.y, z}, {b.x, b.y, z}, {c.x, c.y, z}, {d.x, d.y, z}, color);
}

}  // namespace

// The product is saturated to an integer before the clamp, since a plain cast of an out-of-range
// float is undefined. 0.5 gives 127.
uint8_t alpha_byte(float a) { return uint8_t(std::clamp(saturate_cast<int32_t>(a * 255.0f), 0, 255)); }

// The bounds test must come before the row-major index, as a negative coordinate would turn into a
// huge size_t. Only the low bit of the team selects the grid.
bool tile_visible_to(const Sim& sim, uint8_t team, int32_t tx, int32_t ty) {
    if (tx < 0 || ty < 0 || tx >= kMapSide || ty >= kMapSide) return false;
    return sim.visible[team & 1][size_t(ty) * kMapSide + size_t(tx)] != 0;
}

bool tile_explored_by(const Sim& sim, uint8_t team, int32_t tx, int32_t ty) {
    if (tx < 0 || ty < 0 || tx >= kMapSide || ty >= kMapSide) return false;
    return sim.explored[team & 1][size_t(ty) * kMapSide + size_t(tx)] != 0;
}

// Blends from the previous tick (alpha 0) to the current one (alpha 1), then converts 1/1024 tiles
// to tiles. With prev_x 2048, x 3072 and alpha 0.25 the result is 2304 / 1024 = 2.25.
Vec2 unit_position(const Unit& u, float alpha) {
    const float x = float(u.prev_x) + alpha * float(u.x - u.prev_x);
    const float y = float(u.prev_y) + alpha * float(u.y - u.prev_y);
    return {x / 1024.0f, y / 1024.0f};
}

// Neighbouring quads compute their shared edge from the same k, so they meet without a crack. Zero
// segments draw nothing and never reach the division.
void push_ring(std::vector<ColorVertex>& list, float cx, float cy, float inner, float outer, uint32_t segments,
               float z, uint32_t color) {
    for (uint32_t k = 0; k < segments; ++k) {
        const float a0 = kTwoPi * float(k) / float(segments), a1 = kTwoPi * float(k + 1) / float(segments);
        const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
        push_overlay_quad(list, {cx + inner * c0, cy + inner * s0, z}, {cx + outer * c0, cy + outer * s0, z},
                          {cx + outer * c1, cy + outer * s1, z}, {cx + inner * c1, cy + inner * s1, z}, color);
    }
}

void push_health_bar(std::vector<ColorVertex>& list, float x, float y, float width, float fraction) {
    // Whole-pixel edges keep the one-pixel border even on all sides while the unit moves.
    const float left = std::round(x - width / 2.0f), top = std::round(y);
    auto quad = [&](float x0, float y0, float x1, float y1, uint32_t color) {
        push_overlay_quad(list, virtual_to_clip(x0, y0), virtual_to_clip(x1, y0), virtual_to_clip(x1, y1),
                          virtual_to_clip(x0, y1), color);
    };
    // The dark rectangle spans the whole bar, not just its border, so it also shows through as the
    // empty part. A 20-pixel bar gets a 22 x 4 backing around a fill 2 pixels high.
    quad(left - 1.0f, top - 1.0f, left - 1.0f + width + 2.0f, top - 1.0f + 4.0f, 0xbf000000u);
    // Both limits are strict: exactly 0.6 is already yellow and exactly 0.3 already red.
    const uint32_t fill = fraction > 0.6f ? 0xff33d83fu : (fraction > 0.3f ? 0xff19ccf2u : 0xff2633e5u);
    quad(left, top, left + std::max(width * fraction, 1.0f), top + 2.0f, fill);
}

// The 20-pixel margin is half the widest bar (40), so a bar is dropped sideways only once nothing
// but its border could still show.
bool health_bar_on_screen(float screen_x, float top_y) {
    return screen_x > -20.0f && screen_x < 660.0f && top_y > -20.0f && top_y < 500.0f;
}

// The sine is mapped to 0..1 and scaled to a swing of 0.14 over the base. At time 0 an allowed
// site gets 0.07 + 0.28 = 0.35, which is byte 89.
uint8_t placement_fill_alpha(float time, bool allowed) {
    return alpha_byte((std::sin(6.0f * time) * 0.5f + 0.5f) * 0.14f + (allowed ? 0.28f : 0.3f));
}

// A larger zoom value gives a shorter bar. The kind 9 factor is applied before the clamp: a
// computed 20 pixels becomes 36 for kind 9, within its higher limit of 40.
float health_bar_width(float zoom, uint8_t kind) {
    float w = kTileStepPixels / zoom * 0.8f;
    if (kind == 9) w *= 1.8f;
    return std::clamp(w, 8.0f, kind == 9 ? 40.0f : 22.0f);
}

uint32_t color_word(const std::array<float, 3>& rgb, uint8_t alpha) {
    const std::array<uint8_t, 3> c = color_bytes(rgb);
    return uint32_t(alpha) << 24 | uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
}

// The index must be valid for sim.units. p is already interpolated by the caller, so alpha goes
// unused here.
void push_unit_markers(Renderer& r, const Sim& sim, const Client& client, uint64_t index, Vec2 p, float alpha,
                       float time) {
    (void)alpha;
    const Unit& u = sim.units[index];
    const uint8_t kind = u.kind;
    // The selection list may be shorter than the unit list; an index past its end counts as
    // unselected.
    const bool selected = index < client.selected.size() && (client.selected[index] & 1);
    if (selected) {
        // This is the middle of the band, which extends 0.045 to each side: the default 0.55 draws
        // 0.505..0.595. Kind 4 starts from that default and ends at 0.65.
        float radius = kind == 6 ? 0.62f : kind == 7 ? 0.95f : kind == 8 ? 0.5f : kind == 9 ? 1.5f : 0.55f;
        if (kind == 4) radius += 0.1f;
        push_ring(r.world_overlay, p.x, p.y, radius - 0.045f, radius + 0.045f, kind == 9 ? 24 : 14, 0.06f,
                  0xf23feaffu);
    }
    if (kind == 3 || kind == 4) {
        // A casting unit holds a steady 0xcc. Otherwise the alpha pulses between 81 and 142, with
        // the index as phase so that units do not pulse in step.
        const uint8_t a = u.cast_ticks > 0 ? 0xcc
                                           : alpha_byte((0.55f + 0.15f * std::sin(float(index) + 3.0f * time)) * 0.8f);
        push_ring(r.world_overlay, p.x, p.y, 0.305f, 0.375f, 12, 0.05f, color_word(r.team_colors[u.team & 1], a));
    }
    const int32_t max_hp = unit_stats(sim.people[u.team & 1], kind).hit_points;
    // An unselected unit at full health gets no bar, while a selected one keeps it.
    if (!selected && u.hp >= max_hp) return;
    const float h = kind == 7 ? 2.0f : kind == 8 ? 4.15f : kind == 9 ? 3.9f : 1.75f;
    const Vec2 ground = map_to_screen(client.camera, client.zoom, p, 0.0f);
    const Vec2 top = map_to_screen(client.camera, client.zoom, p, h);
    if (!health_bar_on_screen(ground.x, top.y)) return;
    // The bar is centred on the ground point's x but placed at the height of the raised point. The
    // divisor is at least 1, so a kind with zero hit points cannot divide by zero.
    push_health_bar(r.hud_overlay, ground.x, top.y, health_bar_width(client.zoom, kind),
                    float(u.hp) / float(std::max(max_hp, 1)));
}

void push_pointer_markers(Renderer& r, const Sim& sim, const Client& client, float alpha) {
    // The index is checked against the current unit list before use, so one past its end draws no
    // ring.
    if (client.hovered_unit && *client.hovered_unit < sim.units.size()) {
        const Unit& u = sim.units[*client.hovered_unit];
        const Vec2 p = unit_position(u, alpha);
        push_ring(r.world_overlay, p.x, p.y, 0.585f, 0.655f, 14, 0.07f,
                  (u.team & 1) == (client.team & 1) ? 0xe5ffff66u : 0xf24c59ffu);
    }
    const OrderMarker& m = client.order_marker;
    if (m.kind != 0 && m.kind != 1) return;
    // The marker fades linearly with age: alpha 127 at 0.8, and zero from 1.6 on.
    const uint32_t a = alpha_byte(std::clamp(1.0f - m.age / 1.6f, 0.0f, 1.0f));
    const float pulse = 0.5f + 0.5f * std::sin(9.0f * m.age);
    const float x = m.pos.x, y = m.pos.y;
    if (m.kind == 1) {
        const uint32_t color = a << 24 | 0x333fffu;
        // The outer ring breathes between 0.7 and 0.95 while the inner one keeps its size.
        const float radius = 0.95f - 0.25f * pulse;
        push_ring(r.world_overlay, x, y, radius - 0.05f, radius + 0.05f, 16, 0.08f, color);
        push_ring(r.world_overlay, x, y, 0.46f, 0.54f, 12, 0.08f, color);
        return;
    }
    const uint32_t color = a << 24 | 0x66ff4cu;
    const float radius = 0.8f - 0.2f * pulse;
    push_ring(r.world_overlay, x, y, radius - 0.05f, radius + 0.05f, 16, 0.08f, color);
    // The four corners lie on the axes through the marker, which makes a diamond 0.44 tiles
    // across.
    push_flat_quad(r.world_overlay, {x - 0.22f, y}, {x, y - 0.22f}, {x + 0.22f, y}, {x, y + 0.22f}, 0.08f, color);
}

void push_placement_markers(Renderer& r, const Sim& sim, const Client& client, float time) {
    // No preview means no placement marks, but the paint ring below is still considered.
    if (const std::optional<PlacementPreview> pre = placement_preview(client, sim)) {
        const float x0 = float(pre->tx), y0 = float(pre->ty);
        const float x1 = x0 + float(pre->size), y1 = y0 + float(pre->size);
        const bool allowed = pre->refusal.empty();
        const uint32_t fill = uint32_t(placement_fill_alpha(time, allowed)) << 24 | (allowed ? 0x66ff4cu : 0x333fffu);
        push_flat_quad(r.world_overlay, {x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, 0.07f, fill);
        const uint32_t edge = allowed ? 0xf27fff66u : 0xf24c59ffu;
        constexpr float w = 0.07f;
        // The four edge strips lie inside the footprint, so the outline never claims a
        // neighbouring tile. A size 3 site at (10, 20) is outlined within 10..13 by 20..23.
        push_flat_quad(r.world_overlay, {x0, y0}, {x1, y0}, {x1, y0 + w}, {x0, y0 + w}, 0.08f, edge);
        push_flat_quad(r.world_overlay, {x0, y1 - w}, {x1, y1 - w}, {x1, y1}, {x0, y1}, 0.08f, edge);
        push_flat_quad(r.world_overlay, {x0, y0}, {x0 + w, y0}, {x0 + w, y1}, {x0, y1}, 0.08f, edge);
        push_flat_quad(r.world_overlay, {x1 - w, y0}, {x1, y0}, {x1, y1}, {x1 - w, y1}, 0.08f, edge);
        // Each corner gets an upright post 0.1 wide and 0.9 high; its y is constant, so it is a
        // flat card rather than a box.
        for (const Vec2 c : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}})
            push_overlay_quad(r.world_overlay, {c.x - 0.05f, c.y, 0.0f}, {c.x + 0.05f, c.y, 0.0f},
                              {c.x + 0.05f, c.y, 0.9f}, {c.x - 0.05f, c.y, 0.9f}, edge);
    }
    if (client.painting) {
        // Uses the frame's own camera and zoom to bring the cursor to the ground, so the ring
        // follows a moving view.
        const Vec2 g = screen_to_ground(client.camera, client.zoom, client.cursor);
        push_ring(r.world_overlay, g.x, g.y, 1.75f, 1.85f, 28, 0.09f, 0xcc4cf2ffu);
    }
}
