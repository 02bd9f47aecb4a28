// The marks on the ground and the bars over units: ring order and the list's cap,
// bar rounding, colours, widths and bounds, the order marker's fade and the
// placement preview's pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "client/orders.h"
#include "render/renderer.h"
#include "render/world_markers.h"
#include "renderer_fixture.h"
#include "sim/tables.h"

TEST(Rings, QuadOrderAndTheListCap) {
    std::vector<ColorVertex> list;
    push_ring(list, 10.0f, 20.0f, 1.0f, 2.0f, 4, 0.05f, 0x12345678u);
    ASSERT_EQ(list.size(), 24u);
    // First quad: inner and outer at angle 0, outer and inner at 90 degrees.
    const float expect[6][2] = {{11, 20}, {12, 20}, {10, 22}, {11, 20}, {10, 22}, {10, 21}};
    // The corners are compared with a tolerance because the cosine of 90 degrees is not exactly 0
    // in single precision.
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(list[k].x, expect[k][0], 1e-5f) << k;
        EXPECT_NEAR(list[k].y, expect[k][1], 1e-5f) << k;
        EXPECT_FLOAT_EQ(list[k].z, 0.05f);
        EXPECT_EQ(list[k].color, 0x12345678u);
    }
    const struct {
        size_t before, added;
    } rows[] = {{131066, 6}, {131067, 3}, {131069, 3}, {131070, 0}};
    // The list holds at most 131072 vertices and takes whole triangles only. From 131067 one
    // triangle fits, to 131070, and the second would pass the limit; from 131070 none fits,
    // although two places are free. A partial triangle would upset the grouping of the list in
    // threes.
    for (const auto& row : rows) {
        std::vector<ColorVertex> full(row.before);
        push_ring(full, 0, 0, 1, 2, 1, 0, 0);
        EXPECT_EQ(full.size() - row.before, row.added) << row.before;
    }
}

TEST(HealthBars, RoundingColoursAndWidth) {
    std::vector<ColorVertex> list;
    push_health_bar(list, 100.5f, 50.5f, 10.0f, 0.61f);
    ASSERT_EQ(list.size(), 12u);
    // left = round(95.5) = 96, top = round(50.5) = 51: the frame from (95, 50) to (107, 54).
    EXPECT_FLOAT_EQ(list[0].x, 95.0f / 320.0f - 1.0f);
    EXPECT_FLOAT_EQ(list[0].y, 1.0f - 50.0f / 240.0f);
    EXPECT_FLOAT_EQ(list[1].x, 107.0f / 320.0f - 1.0f);
    EXPECT_FLOAT_EQ(list[2].y, 1.0f - 54.0f / 240.0f);
    EXPECT_EQ(list[0].color, 0xbf000000u);
    EXPECT_EQ(list[6].color, 0xff33d83fu);
    const struct {
        float fraction;
        uint32_t color;
        float right;
    } rows[] = {{0.6f, 0xff19ccf2u, 102}, {0.31f, 0xff19ccf2u, 99.1f}, {0.3f, 0xff2633e5u, 99}, {0.0f, 0xff2633e5u, 97}};
    // Both colour limits belong to the lower colour: 0.6 is already yellow and 0.3 already red.
    // The right edge is 96 + 10 x fraction and is not rounded, so 0.31 ends at 99.1; an empty bar
    // still gets one pixel and ends at 97.
    for (const auto& row : rows) {
        list.clear();
        push_health_bar(list, 100.5f, 50.5f, 10.0f, row.fraction);
        EXPECT_EQ(list[6].color, row.color) << row.fraction;
        EXPECT_NEAR(list[7].x, row.right / 320.0f - 1.0f, 1e-6f) << "fill at least one pixel";
    }
    EXPECT_FLOAT_EQ(health_bar_width(30.0f, 0), 8.0f) << "6.03 raised to 8";
    // The width is 226.27417 / zoom x 0.8, held to 8 .. 22 for kind 0: 12.9 at zoom 14, while the
    // 36.2 at zoom 5 is cut to 22. Kind 9 reaches 40 there, more than 0.8 could give, so its
    // factor is larger as well as its limit.
    EXPECT_FLOAT_EQ(health_bar_width(14.0f, 0), 226.27417f / 14.0f * 0.8f);
    EXPECT_FLOAT_EQ(health_bar_width(5.0f, 0), 22.0f);
    EXPECT_FLOAT_EQ(health_bar_width(5.0f, 9), 40.0f);
}

TEST(HealthBars, SelectedOrHurtAndStrictlyOnScreen) {
    FakeRenderer f;
    Client client = client_new({64.0f, 64.0f}, 14.0f);
    Unit& u = f.sim->units.at(0);
    const int16_t max_hp = int16_t(unit_stats(f.sim->people[u.team & 1], u.kind).hit_points);
    // Returns the number of bars: each takes 12 vertices, and the overlay is emptied first so that
    // calls do not add up.
    auto bars = [&](Vec2 p) {
        f.r->hud_overlay.clear();
        push_unit_markers(*f.r, *f.sim, client, 0, p, 1.0f, 0.0f);
        return f.r->hud_overlay.size() / 12;
    };
    u.hp = max_hp;
    EXPECT_EQ(bars({64, 64}), 0u) << "full and not selected";
    client.selected[0] = 1;
    EXPECT_EQ(bars({64, 64}), 1u) << "selected always";
    client.selected[0] = 0;
    u.hp = int16_t(max_hp - 1);
    EXPECT_EQ(bars({64, 64}), 1u);
    EXPECT_EQ(bars({90, 40}), 0u) << "far off to the right";
    EXPECT_EQ(bars({64, 62}), 1u) << "a bar over a unit near the top edge";
    const struct {
        float x, y;
        bool on;
    } rows[] = {{660.0f, 100.0f, false}, {659.99f, 100.0f, true}, {100.0f, 500.0f, false}, {100.0f, 499.99f, true},
                {-20.0f, 100.0f, false}, {100.0f, -20.0f, false}, {-19.99f, -19.99f, true}};
    // The screen is widened by 20 pixels on every side and the limits themselves are outside: x =
    // 660 is off, 659.99 is on.
    for (const auto& row : rows) EXPECT_EQ(health_bar_on_screen(row.x, row.y), row.on) << row.x << " " << row.y;
}

TEST(Markers, OrderMarkerFadeAndPlacementPulse) {
    FakeRenderer f;
    Client client = client_new({64.0f, 64.0f}, 14.0f);
    client.order_marker = {{60.0f, 60.0f}, 0.8f, 0};
    push_pointer_markers(*f.r, *f.sim, client, 1.0f);
    ASSERT_EQ(f.r->world_overlay.size(), 16u * 6 + 6);
    // The marker's age is 0.8 s of a 1.6 s life, so half the opacity is left: 127.5, cut to 127.
    EXPECT_EQ(f.r->world_overlay[0].color, 127u << 24 | 0x66ff4cu);
    client.order_marker = {{60.0f, 60.0f}, 1.6f, 1};
    f.r->world_overlay.clear();
    push_pointer_markers(*f.r, *f.sim, client, 1.0f);
    ASSERT_EQ(f.r->world_overlay.size(), (16u + 12u) * 6) << "still pushed when transparent";
    EXPECT_EQ(f.r->world_overlay[0].color, 0x333fffu);
    // A marker kind other than 0 and 1 draws nothing. It is left in place from here on, so the
    // vertices counted below belong to the hovered unit alone.
    client.order_marker.kind = 2;
    f.r->world_overlay.clear();
    push_pointer_markers(*f.r, *f.sim, client, 1.0f);
    EXPECT_TRUE(f.r->world_overlay.empty());
    // One past the last valid index, so the hovered slot has to be checked against the unit count
    // before it is used.
    client.hovered_unit = uint16_t(f.sim->units.size());
    push_pointer_markers(*f.r, *f.sim, client, 1.0f);
    EXPECT_TRUE(f.r->world_overlay.empty()) << "a hovered slot past the units draws nothing";
    client.hovered_unit = 0;
    push_pointer_markers(*f.r, *f.sim, client, 1.0f);
    ASSERT_EQ(f.r->world_overlay.size(), 14u * 6);
    EXPECT_EQ(f.r->world_overlay[0].color, 0xe5ffff66u) << "own unit";

    const struct {
        bool allowed;
        uint8_t low, high;
    } pulses[] = {{true, 71, 107}, {false, 76, 112}};   // 0.28 .. 0.42 and 0.3 .. 0.44 of 255
    for (const auto& p : pulses) {
        uint8_t lo = 255, hi = 0;
        // Two seconds in steps of 0.01 s. The alpha is cut to a whole number, 0.28 x 255 = 71.4
        // giving 71, and the highest value may be missed by one because no sample need fall
        // exactly on the peak.
        for (int k = 0; k < 200; ++k) {
            const uint8_t a = placement_fill_alpha(float(k) * 0.01f, p.allowed);
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
        EXPECT_EQ(lo, p.low) << p.allowed;
        EXPECT_GE(hi, p.high - 1) << p.allowed;
        EXPECT_LE(hi, p.high) << p.allowed;
    }
    client.target_mode = TargetMode{TargetKind::Place, 1};
    f.r->world_overlay.clear();
    push_placement_markers(*f.r, *f.sim, client, 0.0f);
    ASSERT_EQ(f.r->world_overlay.size(), 9u * 6) << "fill, four strips, four posts";
    // The verdict is taken from the preview itself, so the colours are checked whether or not the
    // spot under the cursor can be built on.
    const bool allowed = placement_preview(client, *f.sim)->refusal.empty();
    // The fill's alpha pulses, so only its colour bits are compared. The strips, which start at
    // vertex 6, have a fixed alpha and are compared whole.
    EXPECT_EQ(f.r->world_overlay[0].color & 0xffffffu, allowed ? 0x66ff4cu : 0x333fffu);
    EXPECT_EQ(f.r->world_overlay[6].color, allowed ? 0xf27fff66u : 0xf24c59ffu);
    // Vertex 53 is the last of the nine quads and so belongs to the last post, whose top is at
    // 0.9.
    EXPECT_FLOAT_EQ(f.r->world_overlay[53].z, 0.9f);
    client.target_mode = TargetMode{};

    client.painting = true;
    f.r->world_overlay.clear();
    push_placement_markers(*f.r, *f.sim, client, 0.0f);
    EXPECT_EQ(f.r->world_overlay.size(), 28u * 6) << "paint ring only: nothing placed";
}
