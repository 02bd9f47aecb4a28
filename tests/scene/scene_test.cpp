/*
 * Checks how a Scene starts and what one client frame does to it. The first tests build scenes
 * from a prepared sim, the benchmark battle and the default match, and compare camera, zoom and
 * match settings. The rest feed pad strings through scene_step and read the frame's event list
 * back as text. The scene owns its sim, but a step changes only client state and events, so the
 * match tick stays put.
 */
#include "scene/scene.h"

#include <gtest/gtest.h>

#include "client/pad_strings.h"
#include "client/sim_fixture.h"

namespace {

constexpr float kF = 1.0f / 60.0f;

// Where scene_from_sim puts the camera: blue's first standing, finished main
// building, else the fallback (52, 31).
TEST(SceneFromSim, CameraOnTheBlueBase) {
    struct Case { const char* what; std::vector<Building> buildings; Vec2 want; };
    // This base and the dead one below are each spoiled in a single field, so a case fails if that
    // one check is dropped.
    Building collapsing = building_at(0, 0, 30, 30);
    collapsing.collapse = 3;
    Building dead = building_at(0, 0, 30, 30);
    dead.hp = 0;
    // A main building is 3 tiles wide and its centre lies 1.5 tiles from its corner: (21, 63)
    // gives (22.5, 64.5).
    const Case cases[] = {
        {"no buildings", {}, {52, 31}},
        {"finished blue main building", {building_at(0, 0, 21, 63)}, {22.5f, 64.5f}},
        {"only an unfinished base", {building_at(0, 0, 21, 63, 5)}, {52, 31}},
        {"red's base first in the list", {building_at(1, 0, 104, 63), building_at(0, 0, 21, 63)}, {22.5f, 64.5f}},
        {"a collapsing base", {collapsing}, {52, 31}},
        {"a base at 0 hit points", {dead}, {52, 31}},
        {"another kind of building", {building_at(0, 1, 21, 63)}, {52, 31}},
        {"the first finished of two", {building_at(0, 0, 10, 10, 0), building_at(0, 0, 40, 50)}, {41.5f, 51.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sim = open_sim(true);
        // The buildings must be in place before the move: the camera is chosen while the scene is
        // made.
        sim->buildings = c.buildings;
        const Scene s = scene_from_sim(std::move(sim));
        EXPECT_EQ(s.client.camera, c.want);
        EXPECT_EQ(s.client.zoom, 14.0f);
        EXPECT_EQ(s.client.zoom_target, 14.0f);
        EXPECT_TRUE(s.events.empty());
        EXPECT_GE(s.events.capacity(), 16u);
    }
}

TEST(SceneNewBench, CameraAndZoom) {
    const Scene s = scene_new_bench(130);
    // The battle has no buildings, so this is the same point as the fallback; only the zoom
    // differs from a full match.
    EXPECT_EQ(s.client.camera, (Vec2{52, 31}));
    EXPECT_EQ(s.client.zoom, 18.0f);
    EXPECT_EQ(s.client.zoom_target, 18.0f);
    EXPECT_EQ(s.sim->full_match, 0);
    EXPECT_EQ(s.sim->units.size(), 130u);
    // A count past 32 bits still fills every slot rather than wrapping to a few units.
    EXPECT_EQ(scene_new_bench((uint64_t{1} << 32) + 5).sim->units.size(), 512u);
}

TEST(SceneNewDefault, OruAgainstOruOnProto) {
    const Scene s = scene_new_default();
    EXPECT_EQ(s.client.camera, (Vec2{22.5f, 64.5f}));
    EXPECT_EQ(s.client.zoom, 14.0f);
    EXPECT_EQ(s.client.zoom_target, 14.0f);
    const Sim& sim = *s.sim;
    EXPECT_EQ(sim.full_match, 1);
    EXPECT_EQ(sim.people, (std::array<uint8_t, 2>{1, 1}));
    EXPECT_EQ(sim.ai_level, (std::array<uint8_t, 2>{0, 0}));
    // A bit mask: 2 sets bit 1 alone.
    EXPECT_EQ(sim.ai_mask, 2);
    EXPECT_EQ(sim.fog, 1);
    EXPECT_EQ(sim.ore, (std::array<int32_t, 2>{300, 300}));
    // The first building is blue's finished base, so a Scene around this match agrees.
    EXPECT_EQ(blue_base_centre(sim), s.client.camera);
}

// Returns the events of this frame only, since scene_step starts the list afresh.
std::string step(Scene& s, const char* pad, std::vector<InputEvent> extra = {}, float dt = kF) {
    scene_step(s, pad_of(pad), extra, dt);
    return events_text(s.events);
}

TEST(SceneStep, DpadPansInTheBenchmarkBattle) {
    struct Case { const char* what; bool full; const char* pad; const char* want; };
    // D-pad and stick add up before the length is held to 1: right plus full right is 2, cut to
    // 1.00; left plus full right is 0 and gives no event. Up-left has length 1.41, so each axis
    // becomes 0.71.
    const Case cases[] = {
        {"bench: d-pad right pans", false, "R", "PanStick(1.00,0.00)"},
        {"bench: d-pad up-left pans diagonally", false, "U L", "PanStick(-0.71,-0.71)"},
        {"bench: d-pad and full stick pan exactly 1", false, "R rx=1", "PanStick(1.00,0.00)"},
        {"bench: d-pad against the stick cancels", false, "L rx=1", ""},
        {"full match: the d-pad keeps its own actions", true, "R", "SelectHero"},
        {"full match: d-pad with the stick", true, "D rx=1", "PanStick(1.00,0.00), NextIdleWorker"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so no button counts as still held from the case before.
        Scene s = scene_from_sim(open_sim(c.full));
        EXPECT_EQ(step(s, c.pad), c.want);
    }
}

// X is down in both frames. Order comes on the press alone and PointerMove needs an m=, so the
// second frame gives nothing.
TEST(SceneStep, ExtraEventsFollowThePad) {
    Scene s = scene_from_sim(open_sim(true));
    const std::vector<InputEvent> extra = {input_event_xy(InputTag::CameraTo, 10, 20),
                                           input_event_code(InputTag::Hotkey, 't')};
    EXPECT_EQ(step(s, "X m=5,6", extra), "PointerMove(5.00,6.00), Order, CameraTo(10.00,20.00), Hotkey");
    // The text shows a hotkey without its key, so the code is checked apart.
    EXPECT_EQ(s.events.back().code, static_cast<uint32_t>('t'));
    // The next frame starts from an empty list.
    EXPECT_EQ(step(s, "X"), "");
}

TEST(SceneStep, FrameBookkeeping) {
    Scene s = scene_from_sim(open_sim(true));
    // Set beforehand, so the false below proves that the step clears it.
    s.client.stick_used = true;
    for (int i = 0; i < 3; ++i) step(s, "", {}, 0.05f);
    // The clock is a float sum of three steps and may be off in the last bits; dt is compared
    // exactly.
    EXPECT_FLOAT_EQ(s.client.clock, 0.15f);
    EXPECT_EQ(s.client.dt, 0.05f);
    EXPECT_FALSE(s.client.stick_used);
    // The match itself never moves in a client frame.
    EXPECT_EQ(s.sim->tick, 0u);
}

}  // namespace
