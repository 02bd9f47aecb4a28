// Buildings on screen: collapse, rise and finish, the camp's glide, the crystal on
// top, the brood's pulse, the yaw of each team and the filter of the pass.
#include <gtest/gtest.h>

#include <cmath>

#include "client/client.h"
#include "render/buildings.h"
#include "render/renderer.h"
#include "sim/tables.h"
#include "renderer_fixture.h"

namespace {

Building standing(uint16_t progress) {
    Building b;
    b.alive = 1;
    b.hp = 100;
    b.max_hp = 100;
    b.footprint = 3;
    b.build_progress = progress;
    return b;
}

}  // namespace

TEST(Buildings, CollapseRiseAndFinish) {
    const struct {
        uint16_t progress;
        uint8_t collapse;
        float alpha;
        float want_collapse;
        bool finished;
        float want_rise;   // for a building 2 tiles high with build time 10
    } rows[] = {
        {100, 0, 0.0f, 0.0f, true, 1000.0f},
        {99, 0, 0.0f, 0.0f, false, 2.0f * (0.95f * 0.99f + 0.05f)},
        {0, 0, 0.0f, 0.0f, false, 0.1f},
        {100, 1, 0.0f, 0.04f, false, 1000.0f},
        {100, 24, 1.0f, 1.0f, false, 1000.0f},
        {100, 200, 0.5f, 1.0f, false, 1000.0f},
    };
    for (const auto& row : rows) {
        Building b = standing(row.progress);
        b.collapse = row.collapse;
        const BuildingLook l = building_look(b, 10, 0, row.alpha, 0.0f);
        EXPECT_FLOAT_EQ(l.collapse, row.want_collapse) << row.progress << " " << int(row.collapse);
        EXPECT_EQ(l.finished, row.finished) << row.progress << " " << int(row.collapse);
        EXPECT_FLOAT_EQ(rise_height(l, 2.0f), row.want_rise) << row.progress << " " << int(row.collapse);
        EXPECT_FLOAT_EQ(l.grow, row.finished ? 1.0f : 0.35f + 0.65f * l.progress);
    }
    Building wounded = standing(100);
    wounded.hp = 0;
    EXPECT_FALSE(building_look(wounded, 10, 0, 0.0f, 0.0f).finished) << "no hit points, not finished";
    Building busy = standing(100);
    busy.queue_len = 1;
    EXPECT_TRUE(building_look(busy, 10, 0, 0.0f, 0.0f).producing);
    EXPECT_FALSE(building_look(standing(99), 10, 0, 0.0f, 0.0f).producing);
    EXPECT_EQ(building_emission(building_look(standing(99), 10, 0, 0.0f, 0.0f), 0, 0, 0.0f).amp, 0.0f)
        << "an unfinished building neither glows nor pulses";
}

TEST(Buildings, GlideRestartsFromWhereItIsShown) {
    BuildingCacheEntry e;
    const Vec2 first = glide_position(e, {10.5f, 10.5f}, 5.0f);
    EXPECT_FLOAT_EQ(first.x, 10.5f) << "the first sight does not glide";
    EXPECT_FLOAT_EQ(glide_position(e, {11.5f, 10.5f}, 6.0f).x, 10.5f) << "a move starts where it stands";
    const Vec2 mid = glide_position(e, {11.5f, 10.5f}, 6.8f);
    EXPECT_FLOAT_EQ(mid.x, 11.0f) << "half way at 0.8 s";
    EXPECT_FLOAT_EQ(glide_position(e, {11.5f, 10.5f}, 7.6f).x, 11.5f) << "there after 1.6 s";
    BuildingCacheEntry f;
    glide_position(f, {10.5f, 10.5f}, 0.0f);
    glide_position(f, {11.5f, 10.5f}, 1.0f);
    const float shown = glide_position(f, {11.5f, 10.5f}, 1.8f).x;
    const Vec2 again = glide_position(f, {12.5f, 10.5f}, 1.8f);
    EXPECT_FLOAT_EQ(again.x, shown) << "a second move mid-way does not jump";
    EXPECT_FLOAT_EQ(glide_position(f, {12.5f, 10.5f}, 3.4f).x, 12.5f);
}

TEST(Buildings, CrystalAngleAndBroodPulse) {
    EXPECT_FLOAT_EQ(crystal_angle(10, false, 0.5f), 0.11f * 10.5f);
    EXPECT_FLOAT_EQ(crystal_angle(10, true, 0.5f), 0.11f * 12.5f);
    Building brood = standing(100);
    brood.people = 2;
    brood.kind = 2;
    EXPECT_FLOAT_EQ(brood_amp(brood, 2, 0, 1.0f), 0.015f) << "nothing in production";
    brood.queue_len = 1;
    brood.queue[0] = kItemAgeIII;
    EXPECT_FLOAT_EQ(brood_amp(brood, 2, 0, 1.0f), 0.015f) << "an age-up is no unit";
    brood.queue[0] = 0;
    const uint16_t train = unit_stats(2, 0).train_time;
    const float peak = 3.14159265f / 2.0f / 2.6f;   // |sin(2.6 t)| = 1
    const struct {
        uint16_t progress;
        float want;
    } rows[] = {{0, 0.045f}, {uint16_t(train / 2), 0.015f + 0.03f + 0.07f * float(train / 2) / float(train)},
                {train, 0.115f}, {uint16_t(train * 3), 0.115f}};
    for (const auto& row : rows) {
        brood.production_progress = row.progress;
        EXPECT_NEAR(brood_amp(brood, 2, 0, peak), row.want, 1e-5f) << row.progress;
    }
}

TEST(Buildings, YawShadowAndInstancesOfAProceduralBuilding) {
    FakeRenderer f;
    Sim& sim = *f.sim;
    Renderer& r = *f.r;
    Client client;
    sim.buildings.assign(1, standing(10 * building_stats(1, 2).build_time));
    Building& b = sim.buildings[0];
    b.people = 1;
    b.kind = 2;
    b.centre_x = 20 * 1024 + 1536;
    b.centre_y = 30 * 1024 + 1536;
    r.building_models.assign(r.building_models.size(), std::nullopt);
    for (const uint8_t team : {0, 1}) {
        b.team = team;
        for (auto& list : r.mesh_instances) list.clear();
        r.shadow_requests.clear();
        build_world_overlay(r, sim, client, 0, 0.0f, 0.0f);
        ASSERT_EQ(r.mesh_instances[3].size(), 1u);
        ASSERT_EQ(r.mesh_instances[4].size(), 1u) << "a finished block wears its crystal";
        EXPECT_NEAR(r.mesh_instances[3][0].a[2], team ? -1.0f : 1.0f, 1e-6f) << "team 1 is turned by pi";
        EXPECT_FLOAT_EQ(r.mesh_instances[3][0].b[3], 1.0f);
        ASSERT_EQ(r.shadow_requests.size(), 1u);
        EXPECT_FLOAT_EQ(r.shadow_requests[0].x, 21.5f + 0.15f);
        EXPECT_FLOAT_EQ(r.shadow_requests[0].radius, 0.62f * 3.0f + 0.55f);
        EXPECT_FLOAT_EQ(r.shadow_requests[0].strength, 0.4f);
    }
    b.build_progress = 0;
    for (auto& list : r.mesh_instances) list.clear();
    build_world_overlay(r, sim, client, 0, 0.0f, 0.0f);
    EXPECT_EQ(r.mesh_instances[4].size(), 0u) << "no crystal while it is built";
    EXPECT_FLOAT_EQ(r.mesh_instances[3][0].b[3], 0.35f);
}

TEST(Buildings, PassDrawsOwnAndSeenBuildingsOnScreen) {
    FakeRenderer f;
    Sim& sim = *f.sim;
    Renderer& r = *f.r;
    Client client;
    client.team = 0;
    client.camera = {20.0f, 20.0f};
    client.zoom = 14.0f;
    sim.fog = 1;
    Building own = standing(60000);
    own.centre_x = own.centre_y = 20 * 1024;
    Building enemy = own;
    enemy.team = 1;
    Building far = own;
    far.centre_x = 120 * 1024;
    Building dead = own;
    dead.alive = 0;
    sim.buildings = {own, enemy, far, dead};
    client.seen_buildings.assign(4, 0);
    const auto count = [&] {
        r.shadow_requests.clear();
        build_building_pass(r, sim, client, 0.0f, 0.0f);
        return r.shadow_requests.size();
    };
    EXPECT_EQ(count(), 1u) << "own on screen only";
    client.seen_buildings[1] = 1;
    EXPECT_EQ(count(), 2u) << "a seen enemy building is drawn";
    sim.fog = 0;
    client.seen_buildings[1] = 0;
    EXPECT_EQ(count(), 2u) << "without fog every building on screen";
    r.solo_building = 1;
    EXPECT_EQ(count(), 1u);
}
