/*
 * Builds one match with known contents and checks how it is reported: as answers to expect lines,
 * as the statistics line, and as unit and building counts. A line is split into words, judged
 * against the scene and turned back into one string, so results and errors fit the same table. The
 * numbers in the tables follow from the built match, so a change to its units, buildings or client
 * values moves expected values in several tests.
 */
#include "script_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_filters.h"
#include "sim/place.h"
#include "sim/rules.h"

namespace {

// Splits at the space character alone. The views point into the caller's string, which must
// outlive them.
std::vector<std::string_view> words_of(const std::string& line) {
    std::vector<std::string_view> w;
    size_t pos = 0;
    while (pos < line.size()) {
        // When no further blank exists, find returns npos and min cuts it to the line's size. The
        // last word then ends with the line, and pos becomes size + 1, which stops the loop.
        const size_t end = std::min(line.find(' ', pos), line.size());
        // Two blanks in a row give end == pos, and that empty word is dropped.
        if (end > pos) w.emplace_back(line.data() + pos, end - pos);
        pos = end + 1;
    }
    return w;
}

// Reduces either outcome to text, with "error: " in front of a refusal. On the way it checks that
// the pass flag agrees with the verdict printed at the end of the line.
std::string expect_text(const Scene& scene, const std::string& line) {
    const auto r = script_expect(scene, words_of(line));
    if (const auto* e = std::get_if<std::string>(&r)) return "error: " + *e;
    const Expectation& x = std::get<Expectation>(r);
    EXPECT_EQ(x.pass, x.line.ends_with("PASS")) << x.line;
    return x.line;
}

// A refused spawn is recorded as a failure but does not stop the test. The returned index is the
// unit's position in sim.units.
uint16_t spawn(Sim& sim, uint8_t team, uint8_t kind, int32_t x, int32_t y) {
    const SpawnResult r = spawn_unit(sim, team, kind, x, y);
    EXPECT_TRUE(r.ok);
    return r.index;
}

// Oru against oru on proto, with a unit of every blue kind, red jackals and a
// hero, blue buildings finished and under construction, and a camp that walked.
Scene built_match() {
    // The default scene already brings five workers and one building for each side. The expected
    // totals are these plus what is added below.
    Scene scene = scene_new_default();
    Sim& sim = *scene.sim;
    // Blue is index 0 and red index 1. The two sides get different values here, so a report that
    // reads the wrong side fails.
    sim.ore = {1234, 50};
    sim.age = {3, 2};
    sim.waves_sent = {1, 4};
    spawn(sim, 0, 0, 60, 60);
    // Kind 2, the worker, is left out so that blue keeps the five it starts with. Nine units here,
    // the single fighter above and those five make the 15 alive.
    for (uint8_t kind = 0; kind <= 9; ++kind)
        if (kind != 2) spawn(sim, 0, kind, 60 + kind, 62);
    for (int i = 0; i < 3; ++i) spawn(sim, 1, 6, 70 + i, 70);
    spawn(sim, 1, 4, 74, 70);
    sim.units[spawn(sim, 1, 6, 75, 70)].state = kStateDying;   // dying: counted nowhere
    place_finished_building(sim, 0, 1, 40, 40);
    // The last argument leaves this barracks unfinished. It counts as a site and among the 5
    // buildings, yet barracks_min reads 0.
    place_building(sim, 0, 2, 44, 40, false);
    place_finished_building(sim, 0, 3, 48, 40);
    place_finished_building(sim, 0, 4, 52, 40);
    // The main building must exist, since the result is dereferenced unchecked. No building is
    // placed after this reference is taken, so nothing shifts beneath it.
    Building& camp = sim.buildings[*first_main_building(sim, 0)];
    camp.queue_len = 2;
    camp.walking = kWalkWalking;
    // Adding an int widens the coordinate, hence the cast back. The shift of 5 along one axis is
    // what camp_moved_min reads.
    camp.tile_x = static_cast<int16_t>(camp.tile_x + 5);
    sim.ore_nodes.push_back({80, 150, 10, 10, 3});
    sim.ore_nodes.push_back({0, 150, 12, 10, 4});
    scene.client.selected[0] = scene.client.selected[1] = scene.client.selected[2] = 1;
    scene.client.orders_issued = 7;
    return scene;
}

}  // namespace

struct ExpectCase { const char* line; const char* want; };
// Many rows come in pairs around the real value: ore_min passes at 1234 and fails at 1235, which
// pins the comparison as "at least". Names ending in _max pass up to and including the limit,
// while camp_walking and faction_red want equality, so 0 fails against 1.
TEST(ScriptExpect, EveryNameAgainstABuiltMatch) {
    const Scene scene = built_match();
    const Sim& sim = *scene.sim;
    // The cap is asked from the simulation instead of being written down, so the row holds
    // whatever supply the buildings grant, and it tests the exact limit.
    const std::string cap = std::to_string(supply_used_and_cap(sim, 0).cap);
    const std::string cap_line = "EXPECT supply_cap_min " + cap + ": got " + cap + " -> PASS";
    // The printed limit is the converted one: 2.7 becomes 2 and -1 becomes 0. The unit word of
    // red_kind_min is not repeated in the answer. A missing argument is reported before an unknown
    // name, so "expect bogus" and "expect bogus 1" give different errors.
    const ExpectCase cases[] = {
        {"expect ore_min 1234", "EXPECT ore_min 1234: got 1234 -> PASS"},
        {"expect ore_min 1235", "EXPECT ore_min 1235: got 1234 -> FAIL"},
        {"expect ore_min 4294967296", "EXPECT ore_min 4294967296: got 1234 -> PASS"},
        {"expect age_min 3", "EXPECT age_min 3: got 3 -> PASS"},
        {"expect red_age_min 3", "EXPECT red_age_min 3: got 2 -> FAIL"},
        {"expect fighters_min 2", "EXPECT fighters_min 2: got 2 -> PASS"},
        {"expect archers_min 1", "EXPECT archers_min 1: got 1 -> PASS"},
        {"expect workers_min 2.7", "EXPECT workers_min 2: got 5 -> PASS"},
        {"expect workers_min -1", "EXPECT workers_min 0: got 5 -> PASS"},
        {"expect tinkers_min 6", "EXPECT tinkers_min 6: got 5 -> FAIL"},
        {"expect seers_min 1", "EXPECT seers_min 1: got 1 -> PASS"},
        {"expect heroes_min 1", "EXPECT heroes_min 1: got 1 -> PASS"},
        {"expect breakers_min 1", "EXPECT breakers_min 1: got 1 -> PASS"},
        {"expect jackals_min 2", "EXPECT jackals_min 2: got 1 -> FAIL"},
        {"expect ballistas_min 1", "EXPECT ballistas_min 1: got 1 -> PASS"},
        {"expect gliders_min 1", "EXPECT gliders_min 1: got 1 -> PASS"},
        {"expect kaurs_min 1", "EXPECT kaurs_min 1: got 1 -> PASS"},
        {"expect red_fighters_min 1", "EXPECT red_fighters_min 1: got 0 -> FAIL"},
        {"expect red_workers_min 5", "EXPECT red_workers_min 5: got 5 -> PASS"},
        {"expect red_workers_max 4", "EXPECT red_workers_max 4: got 5 -> FAIL"},
        {"expect red_hero_max 1", "EXPECT red_hero_max 1: got 1 -> PASS"},
        {"expect red_kind_min 3 jackal", "EXPECT red_kind_min 3: got 3 -> PASS"},
        {"expect red_kind_min 1 rider", "EXPECT red_kind_min 1: got 3 -> PASS"},
        {"expect red_kind_min 1 hookmaw", "EXPECT red_kind_min 1: got 0 -> FAIL"},
        {"expect blue_alive_min 15", "EXPECT blue_alive_min 15: got 15 -> PASS"},
        {"expect red_alive_max 9", "EXPECT red_alive_max 9: got 9 -> PASS"},
        {"expect granaries_min 1", "EXPECT granaries_min 1: got 1 -> PASS"},
        {"expect barracks_min 1", "EXPECT barracks_min 1: got 0 -> FAIL"},
        {"expect towers_min 1", "EXPECT towers_min 1: got 1 -> PASS"},
        {"expect weights_min 1", "EXPECT weights_min 1: got 1 -> PASS"},
        {"expect buildings_min 5", "EXPECT buildings_min 5: got 5 -> PASS"},
        {"expect enemy_buildings_max 0", "EXPECT enemy_buildings_max 0: got 1 -> FAIL"},
        {"expect sites_min 1", "EXPECT sites_min 1: got 1 -> PASS"},
        {"expect queue_min 2", "EXPECT queue_min 2: got 2 -> PASS"},
        {"expect camp_walking 1", "EXPECT camp_walking 1: got 1 -> PASS"},
        {"expect camp_walking 0", "EXPECT camp_walking 0: got 1 -> FAIL"},
        {"expect camp_moved_min 5", "EXPECT camp_moved_min 5: got 5 -> PASS"},
        {"expect camp_moved_min 6", "EXPECT camp_moved_min 6: got 5 -> FAIL"},
        {"expect selected_min 3", "EXPECT selected_min 3: got 3 -> PASS"},
        {"expect commands_min 8", "EXPECT commands_min 8: got 7 -> FAIL"},
        {"expect red_waves_min 4", "EXPECT red_waves_min 4: got 4 -> PASS"},
        {"expect red_waves_max 3", "EXPECT red_waves_max 3: got 4 -> FAIL"},
        {"expect kelp_min 80", "EXPECT kelp_min 80: got 80 -> PASS"},
        {"expect farm_nodes_min 2", "EXPECT farm_nodes_min 2: got 1 -> FAIL"},
        {"expect faction_blue 1", "EXPECT faction_blue 1: got 1 -> PASS"},
        {"expect faction_red 0", "EXPECT faction_red 0: got 1 -> FAIL"},
        {"expect winner none", "EXPECT winner none: got none -> PASS"},
        {"expect winner red", "EXPECT winner red: got none -> FAIL"},
        {"expect winner_any", "EXPECT winner_any: got none -> FAIL"},
        {"expect", "error: expect needs a name"},
        {"expect bogus", "error: missing argument"},
        {"expect bogus 1", "error: unknown expectation bogus"},
        {"expect ore_min x", "error: invalid float literal"},
        {"expect ore_min nan", "error: invalid float literal"},
        {"expect winner", "error: expect winner needs blue|red"},
        {"expect red_kind_min 1", "error: red_kind_min needs a unit kind"},
        {"expect red_kind_min 1 elf", "error: unknown unit kind elf"},
    };
    for (const auto& c : cases) EXPECT_EQ(expect_text(scene, c.line), c.want) << c.line;
    EXPECT_EQ(expect_text(scene, "expect supply_cap_min " + cap), cap_line);
}

TEST(ScriptExpect, WinnersAndAMatchWithoutABase) {
    Scene battle = scene_new_bench(4);
    // With no camp to look at, the walking, distance and queue values read 0 and no error is
    // given.
    EXPECT_EQ(expect_text(battle, "expect camp_walking 0"), "EXPECT camp_walking 0: got 0 -> PASS");
    EXPECT_EQ(expect_text(battle, "expect camp_moved_min 0"), "EXPECT camp_moved_min 0: got 0 -> PASS");
    EXPECT_EQ(expect_text(battle, "expect queue_min 1"), "EXPECT queue_min 1: got 0 -> FAIL");
    // A draw is a result that can be asked for by name, but winner_any wants a side that won.
    battle.sim->winner = kWinnerDraw;
    EXPECT_EQ(expect_text(battle, "expect winner_any"), "EXPECT winner_any: got draw -> FAIL");
    EXPECT_EQ(expect_text(battle, "expect winner draw"), "EXPECT winner draw: got draw -> PASS");
    battle.sim->winner = kWinnerRed;
    EXPECT_EQ(expect_text(battle, "expect winner_any"), "EXPECT winner_any: got red -> PASS");
}

TEST(ScriptStatsLine, CountsOfABuiltMatch) {
    Scene scene = built_match();
    scene.client.last_order_text = "say \"hi\"\\";
    // The 24 idle units are blue's 15 and red's 9. The dying jackal appears as the 1 in the states
    // list but is missing from the orders list, so the two lists add up to 25 and 24.
    EXPECT_EQ(script_stats_line(scene),
              "STATS tick=0 states[idle,move,attack,die]=[24, 0, 0, 1] orders[none,move,attack,auto,amove]=[24, 0, 0, 0, 0]"
              " blue_alive=15 red_alive=9 selected=3 commands_sent=7 last_command=\"say \\\"hi\\\"\\\\\" flow_fields=0"
              " ore=[1234,50] workers=[5,5] fighters=[2,0] buildings=[5,1] queue=[2,0] winner=none");
    EXPECT_EQ(script_hash_line(*scene.sim), script_hash_line(*scene.sim)) << "a hash changes nothing";
}

TEST(ScriptFilters, ConstructionSitesAndMatchingWords) {
    const Scene scene = built_match();
    const Sim& sim = *scene.sim;
    EXPECT_EQ(count_construction_sites(sim.buildings), 1u) << "only blue's unfinished barracks";
    // The last argument caps the number of units returned, and UINT64_MAX lifts the cap. The army
    // is the 15 units without the five workers, so 10.
    EXPECT_EQ(units_matching_word(sim, 0, "all", UINT64_MAX).size(), 15u);
    EXPECT_EQ(units_matching_word(sim, 0, "army", UINT64_MAX).size(), 10u);
    EXPECT_EQ(units_matching_word(sim, 0, "worker", 2).size(), 2u);
    EXPECT_EQ(units_matching_word(sim, 0, "all", 0).size(), 0u);
    EXPECT_TRUE(units_matching_word(sim, 0, "dragons", UINT64_MAX).empty()) << "no kind, no unit, no error";
    EXPECT_EQ(units_matching_word(sim, 1, "rider", UINT64_MAX).size(), 3u) << "the dying jackal is left out";
    const auto activity = count_units_by_activity(sim.units);
    // Slot 0 holds the idle units, in the same order as the states list of the statistics line.
    EXPECT_EQ(activity[0], 24u);
}

// Place, Rally and Relocate show their number even when it is 0. The other kinds print the bare
// name although a 0 is passed for them too.
TEST(TargetModeText, PayloadInParentheses) {
    EXPECT_EQ(target_mode_text({TargetKind::None, 0}), "None");
    EXPECT_EQ(target_mode_text({TargetKind::Place, 2}), "Place(2)");
    EXPECT_EQ(target_mode_text({TargetKind::AttackMove, 0}), "AttackMove");
    EXPECT_EQ(target_mode_text({TargetKind::Rally, 3}), "Rally(3)");
    EXPECT_EQ(target_mode_text({TargetKind::Relocate, 0}), "Relocate(0)");
    EXPECT_EQ(target_mode_text({TargetKind::Patrol, 0}), "Patrol");
    EXPECT_EQ(target_mode_text({TargetKind::Ability, 0}), "Ability");
}
