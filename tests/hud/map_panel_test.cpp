/*
 * Checks the minimap, the large tactical map and the tutorial pointer by decoding the vertex lists
 * they produce. Some checks search the list for a rectangle or text anywhere; others read a line
 * at a fixed index, which relies on the drawing order of frame, view outline, then markers or
 * tutorial diamond. Map positions reach the screen by subtracting the bounds' corner, dividing by
 * the span and scaling to the panel's size. The small panel covers 128 pixels from (506, 36), the
 * tactical one 424 pixels from (108, 30).
 */
#include "hud/map_panel.h"

#include <gtest/gtest.h>

#include "hud_fixture.h"

namespace {

constexpr uint32_t kGold = 0xFF5AD6FFu, kWhite = 0xFFFFFFFFu, kAlertRed = 0xFF3C46FFu, kPanel = 0xAF120A08u;
// Counted in quads of six vertices, so quad q starts at list index q * 6. The tests below skip the
// frame and the outline by these counts; if either part gains or loses a quad, they read the wrong
// lines.
constexpr size_t kFrameQuads = 12 + 8;    // three rings of four sides, four studs of two squares
constexpr size_t kOutlineQuads = 8;       // four sides, each a shadow and a white line

std::vector<ColorVertex> panel_of(const Sim& sim, const Client& client) {
    std::vector<ColorVertex> list;
    draw_map_panel(list, sim, client);
    return list;
}

}  // namespace

// The point one span away from the bounds' corner must land on the panel's far corner (634, 164).
// Bounds of 10 by 4 give a span of 10; bounds of 5 by 3 are raised to 8.
TEST(MapPanel, SpanIsTheLongerSideAndAtLeastEight) {
    struct Case { MapBounds bounds; float span; };
    const Case cases[] = {{{2, 2, 12, 6}, 10.0f}, {{2, 2, 7, 5}, 8.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        std::unique_ptr<Sim> sim = hud_sim();
        sim->bounds = c.bounds;
        const std::optional<PanelRect> p = minimap_rect(hud_client(), *sim);
        // ASSERT leaves the test here, because the optional is dereferenced next.
        ASSERT_TRUE(p);
        const Vec2 far = map_to_panel(*p, Vec2{2.0f + c.span, 2.0f + c.span});
        EXPECT_FLOAT_EQ(far.x, 634.0f);
        EXPECT_FLOAT_EQ(far.y, 36.0f + 128.0f);
    }
}

TEST(MapPanel, FrameRingsAndStuds) {
    std::unique_ptr<Sim> sim = hud_sim();
    const std::vector<ColorVertex> list = panel_of(*sim, hud_client());
    // Outermost first: bronze three out, blue one out, gold on the edge.
    EXPECT_TRUE(find_rect(list, 501, 31, 138, 2, 0xFF3E76A8u));
    EXPECT_TRUE(find_rect(list, 503, 33, 134, 2, 0xFF80381Cu));
    EXPECT_TRUE(find_rect(list, 505, 35, 130, 1, kGold));
    // The top side, at y 35, runs the full 130 across both corners, while this side covers just
    // the 128 between them.
    EXPECT_TRUE(find_rect(list, 634, 36, 1, 128, kGold)) << "the gold ring's right side";
    EXPECT_TRUE(find_rect(list, 501, 31, 6, 6, kGold)) << "top-left stud";
    // 633 + 6 = 639 is also the outer ring's right edge, 501 + 138, so the stud fills the corner.
    // Its 2 x 2 blue square starts two pixels in, at 635.
    EXPECT_TRUE(find_rect(list, 633, 163, 6, 6, kGold)) << "bottom-right stud";
    EXPECT_TRUE(find_rect(list, 635, 165, 2, 2, 0xFF80381Cu));
    Client hidden = hud_client();
    hidden.minimap_shown = false;
    EXPECT_TRUE(panel_of(*sim, hidden).empty());
}

TEST(MapPanel, ViewOutlineHeldOnThePanel) {
    std::unique_ptr<Sim> sim = hud_sim();
    Client client = hud_client();
    client.camera = Vec2{4.0f, 4.0f};   // the view reaches past the map's corner
    const std::vector<ColorVertex> list = panel_of(*sim, client);
    // The exact count comes first, since the loop reads lines at fixed places up to the end of the
    // list.
    ASSERT_EQ(list.size(), (kFrameQuads + kOutlineQuads) * 6);
    bool on_edge = false;
    for (size_t q = kFrameQuads; q < kFrameQuads + kOutlineQuads; ++q) {
        const ReadLine l = read_line(list, q * 6);
        // Each side is drawn as the shadow and then the white line over it. Parity of q tells them
        // apart because kFrameQuads is even.
        EXPECT_EQ(l.color, q % 2 == 0 ? 0xC8000000u : kWhite);
        EXPECT_NEAR(l.width, q % 2 == 0 ? 1.5f : 1.0f, 1e-3f);
        // Corners are held to the last pixel inside the panel, 633 and 163, one short of its far
        // edges at 634 and 164.
        for (float x : {l.ax, l.bx}) EXPECT_TRUE(x > 506 - 1e-3f && x < 633 + 1e-3f) << x;
        for (float y : {l.ay, l.by}) EXPECT_TRUE(y > 36 - 1e-3f && y < 163 + 1e-3f) << y;
        // One clamped corner is enough. Without this check an outline that lay wholly inside would
        // pass the range tests and prove nothing about clamping.
        on_edge = on_edge || near(l.ax, 506) || near(l.ay, 36);
    }
    EXPECT_TRUE(on_edge) << "a corner off the map sits on the panel's edge";
}

// The radius is 3 + fmod(7 * age, 9) and the alpha is 1 - age / 5 with a floor of 0.2. At 4.9 s
// the radius is 3 + 7.3 = 10.3, and the fade alone would give 0.02, so the floor decides.
TEST(MapPanel, MarkersPulseFadeAndGoAtFiveSeconds) {
    struct Case { float age; uint8_t kind; float r; uint32_t color; };
    const Case cases[] = {
        {0.0f, 0, 3.0f, 0xFF646EFFu},          // just made: half-diagonal 3, opaque
        {0.0f, 3, 3.0f, 0xFF78F0FFu},          // a ping is yellow
        {1.0f, 1, 10.0f, 0xCC646EFFu},         // 3 + 7, alpha 255 * 0.8
        {4.9f, 2, 3.0f + std::fmod(34.3f, 9.0f), 0x33646EFFu},   // the floor 0.2 gives 51
        {5.0f, 0, 0.0f, 0},                    // gone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        std::unique_ptr<Sim> sim = hud_sim();
        Client client = hud_client();
        // The spot differs in x and y, so swapped axes would show. It maps to about (572.06,
        // 69.03).
        client.markers = {{{66.0f, 34.0f}, c.age, c.kind}};
        const std::vector<ColorVertex> list = panel_of(*sim, client);
        const size_t first = (kFrameQuads + kOutlineQuads) * 6;
        // A radius of 0 in the table stands for a marker that is gone: the list ends with the
        // outline.
        if (c.r == 0.0f) {
            EXPECT_EQ(list.size(), first);
            continue;
        }
        ASSERT_EQ(list.size(), first + 4 * 6);
        // The marker's centre: (66 - 2) / 124 * 128 from the panel's corner, unclamped.
        const float cx = 506.0f + 64.0f / 124.0f * 128.0f, cy = 36.0f + 32.0f / 124.0f * 128.0f;
        // The first of the four sides runs from the diamond's top corner to its right one, which
        // gives both the centre and the radius.
        const ReadLine l = read_line(list, first);
        EXPECT_NEAR(l.ax, cx, 1e-3f);
        EXPECT_NEAR(l.ay, cy - c.r, 1e-3f);
        EXPECT_NEAR(l.bx, cx + c.r, 1e-3f);
        EXPECT_NEAR(l.by, cy, 1e-3f);
        EXPECT_EQ(l.color, c.color);
    }
}

// Both spots lie outside the bounds of 2 to 126. Unclamped, 0 would map to about 503.9 and 127 to
// about 635.0 in x; the diamond's centre is held at 509 and 630 instead, leaving room for its
// shape.
TEST(MapPanel, TutorialDiamondKeptInsideThePanel) {
    struct Case { Vec2 at; float px, py; };
    const Case cases[] = {{{0.0f, 0.0f}, 506 + 3, 36 + 3}, {{127.0f, 127.0f}, 634 - 4, 164 - 4}};
    for (const Case& c : cases) {
        std::unique_ptr<Sim> sim = hud_sim();
        Client client = hud_client();
        client.tutorial_marker = c.at;
        client.ui_clock = 0.0f;
        const std::vector<ColorVertex> list = panel_of(*sim, client);
        const size_t first = (kFrameQuads + kOutlineQuads) * 6;
        const ReadLine l = read_line(list, first);
        EXPECT_NEAR(l.ax, c.px, 1e-3f);
        EXPECT_NEAR(l.ay, c.py - 4.0f, 1e-3f) << "L = 4 at t = 0";
        EXPECT_EQ(l.color, kAlertRed);
        EXPECT_NEAR(l.width, 2.0f, 1e-3f);
        // The white diamond is built from rows one pixel high, 6 wide in the middle and 2 wide at
        // two rows above and below.
        EXPECT_TRUE(find_rect(list, c.px - 3, c.py, 6, 1, kWhite)) << "the white diamond's middle row";
        EXPECT_TRUE(find_rect(list, c.px - 1, c.py - 2, 2, 1, kWhite));
        EXPECT_TRUE(find_rect(list, c.px - 1, c.py + 2, 2, 1, kWhite));
    }
}

TEST(MapPanel, TacticalMapVeilTitleAndKeyLine) {
    std::unique_ptr<Sim> sim = hud_sim();
    Client client = hud_client();
    client.tactical_open = true;
    client.tutorial_marker = Vec2{64.0f, 64.0f};
    const std::vector<ColorVertex> list = panel_of(*sim, client);
    // The veil must be the first quad, because later quads cover earlier ones and it would
    // otherwise darken the map.
    const ReadRect veil = read_rects(list)[0];
    EXPECT_EQ(veil.color, 0xAA0C0402u);
    EXPECT_NEAR(veil.w, 640.0f, 1e-3f);
    EXPECT_NEAR(veil.h, 480.0f, 1e-3f);
    EXPECT_TRUE(find_rect(list, 241, 4, 158, 18, kPanel));
    // Twelve letters at size 2 are 142 wide, so the title starts at 320 - 71 = 249 and its box
    // reaches 8 further on each side.
    EXPECT_TRUE(has_text_at(list, "TACTICAL MAP", kGold, 249, 7, 2));
    EXPECT_TRUE(has_text_at(list, "A:JUMP  X:ORDER  Y:PING  RELEASE SELECT:CLOSE", kWhite, 51, 460, 2));
    EXPECT_TRUE(find_rect(list, 107, 29, 426, 1, kGold)) << "the 424 panel at (108, 30)";
    // The marker is the middle of the bounds: 62 / 124 is one half, which gives (320, 242).
    const float px = 108.0f + 62.0f / 124.0f * 424.0f, py = 30.0f + 62.0f / 124.0f * 424.0f;
    EXPECT_TRUE(find_rect(list, px - 3, py, 6, 1, kWhite)) << "the tutorial diamond is on the map";
    std::vector<ColorVertex> view;
    draw_tutorial_pointer(view, client);
    EXPECT_TRUE(view.empty()) << "no arrow in the view under the tactical map";
}

// The arrow hangs from its label down to the spot: box, stem, then a head that narrows from 28 to
// 2 pixels. With the clock at 0 the bob adds nothing, so the offsets are exact.
TEST(TutorialPointer, ArrowOverTheSpotOnScreen) {
    Client client = hud_client();
    client.tutorial_marker = client.camera;   // at the screen centre: sx 320, sy 240 (1 - 0.7713 / 10.5)
    client.ui_clock = 0.0f;                    // no bob
    std::vector<ColorVertex> list;
    draw_tutorial_pointer(list, client);
    // This comes to about 222.4 for sy and 196.4 for top. The tip's row ends at top + 14, twelve
    // pixels above the spot.
    const float sy = (1.0f - (1.2f * 0.64278764f) / (0.75f * 14.0f)) * 240.0f, top = sy - 26.0f;
    EXPECT_TRUE(find_rect(list, 306, top, 28, 1, kAlertRed)) << "the head's widest row";
    EXPECT_TRUE(find_rect(list, 319, top + 13, 2, 1, kAlertRed)) << "its tip";
    EXPECT_TRUE(find_rect(list, 317, top - 12, 6, 12, kAlertRed)) << "the stem";
    EXPECT_TRUE(find_rect(list, 287, top - 32, 66, 18, kPanel));
    EXPECT_TRUE(has_text_at(list, "ENEMY", kAlertRed, 291, top - 30, 2));
}

TEST(TutorialPointer, BorderArrowsPointOffScreen) {
    // Map offsets from the camera that leave the view on each side; the label box
    // follows the border point inward.
    struct Case { const char* what; Vec2 offset; float ax, ay; };
    // A negative ay means that the height is not compared. On screen, x grows with map x - y and
    // height with x + y, so {50, -50} leaves to the right and {50, 50} at the top.
    const Case cases[] = {
        {"right", {50, -50}, 616, -1},
        {"left", {-50, 50}, 24, -1},
        {"top", {50, 50}, 320, 100},
        {"bottom", {-50, -50}, 320, 340},
        {"upper right, clear of the minimap", {50.5f, -10.5f}, 488, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Client client = hud_client();
        client.ui_clock = 0.0f;
        client.tutorial_marker = Vec2{client.camera.x + c.offset.x, client.camera.y + c.offset.y};
        std::vector<ColorVertex> list;
        draw_tutorial_pointer(list, client);
        // The shaft is the quad before the label box; it starts 4 behind the border point.
        std::optional<ReadRect> box;
        // The box is known by its colour and its 66 x 20 size; its index then locates the shaft,
        // the six vertices just before it.
        for (const ReadRect& r : read_rects(list)) {
            if (r.color == kPanel && near(r.w, 66) && near(r.h, 20)) box = r;
        }
        ASSERT_TRUE(box);
        const ReadLine shaft = read_line(list, box->at - 6);
        EXPECT_NEAR(shaft.width, 5.0f, 1e-3f);
        const float len = std::hypot(shaft.bx - shaft.ax, shaft.by - shaft.ay);
        EXPECT_NEAR(len, 12.0f, 1e-3f);
        // Unit vector from the shaft's far end towards its start, which is the way the arrow
        // points. Going 4 further along it gives back the border point.
        const float ux = (shaft.ax - shaft.bx) / 12.0f, uy = (shaft.ay - shaft.by) / 12.0f;
        const float ax = shaft.ax + 4.0f * ux, ay = shaft.ay + 4.0f * uy;
        EXPECT_NEAR(ax, c.ax, 1e-2f);
        if (c.ay >= 0) {
            EXPECT_NEAR(ay, c.ay, 1e-2f);
        }
        EXPECT_TRUE(has_text_at(list, "ENEMY", kAlertRed, box->x + 4, box->y + 3, 2));
        // The head, filled row by row: whole rows of height 1, about half of 24 x 20.
        float area = 0.0f;
        // Everything ahead of the shaft is taken to be the head. The sum of row widths is its
        // area, and 10 % either way allows for rounding at a slanted edge.
        for (const ReadRect& r : read_rects(list)) {
            if (r.at >= box->at - 6) break;
            EXPECT_NEAR(r.h, 1.0f, 1e-3f);
            EXPECT_NEAR(r.y, std::round(r.y), 1e-3f);
            area += r.w;
        }
        EXPECT_NEAR(area, 240.0f, 24.0f);
    }
}
