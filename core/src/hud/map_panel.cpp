/*
 * Draws in two spaces. The panel part fetches one PanelRect per call and places the camera
 * outline, markers and tutorial spot through map_to_panel; the arrow part projects the tutorial
 * spot into the 640 by 480 view instead. The outline is the inverse of that same projection, so a
 * change to the camera's angles must reach both. Later shapes cover earlier ones, which is why the
 * veil comes first and the frame precedes the marks on the map.
 */
#include "hud/map_panel.h"

#include <algorithm>
#include <cmath>

#include "base/saturate.h"
#include "hud/hud_draw.h"

namespace {

constexpr uint32_t kAlertRed = 0xFF3C46FFu, kFrameBronze = 0xFF3E76A8u, kFrameBlue = 0xFF80381Cu;
constexpr uint32_t kVeil = 0xAA0C0402u, kOutlineShadow = 0xC8000000u;
constexpr float kMarkerSeconds = 5.0f;
// The view's projection: sin 45, sin 45 cos 40 and sin 40.
constexpr float kS = 0.70710677f, kC = 0.5416752f, kP = 0.64278764f;

// The sign is dropped, so -1.25 gives 0.25 and the result stays in 0 up to but not including 1.
float frac(float v) { return std::fabs(v - std::trunc(v)); }

Vec2 add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 scaled(Vec2 a, float k) { return {a.x * k, a.y * k}; }

// A closed diamond of four lines around c with half-diagonal r.
void diamond(std::vector<ColorVertex>& list, Vec2 c, float r, float width, uint32_t color) {
    const Vec2 top = add(c, {0.0f, -r}), right = add(c, {r, 0.0f}), bottom = add(c, {0.0f, r}), left = add(c, {-r, 0.0f});
    hud_line(list, top, right, width, color);
    hud_line(list, right, bottom, width, color);
    hud_line(list, bottom, left, width, color);
    hud_line(list, left, top, width, color);
}

void tactical_veil(std::vector<ColorVertex>& list) {
    // Given directly in clip coordinates, so it covers the whole screen without going through the
    // virtual one.
    push_overlay_quad(list, {-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {-1.0f, -1.0f, 0.0f}, kVeil);
    hud_rect(list, kHudPanel, 241.0f, 4.0f, 158.0f, 18.0f);
    draw_text(list, "TACTICAL MAP", kHudGold, 249.0f, 7.0f, 2.0f);
    hud_text_centred(list, "A:JUMP  X:ORDER  Y:PING  RELEASE SELECT:CLOSE", kHudWhite, 460.0f, 2.0f);
}

// Three rings, outermost first, then a gold stud with a blue centre at each corner.
void panel_frame(std::vector<ColorVertex>& list, const PanelRect& p) {
    struct Ring { float gap, thick; uint32_t color; };
    // Gap is the distance from the panel's edge to the ring's inner side, and thickness grows
    // outward from there. Gold fills 0 to 1, blue 1 to 3 and bronze 3 to 5, so the rings touch
    // without overlapping.
    static constexpr Ring kRings[] = {{3.0f, 2.0f, kFrameBronze}, {1.0f, 2.0f, kFrameBlue}, {0.0f, 1.0f, kHudGold}};
    const float x = p.x, y = p.y, size = p.size;
    for (const Ring& r : kRings) {
        const float o = r.gap, t = r.thick, span = size + 2.0f * (o + t);
        hud_rect(list, r.color, x - o - t, y - o - t, span, t);
        hud_rect(list, r.color, x - o - t, y + size + o, span, t);
        // The side bars run only between the top and bottom bars, so the corners are covered once.
        hud_rect(list, r.color, x - o - t, y - o, t, size + 2.0f * o);
        hud_rect(list, r.color, x + size + o, y - o, t, size + 2.0f * o);
    }
    // Each stud reaches from 5 units outside the panel, the bronze ring's outer edge, to 1 unit
    // inside it.
    const Vec2 studs[4] = {{x - 5.0f, y - 5.0f}, {x + size - 1.0f, y - 5.0f}, {x - 5.0f, y + size - 1.0f},
                           {x + size - 1.0f, y + size - 1.0f}};
    for (const Vec2& s : studs) {
        hud_rect(list, kHudGold, s.x, s.y, 6.0f, 6.0f);
        hud_rect(list, kFrameBlue, s.x + 2.0f, s.y + 2.0f, 2.0f, 2.0f);
    }
}

// The ground under the view's four corners, held inside the panel.
void view_outline(std::vector<ColorVertex>& list, const PanelRect& p, const Client& client) {
    const float cx = client.camera.x, cy = client.camera.y, z = client.zoom;
    // At the screen's edges x - y differs from the camera's by hw and x + y by hv, either way.
    // Half the sum and half the difference of these give the corner offsets: at zoom 10, hw is
    // about 14.14 and hv about 13.85, so the top left corner lies near (-0.15, 13.99) from the
    // camera.
    const float hw = z / kS, hv = 0.75f * z / kC;
    // Listed top left, top right, bottom right, bottom left; the loop below joins neighbours, so
    // another order would cross the lines.
    const Vec2 ground[4] = {{cx + (hv - hw) / 2.0f, cy + (hv + hw) / 2.0f},
                            {cx + (hv + hw) / 2.0f, cy + (hv - hw) / 2.0f},
                            {cx + (hw - hv) / 2.0f, cy - (hv + hw) / 2.0f},
                            {cx - (hv + hw) / 2.0f, cy + (hw - hv) / 2.0f}};
    Vec2 corner[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 q = map_to_panel(p, ground[i]);
        // Each corner is clamped by itself, so near the map's edge the outline changes shape
        // instead of leaving the panel.
        corner[i] = {std::clamp(q.x, p.x, p.x + p.size - 1.0f), std::clamp(q.y, p.y, p.y + p.size - 1.0f)};
    }
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = corner[i], b = corner[(i + 1) % 4];
        hud_line(list, a, b, 1.5f, kOutlineShadow);
        hud_line(list, a, b, 1.0f, kHudWhite);
    }
}

// Pulsing diamonds that fade over 5 s; markers are not held inside the panel.
void map_markers(std::vector<ColorVertex>& list, const PanelRect& p, const Client& client) {
    for (const Marker& m : client.markers) {
        if (!(m.age < kMarkerSeconds)) continue;
        const Vec2 c = map_to_panel(p, m.pos);
        // The radius grows from 3 toward 12 and starts again about every 1.3 seconds: age 1 gives
        // 10, age 2 gives 8.
        const float r = 3.0f + std::fmod(7.0f * m.age, 9.0f);
        const bool ping = m.kind == kMarkerPing;
        // The floor of 0.2 holds from age 4 on, so a marker stays faintly visible until it is
        // dropped at 5.
        const float fade = std::clamp(1.0f - m.age / kMarkerSeconds, 0.2f, 1.0f);
        const uint32_t alpha = uint32_t(std::min(saturate_cast<int32_t>(255.0f * fade), 255));
        diamond(list, c, r, 1.5f, hud_rgba(255, ping ? 240 : 110, ping ? 120 : 100, alpha));
    }
}

// The tutorial's spot on the panel: a red diamond breathing four times a second
// around a small white one, kept just inside the panel.
void map_tutorial_marker(std::vector<ColorVertex>& list, const PanelRect& p, const Client& client) {
    if (!client.tutorial_marker) return;
    const Vec2 q = map_to_panel(p, *client.tutorial_marker);
    // The margins fit the white diamond, which reaches 3 units sideways; the red one can grow to
    // 10 and may cross the frame.
    const Vec2 c{std::clamp(q.x, p.x + 3.0f, p.x + p.size - 4.0f), std::clamp(q.y, p.y + 3.0f, p.y + p.size - 4.0f)};
    diamond(list, c, 4.0f + 6.0f * frac(4.0f * client.ui_clock), 2.0f, kAlertRed);
    for (int i = -2; i <= 2; ++i) {
        // Five rows 2, 4, 6, 4 and 2 units wide make the white diamond.
        const float h = float(3 - std::abs(i));
        hud_rect(list, kHudWhite, c.x - h, c.y + float(i), 2.0f * h, 1.0f);
    }
}

// Fills a triangle row by row: each row's line y + 0.5 is cut with the edges whose
// ends enclose it (lower end inclusive), one rectangle from the leftmost cut to
// the rightmost.
void filled_triangle(std::vector<ColorVertex>& list, const Vec2 (&t)[3], uint32_t color) {
    const float lo = std::min({t[0].y, t[1].y, t[2].y}), hi = std::max({t[0].y, t[1].y, t[2].y});
    for (float row = std::floor(lo); row <= std::ceil(hi); row += 1.0f) {
        const float ly = row + 0.5f;
        float left = 0.0f, right = 0.0f;
        bool any = false;
        for (int e = 0; e < 3; ++e) {
            const Vec2 a = t[e], b = t[(e + 1) % 3];
            // The half-open test counts a corner lying on the row's line once where the outline
            // passes through it. It also skips level edges, so the division below never has a zero
            // divisor.
            if (!(std::min(a.y, b.y) <= ly && ly < std::max(a.y, b.y))) continue;
            // For corners (0, 0), (4, 0) and (0, 4), row 0 is cut at y 0.5: the slanted edge gives
            // 3.5 and the upright one 0, so the rectangle is 3.5 wide.
            const float x = a.x + (ly - a.y) * (b.x - a.x) / (b.y - a.y);
            left = any ? std::min(left, x) : x;
            right = any ? std::max(right, x) : x;
            any = true;
        }
        if (any && right > left) hud_rect(list, color, left, row, right - left, 1.0f);
    }
}

void enemy_label(std::vector<ColorVertex>& list, float box_x, float box_y, float box_w, float box_h, float x, float y) {
    hud_rect(list, kHudPanel, box_x, box_y, box_w, box_h);
    draw_text(list, "ENEMY", kAlertRed, x, y, 2.0f);
}

}  // namespace

Vec2 map_to_panel(const PanelRect& p, Vec2 map) {
    // x0 and y0 are the map point at the panel's top left corner and span is the number of tiles
    // across it. With x 500, size 100, x0 0 and span 50, map x 25 lands on 550. Points outside the
    // span land outside the panel, so callers that need them inside must clamp.
    return {p.x + (map.x - p.x0) / p.span * p.size, p.y + (map.y - p.y0) / p.span * p.size};
}

void draw_map_panel(std::vector<ColorVertex>& list, const Sim& sim, const Client& client) {
    const std::optional<PanelRect> panel = minimap_rect(client, sim);
    if (!panel) return;
    if (client.tactical_open) tactical_veil(list);
    panel_frame(list, *panel);
    view_outline(list, *panel, client);
    map_markers(list, *panel, client);
    map_tutorial_marker(list, *panel, client);
}

void draw_tutorial_pointer(std::vector<ColorVertex>& list, const Client& client) {
    if (!client.tutorial_marker || client.tactical_open) return;
    const float t = client.ui_clock, z = client.zoom;
    // The spot 1.2 tiles above the ground, as the view projects it.
    const float dx = client.tutorial_marker->x - client.camera.x, dy = client.tutorial_marker->y - client.camera.y;
    // With the spot at the camera's own position and zoom 10, sx is 320 and sy about 215, the
    // height of 1.2 tiles lifting it some 25 units above the centre.
    const float sx = (kS * (dx - dy) / z + 1.0f) * 320.0f;
    const float sy = (1.0f - (kC * (dx + dy) + 1.2f * kP) / (0.75f * z)) * 240.0f;
    const float bob = 4.0f * std::sin(6.0f * t);
    // This box has its centre at (320, 220) and half sizes of 296 and 120; the border case below
    // uses the same numbers, so they must change together.
    if (24.0f <= sx && sx <= 616.0f && 100.0f <= sy && sy <= 340.0f) {
        const float top = sy - 26.0f + bob;
        // Rows narrow from 28 units to 2, forming a head that points down and ends 12 units above
        // the spot, give or take the bob.
        for (int k = 0; k < 14; ++k) {
            const float half = float(14 - k);
            hud_rect(list, kAlertRed, sx - half, top + float(k), 2.0f * half, 1.0f);
        }
        hud_rect(list, kAlertRed, sx - 3.0f, top - 12.0f, 6.0f, 12.0f);
        enemy_label(list, sx - 33.0f, top - 32.0f, 66.0f, 18.0f, sx - 29.0f, top - 30.0f);
        return;
    }
    // Off screen: on the border of the view box, on the ray from its centre.
    const float ddx = sx - 320.0f, ddy = sy - 220.0f;
    // The smaller ratio belongs to the side the ray meets first. For sx 912 and sy 220, ddx is 592
    // and k is 0.5, which puts the arrow at (616, 220). The floors of 0.001 avoid dividing by zero
    // on a level or upright ray.
    const float k = std::min(296.0f / std::max(std::fabs(ddx), 0.001f), 120.0f / std::max(std::fabs(ddy), 0.001f));
    Vec2 a{320.0f + ddx * k, 220.0f + ddy * k};
    if (a.y < 220.0f && a.x > 488.0f) {   // clear of the minimap's corner
        a.x = 488.0f;
        a.y = std::max(a.y, 110.0f);
    }
    const float len = std::max(std::sqrt(ddx * ddx + ddy * ddy), 0.001f);
    const Vec2 dir{ddx / len, ddy / len}, side{-dir.y, dir.x};
    const Vec2 base = add(a, scaled(dir, -6.0f));
    // The bob's absolute value only stretches the tip outward, from 14 to 18 units, while the base
    // stays put.
    const Vec2 head[3] = {add(a, scaled(dir, 14.0f + std::fabs(bob))), add(base, scaled(side, 12.0f)),
                          add(base, scaled(side, -12.0f))};
    filled_triangle(list, head, kAlertRed);
    hud_line(list, add(a, scaled(dir, -4.0f)), add(a, scaled(dir, -16.0f)), 5.0f, kAlertRed);
    // The label sits back toward the centre from the arrow. Subtracting 29 and 7 centres the text,
    // as ENEMY is 58 units wide at size 2; the upper limit of 574 ends it at 632, within the
    // screen.
    const float lx = std::clamp(a.x - 34.0f * dir.x - 29.0f, 8.0f, 574.0f);
    const float ly = std::clamp(a.y - 30.0f * dir.y - 7.0f, 96.0f, 340.0f);
    enemy_label(list, lx - 4.0f, ly - 3.0f, 66.0f, 20.0f, lx, ly);
}
