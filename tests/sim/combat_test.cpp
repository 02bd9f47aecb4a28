#include "sim/combat.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "sim/place.h"
#include "sim/tick.h"

namespace {

struct Arena {
    std::unique_ptr<Sim> sim = empty_sim();
    Sim& s() { return *sim; }
    uint16_t spawn(uint8_t team, uint8_t kind, int x, int y) { return spawn_unit(*sim, team, kind, x, y).index; }
};

}  // namespace

// Damage of one hit, by the attacker row and the target's situation.
TEST(ApplyAttack, BonusesShieldAndHeroAura) {
    struct Case {
        const char* what;
        uint8_t attacker, target;
        bool hold_idle, hero_near, full_match;
        int32_t want;
    };
    const Case cases[] = {
        {"SUNSPEAR on ACOLYTE", 1, 0, false, false, false, 10},
        {"on an ACOLYTE holding idle", 1, 0, true, false, false, 7},
        {"next to its hero", 1, 0, false, true, true, 8},
        {"holding, idle and next to its hero", 1, 0, true, true, true, 5},
        {"a hero outside a full match gives no aura", 1, 0, false, true, false, 10},
        {"ACOLYTE on JACKAL: favoured target", 0, 6, false, false, false, 13},
        {"ACOLYTE on ACOLYTE: armour 1 halves", 0, 0, false, false, false, 5},
        {"ACOLYTE on ACOLYTE holding: short range, no shield", 0, 0, true, false, false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        a.s().full_match = c.full_match;
        const uint16_t t = a.spawn(1, c.target, 50, 50);
        if (c.hold_idle) a.s().units[t].hold = 1;
        if (c.hero_near) a.spawn(1, kUnitHero, 53, 50);
        a.spawn(0, c.attacker, 40, 50);
        // The hero list is the tick's (full matches only): one tick builds it.
        a.s().units[t].activity = kActIdle;
        if (c.full_match) {
            a.s().heroes.clear();
            for (size_t i = 0; i < a.s().units.size(); ++i)
                if (a.s().units[i].kind == kUnitHero) a.s().heroes.push_back(static_cast<uint16_t>(i));
        }
        EXPECT_EQ(deal_unit_damage(a.s(), 0, c.attacker, t), c.want);
    }
}

TEST(HeroAura, OnlyTheFirstEightListedHeroesCount) {
    Arena a;
    a.s().full_match = 1;
    for (int i = 0; i < 10; ++i) a.spawn(1, kUnitHero, 10 + 8 * i, 90);
    const uint16_t near_ninth = a.spawn(1, 0, 74, 92);   // 2 tiles from the ninth hero only
    const uint16_t near_first = a.spawn(1, 0, 10, 92);
    a.spawn(0, 1, 60, 60);
    sim_tick(a.s());   // rebuilds the hero list
    ASSERT_EQ(a.s().heroes.size(), 8u);
    a.s().units[near_ninth].hp = a.s().units[near_first].hp = 100;
    EXPECT_EQ(deal_unit_damage(a.s(), 0, 1, near_ninth), 10);
    EXPECT_EQ(deal_unit_damage(a.s(), 0, 1, near_first), 8);
}

TEST(Attack, CooldownWithBuffAndDebuff) {
    // The ACOLYTE's cooldown of 8 becomes 6 buffed and 10 debuffed.
    struct Case { const char* what; uint8_t buff, debuff; uint8_t want; };
    const Case cases[] = {{"plain", 0, 0, 8}, {"buffed", 20, 0, 6}, {"debuffed", 0, 20, 10}, {"both", 20, 20, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        const uint16_t me = a.spawn(0, 0, 50, 50);
        const uint16_t foe = a.spawn(1, 0, 51, 50);
        Unit& u = a.s().units[me];
        u.target = foe;
        u.activity = kActAttack;
        u.buff_ticks = c.buff;
        u.debuff_ticks = c.debuff;
        rebuild_spatial_hash(a.s());
        engage_target(a.s(), u);
        EXPECT_EQ(u.attack_cooldown, c.want);
        EXPECT_EQ(u.action_timer, 4);
        EXPECT_GT(a.s().unit_damage[foe], 0);
    }
}

TEST(Splash, SparesGlidersAndTheTarget) {
    Arena a;
    a.s().age = {4, 4};
    const uint16_t kaur = a.spawn(0, 9, 40, 50);
    const uint16_t target = a.spawn(1, 0, 50, 50);
    const uint16_t beside = a.spawn(1, 0, 51, 50);       // 1 tile: inside 1.5 tiles
    const uint16_t glider = a.spawn(1, kUnitGlider, 50, 51);
    const uint16_t far = a.spawn(1, 0, 52, 50);          // 2 tiles: outside
    const uint16_t friendly = a.spawn(0, 0, 50, 49);
    rebuild_spatial_hash(a.s());
    splash_damage(a.s(), 0, 9, target);
    EXPECT_EQ(a.s().unit_damage[target], 0);
    EXPECT_EQ(a.s().unit_damage[glider], 0);
    EXPECT_EQ(a.s().unit_damage[far], 0);
    EXPECT_EQ(a.s().unit_damage[friendly], 0);
    EXPECT_EQ(a.s().unit_damage[beside], 30);   // 50 % of 60, type 2 on armour 1: 100 %
    (void)kaur;
}

TEST(Engagement, BallistaBacksOffOrStandsInsideItsMinimumRange) {
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold);
        Arena a;
        const uint16_t me = a.spawn(0, 7, 50, 50);
        const uint16_t foe = a.spawn(1, 0, 52, 50);   // 2 tiles: inside 3 tiles
        Unit& u = a.s().units[me];
        u.target = foe;
        u.activity = kActAttack;
        u.hold = hold;
        const Engagement e = engage_target(a.s(), u);
        EXPECT_EQ(a.s().unit_damage[foe], 0);
        EXPECT_EQ(e.steer.has_value(), !hold);
        if (e.steer) {
            EXPECT_LT(e.steer->x, u.x);   // straight away from the target
        }
    }
}

TEST(Engagement, PickedTargetsAreDroppedFarAwayOrderedOnesChased) {
    for (uint8_t activity : {kActAutoAttack, kActAttack}) {
        SCOPED_TRACE(activity);
        Arena a;
        const uint16_t me = a.spawn(0, 0, 20, 50);
        const uint16_t foe = a.spawn(1, 0, 33, 50);   // 13 tiles
        Unit& u = a.s().units[me];
        u.target = foe;
        u.activity = activity;
        engage_target(a.s(), u);
        EXPECT_EQ(u.activity, activity == kActAutoAttack ? kActIdle : kActAttack);
    }
}

TEST(TowerShot, FiresEveryCooldownAndLooksAgainEveryThreeTicks) {
    Arena a;
    a.s().full_match = 1;
    const uint16_t tower = place_building(a.s(), 0, kBuildingTower, 50, 50, true);
    int shots = 0;
    for (int t = 0; t < 7; ++t) {   // looks at calls 1, 4 and 7
        const uint8_t before = a.s().buildings[tower].shot_counter;
        tower_shot(a.s(), tower);
        shots += a.s().buildings[tower].shot_counter != before;
    }
    EXPECT_EQ(shots, 0);
    EXPECT_EQ(a.s().buildings[tower].tower_cooldown, 3);
    const uint16_t foe = a.spawn(1, 0, 55, 51);
    std::vector<int> fired;
    for (int t = 0; t < 40; ++t) {
        const uint8_t before = a.s().buildings[tower].shot_counter;
        tower_shot(a.s(), tower);
        if (a.s().buildings[tower].shot_counter != before) fired.push_back(t);
    }
    ASSERT_GE(fired.size(), 2u);
    EXPECT_EQ(fired[1] - fired[0], 14);
    EXPECT_EQ(a.s().unit_damage[foe] / static_cast<int>(fired.size()), 12);   // type 2 on armour 1
}
