/*
 * Checks the steps a script is played with: projecting map points to the screen, pressing pad
 * buttons, running frames and ticks, and ranking workers by distance. A tick is made of three
 * frames, and each frame moves the clock by a thirtieth of a second and refills the scene's event
 * list. The scenes come from the bench set-up, to which the ranking test adds its own workers.
 */
#include "script_steps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "script_filters.h"
#include "sim/place.h"

TEST(ScriptProjection, CameraCentreAtZoom14) {
    const Vec2 cam{40.0f, 60.0f};
    const Vec2 centre = ground_to_screen(cam, 14.0f, 40.0f, 60.0f);
    EXPECT_EQ(centre.x, 320.0f);
    EXPECT_EQ(centre.y, 240.0f);

    ScriptState s;
    s.scene = scene_new_bench(4);
    s.scene.client.camera = cam;
    s.scene.client.zoom = 14.0f;
    const Vec2 raised = script_world_to_screen(s.scene, 40.0f, 60.0f);
    EXPECT_EQ(raised.x, 320.0f);
    // Screen y grows downwards, so the smaller value is higher up.
    EXPECT_FLOAT_EQ(raised.y, 232.65385f) << "half a tile above the ground draws higher";

    // One tile east on the map: right of and above the centre.
    const Vec2 east = ground_to_screen(cam, 14.0f, 41.0f, 60.0f);
    // The map is seen turned by 45 degrees, so a tile east moves 0.7071 tiles sideways. At zoom
    // 14, 14 tiles span the 320 pixels of half the width, which gives about 16.16 pixels.
    EXPECT_FLOAT_EQ(east.x, 320.0f + 0.70710677f / 14.0f * 320.0f);
    EXPECT_LT(east.y, 240.0f);
    // One tile south on the map: left of the centre, as high as the east point.
    const Vec2 south = ground_to_screen(cam, 14.0f, 40.0f, 61.0f);
    EXPECT_LT(south.x, 320.0f);
    EXPECT_LT(south.y, 240.0f);
    EXPECT_FLOAT_EQ(south.y, east.y);
}

// The flag is a pointer to a Pad member, and stays null in rows that expect an error.
struct ButtonCase { const char* name; bool Pad::*flag; const char* error; };
TEST(SetPadButton, SixButtonsInAnyCase) {
    const ButtonCase cases[] = {
        {"a", &Pad::a, nullptr},  {"B", &Pad::b, nullptr},  {"x", &Pad::x, nullptr},
        {"Y", &Pad::y, nullptr},  {"l1", &Pad::l1, nullptr}, {"R1", &Pad::r1, nullptr},
        {"L2", nullptr, "unknown button L2"}, {"z", nullptr, "unknown button Z"},
        {"start", nullptr, "unknown button START"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pad pad;
        const auto error = set_pad_button(pad, c.name, true);
        if (c.error) {
            // Errors print the name in upper case, so "z" is reported as Z. A missing error
            // becomes an empty string here and fails the comparison without throwing.
            EXPECT_EQ(error.value_or(""), c.error);
            EXPECT_FALSE(pad.a || pad.b || pad.x || pad.y || pad.l1 || pad.r1 || pad.l2 || pad.start);
        } else {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_TRUE(pad.*c.flag);
            EXPECT_EQ(set_pad_button(pad, c.name, false), std::nullopt);
            EXPECT_FALSE(pad.*c.flag);
        }
    }
}

TEST(ScriptFrame, CommandEventFirstThenTheFollowedUnit) {
    ScriptState s;
    s.scene = scene_new_bench(4);
    s.follow_unit = 1;
    s.pad.mouse = Vec2{5.0f, 5.0f};
    const Unit& u = s.scene.sim->units[1];
    script_frame(s, input_event(InputTag::Tactical, 1));
    const std::vector<InputEvent>& events = s.scene.events;
    // Stops the test early, because size() - 2 would wrap around on a shorter list.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], input_event(InputTag::Tactical, 1));
    // Positions are stored as 1024 units to a tile, while the camera event takes tiles.
    EXPECT_EQ(events.back(), input_event_xy(InputTag::CameraTo, u.x / 1024.0f, u.y / 1024.0f));
    EXPECT_FALSE(s.pad.mouse.has_value()) << "the pointer point lasts one frame";
    EXPECT_FLOAT_EQ(s.clock, 1.0f / 30.0f);

    // A followed index past the unit list sends no camera event.
    s.follow_unit = 4;
    script_frame(s);
    // This also shows that the list starts afresh, since the CameraTo of the first frame is gone.
    for (const InputEvent& e : s.scene.events) EXPECT_NE(e.tag, InputTag::CameraTo);
}

TEST(ScriptTick, ThreeFramesAndOneTimedTick) {
    ScriptState s;
    s.scene = scene_new_bench(4);
    script_tick(s);
    script_tick(s);
    EXPECT_EQ(s.scene.sim->tick, 2u);
    EXPECT_EQ(s.samples.tick_ms.size(), 2u);
    // Two ticks of three frames make six steps of 1/30, or 0.2 seconds, on both clocks.
    EXPECT_FLOAT_EQ(s.clock, 6.0f / 30.0f);
    EXPECT_FLOAT_EQ(s.scene.client.clock, 6.0f / 30.0f);
}

TEST(NearestUnits, WorkersOnlySortedByDistanceThenIndex) {
    Scene scene = scene_new_bench(2);
    Sim& sim = *scene.sim;
    // Workers at equal distances east and south of (20.5, 20.5), one nearer, one far,
    // a fighter nearest of all and a red worker: only blue's workers count.
    const auto east = spawn_unit(sim, 0, 2, 24, 20).index;
    const auto south = spawn_unit(sim, 0, 2, 20, 24).index;
    const auto near = spawn_unit(sim, 0, 2, 21, 21).index;
    spawn_unit(sim, 0, 0, 20, 20);
    spawn_unit(sim, 1, 2, 20, 21);
    auto list = nearest_units(sim, 0, 20.5f, 20.5f);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].second, east) << "in index order before sorting";
    std::sort(list.begin(), list.end());
    // The distances fit the larger axis plus half the smaller, minus a sixteenth of the larger.
    // The near worker is 1024 off on both axes: 1024 + 512 - 64 = 1472. The other two are 4096 off
    // on one: 4096 - 256 = 3840. The outer parentheses keep the commas from splitting the macro's
    // arguments.
    EXPECT_EQ(list[0], (std::pair<int32_t, uint64_t>{1024 + 512 - 64, near}));
    EXPECT_EQ(list[1], (std::pair<int32_t, uint64_t>{4096 - 256, east}));
    EXPECT_EQ(list[2], (std::pair<int32_t, uint64_t>{4096 - 256, south})) << "a tie goes to the lower index";
    EXPECT_TRUE(nearest_units(sim, 1, 0.0f, 0.0f).size() == 1u);
    EXPECT_TRUE(nearest_units(*scene_new_bench(2).sim, 0, 10.0f, 10.0f).empty());
}
