/*
 * Turns the frame's screen layer into coloured triangles in the HUD overlay list.
 * build_screen_overlays runs the steps in painting order: the list is drawn without a depth test,
 * so whatever is pushed later covers what came before. The helpers take virtual-screen pixels and
 * convert each corner to clip space as it is pushed. The Client and Sim are only read, while the
 * menu queue is emptied once its rectangles are taken over.
 */
#include "render/screen_overlays.h"

#include <algorithm>
#include <cmath>

#include "assets/vec3.h"
#include "hud/hud.h"

namespace {

// Colours are packed with alpha in the top byte and red in the lowest: kBarRed, 0xff333ff2, is
// alpha ff, blue 33, green 3f, red f2. On a little-endian machine the bytes then lie in memory as
// red, green, blue, alpha.
constexpr uint32_t kDragFill = 0x2678f0ffu, kDragBorder = 0xff78f0ffu;
constexpr uint32_t kBarBack = 0x99000000u;
constexpr uint32_t kBarBlue = 0xffff723fu, kBarRed = 0xff333ff2u, kBarSelected = 0xff3feaffu;
constexpr uint32_t kCursorPaint = 0xff4cf2ffu, kCursorEnemy = 0xff4c59ffu, kCursorOwn = 0xffffff66u;
constexpr uint32_t kCursorOre = 0xffffff7fu, kCursorPlain = 0xffffffffu;
constexpr uint32_t kCursorOutline = 0xff000000u, kCursorRing = 0x8c000000u;
// The width of a full bar; the frame from 7 to 129 leaves one pixel on either side of it.
constexpr float kBarWidth = 120.0f;
// A triangle goes in only while the list has room for it under the buffer's cap.
constexpr size_t kTriangleRoom = kOverlayVertexCap - 2;

// A pixel rectangle as a quad: top-left, top-right, bottom-right, bottom-left.
void push_rect(std::vector<ColorVertex>& hud, float x0, float y0, float x1, float y1, uint32_t color) {
    push_overlay_quad(hud, virtual_to_clip(x0, y0), virtual_to_clip(x1, y0), virtual_to_clip(x1, y1),
                      virtual_to_clip(x0, y1), color);
}

// Adds a single vertex with no test for room, so the caller must check before starting a triangle.
void push_vertex(std::vector<ColorVertex>& hud, float px, float py, uint32_t color) {
    const ClipPoint p = virtual_to_clip(px, py);
    hud.push_back(ColorVertex{p.x, p.y, p.z, color});
}

// A bar of the benchmark: its dark frame, then the fill of r times its width.
void push_bar(std::vector<ColorVertex>& hud, float top, float bottom, float r, uint32_t color) {
    push_rect(hud, 7.0f, top, 129.0f, bottom, kBarBack);
    // A ratio of 0.5 fills from 8 to 68. The fill is pushed after the frame and so lies over it.
    push_rect(hud, 8.0f, top + 1.0f, 8.0f + kBarWidth * r, bottom - 1.0f, color);
}

// The comparison adds 1 for each live unit of the team: 30 live of 40 at the start give 0.75. A
// start count of 0 is raised to 1 to avoid dividing by zero, so 3 live units then give 3.0.
float live_ratio(const Sim& sim, uint8_t team, uint64_t start_count) {
    uint64_t live = 0;
    for (const Unit& u : sim.units) live += unit_live(u) && (u.team & 1) == team;
    return static_cast<float>(live) / static_cast<float>(std::max<uint64_t>(start_count, 1));
}

}  // namespace

void push_drag_box(std::vector<ColorVertex>& hud, const Client& client) {
    if (!client.drag_box) return;
    const DragBox& box = *client.drag_box;
    // Sorting the corners makes the direction of the drag irrelevant: a press at (100, 80) dragged
    // to (40, 120) spans 40..100 by 80..120.
    const float x0 = std::min(box.press.x, box.current.x), x1 = std::max(box.press.x, box.current.x);
    const float y0 = std::min(box.press.y, box.current.y), y1 = std::max(box.press.y, box.current.y);
    push_rect(hud, x0, y0, x1, y1, kDragFill);
    // The strips lie inside the box and over its fill. They overlap at the corners, which does not
    // show because the border colour is opaque.
    push_rect(hud, x0, y0, x1, y0 + 2.0f, kDragBorder);
    push_rect(hud, x0, y1 - 2.0f, x1, y1, kDragBorder);
    push_rect(hud, x0, y0, x0 + 2.0f, y1, kDragBorder);
    push_rect(hud, x1 - 2.0f, y0, x1, y1, kDragBorder);
}

void push_bench_bars(std::vector<ColorVertex>& hud, const Sim& sim, const Client& client,
                     const std::array<uint64_t, 2>& start_unit_counts) {
    push_bar(hud, 7.0f, 15.0f, live_ratio(sim, 0, start_unit_counts[0]), kBarBlue);
    push_bar(hud, 16.0f, 24.0f, live_ratio(sim, 1, start_unit_counts[1]), kBarRed);
    uint64_t selected = 0;
    // The flags are summed as numbers, so the count holds only while each is 0 or 1.
    for (uint8_t flag : client.selected) selected += flag;
    if (selected == 0) return;
    // Capped at a full bar, unlike the team bars: 10 selected of 40 give 0.25, a fill of 30
    // pixels.
    const float r = std::min(1.0f, static_cast<float>(selected) /
                                       static_cast<float>(std::max<uint64_t>(start_unit_counts[0], 1)));
    push_bar(hud, 25.0f, 31.0f, r, kBarSelected);
}

void drain_menu_rects(std::vector<ColorVertex>& hud, std::vector<ColorRect>& menu_list) {
    // Queue order is kept, so a later rectangle covers an earlier one. The queue stores a corner
    // and a size, while push_rect wants two corners.
    for (const ColorRect& r : menu_list) push_rect(hud, r.x, r.y, r.x + r.w, r.y + r.h, r.color);
    menu_list.clear();
}

// The order of the tests decides overlaps: an enemy unit beats a building, but a building beats an
// own unit. With an own unit and an enemy building both hovered, the arrow shows the enemy colour.
uint32_t cursor_color(const Client& client, const Sim& sim) {
    if (client.painting) return kCursorPaint;
    const uint8_t team = client.team & 1;
    // A hover that names no slot (the lists shrank under it) counts as no hover.
    const Unit* unit = nullptr;
    if (client.hovered_unit && *client.hovered_unit < sim.units.size()) unit = &sim.units[*client.hovered_unit];
    if (unit && (unit->team & 1) != team) return kCursorEnemy;
    if (client.hovered_building && *client.hovered_building < sim.buildings.size()) {
        return (sim.buildings[*client.hovered_building].team & 1) != team ? kCursorEnemy : kCursorOwn;
    }
    if (unit) return kCursorOwn;
    if (client.hovered_ore) return kCursorOre;
    return kCursorPlain;
}

void push_cursor_arrow(std::vector<ColorVertex>& hud, const Client& client, const Sim& sim) {
    struct Point { float x, y; };
    static constexpr Point kArrow[7] = {{0.0f, 0.0f},  {0.0f, 17.0f},  {4.5f, 13.0f}, {8.5f, 20.0f},
                                        {11.5f, 18.5f}, {7.5f, 12.0f}, {13.0f, 12.0f}};
    // The seven points outline a notched shape, cut into five triangles: the first three make the
    // head and the last two the tail.
    static constexpr uint8_t kTriangles[5][3] = {{0, 1, 2}, {0, 2, 5}, {0, 5, 6}, {2, 3, 4}, {2, 4, 5}};
    // Outline copies first so the coloured arrow lies on top of them.
    static constexpr Point kOffsets[5] = {{-1.5f, 0.0f}, {1.5f, 0.0f}, {0.0f, -1.5f}, {0.0f, 1.5f}, {0.0f, 0.0f}};
    const Vec2 tip = client.cursor;
    const uint32_t color = cursor_color(client, sim);
    for (int copy = 0; copy < 5; ++copy) {
        const uint32_t c = copy < 4 ? kCursorOutline : color;
        const float ox = tip.x + kOffsets[copy].x, oy = tip.y + kOffsets[copy].y;
        for (const auto& tri : kTriangles) {
            // Tested once per triangle, so one is never cut short: a size below the cap minus 2
            // leaves room for at least three vertices. The full arrow needs 5 copies x 5 triangles
            // x 3 = 75.
            if (hud.size() >= kTriangleRoom) continue;
            for (uint8_t i : tri) push_vertex(hud, ox + kArrow[i].x, oy + kArrow[i].y, c);
        }
    }
    // The ring around the tip: ten segments from radius 6 to 8 pixels.
    constexpr int kSegments = 10;
    constexpr float kInner = 6.0f, kOuter = 8.0f;
    for (int k = 0; k < kSegments; ++k) {
        // Each segment spans 36 degrees and ends at the angle where the next begins, so the ring
        // closes without gaps.
        const float a0 = kTwoPi * static_cast<float>(k) / static_cast<float>(kSegments);
        const float a1 = kTwoPi * static_cast<float>(k + 1) / static_cast<float>(kSegments);
        const float c0 = cosf(a0), s0 = sinf(a0), c1 = cosf(a1), s1 = sinf(a1);
        // The corners go round the segment: inner and outer at the first angle, then outer and
        // inner at the second.
        push_overlay_quad(hud, virtual_to_clip(tip.x + kInner * c0, tip.y + kInner * s0),
                          virtual_to_clip(tip.x + kOuter * c0, tip.y + kOuter * s0),
                          virtual_to_clip(tip.x + kOuter * c1, tip.y + kOuter * s1),
                          virtual_to_clip(tip.x + kInner * c1, tip.y + kInner * s1), kCursorRing);
    }
}

void build_screen_overlays(std::vector<ColorVertex>& hud, std::vector<ColorRect>& menu_list, const Sim& sim,
                           const Client& client, const ScreenLayer& layer) {
    push_drag_box(hud, client);
    // A full match shows the in-game HUD; the benchmark battle its bars instead.
    if (layer.in_game) {
        if (sim.full_match) draw_hud(hud, sim, client);
        else push_bench_bars(hud, sim, client, layer.start_unit_counts);
    }
    // Drained outside a match too, so menus show without a game behind them. The cursor is pushed
    // last to stay on top of everything.
    drain_menu_rects(hud, menu_list);
    if (layer.cursor_on) push_cursor_arrow(hud, client, sim);
}
