/*
 * Checks the coloured triangles that the overlay functions append to a vertex list. The tests set
 * up a Client, a Sim from bench_battle_map or a list of rectangles, call a push or drain function
 * and read the list back. box_of and pixel_of turn clip space into pixels of a 640 by 480 screen,
 * so expected places are written in pixels. Quad and vertex numbers rest on push order, so a quad
 * added in front shifts the checks after it. The last test runs build_screen_overlays, which joins
 * the pieces in one fixed order.
 */
#include "render/screen_overlays.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/bench_battle.h"

namespace {

constexpr uint64_t kSeed = 0x9b47c2e81d3f6a05ull;

// Starts with no drag box, no selection and nothing hovered, so a test sees only the state it sets
// itself.
Client plain_client() { return client_new(Vec2{40.0f, 40.0f}, 18.0f); }

// The pixel point of a clip-space vertex.
Vec2 pixel_of(const ColorVertex& v) { return Vec2{(v.x + 1.0f) * 320.0f, (1.0f - v.y) * 240.0f}; }

// The pixel box a quad's six vertices span.
struct Box { float x0, y0, x1, y1; };
// Starts from an inside-out box, so the first vertex sets all four sides and the order of the
// vertices does not matter. Quad 3 reads vertices 18 to 23; the range is not checked, so the list
// must hold at least quad * 6 + 6 vertices, with only quads before them.
Box box_of(const std::vector<ColorVertex>& list, size_t quad) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (size_t i = quad * 6; i < quad * 6 + 6; ++i) {
        const Vec2 p = pixel_of(list[i]);
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y), b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// The tolerance absorbs the trip through clip space: y = 50 becomes 1 - 50 / 240, which a float
// cannot hold exactly.
void expect_box(const Box& b, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(b.x0, x0, 1e-3f);
    EXPECT_NEAR(b.y0, y0, 1e-3f);
    EXPECT_NEAR(b.x1, x1, 1e-3f);
    EXPECT_NEAR(b.y1, y1, 1e-3f);
}

}  // namespace

// The lists are compared vertex by vertex, so the corners must be put in order before the first
// vertex is made; equal boxes with another winding would fail.
TEST(DragBox, SameBoxWhicheverWayItWasDragged) {
    Client down_right = plain_client(), up_left = plain_client();
    down_right.drag_box = DragBox{Vec2{100.0f, 50.0f}, Vec2{300.0f, 200.0f}};
    up_left.drag_box = DragBox{Vec2{300.0f, 200.0f}, Vec2{100.0f, 50.0f}};
    std::vector<ColorVertex> a, b;
    push_drag_box(a, down_right);
    push_drag_box(b, up_left);
    ASSERT_EQ(a.size(), 30u) << "fill and four strips";
    EXPECT_EQ(a, b);
    expect_box(box_of(a, 0), 100, 50, 300, 200);
    // The strips lie inside the box, 2 px thick, and each runs the full length of its side, so
    // they overlap at the corners.
    expect_box(box_of(a, 1), 100, 50, 300, 52);     // top
    expect_box(box_of(a, 2), 100, 198, 300, 200);   // bottom
    expect_box(box_of(a, 3), 100, 50, 102, 200);    // left
    expect_box(box_of(a, 4), 298, 50, 300, 200);    // right
    // Fill and border share the low three bytes of the colour and differ in the top one, 0x26
    // against 0xff.
    EXPECT_EQ(a[0].color, 0x2678f0ffu);
    EXPECT_EQ(a[6].color, 0xff78f0ffu);

    Client zero = plain_client();
    // Whether a drag box is present decides if quads are pushed, not its size; only the client
    // without one adds nothing.
    zero.drag_box = DragBox{Vec2{10.0f, 10.0f}, Vec2{10.0f, 10.0f}};
    std::vector<ColorVertex> z;
    push_drag_box(z, zero);
    EXPECT_EQ(z.size(), 30u) << "a zero-size box still pushes its five quads";

    std::vector<ColorVertex> none;
    push_drag_box(none, plain_client());
    EXPECT_TRUE(none.empty());
}

// Each bar is two quads, a background and a fill inset by 1 px. A full fill is 120 px wide, and
// the live share of the start count scales it.
TEST(BenchBars, LiveUnitsAgainstTheStartCounts) {
    std::unique_ptr<Sim> sim = bench_battle_map(8, kSeed);
    const std::array<uint64_t, 2> start{4, 4};
    Client client = plain_client();
    std::vector<ColorVertex> hud;
    push_bench_bars(hud, *sim, client, start);
    ASSERT_EQ(hud.size(), 24u) << "two bars, no selection bar";
    expect_box(box_of(hud, 0), 7, 7, 129, 15);
    expect_box(box_of(hud, 1), 8, 8, 128, 14);
    expect_box(box_of(hud, 2), 7, 16, 129, 24);
    expect_box(box_of(hud, 3), 8, 17, 128, 23);
    EXPECT_EQ(hud[0].color, 0x99000000u);
    EXPECT_EQ(hud[6].color, 0xffff723fu);
    EXPECT_EQ(hud[18].color, 0xff333ff2u);

    // Red all dead or dying, one blue dead, two blue units selected.
    for (size_t i = 0; i < sim->units.size(); ++i) {
        Unit& u = sim->units[i];
        // Dead and dying units must both drop out of the red count, so the red team gets some of
        // each.
        if (u.team & 1) (i % 4 == 1 ? u.alive = 0 : u.state = kStateDying);
    }
    sim->units[0].alive = 0;
    client.selected[2] = 1;
    client.selected[4] = 1;
    hud.clear();
    // The selection adds a third bar under the other two: 24 + 12 = 36 vertices.
    push_bench_bars(hud, *sim, client, start);
    ASSERT_EQ(hud.size(), 36u);
    // 8 + 120 * 3 / 4 = 98.
    expect_box(box_of(hud, 1), 8, 8, 98, 14);       // 3 of 4
    // The empty fill is still pushed with zero width, which keeps the selection bar at quads 4 and
    // 5.
    const Box red = box_of(hud, 3);
    EXPECT_EQ(red.x0, red.x1) << "no red units: only the background shows";
    expect_box(box_of(hud, 4), 7, 25, 129, 31);
    expect_box(box_of(hud, 5), 8, 26, 68, 30);      // 2 of 4
    EXPECT_EQ(hud[30].color, 0xff3feaffu);

    // More units than at the load: the bar grows past its frame; selection stays capped.
    hud.clear();
    client.selected.fill(1);
    // With a start count of 1, three live units give 8 + 120 * 3 = 368, while the selection fill
    // stops at its full 120 px.
    push_bench_bars(hud, *sim, client, {1, 0});
    expect_box(box_of(hud, 1), 8, 8, 368, 14);      // 3 live of 1
    expect_box(box_of(hud, 5), 8, 26, 128, 30);
}

TEST(MenuRects, DrainedIntoQuads) {
    // A rectangle is x, y, width, height: 10, 20, 30, 40 ends at 40, 60.
    std::vector<ColorRect> menu{{10, 20, 30, 40, 0xff0000ffu}, {0, 0, 640, 480, 0x80000000u}};
    // Room beyond the two entries, so that a drain which gave the storage away would show in the
    // capacity.
    menu.reserve(16);
    std::vector<ColorVertex> hud;
    drain_menu_rects(hud, menu);
    ASSERT_EQ(hud.size(), 12u);
    expect_box(box_of(hud, 0), 10, 20, 40, 60);
    expect_box(box_of(hud, 1), 0, 0, 640, 480);
    EXPECT_EQ(hud[0].color, 0xff0000ffu);
    EXPECT_TRUE(menu.empty());
    EXPECT_GE(menu.capacity(), 16u) << "room kept";
    drain_menu_rects(hud, menu);
    EXPECT_EQ(hud.size(), 12u) << "an empty queue draws nothing";
}

TEST(CursorArrow, ColourFollowsPaintAndHover) {
    std::unique_ptr<Sim> sim = bench_battle_map(4, kSeed);
    Building own{}, enemy{};
    own.team = 0, enemy.team = 1;
    // Index 0 is the own building and index 1 the enemy one, the same sides as units 0 and 1 in
    // the cases below.
    sim->buildings = {own, enemy};
    struct Case {
        const char* what;
        bool painting;
        std::optional<uint16_t> unit, building, ore;
        uint32_t want;
    };
    // The rows fix the order of the tests: painting, then an enemy unit or building, then an own
    // one, then ore, then plain white. A stale slot number falls through to the next test, as
    // building 9 does to the ore node.
    const Case cases[] = {
        {"nothing hovered", false, {}, {}, {}, 0xffffffffu},
        {"painting wins over an enemy unit", true, 1, {}, {}, 0xff4cf2ffu},
        {"an enemy unit", false, 1, {}, {}, 0xff4c59ffu},
        {"an enemy unit before an own building", false, 1, 0, {}, 0xff4c59ffu},
        {"an own unit", false, 0, {}, {}, 0xffffff66u},
        {"an enemy building before an own unit", false, 0, 1, {}, 0xff4c59ffu},
        {"an own building", false, {}, 0, {}, 0xffffff66u},
        {"an ore node", false, {}, {}, 3, 0xffffff7fu},
        {"a unit slot past the list counts as none", false, 600, {}, {}, 0xffffffffu},
        {"a building slot past the list counts as none", false, {}, 9, 2, 0xffffff7fu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Client client = plain_client();
        client.painting = c.painting;
        client.hovered_unit = c.unit;
        client.hovered_building = c.building;
        client.hovered_ore = c.ore;
        EXPECT_EQ(cursor_color(client, *sim), c.want);
    }
}

// Vertices 0 to 59 are four outline copies of the 15-vertex arrow, 60 to 74 the arrow itself, and
// 75 to 134 the ring's ten quads.
TEST(CursorArrow, OutlineThenArrowThenRing) {
    std::unique_ptr<Sim> sim = bench_battle_map(4, kSeed);
    Client client = plain_client();
    client.cursor = Vec2{100.0f, 80.0f};
    std::vector<ColorVertex> hud;
    push_cursor_arrow(hud, client, *sim);
    ASSERT_EQ(hud.size(), 5u * 15u + 10u * 6u);
    EXPECT_EQ(hud[0].color, 0xff000000u);
    EXPECT_EQ(hud[59].color, 0xff000000u);
    EXPECT_EQ(hud[60].color, 0xffffffffu);
    EXPECT_EQ(hud[75].color, 0x8c000000u);
    // The first outline copy sits 1.5 px left of the tip; the arrow's own tip at it.
    EXPECT_NEAR(pixel_of(hud[0]).x, 98.5f, 1e-3f);
    EXPECT_NEAR(pixel_of(hud[60]).x, 100.0f, 1e-3f);
    EXPECT_NEAR(pixel_of(hud[61]).y, 97.0f, 1e-3f) << "P1 is 17 px below the tip";
    // The ring's first quad starts at radius 6 to the right of the tip.
    EXPECT_NEAR(pixel_of(hud[75]).x, 106.0f, 1e-3f);
    EXPECT_NEAR(pixel_of(hud[76]).x, 108.0f, 1e-3f);

    // Leaves room for three vertices under the cap, so the arrow must stop there and not grow the
    // list.
    std::vector<ColorVertex> full(kOverlayVertexCap - 3);
    push_cursor_arrow(full, client, *sim);
    EXPECT_EQ(full.size(), kOverlayVertexCap) << "one triangle fits, the rest is dropped";
}

TEST(ScreenLayer, OrderAndSwitches) {
    std::unique_ptr<Sim> sim = bench_battle_map(4, kSeed);
    const std::array<uint64_t, 2> start{2, 2};
    Client client = plain_client();
    client.drag_box = DragBox{Vec2{0, 0}, Vec2{5, 5}};
    std::vector<ColorRect> menu{{1, 1, 2, 2, 0x12345678u}};
    std::vector<ColorVertex> hud;
    // The pieces start at vertex 0 for the drag box, 30 for the bars, 54 for the menu and 60 for
    // the cursor.
    build_screen_overlays(hud, menu, *sim, client, ScreenLayer{start, true, true});
    ASSERT_EQ(hud.size(), 30u + 24u + 6u + 135u);
    EXPECT_EQ(hud[30].color, 0x99000000u) << "bars after the drag box";
    EXPECT_EQ(hud[54].color, 0x12345678u) << "menu rectangles after the bars";
    EXPECT_EQ(hud[60].color, 0xff000000u) << "cursor last";

    hud.clear();
    // The first build drained the queue, so it has to be filled again.
    menu = {{1, 1, 2, 2, 0x12345678u}};
    build_screen_overlays(hud, menu, *sim, client, ScreenLayer{start, false, false});
    EXPECT_EQ(hud.size(), 36u) << "out of game no bars, cursor off no arrow";
    EXPECT_TRUE(menu.empty());

    hud.clear();
    sim->full_match = 1;
    // The menu queue is empty by now, so whatever follows the drag box's 30 vertices comes from
    // the HUD.
    build_screen_overlays(hud, menu, *sim, client, ScreenLayer{start, true, false});
    ASSERT_GT(hud.size(), 36u);
    EXPECT_EQ(hud[30].color, 0xAF120A08u) << "a full match shows the HUD, its resource panel first, no bars";
    for (const ColorVertex& v : hud) EXPECT_NE(v.color, 0x99000000u);
}
