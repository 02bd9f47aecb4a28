/*
 * Checks the army half of the AI: when a wave leaves and how big it is, how threats are answered,
 * where attack orders point, and what the barracks and the workshop train. The sizing, holding and
 * choice rules are called directly with a hand-made AiPass or AiMix. Launches, defence and targets
 * run through ai_think and training through ai_army, after which the orders left in the Sim are
 * read back by tag. The tick matters throughout, since it decides attack ticks, wave gaps and
 * which building is visited first.
 */
#include "ai/ai_army.h"

#include <gtest/gtest.h>

#include "ai/ai.h"
#include "ai/ai_economy.h"
#include "ai_fixture.h"

namespace {

// Builds the pass for tests that call a rule without ai_think. The enemy is the other of two
// teams, as 0 ^ 1 is 1 and 1 ^ 1 is 0. Ore, supply, saving and army keep their defaults, so a test
// of ai_army has to fill in those it depends on.
AiPass pass_for(uint8_t level, uint8_t people, uint8_t team = 0) {
    AiPass p;
    p.team = team;
    p.enemy = static_cast<uint8_t>(team ^ 1);
    p.level = ai_level_index(level);
    p.people = people;
    p.profile = &ai_profile(level);
    p.tuning = &ai_people_tuning(people);
    return p;
}

// Idle fighters of kind 0 around blue's rally tile (34, 61).
std::vector<uint16_t> army_at_rally(Sim& sim, int n) {
    // Units fill rows of six from (30, 58), so 12 of them take rows 58 and 59. The ids come back
    // in the order of creation, which the tests compare with the order inside a command.
    std::vector<uint16_t> out;
    for (int i = 0; i < n; ++i) out.push_back(add_unit(sim, 0, 0, 30 + i % 6, 58 + i / 6));
    return out;
}

// Wave, defence and field orders all carry this tag, so a test tells them apart by their units,
// their target tile and waves_sent.
std::vector<OrderSlot> attack_moves(const Sim& sim) { return orders_tagged(sim, 0, CommandTag::AttackMove); }

}  // namespace

// The size grows with the waves sent and shrinks by one for each full 600 ticks of waiting,
// counted from the later of the last wave and the attack tick. With NORMAL oru after two waves,
// tick 6805 is 1800 past 5005, so 12 - 3 = 9. With the last wave at 100 the count starts at 4200:
// 1205 ticks hold two full periods, so 12 - 2 = 10. Tick 15005 would take off 16, and the floor of
// 6 applies.
TEST(AiWave, NeededSize) {
    struct Case {
        const char* what;
        uint8_t level, people, waves;
        int32_t last;
        uint32_t tick;
        int64_t want;
    };
    const Case cases[] = {
        {"NORMAL oru first wave: max(6, 6 - 1)", 1, kPeopleOru, 0, 0, 4205, 6},
        {"NORMAL oru after two waves: 2 * 3 + 6", 1, kPeopleOru, 2, 5005, 5005, 12},
        {"three periods of 600 later", 1, kPeopleOru, 2, 5005, 6805, 9},
        {"never below 6", 1, kPeopleOru, 2, 5005, 15005, 6},
        {"timed from the attack tick when it is later", 1, kPeopleOru, 2, 100, 5405, 10},
        {"HARD hesh first wave", 2, kPeopleHesh, 0, 0, 3005, 10},
        {"HARD thalm: 10 - 4", 2, kPeopleThalm, 0, 0, 3005, 6},
        {"HARD oru: 10 - 5 is raised to 6", 2, kPeopleOru, 0, 0, 3005, 6},
        {"HARD hesh capped at 34", 2, kPeopleHesh, 10, 9005, 9005, 34},
        {"EASY capped at 16", 0, kPeopleHesh, 255, 9005, 9005, 16},
        {"CHILL grows by 1", 3, kPeopleHesh, 1, 9505, 9505, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = empty_sim();
        sim->waves_sent[0] = c.waves;
        sim->last_wave_tick[0] = c.last;
        sim->tick = c.tick;
        EXPECT_EQ(ai_wave_needed(*sim, pass_for(c.level, c.people)), c.want);
    }
}

// Two separate waits are checked on both sides of their edge: the level's attack tick and the gap
// of 900 ticks since the last wave. For NORMAL, 5904 - 5005 = 899 still holds and 5905 - 5005 =
// 900 is free, so the edge itself counts as elapsed.
TEST(AiWave, HeldBeforeTheAttackTickAndBetweenWaves) {
    struct Case { const char* what; uint8_t level; uint8_t waves; int32_t last; uint32_t tick; bool held; };
    const Case cases[] = {
        {"NORMAL one tick before its attack tick", 1, 0, 0, 4199, true},
        {"NORMAL at its attack tick: free", 1, 0, 0, 4200, false},
        {"EASY before 6000", 0, 0, 0, 5995, true},
        {"EASY after 6000", 0, 0, 0, 6005, false},
        {"899 ticks after the last wave", 1, 1, 5005, 5904, true},
        {"exactly 900 ticks after: free", 1, 1, 5005, 5905, false},
        {"HARD 895 ticks after", 2, 3, 4005, 4900, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = ai_match({.level = c.level});
        sim->waves_sent[0] = c.waves;
        sim->last_wave_tick[0] = c.last;
        sim->tick = c.tick;
        EXPECT_EQ(ai_wave_held(*sim, pass_for(c.level, kPeopleHesh)), c.held);
    }
}

// One lost hit point on a finished building or a unit is enough to free CHILL. Waves and tick are
// not touched here, so the damage is the only difference between the rows.
TEST(AiWave, ChillHoldsOnlyWhileUnhurt) {
    struct Case { const char* what; int hurt; bool held; };
    const Case cases[] = {
        {"all at full hit points", 0, true},
        {"a worker hurt", 1, false},
        {"the FOUNDRY hurt", 2, false},
        {"an unfinished building below its maximum does not count", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = ai_match({.level = kAiChill});
        if (c.hurt == 1) sim->units[0].hp -= 1;
        if (c.hurt == 2) sim->buildings[0].hp -= 1;
        // The last argument leaves the building unfinished, so its hit points are below the
        // maximum without any damage done.
        if (c.hurt == 3) add_building(*sim, 0, kBuildingSupply, 14, 50, false);
        EXPECT_EQ(ai_wave_held(*sim, pass_for(kAiChill, kPeopleHesh)), c.held);
    }
}

// HARD at tick 3005 needs 10; the wave takes up to needed + 2 from the rally area.
TEST(AiWave, LaunchSize) {
    struct Case { int army; size_t sent; };
    // With 10 needed the upper limit is 12: an army of 20 sends 12 and keeps 8, ten go as they
    // are, and nine stay home.
    for (const Case c : {Case{12, 12}, Case{20, 12}, Case{10, 10}, Case{9, 0}, Case{7, 0}}) {
        SCOPED_TRACE(c.army);
        std::unique_ptr<Sim> sim = ai_match({.level = kAiHard, .ore = 0});
        // The purse is empty but the field still holds 4000. With no ore left on the map the
        // all-in rule would launch armies that are too small, as AllInWithoutOre shows.
        add_ore(*sim, 60, 10, 4000);
        sim->tick = 3005;
        const std::vector<uint16_t> army = army_at_rally(*sim, c.army);
        ai_think(*sim, 0);
        const auto moves = attack_moves(*sim);
        ASSERT_EQ(moves.size(), c.sent > 0 ? 1u : 0u);
        // The counter and the tick of the last wave change only when a wave really leaves; both
        // feed the size and the hold of the next one.
        EXPECT_EQ(sim->waves_sent[0], c.sent > 0 ? 1 : 0);
        if (c.sent == 0) continue;
        EXPECT_EQ(sim->last_wave_tick[0], 3005);
        EXPECT_EQ(moves[0].count, c.sent);
        // The wave takes the lowest unit ids first, so of 20 units the first 12 created are the
        // ones that march.
        for (size_t k = 0; k < c.sent; ++k) EXPECT_EQ(moves[0].units[k], army[k]) << "in unit order";
        EXPECT_EQ(moves[0].command.tx, 104) << "the free tile nearest the remembered FOUNDRY's centre";
        EXPECT_EQ(moves[0].command.ty, 61);
    }
}

// The unit near the FOUNDRY would be the tenth. If home units outside the rally area counted
// towards the wave, the size of 10 would be reached and an order would appear.
TEST(AiWave, OnlyTheRallyAreaLeaves) {
    std::unique_ptr<Sim> sim = ai_match({.level = kAiHard, .ore = 0});
    add_ore(*sim, 60, 10, 4000);
    sim->tick = 3005;
    army_at_rally(*sim, 9);
    add_unit(*sim, 0, 0, 20, 70);   // home guard by the FOUNDRY, 14 tiles from the rally tile
    ai_think(*sim, 0);
    EXPECT_TRUE(attack_moves(*sim).empty()) << "nine at the rally tile are short of ten";
}

// Twelve units are enough at tick 3005, as LaunchSize shows, so at 2995 it is the attack tick
// alone that holds them back.
TEST(AiWave, HeldBeforeTheAttackTickEvenWhenBigEnough) {
    std::unique_ptr<Sim> sim = ai_match({.level = kAiHard, .ore = 0});
    add_ore(*sim, 60, 10, 4000);
    sim->tick = 2995;
    army_at_rally(*sim, 12);
    ai_think(*sim, 0);
    EXPECT_TRUE(attack_moves(*sim).empty());
    EXPECT_EQ(sim->waves_sent[0], 0);
}

// The two runs differ only in five hit points taken from one fighter. Tick 805 gives 80 tens, a
// multiple of 8, so CHILL does think on it; on another tick the unhurt run would pass without
// testing the hold.
TEST(AiWave, ChillLaunchesEarlyAfterDamage) {
    for (const bool hurt : {false, true}) {
        SCOPED_TRACE(hurt);
        std::unique_ptr<Sim> sim = ai_match({.level = kAiChill, .ore = 0});
        add_ore(*sim, 60, 10, 4000);
        sim->tick = 805;   // CHILL thinks on ticks whose tens are a multiple of 8
        const std::vector<uint16_t> army = army_at_rally(*sim, 8);
        if (hurt) sim->units[army[3]].hp -= 5;
        ai_think(*sim, 0);
        const auto moves = attack_moves(*sim);
        ASSERT_EQ(moves.size(), hurt ? 1u : 0u);
        if (hurt) {
            EXPECT_EQ(moves[0].count, 8) << "needed 6, up to 8 go";
        }
    }
}

// A mined-out map lifts both the wait for the attack tick and the minimum size: two units leave
// although a wave otherwise needs at least 6. The third stands outside the rally area and stays
// behind as long as the base stands.
TEST(AiWave, AllInWithoutOre) {
    std::unique_ptr<Sim> sim = ai_match({.level = kAiNormal, .ore = 0});
    add_ore(*sim, 60, 10, 0);   // mined out
    const std::vector<uint16_t> army = army_at_rally(*sim, 2);
    add_unit(*sim, 0, 0, 21, 66);   // by the FOUNDRY, far from the rally tile
    ai_think(*sim, 0);
    const auto moves = attack_moves(*sim);
    ASSERT_EQ(moves.size(), 1u) << "with nothing left to mine every home unit goes, before the attack tick";
    EXPECT_EQ(moves[0].count, 2) << "only those at the rally tile while a base stands";
}

// The tick and the twelve home units would allow a wave, so this shows that the defence comes
// first and ends the pass. The order takes the 12 idle home units and the idle field unit, 13 in
// all, and leaves out the one already moving. The nearer enemy is added second, so picking the
// first enemy in unit order would give the wrong tile.
TEST(AiDefence, ThreatEndsThePass) {
    std::unique_ptr<Sim> sim = ai_match({.level = kAiHard, .ore = 0});
    add_ore(*sim, 60, 10, 4000);
    sim->tick = 3005;
    const std::vector<uint16_t> home = army_at_rally(*sim, 12);
    const uint16_t field = add_unit(*sim, 0, 0, 60, 30);
    const uint16_t busy = add_unit(*sim, 0, 0, 22, 66);
    sim->units[busy].activity = kActMove;
    add_unit(*sim, 1, 0, 28, 52);   // 11 tiles from the FOUNDRY's centre
    add_unit(*sim, 1, 0, 25, 64);   // nearer still: the threat
    ai_think(*sim, 0);
    const auto moves = attack_moves(*sim);
    ASSERT_EQ(moves.size(), 1u) << "no wave and no field order after the defence";
    EXPECT_EQ(moves[0].command.tx, 25);
    EXPECT_EQ(moves[0].command.ty, 64);
    ASSERT_EQ(moves[0].count, 13);
    for (size_t k = 0; k < home.size(); ++k) EXPECT_EQ(moves[0].units[k], home[k]);
    EXPECT_EQ(moves[0].units[12], field) << "idle field units follow the home guard";
    // A defence is not a wave: counting it would raise the size of the next wave and start the gap
    // anew.
    EXPECT_EQ(sim->waves_sent[0], 0);
}

// A lone idle unit far from home gets the field order at once, with no wave needed, so its command
// shows the target. The fallback tile (106, 65) lies four rows below red's start tile (106, 61).
TEST(AiTarget, FieldUnitsHeadForTheTarget) {
    struct Case { const char* what; uint8_t fog; bool red_stands; bool explored; int x, y; };
    const Case cases[] = {
        {"fog off: beside the remembered FOUNDRY", 0, true, false, 104, 61},
        {"fog off, nothing remembered: below the enemy's start", 0, false, false, 106, 65},
        {"fog on, start unexplored: below the start", 1, true, false, 106, 65},
        {"fog on, start explored: the last unexplored lattice point", 1, true, true, 102, 78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = ai_match({.level = kAiNormal, .ore = 0, .fog = c.fog});
        add_ore(*sim, 60, 10, 4000);
        // Nothing is in sight, so the target has to come from remembered buildings, the start
        // position or the exploration map.
        sim->visible[0].fill(0);
        sim->explored[0].fill(c.explored ? 1 : 0);
        if (c.explored) sim->explored[0][78 * kMapSide + 102] = 0;   // x = 2 + 4 + 8k, y = 2 + 4 + 8k
        // A building without hit points no longer serves as a target, which leaves the pass with
        // nothing remembered.
        if (!c.red_stands) sim->buildings[1].hp = 0;
        const uint16_t field = add_unit(*sim, 0, 0, 60, 30);
        ai_think(*sim, 0);
        const auto moves = attack_moves(*sim);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].count, 1);
        EXPECT_EQ(moves[0].units[0], field);
        EXPECT_EQ(moves[0].command.tx, c.x);
        EXPECT_EQ(moves[0].command.ty, c.y);
    }
}

// Each row names the rule that should win. Rows next to each other often differ in one count or
// flag, so a change in the order of the rules shows up as a wrong unit kind.
TEST(AiBarracksChoice, Table) {
    // Counts that a row does not name stay 0.
    struct Have { int infantry = 0, ranged = 0, caster = 0, brute = 0, jackal = 0; };   // own army
    struct Seen { int jackals = 0, gliders = 0, brutes = 0, ranged = 0; };            // the enemy's
    struct Case {
        const char* what;
        uint8_t level, people, age;
        bool counter, knows;
        Have have;
        Seen enemy;
        uint8_t want;
    };
    // The oru share counts the unit about to be trained. With 2 infantry and 1 ranged the total is
    // 4 and 36 * 4 = 144, above 1 * 100, so ranged is short. With 2 and 2 it is 36 * 5 = 180,
    // below 200, so melee follows. The breaker cap rounds down: 3 * 85 / 100 is 2.
    const Case cases[] = {
        {"oru with counter-play sees two JACKALs: melee", kAiHard, kPeopleOru, 1, true, true,
         {.infantry = 1, .ranged = 2}, {.jackals = 2}, kUnitInfantry},
        {"anti-air wins over jackal pressure", kAiHard, kPeopleOru, 1, true, true,
         {.infantry = 1, .ranged = 2}, {.jackals = 2, .gliders = 1}, kUnitRanged},
        {"enough ranged against one glider: melee", kAiHard, kPeopleOru, 1, true, true,
         {.infantry = 1, .ranged = 5}, {.jackals = 2, .gliders = 1}, kUnitInfantry},
        {"breaker pressure: ranged", kAiHard, kPeopleThalm, 1, true, true,
         {.ranged = 3}, {.brutes = 2}, kUnitRanged},
        {"oru NORMAL breaker rule", kAiNormal, kPeopleOru, 2, false, true,
         {.infantry = 2, .ranged = 2, .caster = 1}, {}, kUnitBrute},
        {"oru breaker cap 3 * 85 % = 2 reached: caster", kAiNormal, kPeopleOru, 2, false, true,
         {.infantry = 2, .ranged = 2, .brute = 2}, {}, kUnitCaster},
        {"no breakers without knowing the enemy", kAiNormal, kPeopleOru, 2, false, false,
         {.infantry = 2, .ranged = 2, .caster = 1}, {}, kUnitInfantry},
        {"oru NORMAL share 36 %: 100 < 144", kAiNormal, kPeopleOru, 1, false, true,
         {.infantry = 2, .ranged = 1}, {}, kUnitRanged},
        {"oru NORMAL share 36 %: 200 >= 180", kAiNormal, kPeopleOru, 1, false, true,
         {.infantry = 2, .ranged = 2}, {}, kUnitInfantry},
        {"hesh AGE II with a front of 3: JACKAL", kAiNormal, kPeopleHesh, 2, false, true,
         {.infantry = 2, .ranged = 1}, {}, kUnitJackal},
        {"hesh second JACKAL waits while few ranged are seen", kAiHard, kPeopleHesh, 2, true, true,
         {.infantry = 2, .ranged = 1, .jackal = 1}, {.ranged = 1}, kUnitCaster},
        {"hesh second JACKAL against ranged", kAiHard, kPeopleHesh, 2, true, true,
         {.infantry = 2, .ranged = 1, .jackal = 1}, {.ranged = 2}, kUnitJackal},
        {"hesh AGE I: ranged when melee + 1 > 2 * ranged", kAiNormal, kPeopleHesh, 1, false, true,
         {.infantry = 1}, {}, kUnitRanged},
        {"hesh AGE I: melee otherwise", kAiNormal, kPeopleHesh, 1, false, true,
         {.infantry = 1, .ranged = 1}, {}, kUnitInfantry},
        {"hesh never trains breakers at the barracks", kAiNormal, kPeopleHesh, 2, false, true,
         {.infantry = 4, .ranged = 4, .caster = 1, .jackal = 2}, {}, kUnitInfantry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AiMix m;
        m.age = c.age;
        // Counter-play and knowledge of the enemy are set by hand, so a row can combine them
        // freely with any level.
        m.counter_play = c.counter;
        m.knows_enemy = c.knows;
        m.have[kUnitInfantry] = c.have.infantry, m.have[kUnitRanged] = c.have.ranged;
        m.have[kUnitCaster] = c.have.caster, m.have[kUnitBrute] = c.have.brute, m.have[kUnitJackal] = c.have.jackal;
        m.enemy[kUnitJackal] = static_cast<uint8_t>(c.enemy.jackals);
        m.enemy[kUnitGlider] = static_cast<uint8_t>(c.enemy.gliders);
        m.enemy[kUnitBrute] = static_cast<uint8_t>(c.enemy.brutes);
        m.enemy[kUnitRanged] = static_cast<uint8_t>(c.enemy.ranged);
        EXPECT_EQ(ai_barracks_choice(pass_for(c.level, c.people), m), c.want);
    }
}

// The guards are tried in a fixed order, and one that holds decides even if its answer is nothing.
// With enemy siege seen and a front of 3 no GLIDER is due, and the pass does not go on to the
// breaker rule.
TEST(AiWorkshopItem, FirstHoldingGuardDecides) {
    // Stands for an empty answer in the table; unit kinds are unsigned, so -1 cannot clash with
    // one.
    constexpr int kNone = -1;
    struct Have { int front = 0, brute = 0, ballista = 0, glider = 0, ka_ur = 0; };   // front: infantry
    struct Case {
        const char* what;
        uint8_t level, age;
        bool counter, knows;
        Have have;
        int enemy_siege;
        int want;
    };
    const Case cases[] = {
        {"AGE IV with a front of 6: KA-UR", kAiHard, 4, true, true, {.front = 6}, 0, kUnitKaUr},
        {"counter-play, no enemy siege: BALLISTA", kAiHard, 3, true, true, {.front = 5}, 0, kUnitBallista},
        {"the same without knowing the enemy: nothing", kAiHard, 3, true, false, {.front = 5}, 0, kNone},
        {"counter-play, front 4: the breaker rule", kAiHard, 3, true, true, {.front = 4}, 0, kUnitBrute},
        {"enemy siege seen: GLIDER", kAiHard, 3, true, true, {.front = 4}, 1, kUnitGlider},
        {"siege seen, front 3: nothing, no fall-through", kAiHard, 3, true, true, {.front = 3}, 1, kNone},
        {"NORMAL without counter-play: GLIDER", kAiNormal, 3, false, false, {.front = 4}, 0, kUnitGlider},
        {"gliders capped: BALLISTA even unknowing", kAiNormal, 3, false, false, {.front = 5, .glider = 1}, 0, kUnitBallista},
        {"AGE II: the breaker rule", kAiNormal, 2, false, true, {.front = 4}, 0, kUnitBrute},
        {"breakers capped at 3", kAiNormal, 2, false, true, {.front = 4, .brute = 3}, 0, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AiMix m;
        m.age = c.age;
        m.counter_play = c.counter;
        m.knows_enemy = c.knows;
        m.have[kUnitInfantry] = c.have.front;
        m.have[kUnitBrute] = c.have.brute, m.have[kUnitBallista] = c.have.ballista;
        m.have[kUnitGlider] = c.have.glider, m.have[kUnitKaUr] = c.have.ka_ur;
        // The siege count is entered as enemy brutes, the one siege kind these rows use.
        m.enemy[kUnitBrute] = static_cast<uint8_t>(c.enemy_siege);
        const std::optional<uint8_t> item = ai_workshop_item(pass_for(c.level, kPeopleHesh), m);
        EXPECT_EQ(item ? int{*item} : kNone, c.want);
    }
}

namespace {

// Blue hesh with two finished barracks as buildings 2 and 3 and supply to spare.
std::unique_ptr<Sim> two_barracks(int32_t ore, uint8_t level = kAiNormal) {
    std::unique_ptr<Sim> sim = ai_match({.level = level, .ore = ore});
    add_ore(*sim, 60, 10, 4000);
    // The order of creation fixes the ids: the two FOUNDRY buildings are 0 and 1, the barracks 2
    // and 3, the supply buildings 4 to 7. The tests rely on these ids and on the total of eight,
    // which sets where the visits start.
    add_building(*sim, 0, kBuildingBarracks, 31, 53);
    add_building(*sim, 0, kBuildingBarracks, 31, 66);
    for (int k = 0; k < 4; ++k) add_building(*sim, 0, kBuildingSupply, 40 + 4 * k, 100);
    for (int k = 0; k < 4; ++k) sim->buildings[2 + k / 2].rally_x = 34;   // no Rally orders in the way
    return sim;
}

// The workshop's orders carry the Train tag too, so the building's kind separates them. The orders
// keep the sequence in which they were given.
std::vector<OrderSlot> barracks_trains(const Sim& sim) {
    std::vector<OrderSlot> out;
    for (const OrderSlot& s : orders_tagged(sim, 0, CommandTag::Train))
        if (sim.buildings[s.command.building()].kind == kBuildingBarracks) out.push_back(s);
    return out;
}

}  // namespace

// The start is taken from the tick so that the barracks take turns at the ore. Tick 25 starts at 2
// and tick 35 at 3; tick 115 gives 11 mod 8 = 3. Tick 65 starts at 6 and wraps round past 7, 0 and
// 1, so barracks 2 comes first again.
TEST(AiTraining, RotatesAndRecountsTheFront) {
    struct Case { uint32_t tick; uint16_t first; };
    for (const Case c : {Case{25, 2}, Case{35, 3}, Case{115, 3}, Case{65, 2}}) {
        SCOPED_TRACE(c.tick);
        std::unique_ptr<Sim> sim = two_barracks(1000);
        sim->tick = c.tick;   // eight buildings: the visit starts at (tick / 10) mod 8
        AiPass p = pass_for(kAiNormal, kPeopleHesh);
        p.ore = 1000;
        p.supply_used = 5;
        p.supply_cap = 44;
        ai_army(*sim, p);
        const auto t = barracks_trains(*sim);
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[0].command.building(), c.first);
        EXPECT_EQ(t[0].command.kind, 1) << "no units: ranged first";
        // The hesh rule asks for ranged when melee + 1 > 2 * ranged: 0 + 1 > 0 holds for the first
        // order. With that unit counted, 1 > 2 fails and the second barracks turns to melee.
        EXPECT_EQ(t[1].command.kind, 0) << "the first order's ranged unit counts for the second choice";
        // The pass pays from its own ore as it goes, 110 for the ranged unit and 100 for the melee
        // one, so later buildings see only what is left.
        EXPECT_EQ(p.ore, 1000 - 110 - 100);
    }
}

// Two orders are the most that two barracks give here, and each row removes one condition. Ore of
// 110 pays for the first ranged unit and leaves 0. Supply of 41 out of 44 has room for one order
// but not for two. An army of eight still gets both orders, so the first does not count towards
// the limit of nine within the same pass.
TEST(AiTraining, Limits) {
    struct Case { const char* what; int32_t ore; int64_t used; bool saving; int army; uint32_t tick; size_t want; };
    const Case cases[] = {
        {"ore for one", 110, 5, false, 0, 65, 1},
        {"supply for one", 1000, 41, false, 0, 65, 1},
        {"saving trains nothing", 1000, 5, true, 0, 65, 0},
        {"nine before the attack tick: the army waits", 1000, 5, false, 9, 65, 0},
        {"eight before the attack tick still grow", 1000, 5, false, 8, 65, 2},
        {"nine after the attack tick grow", 1000, 5, false, 9, 4205, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = two_barracks(c.ore);
        sim->tick = c.tick;
        AiPass p = pass_for(kAiNormal, kPeopleHesh);
        p.ore = c.ore;
        p.supply_used = c.used;
        p.supply_cap = 44;
        p.saving = c.saving;
        p.army = c.army;
        ai_army(*sim, p);
        EXPECT_EQ(barracks_trains(*sim).size(), c.want);
    }
}

// At 461 the JACKAL would leave 324, one short of the BALLISTA, so the barracks waits; at 462 it
// leaves exactly 325 and both are ordered. At 300 neither is: the BALLISTA is still too dear, yet
// its price is within twice the ore and so is held back from the barracks.
TEST(AiTraining, WorkshopItemHoldsOreBackFromTheBarracks) {
    struct Case { int32_t ore; size_t barracks; bool ballista; };
    // A BALLISTA costs 325 and the barracks' JACKAL 137: the barracks needs 462 while the item waits.
    for (const Case c : {Case{461, 0, true}, Case{462, 1, true}, Case{300, 0, false}}) {
        SCOPED_TRACE(c.ore);
        std::unique_ptr<Sim> sim = two_barracks(c.ore);
        // The dead barracks keeps its slot, so the workshop becomes building 8 and the visits
        // still rotate over nine.
        sim->buildings[3].alive = 0;   // one barracks only
        sim->age[0] = 3;
        const uint16_t works = add_building(*sim, 0, kBuildingWorkshop, 25, 72);
        sim->buildings[works].rally_x = 34;
        for (int i = 0; i < 5; ++i) add_unit(*sim, 0, 0, 40 + i, 90);   // a front of five
        // The barracks is visited before the workshop, so the ore must be set aside before the
        // workshop's own turn comes.
        sim->tick = 4505;   // nine buildings: the visit starts at 450 mod 9 = 0, the barracks first
        AiPass p = pass_for(kAiNormal, kPeopleHesh);
        p.ore = c.ore;
        p.supply_used = 15;
        p.supply_cap = 44;
        p.army = 5;
        sim->ore[0] = c.ore;
        // The glider comes first: cap it so the BALLISTA is the item.
        add_unit(*sim, 0, kUnitGlider, 50, 90);
        ai_army(*sim, p);
        EXPECT_EQ(barracks_trains(*sim).size(), c.barracks);
        // Kind 7 ordered at the workshop is the BALLISTA.
        bool ballista = false;
        for (const OrderSlot& s : orders_tagged(*sim, 0, CommandTag::Train))
            ballista = ballista || (s.command.building() == works && s.command.kind == 7);
        EXPECT_EQ(ballista, c.ballista);
    }
}

// A KA-UR (1050) out of reach holds nothing back; within twice the ore it does.
TEST(AiTraining, DearItemFarOutOfReachReservesNothing) {
    struct Case { int32_t ore; size_t barracks; };
    // Twice 524 is 1048, below the price of 1050, so the barracks may spend. Twice 525 is 1050 and
    // the reserve applies: the whole price is then held back and the barracks gets nothing.
    for (const Case c : {Case{524, 1}, Case{525, 0}}) {
        SCOPED_TRACE(c.ore);
        std::unique_ptr<Sim> sim = two_barracks(c.ore, kAiHard);
        sim->buildings[3].alive = 0;
        sim->age[0] = 4;
        const uint16_t works = add_building(*sim, 0, kBuildingWorkshop, 25, 72);
        sim->buildings[works].rally_x = 34;
        // Six is the front that makes the KA-UR the workshop's item in AGE IV; with fewer, another
        // item with another price would be tested.
        for (int i = 0; i < 6; ++i) add_unit(*sim, 0, 0, 40 + i, 90);   // a front of six
        sim->tick = 4505;
        AiPass p = pass_for(kAiHard, kPeopleHesh);
        p.ore = c.ore;
        p.supply_used = 17;
        p.supply_cap = 44;
        p.army = 6;
        ai_army(*sim, p);
        EXPECT_EQ(barracks_trains(*sim).size(), c.barracks);
    }
}

// With fog on and the enemy's start already seen, waves explore the lattice of the
// playable bounds (x and y = 6, 14, ...): nearest the start tile (106, 61) first, then
// the column nearer the map's middle.
TEST(AiTarget, ExplorationLatticeOrder) {
    struct Case { const char* what; std::vector<TilePos> unexplored; std::vector<TilePos> rocks; int x, y; };
    // From (106, 61) both (110, 62) and (102, 62) are 4 columns and 1 row away, so only the column
    // rule separates them. The rock row then blocks the winner of that tie, and the other point
    // has to take its place.
    const Case cases[] = {
        {"nearest to the start", {{110, 62}, {102, 54}}, {}, 110, 62},
        {"equal distances: nearer the middle column", {{110, 62}, {102, 62}}, {}, 102, 62},
        {"a point on rock is passed over", {{110, 62}, {102, 62}}, {{102, 62}}, 110, 62},
        {"the far corner still counts", {{6, 118}}, {}, 6, 118},
        {"every point explored: below the start", {}, {}, 106, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = ai_match({.level = kAiNormal, .ore = 0, .fog = 1});
        add_ore(*sim, 60, 10, 4000);
        sim->visible[0].fill(0);
        // Everything counts as explored except the listed points, so red's start tile is already
        // seen and the search goes to the lattice.
        sim->explored[0].fill(1);
        for (const TilePos& t : c.unexplored) sim->explored[0][t.y * kMapSide + t.x] = 0;
        for (const TilePos& t : c.rocks) set_tile(*sim, t.x, t.y, kTileRock);
        add_unit(*sim, 0, 0, 60, 30);   // idle in the field
        ai_think(*sim, 0);
        const auto moves = attack_moves(*sim);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].command.tx, c.x);
        EXPECT_EQ(moves[0].command.ty, c.y);
    }
}

// Remembered buildings that are not base buildings score 40 tiles worse: a GRANARY
// 20 tiles away loses to a BARRACKS 50 tiles away but not to the FOUNDRY 85 away.
TEST(AiTarget, BaseBuildingsComeFirst) {
    struct Case { const char* what; bool barracks; TilePos near; };
    // Distances run from blue's FOUNDRY. The GRANARY scores 20 + 40 = 60, which beats the red
    // FOUNDRY at 85 but loses to the BARRACKS at 50.
    const Case cases[] = {
        {"GRANARY against the far FOUNDRY: the GRANARY", false, {41, 61}},
        {"a BARRACKS in between: the BARRACKS", true, {71, 61}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = ai_match({.level = kAiNormal, .ore = 0});
        add_ore(*sim, 60, 10, 4000);
        add_building(*sim, 1, kBuildingSupply, 40, 60);
        if (c.barracks) add_building(*sim, 1, kBuildingBarracks, 70, 60);
        add_unit(*sim, 0, 0, 60, 30);
        ai_think(*sim, 0);
        const auto moves = attack_moves(*sim);
        ASSERT_EQ(moves.size(), 1u);
        // The middle of a building is not free ground, so the order goes to the nearest free tile,
        // found here with the same helper.
        const TilePos want = nearest_free_tile(*sim, c.near.x, c.near.y);
        EXPECT_EQ(moves[0].command.tx, want.x);
        EXPECT_EQ(moves[0].command.ty, want.y);
    }
}

// JACKALs and GLIDERs raid on their own once more than two other fighters stand
// (held ones count too); with fewer they join the field units.
TEST(AiUnitLists, RaidersLeaveTheFieldList) {
    // The raider kinds are 6 for the JACKAL and 8 for the GLIDER.
    struct Case { const char* what; int fighters; bool one_held; uint8_t raider; bool in_field_order; };
    const Case cases[] = {
        {"two fighters: the JACKAL is a field unit", 2, false, 6, true},
        {"three fighters: the JACKAL raids", 3, false, 6, false},
        {"three with one on hold: the GLIDER raids", 3, true, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = ai_match({.level = kAiNormal, .ore = 0});
        add_ore(*sim, 60, 10, 4000);
        // The other fighters are moving, so they get no order themselves but still count as
        // standing. Any attack move found afterwards can therefore only belong to the raider.
        for (int k = 0; k < c.fighters; ++k) {
            const uint16_t u = add_unit(*sim, 0, 0, 22 + k, 66);   // busy by the FOUNDRY: on no list
            sim->units[u].activity = kActMove;
            if (c.one_held && k == 0) sim->units[u].hold = 1;
        }
        const uint16_t raider = add_unit(*sim, 0, c.raider, 60, 30);
        ai_think(*sim, 0);
        const auto moves = attack_moves(*sim);
        // An empty list shows only that the raider has left the field units; what its raid orders
        // look like is not checked here.
        ASSERT_EQ(moves.size(), c.in_field_order ? 1u : 0u);
        if (c.in_field_order) {
            EXPECT_EQ(moves[0].count, 1);
            EXPECT_EQ(moves[0].units[0], raider);
        }
    }
}

// Only idle units answer a threat; with none the pass goes on to its field orders.
TEST(AiDefence, NoIdleUnitsNoDefence) {
    std::unique_ptr<Sim> sim = ai_match({.level = kAiNormal, .ore = 0});
    add_ore(*sim, 60, 10, 4000);
    // The only fighter is already moving, so both the defence and the field orders that follow are
    // left without a unit.
    const uint16_t busy = add_unit(*sim, 0, 0, 22, 66);
    sim->units[busy].activity = kActMove;
    add_unit(*sim, 1, 0, 25, 64);   // beside the FOUNDRY
    ai_think(*sim, 0);
    EXPECT_TRUE(attack_moves(*sim).empty());
}

// Both units are idle in the field and differ only in the hold flag. The held one has the lower
// id, so it would come first in the order if it were not left out.
TEST(AiUnitLists, UnitsOnHoldAreLeftOut) {
    std::unique_ptr<Sim> sim = ai_match({.level = kAiNormal, .ore = 0});
    add_ore(*sim, 60, 10, 4000);
    const uint16_t held = add_unit(*sim, 0, 0, 60, 30);
    sim->units[held].hold = 1;
    const uint16_t free = add_unit(*sim, 0, 0, 62, 30);
    ai_think(*sim, 0);
    const auto moves = attack_moves(*sim);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(moves[0].count, 1) << "a unit holding its ground stays where it was put";
    EXPECT_EQ(moves[0].units[0], free);
}

// The three reaches of the army half, each taken exactly at its edge. dist_estimate
// along one axis is m - m / 16: 9830 gives 9216, 15291 gives 14336, 21845 gives 20480.
TEST(AiReach, EdgesCountAsInside) {
    enum Reach { kRally, kThreat, kHome };
    struct Case { const char* what; Reach reach; int32_t offset; bool inside; };
    // With 1024 units to a tile the reaches are 9, 14 and 20 tiles. The division rounds down: 9830
    // / 16 and 9831 / 16 are both 614, so one more unit of offset gives exactly one more unit of
    // distance, 9216 and then 9217.
    const Case cases[] = {
        {"9216 from the rally tile joins the wave", kRally, 9830, true},
        {"9217 does not", kRally, 9831, false},
        {"an enemy 14336 from a building is a threat", kThreat, 15291, true},
        {"14337 is not", kThreat, 15292, false},
        {"idle 20480 from home is home guard", kHome, 21845, true},
        {"20481 is in the field", kHome, 21846, false},
    };
    // The FOUNDRY's corner is tile (20, 60), and 1536 is one and a half tiles, which leads to the
    // middle of its three-tile side.
    const int32_t home_x = 20 * 1024 + 1536, home_y = 60 * 1024 + 1536;   // the FOUNDRY's centre
    const int32_t rally_x = tile_centre(34), rally_y = tile_centre(61);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = ai_match({.level = kAiHard, .ore = 0});
        add_ore(*sim, 60, 10, 4000);
        switch (c.reach) {
            case kRally: {
                // HARD at 3005 needs 10: ten at the rally tile and one west of it.
                sim->tick = 3005;
                army_at_rally(*sim, 10);
                const uint16_t u = add_unit(*sim, 0, 0, 24, 61);
                // add_unit takes whole tiles, so the exact distance is set on the unit afterwards.
                // The offset runs along one axis, which keeps the estimate at m - m / 16.
                sim->units[u].x = rally_x - c.offset;
                sim->units[u].y = rally_y;
                ai_think(*sim, 0);
                const auto moves = attack_moves(*sim);
                ASSERT_EQ(moves.size(), 1u);
                // Ten units already make the wave and up to 12 may go, so the eleventh changes the
                // count but not whether the wave leaves.
                EXPECT_EQ(moves[0].count, c.inside ? 11 : 10);
                break;
            }
            case kThreat: {
                army_at_rally(*sim, 1);
                const uint16_t e = add_unit(*sim, 1, 0, 21, 75);
                sim->units[e].x = home_x;
                sim->units[e].y = home_y + c.offset;
                ai_think(*sim, 0);
                EXPECT_EQ(attack_moves(*sim).size(), c.inside ? 1u : 0u) << "the guard answers only a threat";
                break;
            }
            case kHome: {
                const uint16_t u = add_unit(*sim, 0, 0, 21, 81);
                sim->units[u].x = home_x;
                sim->units[u].y = home_y + c.offset;
                ai_think(*sim, 0);
                // The expectation is turned round here: a unit within reach of home stays as guard
                // and gets no order, while one step further out it is sent off as a field unit.
                EXPECT_EQ(attack_moves(*sim).size(), c.inside ? 0u : 1u) << "only field units are sent out";
                break;
            }
        }
    }
}

// Counter-play counts only the enemy units it can see: two JACKALs in sight turn the
// first barracks to melee; out of sight the standard choice (ranged first) stands.
TEST(AiTraining, CounterPlaySeesOnlyVisibleEnemies) {
    // The last row leaves the JACKALs out of the visible map on purpose: with fog off that map
    // must not matter, and the answer is still melee.
    struct Case { const char* what; uint8_t fog; bool in_sight; uint8_t want; };
    const Case cases[] = {
        {"fog on, JACKALs in sight: melee", 1, true, 0},
        {"fog on, JACKALs unseen: ranged", 1, false, 1},
        {"fog off: every enemy counts", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = two_barracks(1000, kAiHard);
        sim->fog = c.fog;
        sim->visible[0].fill(0);
        for (int k = 0; k < 2; ++k) {
            add_unit(*sim, 1, 6, 60 + k, 30);
            // The map is stored row by row, so this marks tile (60 + k, 30), where the JACKAL
            // stands.
            if (c.in_sight) sim->visible[0][30 * kMapSide + 60 + k] = 1;
        }
        sim->tick = 25;   // the visit starts at building 2
        // HARD brings counter-play into the pass; the enemy counts are gathered by ai_army itself
        // from the Sim.
        AiPass p = pass_for(kAiHard, kPeopleHesh);
        p.ore = 1000;
        p.supply_used = 5;
        p.supply_cap = 44;
        ai_army(*sim, p);
        const auto t = barracks_trains(*sim);
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t[0].command.kind, c.want);
    }
}
