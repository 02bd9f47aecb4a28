// Units on baked static models: the motion tables of the catalogue models and the
// hesh jackal, ballista, glider and ka-ur, their slots, rings and footsteps.
#include <gtest/gtest.h>

#include <cmath>

#include "render/renderer.h"
#include "render/static_units.h"
#include "sim/tables.h"
#include "renderer_fixture.h"

namespace {

constexpr std::array<float, 3> kTeam{0.2f, 0.38f, 0.92f};

// The timer goes into attack_cooldown, which counts down to 0 when the attack is ready. Fields not
// set here, such as state_ticks and cast_ticks, keep their defaults until a test sets them.
Unit unit_of(uint8_t kind, uint8_t state, uint8_t timer = 0) {
    Unit u;
    u.alive = 1;
    u.kind = kind;
    u.state = state;
    u.attack_cooldown = timer;
    return u;
}

}  // namespace

TEST(StaticUnits, ReadyAttackMeansNoLungeNoGlow) {
    const Unit u = unit_of(0, kStateIdle, 0);
    // A cooldown of 0 holds no record of when the last blow fell, so the age comes back as 99
    // ticks, long past the end of each motion tested here.
    EXPECT_FLOAT_EQ(ticks_since_attack(u, 12, 0.5f), 99.0f);
    const PartMotion m = catalogue_motion(u, 3, 99.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(m.lunge, 0.0f);
    EXPECT_FLOAT_EQ(m.amplitude, 0.008f);
    Unit caster = unit_of(3, kStateIdle, 0);
    EXPECT_FLOAT_EQ(catalogue_motion(caster, 3, 99.0f, 0.5f, 1.0f).em[2], 0.0f);
    caster.cast_ticks = 5;
    EXPECT_FLOAT_EQ(catalogue_motion(caster, 3, 99.0f, 0.5f, 1.0f).em[2], 0.45f) << "glows through an ability";
    const Unit hit = unit_of(0, kStateActing, 10);
    // The age is the partial tick plus the part of the cooldown already spent: 0.5 + 12 - 10 = 2.5
    // ticks.
    EXPECT_FLOAT_EQ(ticks_since_attack(hit, 12, 0.5f), 2.5f);
    // The age is passed in on its own, so this call sees 3 ticks and not the 2.5 worked out above.
    const PartMotion lunge = catalogue_motion(hit, 3, 3.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(lunge.lunge, 0.5f);
    EXPECT_FLOAT_EQ(lunge.phase, 3.14159265f / 2.0f);
    EXPECT_FLOAT_EQ(lunge.amplitude, 0.025f);
}

TEST(StaticUnits, LegsMoveOnlyForAWalkingHero) {
    Unit hero = unit_of(4, kStateMoving);
    hero.state_ticks = 3;   // w = 3.5 pi / 12
    // The partial tick counts too: 3 + 0.5 ticks at pi / 12 each is 52.5 degrees. That gives legs0
    // = 0.09 x 0.793 = 0.0714, and legs1, which swings twice as fast, 0.07 x 0.966 = 0.0676.
    const float w = 3.5f * 3.14159265f / 12.0f;
    const PartMotion m = catalogue_motion(hero, 0, 99.0f, 0.5f, 0.0f);
    EXPECT_NEAR(m.legs0, 0.09f * std::sin(w), 1e-6f);
    EXPECT_NEAR(m.legs1, 0.07f * std::sin(2.0f * w), 1e-6f);
    const PartMotion other = catalogue_motion(unit_of(0, kStateMoving), 0, 99.0f, 0.5f, 0.0f);
    EXPECT_EQ(other.legs0, 0.0f);
    EXPECT_EQ(other.legs1, 0.0f);
    EXPECT_EQ(catalogue_motion(unit_of(4, kStateIdle), 0, 99.0f, 0.5f, 0.0f).legs0, 0.0f);
}

TEST(StaticUnits, BallistaRecoilsAndGliderSinks) {
    const struct {
        float since, back, amplitude;
    } rows[] = {{0.0f, 0.32f, -0.06f}, {3.0f, 0.16f, -0.03f}, {6.0f, 0.0f, 0.0f}, {99.0f, 0.0f, 0.0f}};
    // Recoil and amplitude both shrink in a straight line to nothing over 6 ticks: at 3 ticks 0.32
    // x (1 - 3 / 6) = 0.16. Past 6 they must stay at 0, or the 99 of a ready attack would push the
    // model the other way. At yaw 0 the recoil is taken off x.
    for (const auto& row : rows) {
        const StaticInstance s =
            hesh_static_instance(unit_of(7, kStateActing, 5), 0, {10.0f, 10.0f}, 0.0f, row.since, 0.0f, 0.0f, kTeam);
        EXPECT_NEAR(s.a[0], 10.0f - row.back, 1e-6f) << row.since;
        EXPECT_NEAR(s.b[1], row.amplitude, 1e-6f) << row.since;
        EXPECT_FLOAT_EQ(s.d[2], 0.8f);
    }
    Unit glider = unit_of(8, kStateDying);
    const float hover = hesh_static_instance(glider, 0, {}, 0.0f, 99.0f, 0.0f, 0.0f, kTeam).c[2];
    EXPECT_NEAR(hover, 2.4f, 1e-6f) << "at t = 0 and i = 0, v = 0";
    // The fall takes 14 ticks, so at 7 the height is 2.4 x (1 - 7 / 14) = 1.2, and at 14 the
    // glider lies at exactly 0.
    glider.state_ticks = 7;
    const StaticInstance half = hesh_static_instance(glider, 0, {}, 0.0f, 99.0f, 0.0f, 0.0f, kTeam);
    EXPECT_NEAR(half.c[2], 1.2f, 1e-6f);
    EXPECT_FLOAT_EQ(half.f[2], 0.5f);
    EXPECT_FLOAT_EQ(half.d[2], 0.5f);
    glider.state_ticks = 14;
    EXPECT_FLOAT_EQ(hesh_static_instance(glider, 0, {}, 0.0f, 99.0f, 0.0f, 0.0f, kTeam).c[2], 0.0f);
    EXPECT_FLOAT_EQ(hesh_static_instance(unit_of(8, kStateMoving), 0, {}, 0.0f, 99.0f, 0.0f, 0.0f, kTeam).d[1], -0.08f);
}

TEST(StaticUnits, HeshSlotsRingsAndFootsteps) {
    FakeRenderer f;
    // An empty model is enough for a slot to count as loaded; no mesh is needed, because the test
    // reads only the instance lists and the overlay.
    for (auto& slot : f.r->static_slots) slot = StaticModelGpu{{LodGpu{}}, {}};
    const struct {
        uint8_t kind;
        size_t slot;
        size_t ring_vertices;
    } rows[] = {{6, 8, 22 * 6}, {7, 10, 22 * 6}, {8, 9, 22 * 6}, {9, 11, 22 * 6}};
    // The slots do not follow the order of the kinds: 7 goes to 10 and 8 to 9. Both lists are
    // emptied for each row, so the counts belong to one unit.
    for (const auto& row : rows) {
        for (auto& l : f.r->static_instances) l.clear();
        f.r->world_overlay.clear();
        ASSERT_TRUE(push_static_unit(*f.r, *f.sim, unit_of(row.kind, kStateIdle), 0, {20, 20}, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(f.r->static_instances[row.slot].size(), 1u) << int(row.kind);
        EXPECT_EQ(f.r->world_overlay.size(), row.ring_vertices);
        EXPECT_EQ(f.r->world_overlay[0].color >> 24, 0xbfu);
    }
    f.r->world_overlay.clear();
    // A dying unit still returns true, since its model is drawn; only the ring is left out.
    EXPECT_TRUE(push_static_unit(*f.r, *f.sim, unit_of(6, kStateDying), 0, {20, 20}, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(f.r->world_overlay.empty()) << "no ring for the dying";
    EXPECT_FALSE(push_static_unit(*f.r, *f.sim, unit_of(5, kStateIdle), 0, {20, 20}, 0.0f, 0.0f, 0.0f));
    f.r->static_slots[11].reset();
    EXPECT_FALSE(push_static_unit(*f.r, *f.sim, unit_of(9, kStateIdle), 0, {20, 20}, 0.0f, 0.0f, 0.0f))
        << "an unloaded slot goes on to the other models";

    // A walking ka-ur: half strides at w / pi = 2.1 (even, left) and 3.1 (odd, right).
    f.r->static_slots[11] = StaticModelGpu{{LodGpu{}}, {}};
    // A half stride lasts 14 ticks: 29.4 / 14 = 2.1 and 43.4 / 14 = 3.1. The whole ticks go into
    // state_ticks and the remaining 0.4 is passed as the partial tick.
    for (const auto& [ticks, side] : {std::pair{29.4f, 0.6f}, {43.4f, -0.6f}}) {
        f.r->world_overlay.clear();
        Unit kaur = unit_of(9, kStateMoving);
        kaur.state_ticks = uint16_t(ticks);
        push_static_unit(*f.r, *f.sim, kaur, 0, {20, 20}, 0.0f, ticks - float(kaur.state_ticks), 0.0f);
        ASSERT_EQ(f.r->world_overlay.size(), 12u * 6 + 22u * 6) << ticks;
        float cy = 0.0f;
        // The footstep comes first in the list, 12 segments of 6 vertices, with the 22-segment
        // ring behind it. Averaging y over those 72 vertices gives the centre of the step.
        for (size_t k = 0; k < 72; ++k) cy += f.r->world_overlay[k].y;
        EXPECT_NEAR(cy / 72.0f, 20.0f + side, 0.02f) << "yaw 0: the step lies to the side along +y";
        EXPECT_EQ(f.r->world_overlay[0].color & 0xffffffu, 0x8ca8b7u);
    }
}

TEST(StaticUnits, CatalogueParts) {
    FakeRenderer f;
    // Models are stored ten to a people, so with people 1 a hero of kind 4 is looked up at 10 + 4.
    f.sim->people[0] = 1;
    for (auto& slot : f.r->static_slots) slot = StaticModelGpu{{LodGpu{}}, {}};
    FactionStaticModel m;
    m.parts[0] = {"body", 3, {0, 0, 0.1f}};
    m.parts[1] = {"legs", 4, {0, 0, 0.2f}};
    m.parts[2] = {"claws", 5, {0, 0, 0.3f}};
    m.part_count = 3;
    m.scale = 1.5f;
    f.r->unit_models[10 + 4] = m;
    Unit hero = unit_of(4, kStateMoving);
    hero.state_ticks = 3;
    ASSERT_TRUE(push_static_unit(*f.r, *f.sim, hero, 0, {20, 20}, 0.0f, 0.5f, 0.0f));
    const float w = 3.5f * 3.14159265f / 12.0f;
    // The body is drawn without part motion: its d is all zero, and even its own 0.1 offset does
    // not show up there, while legs and claws carry theirs in d[2].
    EXPECT_EQ(f.r->static_instances[3][0].d, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_NEAR(f.r->static_instances[4][0].d[0], 0.09f * std::sin(w), 1e-6f);
    EXPECT_FLOAT_EQ(f.r->static_instances[4][0].d[2], 0.2f);
    EXPECT_FLOAT_EQ(f.r->static_instances[5][0].d[1], 0.0f) << "heroes do not lunge";
    EXPECT_FLOAT_EQ(f.r->static_instances[5][0].d[2], 0.3f);
    EXPECT_FLOAT_EQ(f.r->static_instances[5][0].b[3], 1.5f);
    EXPECT_EQ(f.r->world_overlay.size(), 18u * 6) << "the team ring";

    f.r->unit_models[10 + 0] = m;
    // With the whole cooldown still to run, the age is 0 and the lunge is at its fullest. The
    // cooldown must come from the stats of people 1, the people set for team 0 above.
    const Unit striker = unit_of(0, kStateActing, unit_stats(1, 0).attack_cooldown);
    push_static_unit(*f.r, *f.sim, striker, 0, {20, 20}, 0.0f, 0.0f, 0.0f);
    // The instance lists were not cleared after the hero, so the striker is entry 1 in each of
    // them.
    EXPECT_FLOAT_EQ(f.r->static_instances[5][1].d[1], -0.55f) << "claws open with the fresh lunge";
    EXPECT_FLOAT_EQ(f.r->static_instances[4][1].d[0], 0.0f) << "legs still for other kinds";
}
