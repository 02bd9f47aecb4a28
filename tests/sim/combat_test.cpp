/*
 * Sets up small fights on an empty map and checks the combat rules one function at a time: the
 * damage of a hit, attack timing, splash, range keeping, tower fire, the choice of a target and
 * healing. Arena gives each case a Sim of its own, so nothing carries over from one case to the
 * next. A case spawns units, overwrites the fields it cares about, in several tests rebuilds the
 * spatial hash, and then calls the combat function directly; only the hero aura test runs a whole
 * tick. Damage is read from the return value or from the unit_damage sums, not from hit points.
 */
#include "sim/combat.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "sim/place.h"
#include "sim/tick.h"

namespace {

// Owns one Sim that does not start as a full match, so a test that needs the match rules sets
// full_match itself. spawn hands back an index and not a reference, because the tests go on
// spawning before they use the unit.
struct Arena {
    std::unique_ptr<Sim> sim = empty_sim();
    Sim& s() { return *sim; }
    uint16_t spawn(uint8_t team, uint8_t kind, int x, int y) { return spawn_unit(*sim, team, kind, x, y).index; }
};

}  // namespace

// Damage of one hit, by the attacker row and the target's situation.
TEST(ApplyAttack, BonusesShieldAndHeroAura) {
    // hold_idle sets the target's hold flag, and hero_near puts a hero of the target's own team 3
    // tiles away. For attacker row 1 on kind 0 the plain hit is 10; holding brings it to 7, the
    // aura to 8, and both together to 5.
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
        // deal_unit_damage is given a team and an attacker row, not the index of this unit.
        a.spawn(0, c.attacker, 40, 50);
        // The hero list is the tick's (full matches only): one tick builds it.
        a.s().units[t].activity = kActIdle;
        // Outside a full match the list stays as it is, which is what the case without an aura
        // relies on. Filling it by hand means no tick runs between the setup and the hit, so the
        // target is still idle and in its place.
        if (c.full_match) {
            a.s().heroes.clear();
            for (size_t i = 0; i < a.s().units.size(); ++i)
                if (a.s().units[i].kind == kUnitHero) a.s().heroes.push_back(static_cast<uint16_t>(i));
        }
        EXPECT_EQ(deal_unit_damage(a.s(), 0, c.attacker, t), c.want);
    }
}

// Ten heroes stand 8 tiles apart at x = 10, 18 and so on up to 82, so the ninth is at 10 + 8 * 8 =
// 74 and its neighbours are at 66 and 82. The list ends at eight entries, so the unit near the
// ninth hero takes the full 10, while the one near the first takes 8.
TEST(HeroAura, OnlyTheFirstEightListedHeroesCount) {
    Arena a;
    a.s().full_match = 1;
    for (int i = 0; i < 10; ++i) a.spawn(1, kUnitHero, 10 + 8 * i, 90);
    const uint16_t near_ninth = a.spawn(1, 0, 74, 92);   // 2 tiles from the ninth hero only
    const uint16_t near_first = a.spawn(1, 0, 10, 92);
    a.spawn(0, 1, 60, 60);
    sim_tick(a.s());   // rebuilds the hero list
    ASSERT_EQ(a.s().heroes.size(), 8u);
    // Set after the tick, so whatever the tick did to their hit points cannot make the two targets
    // differ.
    a.s().units[near_ninth].hp = a.s().units[near_first].hp = 100;
    EXPECT_EQ(deal_unit_damage(a.s(), 0, 1, near_ninth), 10);
    EXPECT_EQ(deal_unit_damage(a.s(), 0, 1, near_first), 8);
}

TEST(Attack, CooldownWithBuffAndDebuff) {
    // The ACOLYTE's cooldown of 8 becomes 6 buffed and 10 debuffed.
    struct Case { const char* what; uint8_t buff, debuff; uint8_t want; };
    // The last row shows the precedence: with both timers running the cooldown is 6, the buffed
    // value, and not something between 6 and 10.
    const Case cases[] = {{"plain", 0, 0, 8}, {"buffed", 20, 0, 6}, {"debuffed", 0, 20, 10}, {"both", 20, 20, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        const uint16_t me = a.spawn(0, 0, 50, 50);
        const uint16_t foe = a.spawn(1, 0, 51, 50);
        // Taken after the last spawn, because adding to units may move its elements and leave an
        // earlier reference dangling.
        Unit& u = a.s().units[me];
        u.target = foe;
        u.activity = kActAttack;
        u.buff_ticks = c.buff;
        u.debuff_ticks = c.debuff;
        rebuild_spatial_hash(a.s());
        engage_target(a.s(), u);
        EXPECT_EQ(u.attack_cooldown, c.want);
        // The same 4 is wanted in the four rows, so of these two timers buff and debuff change
        // just the cooldown.
        EXPECT_EQ(u.action_timer, 4);
        EXPECT_GT(a.s().unit_damage[foe], 0);
    }
}

// Puts one unit around the target for each reason to be spared: a glider and a friend 1 tile away,
// and an enemy 2 tiles away. The enemy 1 tile to the east is the control which shows that the
// splash landed at all. The attacker is passed as team and row, so kaur's index goes unused.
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

// At 2 tiles the target is too close to shoot, so neither run may deal damage, and hold decides
// what happens instead. Without hold the engagement returns a point to steer to; with hold it
// returns none, so the unit is not sent away.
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

// Both runs use the same gap of 13 tiles and differ only in the activity. A target the unit picked
// by itself is given up and the unit goes idle, while an ordered attack stays in force.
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

// Calls tower_shot directly, without a tick, so the loop index counts tower calls. With no enemy
// about, a look leaves tower_cooldown at 3 and the next look comes 3 calls later; call 7 is such a
// look, so the value read after it is 3.
TEST(TowerShot, FiresEveryCooldownAndLooksAgainEveryThreeTicks) {
    Arena a;
    a.s().full_match = 1;
    const uint16_t tower = place_building(a.s(), 0, kBuildingTower, 50, 50, true);
    int shots = 0;
    for (int t = 0; t < 7; ++t) {   // looks at calls 1, 4 and 7
        // A changed counter marks a shot. Testing for a difference and not for an increase also
        // counts the shot on which a uint8_t wraps from 255 to 0.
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
    // No tick runs to use up the damage sum, so it holds the total of the shots fired, and
    // dividing by their number gives the damage of one.
    EXPECT_EQ(a.s().unit_damage[foe] / static_cast<int>(fired.size()), 12);   // type 2 on armour 1
}

// What an idle ACOLYTE (no glider flag) at the centre of tile (50, 50) picks on its
// acquisition tick. Offsets are in 1/1024 tile from its position; along an axis the
// estimate is m - m/16, so 7645 east measures 7168.
TEST(Acquisition, RadiusTiesGlidersHoldAndBuildings) {
    struct Foe { uint8_t kind; int32_t dx, dy; bool dying; };
    struct Case {
        const char* what;
        uint8_t searcher_kind;
        bool hold;
        Foe foes[2];
        int nfoes;
        int building_dx;     // tiles from the searcher to an enemy granary's top-left; 0: none
        int want;            // index into foes, 2 for the building, -1 for nothing
    };
    // The limits are tested from both sides. 7645 - 477 = 7168 is reached and 7646 - 477 = 7169 is
    // not. When holding, 1474 - 92 = 1382 is reached and 1475 - 92 = 1383 is not, which puts this
    // kind's range at 1382 - 256 = 1126. Of the two foes at 5000 and 4000, the estimates are 4688
    // and 3750, so the second wins.
    const Case cases[] = {
        {"an enemy at estimate 7168 (7645 east)", 0, false, {{0, 7645, 0, false}}, 1, 0, 0},
        {"estimate 7169: out of reach", 0, false, {{0, 7646, 0, false}}, 1, 0, -1},
        {"the nearer of two", 0, false, {{0, 5000, 0, false}, {0, 0, 4000, false}}, 2, 0, 1},
        {"equal distances: the lower index", 0, false, {{0, 3000, 0, false}, {0, -3000, 0, false}}, 2, 0, 0},
        {"a dying enemy is no target", 0, false, {{0, 1000, 0, true}}, 1, 0, -1},
        {"a glider is skipped without the glider flag", 0, false, {{kUnitGlider, 1000, 0, false}}, 1, 0, -1},
        {"a SUNSPEAR takes the glider", 1, false, {{kUnitGlider, 1000, 0, false}}, 1, 0, 0},
        {"holding: estimate range + 256 reaches", 0, true, {{0, 1474, 0, false}}, 1, 0, 0},
        {"holding: one more is out", 0, true, {{0, 1475, 0, false}}, 1, 0, -1},
        {"no unit near: the enemy building", 0, false, {}, 0, 4, 2},
        {"a unit near beats a nearer building", 0, false, {{0, 6000, 0, false}}, 1, 2, 0},
        {"holding: the building out of range + 2048", 0, true, {}, 0, 4, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        const uint16_t me = a.spawn(0, c.searcher_kind, 50, 50);
        uint16_t foe[2] = {0, 0};
        for (int k = 0; k < c.nfoes; ++k) {
            // Spawned well away from the searcher and then moved by writing x and y, because spawn
            // takes whole tiles only.
            foe[k] = a.spawn(1, c.foes[k].kind, 80, 80 + k);
            Unit& f = a.s().units[foe[k]];
            f.x = a.s().units[me].x + c.foes[k].dx;
            f.y = a.s().units[me].y + c.foes[k].dy;
            if (c.foes[k].dying) f.state = kStateDying;
        }
        uint16_t granary = 0;
        if (c.building_dx != 0) granary = place_building(a.s(), 1, kBuildingSupply, 50 + c.building_dx, 50, true);
        // Has to follow the writes to x and y, since a hash built before them would not know the
        // new positions.
        rebuild_spatial_hash(a.s());
        // A copy, so the checks below read u and not the entry in units. The three route fields
        // get leftover values on purpose: a successful pick must clear them, and a failed one must
        // leave flow_mode at 1.
        Unit u = a.s().units[me];
        u.hold = c.hold;
        u.arrival_radius = 716;
        u.flow_mode = 1;
        u.waypoint_count = 3;
        acquire_target(a.s(), u);
        if (c.want < 0) {
            EXPECT_EQ(u.target, kNoTarget);
            EXPECT_EQ(u.activity, kActIdle);
            EXPECT_EQ(u.flow_mode, 1);
            continue;
        }
        EXPECT_EQ(u.activity, kActAutoAttack);
        EXPECT_EQ(u.flow_mode, 0);
        EXPECT_EQ(u.waypoint_count, 0);
        EXPECT_EQ(u.arrival_radius, 0);
        if (c.want == 2) {
            // Units and buildings share the target field, and a building is stored as its index
            // plus kTargetBuilding. With building_dx 4 the granary starts at tile 54, so the
            // destination is tile 53.
            EXPECT_EQ(u.target, kTargetBuilding + granary);
            EXPECT_EQ(u.dest_x, 50 + c.building_dx - 1);   // the ring tile facing the searcher
            EXPECT_EQ(u.dest_y, 50);
        } else {
            const Unit& f = a.s().units[foe[c.want]];
            EXPECT_EQ(u.target, foe[c.want]);
            EXPECT_EQ(u.dest_x, tile_of(f.x));
            EXPECT_EQ(u.dest_y, tile_of(f.y));
        }
    }
}

// A SEER (the healer, 80 hit points) at (50, 50) and one ACOLYTE or MASON of its
// own team two tiles east, on a tick of a full match.
TEST(HealTransfer, WhoGivesAndHowMuch) {
    // Fullness is compared in percent: 34 of 40 is 85 %, so a full healer gives to that MASON, but
    // only the 6 points it lacks. A healer with 13 of 80 is at about 16 % against 1 %, so the gap
    // is wide enough and it is the donor's own low hit points that stop the transfer. At 14 it
    // gives 12 and keeps 2.
    struct Case {
        const char* what;
        int16_t healer_hp;
        uint8_t ally_kind;
        int16_t ally_hp;
        int32_t ally_dx;     // offset of the ally in 1/1024 tile
        uint32_t tick;
        uint8_t full_match;
        int16_t want_healer, want_ally;
    };
    const Case cases[] = {
        {"full healer, ally at half: 12 move", 80, 0, 50, 2048, 30, 1, 68, 62},
        {"only what the ally misses", 80, 2, 34, 2048, 30, 1, 74, 40},                 // MASON 85 %
        {"a difference of 14 points: nothing", 80, 0, 86, 2048, 30, 1, 80, 86},
        {"a difference of 15 points: a transfer", 80, 0, 85, 2048, 30, 1, 68, 97},
        {"the weaker healer receives", 40, 0, 100, 2048, 30, 1, 52, 88},
        {"a donor with 13 hit points gives nothing", 13, 0, 1, 2048, 30, 1, 13, 1},
        {"a donor with 14 gives", 14, 0, 1, 2048, 30, 1, 2, 13},
        {"an ally at estimate 6144 takes part", 80, 0, 50, 6553, 30, 1, 68, 62},
        {"an ally at estimate 6145 does not", 80, 0, 50, 6554, 30, 1, 80, 50},
        {"only every 30th tick", 80, 0, 50, 2048, 31, 1, 80, 50},
        {"only in a full match", 80, 0, 50, 2048, 30, 0, 80, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        a.s().age = {2, 2};
        a.s().full_match = c.full_match;
        a.s().tick = c.tick;
        const uint16_t healer = a.spawn(0, kUnitCaster, 50, 50);
        const uint16_t ally = a.spawn(0, c.ally_kind, 60, 60);
        a.spawn(1, 0, 51, 50);   // an enemy beside it is never part of the exchange
        a.s().units[healer].hp = c.healer_hp;
        a.s().units[ally].hp = c.ally_hp;
        // Only x is offset, so the estimate is again m - m/16: 6553 - 409 = 6144 is in reach and
        // 6554 - 409 = 6145 is not.
        a.s().units[ally].x = a.s().units[healer].x + c.ally_dx;
        a.s().units[ally].y = a.s().units[healer].y;
        heal_transfers(a.s());
        EXPECT_EQ(a.s().units[healer].hp, c.want_healer);
        EXPECT_EQ(a.s().units[ally].hp, c.want_ally);
        const bool moved = c.want_healer != c.healer_hp;
        // A failed ASSERT leaves the test function, so events[0] is not read when there is no
        // event.
        ASSERT_EQ(a.s().events.size(), moved ? 1u : 0u);
        if (moved) {
            const SimEvent& e = a.s().events[0];
            // The side that loses hit points is the donor, and the event runs from its position in
            // x to the receiver's in x2. For the healer at 40 of 80 beside a full ally, the donor
            // is the ally.
            const uint16_t donor = c.want_healer < c.healer_hp ? healer : ally;
            const uint16_t receiver = donor == healer ? ally : healer;
            EXPECT_EQ(e.kind, 1);
            EXPECT_EQ(e.param, 0);
            EXPECT_EQ(e.x, a.s().units[donor].x);
            EXPECT_EQ(e.x2, a.s().units[receiver].x);
        }
    }
}
