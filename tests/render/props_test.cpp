// Map props on screen: resting yaws from the tile hash, the turret's aim, the
// sentinel's alert and turn, and what one frame of props puts in the lists.
#include <gtest/gtest.h>

#include <cmath>

#include "client/client.h"
#include "render/props.h"
#include "render/renderer.h"
#include "renderer_fixture.h"

namespace {

constexpr float kPi = 3.14159265f;
// One 1024th of a full turn, the unit in which the resting yaws are listed.
constexpr float kStep = 6.28318530718f / 1024.0f;

// Takes tiles and stores 1024ths of a tile. The previous position equals the current one, so
// blending between ticks leaves the unit where it was put.
Unit unit_at(float x, float y, uint8_t team = 0) {
    Unit u;
    u.x = int32_t(x * 1024.0f);
    u.y = int32_t(y * 1024.0f);
    u.prev_x = u.x;
    u.prev_y = u.y;
    u.team = team;
    u.alive = 1;
    u.hp = 10;
    return u;
}

Client camera_at(float x, float y) {
    Client c;
    c.camera = {x, y};
    c.zoom = 14.0f;
    return c;
}

// A small fixture: no fog, no units, the camera over (20, 20).
struct PropScene {
    // Must stay the first member: the references below are bound to what it holds, and members are
    // initialised in the order they are declared.
    FakeRenderer f;
    Sim& sim = *f.sim;
    Renderer& r = *f.r;
    Client client = camera_at(20.0f, 20.0f);
    PropScene() {
        sim.fog = 0;
        sim.units.clear();
        sim.props.clear();
    }
    // Empties the lists that build_props appends to but leaves prop_yaw_cache alone, so yaw, alert
    // and phase carry over from one frame to the next as they do in play.
    void frame(float time, float dt) {
        for (auto& l : r.static_instances) l.clear();
        r.world_overlay.clear();
        r.draw_items.clear();
        r.shadow_requests.clear();
        build_props(r, sim, client, time, dt);
    }
};

}  // namespace

TEST(PropYaw, HashOfTheSignExtendedTile) {
    // The table gives the yaw in steps from 0 to 1023. Negative tiles are listed because the hash
    // depends on how the 16-bit coordinate is widened.
    const struct {
        int16_t x, y;
        uint32_t steps;   // yaw / (2 pi / 1024)
    } rows[] = {
        {0, 0, 0},           // h = 0
        {1, 0, 1019},
        {0, 1, 136},
        {-1, 0, 1016},       // zero-extended 0xffff would give 874
        {0, -1, 23},
        {-3, -7, 248},
        {127, 127, 16},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        EXPECT_FLOAT_EQ(prop_yaw(row.x, row.y), float(row.steps) * kStep);
    }
}

TEST(PropCache, RebuiltOnlyWhenThePropCountChanges) {
    PropScene s;
    // A prop is written as x, kind, y, so {3, 0, 4} is kind 0 on tile (3, 4).
    s.sim.props = {{3, 0, 4}, {-1, 1, 0}};
    refresh_prop_cache(s.r, s.sim);
    ASSERT_EQ(s.r.prop_yaw_cache.size(), 2u);
    EXPECT_FLOAT_EQ(s.r.prop_yaw_cache[1].yaw, 1016.0f * kStep);
    // A state no fresh build would give, so the checks can tell a kept entry from a rebuilt one.
    s.r.prop_yaw_cache[0] = {1.0f, 0.5f, 2.0f, 0.0f};
    s.sim.props[0].x = 9;   // same count: the turned, alert state stays
    refresh_prop_cache(s.r, s.sim);
    EXPECT_FLOAT_EQ(s.r.prop_yaw_cache[0].alert, 0.5f);
    EXPECT_FLOAT_EQ(s.r.prop_yaw_cache[0].yaw, 1.0f);
    // A new count rebuilds every entry, not just the added one: prop 0 takes the yaw of its moved
    // tile (9, 4) and loses its alert and phase.
    s.sim.props.push_back({0, 2, 0});
    refresh_prop_cache(s.r, s.sim);
    ASSERT_EQ(s.r.prop_yaw_cache.size(), 3u);
    EXPECT_FLOAT_EQ(s.r.prop_yaw_cache[0].yaw, prop_yaw(9, 4));
    EXPECT_FLOAT_EQ(s.r.prop_yaw_cache[0].alert, 0.0f);
    EXPECT_FLOAT_EQ(s.r.prop_yaw_cache[0].phase, 0.0f);
    EXPECT_FLOAT_EQ(s.r.prop_yaw_cache[2].yaw, 0.0f);
    // Without this, a new map with the same number of props would keep the old map's yaws, as the
    // count is what refresh_prop_cache compares.
    renderer_load_map(s.r, s.sim);
    EXPECT_TRUE(s.r.prop_yaw_cache.empty()) << "a map load forgets the props";
}

TEST(NearestWatchedUnit, ReachTiesDyingAndFog) {
    PropScene s;
    const Vec2 c{20.5f, 20.5f};
    // The reach is passed squared: 121 stands for 11 tiles.
    const auto nearest = [&] { return nearest_watched_unit(s.sim, s.client, c, 121.0f); };
    s.sim.units = {unit_at(25.5f, 20.5f), unit_at(20.5f, 25.5f), unit_at(31.5f, 20.5f)};
    EXPECT_EQ(nearest(), 0u) << "a tie goes to the lower slot";
    s.sim.units[0].state = kStateDying;
    EXPECT_EQ(nearest(), 1u) << "a dying unit is no target";
    s.sim.units[1].alive = 0;
    EXPECT_EQ(nearest(), std::nullopt) << "exactly 11 tiles is out of reach";
    // One 1024th of a tile nearer is enough, since the comparison with the reach is strict.
    s.sim.units[2].x -= 1;
    EXPECT_EQ(nearest(), 2u);
    s.sim.fog = 1;
    s.sim.visible[0].fill(0);
    s.sim.units[2].team = 1;
    EXPECT_EQ(nearest(), std::nullopt) << "an enemy on a tile blue does not see";
    // The unit stands at x just under 31.5 and y 20.5, so its tile is (31, 20).
    s.sim.visible[0][20 * 128 + 31] = 1;
    EXPECT_EQ(nearest(), 2u);
    s.sim.visible[0][20 * 128 + 31] = 0;
    s.sim.units[2].team = 0;
    EXPECT_EQ(nearest(), 2u) << "blue's own units are always watched";
}

TEST(TurnToward, ShortWayRoundAndAtOnceWithoutTime) {
    const struct {
        // A dt of 0 ignores max_step, which is how a first frame can start already aimed. From 3.0
        // to -3.0 the plain difference is -6, but going up through pi is only about 0.28, so the
        // yaw rises by the allowed 0.11.
        const char* what;
        float yaw, target, max_step, dt, want;
    } rows[] = {
        {"no time: at once", 0.0f, 2.0f, 0.0f, 0.0f, 2.0f},
        {"limited step", 0.0f, 2.0f, 0.11f, 0.1f, 0.11f},
        {"within the step", 0.0f, 0.05f, 0.11f, 0.1f, 0.05f},
        {"across pi, the short way", 3.0f, -3.0f, 0.11f, 0.1f, 3.11f},
        {"backwards", 1.0f, 0.5f, 0.2f, 0.1f, 0.8f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(turn_toward(row.yaw, row.target, row.max_step, row.dt), row.want, 1e-5f);
    }
}

TEST(Turret, AimsAtTheNearestUnitAtItsTurnRate) {
    PropScene s;
    s.sim.props = {{20, 3, 20}};
    // Both units are 6 tiles from the turret's centre at (20.5, 20.5).
    s.sim.units = {unit_at(20.5f, 26.5f), unit_at(26.5f, 20.5f)};   // a tie: slot 0, straight +y
    s.frame(1.0f, 0.0f);
    ASSERT_EQ(s.r.static_instances[7].size(), 1u);
    const StaticInstance& t = s.r.static_instances[7][0];
    EXPECT_NEAR(s.r.prop_yaw_cache[0].yaw, kPi / 2.0f, 1e-5f) << "the first frame aims at once";
    // a[2] and a[3] hold the cosine and sine of the yaw, so facing +y gives 0 and 1.
    EXPECT_NEAR(t.a[2], 0.0f, 1e-5f);
    EXPECT_NEAR(t.a[3], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(t.b[0], kPi / 2.0f);
    ASSERT_EQ(s.r.shadow_requests.size(), 1u);
    EXPECT_FLOAT_EQ(s.r.shadow_requests[0].radius, 1.5f);
    // The new target lies a quarter turn back, at yaw 0, and 0.1 s at 1.1 rad/s covers 0.11 of it.
    s.sim.units[0].alive = 0;   // now slot 1 along +x: 1.1 rad/s toward it
    s.frame(1.1f, 0.1f);
    EXPECT_NEAR(s.r.prop_yaw_cache[0].yaw, kPi / 2.0f - 0.11f, 1e-5f);
    s.sim.units.clear();
    s.frame(1.2f, 0.1f);
    EXPECT_NEAR(s.r.prop_yaw_cache[0].yaw, kPi / 2.0f - 0.11f, 1e-5f) << "no unit: the turret holds";
}

TEST(Sentinel, TurnsItsBackToTheCrystalAsItCalmsDown) {
    PropScene s;
    s.sim.props = {{20, 2, 20}, {23, 1, 20}};   // crystal 3 tiles east
    refresh_prop_cache(s.r, s.sim);
    // A reference into the cache, valid only while the number of props stays the same, because a
    // rebuild replaces the entries.
    PropState& st = s.r.prop_yaw_cache[0];
    st.yaw = 0.0f;   // facing the crystal
    st.alert = 1.0f;
    float last_yaw = st.yaw, last_alert = st.alert;
    // The alert is gone after 15 frames and the half turn is complete a few frames later, so 40
    // leave time to settle.
    for (int f = 1; f <= 40; ++f) {
        s.frame(float(f) * 0.1f, 0.1f);
        // The minimum covers the last step: after 14 frames 0.02 is left, less than a full 0.07.
        EXPECT_NEAR(last_alert - st.alert, std::min(0.07f, last_alert), 1e-5f) << "falls at 0.7/s";
        const float turn = std::abs(st.yaw - last_yaw);
        // The limit uses the alert after this frame's fall, because sentinel_step changes the
        // alert before it turns.
        EXPECT_LE(turn, 0.1f * (2.5f * st.alert + 0.8f) + 1e-5f) << "frame " << f;
        last_yaw = st.yaw;
        last_alert = st.alert;
    }
    EXPECT_FLOAT_EQ(st.alert, 0.0f);
    // pi and -pi are the same heading, so the sign is dropped.
    EXPECT_NEAR(std::abs(st.yaw), kPi, 1e-4f) << "back to the crystal";
    // Its draw item: the idle clip at its phase, key 512 + 0, fixed grey.
    ASSERT_EQ(s.r.draw_items.size(), 1u);
    const DrawItem& item = s.r.draw_items[0];
    // Prop keys are 512 plus the prop's index.
    EXPECT_EQ(item.key, 512u);
    EXPECT_EQ(item.model_slot, 30u);
    EXPECT_EQ(item.clip, s.r.skinned_models[30]->idle_clip);
    EXPECT_FLOAT_EQ(item.time, st.phase);
    EXPECT_EQ(item.color, (std::array<float, 4>{0.72f, 0.72f, 0.72f, 1.0f}));
    EXPECT_EQ(item.tool_mask, 0u);
    EXPECT_FLOAT_EQ(item.depth, 0.5f);   // (0.5, 0.5) from the camera
}

TEST(Sentinel, WakesForAUnitAndPhaseFollowsAlert) {
    PropState st{0.0f, 0.0f, 0.0f, 0.0f};
    const SentinelTarget unit{true, 1.0f, 1.0f};
    sentinel_step(st, unit, 0.1f);
    EXPECT_FLOAT_EQ(st.alert, 0.3f) << "rises at 3/s";
    // The phase advances by dt times the new alert, 0.1 x 0.3, so a calm sentinel's clip stands
    // still.
    EXPECT_FLOAT_EQ(st.phase, 0.03f);
    EXPECT_NEAR(st.yaw, 0.1f * (2.5f * 0.3f + 0.8f), 1e-6f) << "turns at the new alert's rate";
    // An empty target has no facing: the alert falls by 0.07 and the yaw keeps the 0.155 from the
    // step before.
    sentinel_step(st, {}, 0.1f);   // nothing near: the yaw stays
    EXPECT_FLOAT_EQ(st.alert, 0.23f);
    EXPECT_NEAR(st.yaw, 0.155f, 1e-6f);
    const float phase = st.phase;
    // With dt 0 alert and yaw jump to the target, while the phase is a rate times dt and gains
    // nothing.
    sentinel_step(st, unit, 0.0f);
    EXPECT_FLOAT_EQ(st.alert, 1.0f) << "no time: alert at once";
    EXPECT_FLOAT_EQ(st.phase, phase) << "and the clip stands";
    EXPECT_FLOAT_EQ(st.yaw, 1.0f);
    // The ring glows from 0.16 x 255 calm to at most 0.71 x 255 alert.
    EXPECT_EQ(sentinel_ring_alpha(0.0f, 0, 0.0f), 40u);
    // 0.71 x 255 = 181.05 is truncated to 181, reached at the peak of the pulse. Prop 1 peaks half
    // a second earlier than prop 0.
    EXPECT_EQ(sentinel_ring_alpha(1.0f, 0, kPi / 4.0f), 181u);
    EXPECT_EQ(sentinel_ring_alpha(1.0f, 1, kPi / 4.0f - 0.5f), 181u) << "prop index shifts the pulse";
}

TEST(Sentinel, TargetsUnitsOnlyWhenSeenAndCrystalsInPropOrder) {
    PropScene s;
    const Vec2 c{20.5f, 20.5f};
    // The sentinel, then crystals 10 tiles east, 4 tiles toward +y and 4 tiles west. The first is
    // out of range and must be passed over without ending the search.
    s.sim.props = {{20, 2, 20}, {30, 1, 20}, {20, 1, 24}, {16, 1, 20}};
    s.sim.units = {unit_at(22.5f, 20.5f)};
    SentinelTarget t = sentinel_target(s.sim, s.client, c, true);
    EXPECT_TRUE(t.any);
    EXPECT_FLOAT_EQ(t.alert, 1.0f);
    // It faces a unit but turns its back to a crystal, so the unit to the east gives 0 and the
    // crystal toward +y gives -pi / 2.
    EXPECT_NEAR(t.facing, 0.0f, 1e-6f);
    t = sentinel_target(s.sim, s.client, c, false);   // under fog: only the crystals count
    EXPECT_FLOAT_EQ(t.alert, 0.0f);
    EXPECT_NEAR(t.facing, -kPi / 2.0f, 1e-6f) << "the first crystal within 6 tiles, not the nearest";
    s.sim.props.resize(2);
    EXPECT_FALSE(sentinel_target(s.sim, s.client, c, false).any) << "10 tiles is too far";
}

TEST(BuildProps, WhatEachKindPuts) {
    PropScene s;
    // Kinds 0, 1 and 3 go to static lists 5, 6 and 7, kind 2 becomes a skinned draw item, and kind
    // 7 is skipped.
    s.sim.props = {{18, 0, 18}, {22, 1, 18}, {18, 2, 22}, {22, 3, 22}, {20, 7, 20}};
    s.frame(0.0f, 0.0f);
    ASSERT_EQ(s.r.static_instances[5].size(), 1u);
    ASSERT_EQ(s.r.static_instances[6].size(), 1u);
    ASSERT_EQ(s.r.static_instances[7].size(), 1u);
    const StaticInstance& rock = s.r.static_instances[5][0];
    EXPECT_EQ(rock.a[0], 18.5f);
    EXPECT_EQ(rock.a[1], 18.5f);
    EXPECT_FLOAT_EQ(rock.a[2], std::cos(prop_yaw(18, 18)));
    EXPECT_EQ(rock.r, (std::array<float, 2>{1000.0f, 0.14f}));
    EXPECT_EQ(rock.em, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(rock.team, (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));
    const StaticInstance& crystal = s.r.static_instances[6][0];   // q = 0.5 + 0.5 sin 1
    const float q = 0.5f + 0.5f * std::sin(1.0f);
    EXPECT_FLOAT_EQ(crystal.em[1], 0.05f + 0.05f * q);
    EXPECT_FLOAT_EQ(crystal.em[2], 0.06f + 0.06f * q);
    ASSERT_EQ(s.r.draw_items.size(), 1u);
    EXPECT_EQ(s.r.draw_items[0].key, 512u + 2u);
    // Rings: the crystal's light (24 segments) and the sentinel's (12); kind 7 draws nothing.
    ASSERT_EQ(s.r.world_overlay.size(), (24u + 12u) * 6u);
    // The top byte is the glow's strength, the same 0.05 + 0.05q as the crystal's green emission,
    // truncated to a byte.
    EXPECT_EQ(s.r.world_overlay[0].color, uint32_t(255.0f * (0.05f + 0.05f * q)) << 24 | 0xffe533u);
    EXPECT_FLOAT_EQ(s.r.world_overlay[0].x, 22.5f + 1.75f + 0.15f * q - 0.25f);
    ASSERT_EQ(s.r.shadow_requests.size(), 4u);
    // Requests follow prop order, so entry 1 is the crystal's. Its centre is moved by 0.15 and 0.1
    // from the tile centre (22.5, 18.5).
    const ShadowRequest& light = s.r.shadow_requests[1];
    EXPECT_FLOAT_EQ(light.x, 22.65f);
    EXPECT_FLOAT_EQ(light.y, 18.6f);
    EXPECT_FLOAT_EQ(light.radius, 2.3f);
}

TEST(BuildProps, SkippedAndLeftOutProps) {
    PropScene s;
    // Counts skinned and static entries together, so it gives the props drawn whichever list they
    // go to.
    const auto drawn = [&] {
        s.frame(0.0f, 0.0f);
        size_t n = s.r.draw_items.size();
        for (auto& l : s.r.static_instances) n += l.size();
        return n;
    };
    s.sim.props = {{20, 0, 20}, {21, 2, 20}, {90, 0, 90}, {-2, 0, -2}};
    s.client = camera_at(4.0f, 4.0f);
    EXPECT_EQ(drawn(), 1u) << "only the prop at (-2, -2) is near this camera";
    s.client = camera_at(20.0f, 20.0f);
    EXPECT_EQ(drawn(), 2u) << "(90, 90) lies off screen";
    s.sim.fog = 1;
    s.sim.explored[0].fill(0);
    // Only the rock's tile is explored; the sentinel one tile east drops out.
    s.sim.explored[0][20 * 128 + 20] = 1;
    EXPECT_EQ(drawn(), 1u) << "fog: only explored tiles";
    s.sim.fog = 0;
    s.r.menu_view = 1;
    EXPECT_EQ(drawn(), 0u) << "behind the menus";
    s.r.menu_view = 0;
    // Slot 0 is a real selection: the optional being set is what hides the props, not its value.
    s.r.solo_unit = 0;
    EXPECT_EQ(drawn(), 0u);
    s.r.solo_unit.reset();
    s.r.skinned_on = 0;
    EXPECT_EQ(drawn(), 1u) << "no skinned models: no sentinel";
    s.r.skinned_on = 1;
    // Skinned models are back on, so the one prop still drawn is the sentinel.
    s.r.static_slots[5].reset();
    EXPECT_EQ(drawn(), 1u) << "an unloaded rock model";
    // All 170 share one visible tile, so nothing but the cap can reduce the count.
    s.sim.props.assign(170, MapProp{20, 2, 20});
    EXPECT_EQ(drawn(), 160u) << "no more than 160 props";
}
