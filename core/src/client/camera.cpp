/*
 * Converts between map tiles and screen pixels, and moves the camera and its zoom. map_to_screen
 * and screen_to_ground are inverses at height 0, so a change to one needs the matching change in
 * the other. ease_zoom relies on that inverse to hold an anchored point still. The panel functions
 * use a separate, unrotated mapping: minimap_rect chooses the square, and minimap_point tests a
 * point against it before panel_to_map scales it.
 */
#include "client/camera.h"

#include <algorithm>
#include <cmath>

#include "base/invariant.h"
#include "base/saturate.h"
#include "base/screen.h"

namespace {

constexpr float kInvSqrt2 = 0.70710677f;      // 1 / sqrt 2
constexpr float kCos40InvSqrt2 = 0.5416752f;  // cos 40 degrees / sqrt 2
constexpr float kSin40 = 0.64278764f;
constexpr float kAspect = 0.75f;              // screen height over width

}  // namespace

Vec2 map_to_screen(Vec2 camera, float zoom, Vec2 map, float height) {
    const float dx = map.x - camera.x;
    const float dy = map.y - camera.y;
    const float sx = (1.0f + (dx - dy) * kInvSqrt2 / zoom) * kScreenHalfW;
    const float sy = (1.0f - ((dx + dy) * kCos40InvSqrt2 + height * kSin40) / (kAspect * zoom)) * kScreenHalfH;
    return {sx, sy};
}

Vec2 world_to_screen(const Client& client, const Unit& unit) {
    KALVO_INVARIANT(unit.kind <= 9);
    const float h = unit.kind == kFlierKind ? kFlierHeight : kUnitHeight;
    const Vec2 pos{static_cast<float>(unit.x) / 1024.0f, static_cast<float>(unit.y) / 1024.0f};
    return map_to_screen(client.camera, client.zoom, pos, h);
}

Vec2 screen_to_ground(Vec2 camera, float zoom, Vec2 screen) {
    // u recovers dx - dy and v recovers dx + dy, so half their sum is dx and half of v - u is dy.
    const float u = zoom * (screen.x / kScreenHalfW - 1.0f) / kInvSqrt2;
    const float v = (1.0f - screen.y / kScreenHalfH) * kAspect * zoom / kCos40InvSqrt2;
    return {camera.x + (u + v) / 2.0f, camera.y + (v - u) / 2.0f};
}

Vec2 cursor_to_tile(const Client& client) {
    return screen_to_ground(client.camera, client.zoom, client.cursor);
}

std::optional<TilePos> ground_tile(Vec2 map) {
    if (map.x != map.x || map.y != map.y) return std::nullopt;
    // Floor sends -0.5 to -1, which is rejected below, where plain truncation would give tile 0.
    const int32_t tx = saturate_cast<int32_t>(std::floor(map.x));
    const int32_t ty = saturate_cast<int32_t>(std::floor(map.y));
    if (tx < 0 || tx >= kMapSide || ty < 0 || ty >= kMapSide) return std::nullopt;
    return TilePos{tx, ty};
}

Vec2 clamp_camera(Vec2 c) {
    return {std::clamp(c.x, kCameraMin, kCameraMax), std::clamp(c.y, kCameraMin, kCameraMax)};
}

void move_camera(Client& client, Vec2 centre) {
    client.camera = clamp_camera(centre);
    client.zoom_anchor.reset();
}

float clamp_zoom_target(float target) {
    return std::clamp(target, kZoomMin, kZoomMax);
}

float toggled_zoom_target(float target) {
    return target < 24.0f ? 30.0f : 18.0f;
}

void ease_zoom(Client& c) {
    // The exponential keeps the speed independent of the frame rate. At 1/60 s a step closes about
    // 12.5% of the gap, so 14 heading for 18 reaches about 14.5.
    c.zoom += (c.zoom_target - c.zoom) * (1.0f - std::exp(-8.0f * c.dt));
    // Easing alone only creeps toward the target; the snap makes the equality test below succeed,
    // which releases the anchor.
    if (std::fabs(c.zoom - c.zoom_target) < kZoomSnap) c.zoom = c.zoom_target;
    if (c.zoom_anchor) {
        const Vec2 under = screen_to_ground(c.camera, c.zoom, c.zoom_anchor->screen);
        c.camera.x += c.zoom_anchor->ground.x - under.x;
        c.camera.y += c.zoom_anchor->ground.y - under.y;
        if (c.zoom == c.zoom_target) c.zoom_anchor.reset();
    }
    c.camera = clamp_camera(c.camera);
}

std::optional<PanelRect> minimap_rect(const Client& client, const Sim& sim) {
    if (sim.full_match == 0) return std::nullopt;
    PanelRect r;
    if (client.tactical_open) {
        r.x = 108.0f;
        r.y = 30.0f;
        r.size = 424.0f;
    } else if (client.minimap_shown) {
        r.size = std::round(128.0f * client.ui_scale);
        r.x = 634.0f - r.size;
        r.y = 36.0f;
    } else {
        return std::nullopt;
    }
    const MapBounds& b = sim.bounds;
    r.x0 = static_cast<float>(b.x0);
    r.y0 = static_cast<float>(b.y0);
    // The longer side sets the span, so the shorter side of an oblong map shows ground past its
    // bounds.
    r.span = static_cast<float>(std::max({b.x1 - b.x0, b.y1 - b.y0, int32_t{8}}));
    return r;
}

Vec2 panel_to_map(const PanelRect& r, Vec2 p) {
    const float fx = std::clamp((p.x - r.x) / r.size, 0.0f, 1.0f);
    const float fy = std::clamp((p.y - r.y) / r.size, 0.0f, 1.0f);
    return {r.x0 + r.span * fx, r.y0 + r.span * fy};
}

std::optional<Vec2> minimap_point(const Client& client, const Sim& sim, Vec2 p) {
    const std::optional<PanelRect> r = minimap_rect(client, sim);
    if (!r) return std::nullopt;
    if (!(r->x <= p.x && p.x < r->x + r->size && r->y <= p.y && p.y < r->y + r->size)) return std::nullopt;
    return panel_to_map(*r, p);
}
