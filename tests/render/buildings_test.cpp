// Buildings on screen: collapse, rise and finish, the camp's glide, the crystal on
// top, the brood's pulse, the yaw of each team and the filter of the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "client/client.h"
#include "render/buildings.h"
#include "render/model_tables.h"
#include "render/models.h"
#include "render/renderer.h"
#include "sim/tables.h"
#include "renderer_fixture.h"

namespace {

// Full hit points and an empty queue leave progress as the one thing that decides between a site
// and a finished building. People, kind and position stay at their defaults until the caller sets
// them.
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

// With a build time of 10, progress is complete at 100. Collapse is (ticks + alpha) / 25, held at
// 1: one tick gives 0.04, 24 ticks with alpha 1 give exactly 1, and 200 stays at 1. A building at
// full progress gets a rise of 1000, far above any roof, so nothing is cut off, and that also
// holds while it falls.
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
        // At 99 of 100 the rise for a height of 2 is 2 * (0.9405 + 0.05) = 1.981, and at 0 it is
        // 0.1, so a new site already shows a sliver of itself.
        Building b = standing(row.progress);
        b.collapse = row.collapse;
        const BuildingLook l = building_look(b, 10, 0, row.alpha, 0.0f);
        EXPECT_FLOAT_EQ(l.collapse, row.want_collapse) << row.progress << " " << int(row.collapse);
        EXPECT_EQ(l.finished, row.finished) << row.progress << " " << int(row.collapse);
        EXPECT_FLOAT_EQ(rise_height(l, 2.0f), row.want_rise) << row.progress << " " << int(row.collapse);
        // The collapsing rows are not finished, yet their progress is 1, so 0.35 + 0.65 gives full
        // size: a falling building does not shrink back to the size of a site.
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

// The cache entry remembers the last target, the start point and the start time, so the calls must
// come in order of time. A glide lasts 1.6 seconds and starts when a new target is first seen, not
// when the building last stood still.
TEST(Buildings, GlideRestartsFromWhereItIsShown) {
    BuildingCacheEntry e;
    const Vec2 first = glide_position(e, {10.5f, 10.5f}, 5.0f);
    EXPECT_FLOAT_EQ(first.x, 10.5f) << "the first sight does not glide";
    EXPECT_FLOAT_EQ(glide_position(e, {11.5f, 10.5f}, 6.0f).x, 10.5f) << "a move starts where it stands";
    // 0.8 of the 1.6 seconds have passed since the move was seen at 6.0, which puts it midway
    // between 10.5 and 11.5.
    const Vec2 mid = glide_position(e, {11.5f, 10.5f}, 6.8f);
    EXPECT_FLOAT_EQ(mid.x, 11.0f) << "half way at 0.8 s";
    EXPECT_FLOAT_EQ(glide_position(e, {11.5f, 10.5f}, 7.6f).x, 11.5f) << "there after 1.6 s";
    BuildingCacheEntry f;
    glide_position(f, {10.5f, 10.5f}, 0.0f);
    // The second entry starts to move at 1.0, so it is midway, at 11.0, at 1.8.
    glide_position(f, {11.5f, 10.5f}, 1.0f);
    const float shown = glide_position(f, {11.5f, 10.5f}, 1.8f).x;
    // The new target arrives at the same moment the position was read. The glide must restart from
    // the shown 11.0; starting from the old target 11.5 would make the building jump.
    const Vec2 again = glide_position(f, {12.5f, 10.5f}, 1.8f);
    EXPECT_FLOAT_EQ(again.x, shown) << "a second move mid-way does not jump";
    // The full 1.6 seconds count again from the second move: 1.8 + 1.6 = 3.4.
    EXPECT_FLOAT_EQ(glide_position(f, {12.5f, 10.5f}, 3.4f).x, 12.5f);
}

TEST(Buildings, CrystalAngleAndBroodPulse) {
    EXPECT_FLOAT_EQ(crystal_angle(10, false, 0.5f), 0.11f * 10.5f);
    // The flag puts the crystal 2 ticks further on: 0.11 * 12.5 = 1.375 against 0.11 * 10.5 =
    // 1.155.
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
    // Solves 2.6 t = pi / 2, about 0.604 seconds, where the sine is 1 and the swinging part of the
    // pulse can be read off in full.
    const float peak = 3.14159265f / 2.0f / 2.6f;   // |sin(2.6 t)| = 1
    const struct {
        uint16_t progress;
        float want;
    } rows[] = {{0, 0.045f}, {uint16_t(train / 2), 0.015f + 0.03f + 0.07f * float(train / 2) / float(train)},
                {train, 0.115f}, {uint16_t(train * 3), 0.115f}};
    // At the peak the pulse is 0.015 + 0.03 plus 0.07 times the share of training done: 0.045 at
    // the start and 0.115 at the end. Three times the training time still gives 0.115, so the
    // share is held at 1.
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
    // Ten times the build_time of people 1, kind 2, the values set just below; another pair here
    // could leave the building unfinished and without its crystal.
    sim.buildings.assign(1, standing(10 * building_stats(1, 2).build_time));
    Building& b = sim.buildings[0];
    b.people = 1;
    b.kind = 2;
    b.centre_x = 20 * 1024 + 1536;
    b.centre_y = 30 * 1024 + 1536;
    // Without a model the renderer falls back to the procedural block in mesh list 3, with the
    // crystal in list 4.
    r.building_models.assign(r.building_models.size(), std::nullopt);
    for (const uint8_t team : {0, 1}) {
        b.team = team;
        for (auto& list : r.mesh_instances) list.clear();
        r.shadow_requests.clear();
        build_world_overlay(r, sim, client, 0, 0.0f, 0.0f);
        ASSERT_EQ(r.mesh_instances[3].size(), 1u);
        ASSERT_EQ(r.mesh_instances[4].size(), 1u) << "a finished block wears its crystal";
        // The third value of the first row is the cosine of the yaw, so a turn by pi shows as -1.
        EXPECT_NEAR(r.mesh_instances[3][0].a[2], team ? -1.0f : 1.0f, 1e-6f) << "team 1 is turned by pi";
        EXPECT_FLOAT_EQ(r.mesh_instances[3][0].b[3], 1.0f);
        ASSERT_EQ(r.shadow_requests.size(), 1u);
        // The shadow lies 0.15 beside the building's centre, and its radius follows the footprint:
        // 0.62 * 3 + 0.55 = 2.41.
        EXPECT_FLOAT_EQ(r.shadow_requests[0].x, 21.5f + 0.15f);
        EXPECT_FLOAT_EQ(r.shadow_requests[0].radius, 0.62f * 3.0f + 0.55f);
        EXPECT_FLOAT_EQ(r.shadow_requests[0].strength, 0.4f);
    }
    b.build_progress = 0;
    for (auto& list : r.mesh_instances) list.clear();
    build_world_overlay(r, sim, client, 0, 0.0f, 0.0f);
    EXPECT_EQ(r.mesh_instances[4].size(), 0u) << "no crystal while it is built";
    // The fourth value of the second row is the size. At no progress it is 0.35, the start of the
    // growth to 1.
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
    // Exactly under the camera, so being off the screen cannot be what hides the own or the enemy
    // building.
    own.centre_x = own.centre_y = 20 * 1024;
    Building enemy = own;
    enemy.team = 1;
    Building far = own;
    // 100 tiles away from the camera, which leaves it outside the view at this zoom although it
    // belongs to the player.
    far.centre_x = 120 * 1024;
    Building dead = own;
    dead.alive = 0;
    sim.buildings = {own, enemy, far, dead};
    // One flag for each building, by the same index as sim.buildings; index 1 is the enemy.
    client.seen_buildings.assign(4, 0);
    // Each building that passes the filter asks for one shadow, so the number of requests is the
    // number of buildings drawn. The list is emptied first because the pass only appends.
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
    // The seen flag was taken back before this call, so the enemy counts only because the fog is
    // off. The far one and the dead one still stay out.
    EXPECT_EQ(count(), 2u) << "without fog every building on screen";
    // Leaves one of the two buildings that passed a moment ago.
    r.solo_building = 1;
    EXPECT_EQ(count(), 1u);
}

TEST(Buildings, HeshBakedRowsTurnTeamOneExceptTheBarracks) {
    FakeRenderer f;
    Sim& sim = *f.sim;
    Renderer& r = *f.r;
    Client client;
    load_faction_models(r, 0);
    // cos of the yaw for team 0 and team 1: the barracks rows (kinds 2 and 4) face
    // the same way for both teams; every other kind turns by pi for team 1.
    const float want_cos[5][2] = {{1, -1}, {1, -1}, {-1, -1}, {1, -1}, {-1, -1}};
    for (uint8_t kind = 0; kind < 5; ++kind) {
        ASSERT_TRUE(r.static_slots[kind].has_value()) << "baked row of kind " << int(kind);
        for (const uint8_t team : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " team " << int(team));
            // Progress 0 puts the rise at its lowest value, which the last check of this loop
            // relies on.
            Building b = standing(0);
            b.kind = kind;
            b.team = team;
            b.centre_x = b.centre_y = 30 * 1024;
            sim.buildings.assign(1, b);
            for (auto& list : r.static_instances) list.clear();
            for (auto& list : r.mesh_instances) list.clear();
            build_world_overlay(r, sim, client, 0, 0.0f, 0.0f);
            ASSERT_EQ(r.static_instances[kind].size(), 1u);
            EXPECT_TRUE(r.mesh_instances[3].empty()) << "no procedural block beside the baked model";
            const StaticInstance& s = r.static_instances[kind][0];
            // Tests the cosine together with the sine that follows: a sine near 0 rules out a
            // quarter turn, and the sign then tells the two facings apart.
            EXPECT_NEAR(s.a[2], want_cos[kind][team], 1e-6f);
            EXPECT_NEAR(s.a[3], 0.0f, 1e-6f);
            const HeshBuildingRow* row = nullptr;
            for (const HeshBuildingRow& h : hesh_building_rows())
                if (h.kind == kind) row = &h;
            ASSERT_NE(row, nullptr);
            EXPECT_FLOAT_EQ(s.b[3], row->scale);
            // A site shows at least a twentieth of its drawn height and no less than 0.05. A model
            // 2 tiles high starts at 0.1; one lower than a tile starts at 0.05.
            EXPECT_FLOAT_EQ(s.r[0], std::max(row->height * row->scale * 0.05f, 0.05f)) << "rise at 0 %";
        }
    }
}

namespace {

// The instance of the named part of a catalogue building model.
const StaticInstance& part_instance(const Renderer& r, const FactionStaticModel& m, std::string_view name) {
    // The part's slot picks the instance list, which must hold exactly one entry, so the lists
    // have to be emptied before the building is drawn. Failures are added without leaving, as a
    // function that returns a reference cannot use the fatal assertions, and at() then throws on
    // an empty list instead of reading past its end.
    for (uint64_t k = 0; k < m.part_count; ++k)
        if (m.parts[k].name == name) {
            const auto& list = r.static_instances.at(m.parts[k].slot);
            if (list.size() == 1) return list[0];
            ADD_FAILURE() << name << ": " << list.size() << " instances";
            return list.at(0);
        }
    ADD_FAILURE() << "no part " << name;
    return r.static_instances.at(0).at(0);
}

}  // namespace

TEST(Buildings, CatalogueBuildingPartValues) {
    FakeRenderer f;
    Sim& sim = *f.sim;
    Renderer& r = *f.r;
    Client client;
    // One people in each byte: 1 in the low one and 2 in the high one, so the models of both are
    // loaded for the cases below.
    load_faction_models(r, uint16_t(1 | 2 << 8));
    // Takes the building by value and overwrites its people, kind, position and progress, so the 0
    // given to standing() has no effect and the building is finished. It empties the instance
    // lists, so references to instances from an earlier draw must not be used after the next one;
    // the returned model is not touched by drawing.
    const auto draw = [&](uint8_t people, uint8_t kind, Building b, float time) -> const FactionStaticModel& {
        b.people = people;
        b.kind = kind;
        b.build_progress = uint16_t(10 * building_stats(people, kind).build_time);
        b.centre_x = b.centre_y = 30 * 1024;
        sim.buildings.assign(1, b);
        for (auto& list : r.static_instances) list.clear();
        for (auto& list : r.mesh_instances) list.clear();
        // Drops what is remembered of the building before, so this one counts as seen for the
        // first time and does not glide or carry on an older state.
        r.building_cache.clear();
        build_world_overlay(r, sim, client, 0, 0.0f, time);
        // Five kinds to a people: people 2, kind 3 is entry 2 * 5 + 3 = 13.
        const auto& m = r.building_models.at(size_t(people) * 5 + kind);
        EXPECT_TRUE(m.has_value());
        return *m;
    };
    constexpr float kPi = 3.14159265f;
    {
        SCOPED_TRACE("the camp walking: lowered and rocking, its legs swing");
        Building camp = standing(0);
        camp.walking = kWalkWalking;
        // At pi / 14, 7t is pi / 2 and 14t is pi. The one sine is at its peak and the other at
        // zero, so each swing can be checked without the other mixed in.
        const FactionStaticModel& m = draw(1, 0, camp, kPi / 14.0f);   // sin 7t = 1, sin 14t = 0
        const StaticInstance& base = part_instance(r, m, "base");
        // The walking camp is lowered by 0.22 while the rocking lifts it by 0.06, which leaves
        // -0.16.
        EXPECT_NEAR(base.c[2], 0.06f - 0.22f, 1e-6f);
        EXPECT_NEAR(base.b[1], 0.006f - 0.1f, 1e-6f);
        EXPECT_FLOAT_EQ(base.b[3], 1.3f);
        // The swing values stay zero on a part that does not swing, and the base must stand still
        // between the moving legs.
        EXPECT_EQ(base.d, (std::array<float, 4>{}));
        const StaticInstance& legs = part_instance(r, m, "legs");
        EXPECT_NEAR(legs.c[2], 0.04f, 1e-6f);
        EXPECT_EQ(legs.b[1], 0.0f);
        // The legs carry their own swing with a pivot height, and their lift is 0.04 without the
        // 0.22 taken off the base: the body sinks, the feet do not.
        EXPECT_NEAR(legs.d[0], 0.1f, 1e-6f);
        EXPECT_NEAR(legs.d[1], 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(legs.d[2], 0.626f) << "the legs' pivot height";
        EXPECT_NEAR(legs.em[0], 0.04f, 1e-6f) << "the legs glow as the building";
        camp.walking = kWalkRising;
        // Half of the lowering is left after 15 ticks: -0.22 becomes -0.11 and -0.1 becomes -0.05.
        // Time 0 removes the rocking, so only the unfolding is measured.
        camp.walk_ticks = 15;
        const StaticInstance& rising = part_instance(r, draw(1, 0, camp, 0.0f), "base");
        EXPECT_NEAR(rising.c[2], -0.11f, 1e-6f) << "half unfolded";
        EXPECT_NEAR(rising.b[1], 0.006f - 0.05f, 1e-6f);
    }
    {
        SCOPED_TRACE("the altar producing: skull rises, heart beats harder");
        Building altar = standing(0);
        altar.queue_len = 1;
        const FactionStaticModel& m = draw(2, 0, altar, 0.0f);   // w = h = 0.5
        // The strength of the glow while producing: 0.125 + 0.3 = 0.425. The skull's red is then
        // 0.05 + 0.5 * 0.425 = 0.2625.
        const float s = 0.25f * 0.5f + 0.3f;
        const StaticInstance& skull = part_instance(r, m, "skull");
        EXPECT_NEAR(skull.c[2], 0.02f, 1e-6f);
        EXPECT_NEAR(skull.em[0], 0.05f + 0.5f * s, 1e-6f);
        EXPECT_NEAR(skull.em[1], 0.11f + 0.5f * 0.52f * s, 1e-6f);
        EXPECT_NEAR(skull.em[2], 0.1f + 0.5f * 0.18f * s, 1e-6f);
        const StaticInstance& heart = part_instance(r, m, "heart");
        EXPECT_NEAR(heart.c[2], 0.01f, 1e-6f);
        // The beat 0.45 * 0.5 is raised by 1.4 and lifted by 0.3 while producing, giving 0.615;
        // green and blue keep their resting values.
        EXPECT_NEAR(heart.em[0], 0.45f * 0.5f * 1.4f + 0.3f, 1e-6f);
        EXPECT_NEAR(heart.em[1], 0.04f, 1e-6f);
        EXPECT_NEAR(heart.em[2], 0.11f, 1e-6f);
        EXPECT_EQ(skull.b[1] + heart.b[1], 0.0f);
        EXPECT_NEAR(part_instance(r, m, "base").b[1], 0.02f, 1e-6f) << "a producing main building pulses";
    }
    {
        SCOPED_TRACE("the spire of team 1: its tip spins apart, lit by the shine");
        Building spire = standing(0);
        spire.team = 1;
        spire.shine_counter = 7;   // decay 0.5
        const FactionStaticModel& m = draw(2, 3, spire, 1.0f);
        const StaticInstance& tip = part_instance(r, m, "tip");
        // The tip's own turn, 0.8 after one second, is added to the team's yaw of pi, while the
        // base checked below keeps the plain pi.
        EXPECT_NEAR(tip.a[2], std::cos(kPi + 0.8f), 1e-5f);
        EXPECT_NEAR(tip.a[3], std::sin(kPi + 0.8f), 1e-5f);
        EXPECT_NEAR(tip.c[2], 0.05f * std::sin(1.9f), 1e-6f);
        EXPECT_NEAR(tip.em[0], 0.25f, 1e-6f);
        EXPECT_NEAR(tip.em[1], 0.65f, 1e-6f);
        EXPECT_NEAR(tip.em[2], 0.7f, 1e-6f);
        EXPECT_NEAR(part_instance(r, m, "base").a[2], -1.0f, 1e-6f) << "the body turned by pi";
        ASSERT_EQ(r.mesh_instances[5].size(), 1u) << "the spires over a finished kind 3";
        // The spires hover 0.1 above the scaled roof and bob by up to 0.12, so a change to the
        // model's height or scale moves them along.
        EXPECT_NEAR(r.mesh_instances[5][0].c[2], 0.12f * std::sin(2.0f) + m.height * m.scale + 0.1f, 1e-5f);
    }
    {
        SCOPED_TRACE("the brood's body pulses with the unit it raises");
        Building brood = standing(0);
        brood.queue_len = 1;
        // Training is complete and the time is the peak of the sine, so the pulse is at its
        // largest: 0.015 + 0.03 + 0.07 = 0.115.
        brood.production_progress = unit_stats(2, 0).train_time;
        const FactionStaticModel& m = draw(2, 2, brood, kPi / 2.0f / 2.6f);
        EXPECT_NEAR(part_instance(r, m, "base").b[1], 0.115f, 1e-5f);
    }
}
