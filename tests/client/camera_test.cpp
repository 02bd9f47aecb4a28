/*
 * Checks the geometry between map tiles and the 640 by 480 screen, the limits on camera and zoom,
 * and the minimap's placement. The projection functions depend on camera and zoom alone, so most
 * tests build a Client, set a few fields and compare numbers. ease_zoom is the per-frame step: it
 * moves the zoom toward its target by the Client's dt, shifts the camera to keep an anchored point
 * in place, and clamps the camera. The minimap tests go from the panel's rectangle to the map
 * square it shows, then to converting points between the two.
 */
#include "client/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim_fixture.h"

namespace {

Client client_at(float cx, float cy, float zoom) {
    return client_new(Vec2{cx, cy}, zoom);
}

Unit unit_at(float tx, float ty, uint8_t kind) {
    Unit u;
    u.x = static_cast<int32_t>(tx * 1024.0f);
    u.y = static_cast<int32_t>(ty * 1024.0f);
    u.kind = kind;
    u.alive = 1;
    return u;
}

TEST(Projection, ValuesAtZoom14) {
    const Client c = client_at(64, 64, 14);
    const Vec2 centre = map_to_screen(c.camera, c.zoom, Vec2{64, 64}, 0.0f);
    EXPECT_FLOAT_EQ(centre.x, 320.0f);
    EXPECT_FLOAT_EQ(centre.y, 240.0f);
    // The result equals the camera position, so a new Client's cursor rests at the screen centre.
    const Vec2 ground = cursor_to_tile(c);
    EXPECT_FLOAT_EQ(ground.x, 64.0f);
    EXPECT_FLOAT_EQ(ground.y, 64.0f);

    // One tile along x: right and up on the screen.
    const Vec2 east = map_to_screen(c.camera, c.zoom, Vec2{65, 64}, 0.0f);
    EXPECT_NEAR(east.x - 320.0f, 16.16f, 0.01f);
    // Screen y grows downward, so 240 minus y is the height above the centre.
    EXPECT_NEAR(240.0f - east.y, 12.38f, 0.01f);
    EXPECT_NEAR(east.x - 320.0f, kTileStepPixels / 14.0f, 0.001f);

    // The flier is drawn 35.3 pixels above a walker at the same spot.
    const Vec2 walker = world_to_screen(c, unit_at(64, 64, 0));
    // Both stand on the same tile, so the difference comes from the kind: 45.55 - 10.28 = 35.27
    // pixels, within the 0.05 allowed around 35.3. The sideways position must not change.
    const Vec2 flier = world_to_screen(c, unit_at(64, 64, kFlierKind));
    EXPECT_NEAR(240.0f - walker.y, 10.28f, 0.01f);
    EXPECT_NEAR(240.0f - flier.y, 45.55f, 0.01f);
    EXPECT_NEAR(walker.y - flier.y, 35.3f, 0.05f);
    EXPECT_FLOAT_EQ(walker.x, flier.x);
}

// Screen -> ground -> screen comes back to the same pixel for any camera and zoom.
TEST(Projection, RoundTrip) {
    // 4 and 124 are the camera's limits, and the zooms below include both ends of the allowed
    // range, 9 and 32.
    const Vec2 cameras[] = {{4, 4}, {64, 64}, {124, 10}, {31.5f, 97.25f}};
    const float zooms[] = {9.0f, 14.0f, 18.0f, 32.0f};
    for (Vec2 cam : cameras) {
        for (float z : zooms) {
            for (float sx = 0; sx < 640; sx += 37.5f) {
                for (float sy = 0; sy < 480; sy += 29.0f) {
                    const Vec2 g = screen_to_ground(cam, z, Vec2{sx, sy});
                    // Height 0 is required, because screen_to_ground answers for the ground plane;
                    // another height would shift the pixel upward.
                    const Vec2 back = map_to_screen(cam, z, g, 0.0f);
                    // ASSERT stops at the first bad point instead of reporting thousands of them.
                    ASSERT_NEAR(back.x, sx, 2e-3f) << cam.x << "," << cam.y << " z" << z;
                    ASSERT_NEAR(back.y, sy, 2e-3f) << cam.x << "," << cam.y << " z" << z;
                }
            }
        }
    }
}

TEST(Projection, GroundTile) {
    struct Case { const char* what; Vec2 p; bool valid; int32_t x, y; };
    // Valid points round down, so 3.99 lies in tile 3. The range has to be checked before the
    // conversion to an integer: -0.01 would otherwise truncate to tile 0, and 1e30 does not fit an
    // int32_t at all. NaN fails every ordered comparison, so it must be rejected by a test that it
    // cannot pass.
    const Case cases[] = {
        {"inside", {10.5f, 3.99f}, true, 10, 3},
        {"the last tile", {127.99f, 0.0f}, true, 127, 0},
        {"just left of the map", {-0.01f, 5.0f}, false, 0, 0},
        {"past the right edge", {128.0f, 5.0f}, false, 0, 0},
        {"far off", {1e30f, -1e30f}, false, 0, 0},
        {"not a number", {std::nanf(""), 5.0f}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = ground_tile(c.p);
        ASSERT_EQ(t.has_value(), c.valid);
        if (t) {
            EXPECT_EQ(*t, (TilePos{c.x, c.y}));
        }
    }
}

TEST(Camera, StaysWithinLimits) {
    Client c = client_at(64, 64, 14);
    // A manual move has to drop the anchor, or the next easing step would pull the camera back
    // toward the old point.
    c.zoom_anchor = ZoomAnchor{{1, 1}, {2, 2}};
    move_camera(c, Vec2{200.0f, -5.0f});
    EXPECT_EQ(c.camera, (Vec2{124.0f, 4.0f}));
    EXPECT_FALSE(c.zoom_anchor.has_value());
    // An anchor that would pull the camera off the map is still clamped.
    c.camera = Vec2{5, 5};
    c.zoom = 14;
    c.zoom_target = 30;
    // Asks for ground far off the map to sit under the top-left pixel, which drags the camera
    // toward negative tiles.
    c.zoom_anchor = ZoomAnchor{{-40, -40}, {0, 0}};
    for (int i = 0; i < 200; ++i) {
        ease_zoom(c);
        ASSERT_GE(c.camera.x, 4.0f);
        ASSERT_GE(c.camera.y, 4.0f);
    }
}

TEST(Camera, ZoomTargets) {
    struct Case { float in, clamped, toggled; };
    // Targets are held to 9..32, so 5 becomes 9 and 40 becomes 32. The toggle splits at 24: 23.99
    // goes out to 30, while 24 itself goes to 18.
    const Case cases[] = {
        {5.0f, 9.0f, 30.0f}, {14.0f, 14.0f, 30.0f}, {23.99f, 23.99f, 30.0f},
        {24.0f, 24.0f, 18.0f}, {30.0f, 30.0f, 18.0f}, {40.0f, 32.0f, 18.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(clamp_zoom_target(c.in), c.clamped);
        EXPECT_EQ(toggled_zoom_target(c.in), c.toggled);
    }
}

// The zoom reaches its target exactly after finitely many frames, the anchored
// ground point stays under its screen point all the way, and the anchor is let go.
TEST(Camera, ZoomEasesWithAnchor) {
    Client c = client_at(64, 64, 14);
    c.zoom_target = 30;
    c.dt = 1.0f / 60.0f;
    const Vec2 screen{500, 100};
    // Must be read before the first easing step, while the old camera and zoom still apply.
    const Vec2 ground = screen_to_ground(c.camera, c.zoom, screen);
    c.zoom_anchor = ZoomAnchor{ground, screen};
    int frames = 0;
    float last = c.zoom;
    // The exact float comparison can end because easing snaps onto the target when close. The cap
    // of 1000 keeps a zoom that never lands from hanging the test.
    while (c.zoom != c.zoom_target && frames < 1000) {
        ease_zoom(c);
        ++frames;
        ASSERT_GT(c.zoom, last);
        last = c.zoom;
        const Vec2 under = screen_to_ground(c.camera, c.zoom, screen);
        ASSERT_NEAR(under.x, ground.x, 1e-3f);
        ASSERT_NEAR(under.y, ground.y, 1e-3f);
    }
    EXPECT_LT(frames, 100);
    EXPECT_EQ(c.zoom, 30.0f);
    EXPECT_FALSE(c.zoom_anchor.has_value());
    // Once landed with the anchor released, a further step must leave both zoom and camera
    // untouched.
    const Vec2 cam = c.camera;
    ease_zoom(c);
    EXPECT_EQ(c.zoom, 30.0f);
    EXPECT_EQ(c.camera, cam);
}

// One frame of easing in either direction, and the snap that ends it from either side.
TEST(Camera, ZoomEasingStepAndSnap) {
    struct Case { const char* what; float zoom, target, dt, want; };
    // A frame covers the same share of the remaining distance in both directions: 1.99723 of 16
    // and 1.49792 of 12 are both about 0.1248, which equals 1 - e^(-8/60). The last four cases use
    // dt 0, so easing itself moves nothing and only the snap can change the zoom; its threshold
    // lies between 0.005 and 0.02.
    const Case cases[] = {
        {"one frame at 1/60 from 14 toward 30", 14.0f, 30.0f, 1.0f / 60.0f, 15.99723f},
        {"one frame at 1/60 from 30 down to 18", 30.0f, 18.0f, 1.0f / 60.0f, 28.50208f},
        {"0.005 below the target snaps", 17.995f, 18.0f, 0.0f, 18.0f},
        {"0.005 above the target snaps", 18.005f, 18.0f, 0.0f, 18.0f},
        {"0.02 below stays", 17.98f, 18.0f, 0.0f, 17.98f},
        {"0.02 above stays", 18.02f, 18.0f, 0.0f, 18.02f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Client c = client_at(64, 64, k.zoom);
        c.zoom_target = k.target;
        c.dt = k.dt;
        ease_zoom(c);
        // The tolerance is far below 0.005, so a zoom left at 17.995 would not pass as 18.
        EXPECT_NEAR(c.zoom, k.want, 1e-4f);
    }
    // Down from 30 the zoom also lands exactly on its target and stays there.
    Client c = client_at(64, 64, 30);
    c.zoom_target = 18;
    int frames = 0;
    while (c.zoom != c.zoom_target && frames < 1000) {
        ease_zoom(c);
        ++frames;
        // The zoom may touch the target but not undershoot it on the way down.
        ASSERT_GE(c.zoom, 18.0f);
    }
    EXPECT_LT(frames, 100);
}

// The per-frame easing clamps the camera even with no zoom under way.
TEST(Camera, EasingClampsTheCamera) {
    Client c = client_at(64, 64, 14);
    // Written straight to the field, since move_camera would already clamp it.
    c.camera = Vec2{200.0f, -3.0f};
    ease_zoom(c);
    EXPECT_EQ(c.camera, (Vec2{124.0f, 4.0f}));
}

TEST(Minimap, Rectangle) {
    struct Case {
        const char* what;
        bool full;
        float scale;
        bool shown, tactical;
        bool present;
        float x, y, size;
    };
    // The right edge stays at x 634, so the panel grows leftward: at scale 1.25 the size is 128 *
    // 1.25 = 160 and x is 634 - 160 = 474. Scale 1.00390625 gives exactly 128.5, which becomes
    // 129; rounding halves to even would give 128. The tactical map ignores both the scale and the
    // hidden flag, and is centred sideways, as (640 - 424) / 2 = 108.
    const Case cases[] = {
        {"scale 1.0", true, 1.0f, true, false, true, 506, 36, 128},
        {"scale 1.25", true, 1.25f, true, false, true, 474, 36, 160},
        {"half a pixel rounds away from zero", true, 1.00390625f, true, false, true, 505, 36, 129},
        {"tactical map open", true, 1.0f, true, true, true, 108, 30, 424},
        {"tactical map open with the minimap hidden", true, 1.25f, false, true, true, 108, 30, 424},
        {"hidden", true, 1.0f, false, false, false, 0, 0, 0},
        {"benchmark battle", false, 1.0f, true, false, false, 0, 0, 0},
        {"benchmark battle, tactical", false, 1.0f, true, true, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sim = open_sim(c.full);
        Client cl = client_at(64, 64, 14);
        cl.ui_scale = c.scale;
        cl.minimap_shown = c.shown;
        cl.tactical_open = c.tactical;
        const auto r = minimap_rect(cl, *sim);
        ASSERT_EQ(r.has_value(), c.present);
        if (!r) continue;
        EXPECT_EQ(r->x, c.x);
        EXPECT_EQ(r->y, c.y);
        EXPECT_EQ(r->size, c.size);
        // The panel's size on screen does not affect the map square it shows.
        EXPECT_EQ(r->x0, 2.0f);
        EXPECT_EQ(r->y0, 2.0f);
        EXPECT_EQ(r->span, 124.0f);
    }
}

TEST(Minimap, SquareShown) {
    struct Case { const char* what; MapBounds b; float x0, y0, span; };
    // The span is the longer side of the bounds, at least 8, so both axes share one scale. Bounds
    // 10..60 by 20..40 give max(50, 20) = 50; sides of 6 and 5 give 8. The square starts at the
    // bounds' low corner.
    const Case cases[] = {
        {"full map", {2, 2, 126, 126}, 2, 2, 124},
        {"small map", {32, 32, 96, 96}, 32, 32, 64},
        {"wider than tall", {10, 20, 60, 40}, 10, 20, 50},
        {"6 by 5 still maps onto 8 tiles", {40, 41, 46, 46}, 40, 41, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sim = open_sim(true);
        sim->bounds = c.b;
        const auto r = minimap_rect(client_at(64, 64, 14), *sim);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->x0, c.x0);
        EXPECT_EQ(r->y0, c.y0);
        EXPECT_EQ(r->span, c.span);
    }
}

TEST(Minimap, PointsInsideOnly) {
    auto sim = open_sim(true);
    const Client c = client_at(64, 64, 14);   // panel 506..634 x 36..164 showing 2..126
    struct Case { const char* what; Vec2 p; bool inside; Vec2 map; };
    // A point maps by its share of the panel: x 570 is (570 - 506) / 128 = 0.5 of the way, so 2 +
    // 124 * 0.5 = 64. Near edges belong to the panel and far edges do not, which makes 633 the
    // last whole pixel column inside.
    const Case cases[] = {
        {"top-left corner", {506, 36}, true, {2, 2}},
        {"centre", {570, 100}, true, {64, 64}},
        {"one pixel short of the far edge", {633, 163}, true, {2 + 124 * 127.0f / 128.0f, 2 + 124 * 127.0f / 128.0f}},
        {"the far edge is outside", {634, 100}, false, {}},
        {"left of the panel", {505.9f, 100}, false, {}},
        {"below the panel", {570, 164}, false, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const auto m = minimap_point(c, *sim, k.p);
        ASSERT_EQ(m.has_value(), k.inside);
        // Outside points have no map position to compare.
        if (!m) continue;
        EXPECT_NEAR(m->x, k.map.x, 1e-4f);
        EXPECT_NEAR(m->y, k.map.y, 1e-4f);
    }
    // Dragging past the panel clamps to its square.
    const PanelRect r = *minimap_rect(c, *sim);
    EXPECT_EQ(panel_to_map(r, Vec2{0, 0}), (Vec2{2, 2}));
    // Unlike minimap_point, panel_to_map accepts any pixel and can return the far edge itself,
    // 126.
    EXPECT_EQ(panel_to_map(r, Vec2{639, 479}), (Vec2{126, 126}));
}

}  // namespace
