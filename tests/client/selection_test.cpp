/*
 * Checks what a screen point picks and how clicks, boxes, brush strokes, control groups and jump
 * commands change the selection, on small worlds with hand-placed units, buildings and ore. Map
 * positions are projected with screen_of or screen_at, handed over as a point or through
 * client.cursor, and the outcome is read from the selection flags, selected_building, the camera
 * or the toast text. Flags and groups refer to units by index, so the order of the add_unit calls
 * is part of each expectation. Double clicks and double taps are timed by client.clock, which the
 * tests advance by hand.
 */
#include "client/selection.h"

#include <gtest/gtest.h>

#include "client_fixture.h"

namespace {

// About 16.16 px, so the 0.85-tile pick radius of a unit is about 13.7 px on screen.
constexpr float kP = 226.27417f / 14.0f;   // pixels of one tile step at zoom 14

// What the three picks find at a screen point, given a small world.
TEST(Picks, RadiiFogAndTies) {
    // setup and point are plain function pointers, so the lambdas in the table must not capture
    // anything. That is also why unit_point can be shared between rows.
    struct Case {
        const char* what;
        void (*setup)(World&);
        Vec2 (*point)(const World&);
        int want_unit, want_building, want_ore;   // -1: none
    };
    auto unit_point = [](const World& w) { return screen_of(w, w.sim->units[0]); };
    // Limits are tested in pairs a fraction of a pixel to either side. A building of footprint 3
    // placed at 63 is centred on 64.5 and reaches 2.1 tiles, about 33.9 px sideways; downwards the
    // distance is multiplied by 1.3, so the reach is only about 26.1 px. The last number of an ore
    // node is a building index plus one, with 0 for no link: 1 moves the node to building 0, while
    // 9 has no such building and leaves it on its own tile.
    const Case cases[] = {
        {"on the unit", [](World& w) { add_unit(w, unit_at(0, 0, 64, 64)); },
         [](const World& w) { return screen_of(w, w.sim->units[0]); }, 0, -1, -1},
        {"just inside the radius sideways", [](World& w) { add_unit(w, unit_at(0, 0, 64, 64)); },
         [](const World& w) { Vec2 p = screen_of(w, w.sim->units[0]); p.x += 0.85f * kP - 0.05f; return p; }, 0, -1, -1},
        {"just past the radius sideways", [](World& w) { add_unit(w, unit_at(0, 0, 64, 64)); },
         [](const World& w) { Vec2 p = screen_of(w, w.sim->units[0]); p.x += 0.85f * kP + 0.05f; return p; }, -1, -1, -1},
        {"6 px below counts as on it, radius beyond", [](World& w) { add_unit(w, unit_at(0, 0, 64, 64)); },
         [](const World& w) { Vec2 p = screen_of(w, w.sim->units[0]); p.y += 6.0f + 0.85f * kP - 0.05f; return p; }, 0, -1, -1},
        {"past the band and the radius above", [](World& w) { add_unit(w, unit_at(0, 0, 64, 64)); },
         [](const World& w) { Vec2 p = screen_of(w, w.sim->units[0]); p.y -= 6.0f + 0.85f * kP + 0.05f; return p; }, -1, -1, -1},
        {"a flier is picked high, not at a walker's height", [](World& w) { add_unit(w, unit_at(0, 8, 64, 64)); },
         [](const World& w) { return screen_at(w, {64, 64}, 0.7f); }, -1, -1, -1},
        {"a flier at its own height", [](World& w) { add_unit(w, unit_at(0, 8, 64, 64)); },
         [](const World& w) { return screen_at(w, {64, 64}, 3.1f); }, 0, -1, -1},
        {"an enemy in fog is not picked", [](World& w) { w.sim->fog = 1; add_unit(w, unit_at(1, 0, 64, 64)); },
         unit_point, -1, -1, -1},
        {"an enemy in sight is", [](World& w) { w.sim->fog = 1; see_all(*w.sim, 0); add_unit(w, unit_at(1, 0, 64, 64)); },
         unit_point, 0, -1, -1},
        {"with fog off every enemy is", [](World& w) { add_unit(w, unit_at(1, 0, 64, 64)); }, unit_point, 0, -1, -1},
        {"own units in the fog are", [](World& w) { w.sim->fog = 1; add_unit(w, unit_at(0, 0, 64, 64)); },
         unit_point, 0, -1, -1},
        {"two on one spot: the lower index", [](World& w) { add_unit(w, unit_at(0, 0, 64, 64)); add_unit(w, unit_at(0, 1, 64, 64)); },
         unit_point, 0, -1, -1},
        {"the nearer of two wins over the lower index",
         [](World& w) { add_unit(w, unit_at(0, 0, 64.4f, 64)); add_unit(w, unit_at(0, 1, 64, 64)); },
         [](const World& w) { return screen_of(w, w.sim->units[1]); }, 1, -1, -1},
        {"a dying unit is not picked", [](World& w) { Unit u = unit_at(0, 0, 64, 64); u.state = kStateDying; add_unit(w, u); },
         unit_point, -1, -1, -1},
        {"an enemy building never seen, in fog", [](World& w) { w.sim->fog = 1; add_building(w, building_at(1, 2, 63, 63)); },
         [](const World& w) { return screen_at(w, {64.5f, 64.5f}, 0.9f); }, -1, -1, -1},
        {"an enemy building seen once, fogged again",
         [](World& w) { w.sim->fog = 1; add_building(w, building_at(1, 2, 63, 63)); w.client.seen_buildings = {1}; },
         [](const World& w) { return screen_at(w, {64.5f, 64.5f}, 0.9f); }, -1, 0, -1},
        {"a building's radius grows with its footprint", [](World& w) { add_building(w, building_at(0, 2, 63, 63)); },
         [](const World& w) { Vec2 p = screen_at(w, {64.5f, 64.5f}, 0.9f); p.x += 2.1f * kP - 0.05f; return p; }, -1, 0, -1},
        {"vertical distance to a building counts 1.3 times", [](World& w) { add_building(w, building_at(0, 2, 63, 63)); },
         [](const World& w) { Vec2 p = screen_at(w, {64.5f, 64.5f}, 0.9f); p.y += 2.1f * kP / 1.3f + 0.1f; return p; }, -1, -1, -1},
        {"ore on an explored tile", [](World& w) { w.sim->fog = 1; see_all(*w.sim, 0); w.sim->ore_nodes.push_back({500, 500, 64, 64, 0}); },
         [](const World& w) { return screen_at(w, {64.5f, 64.5f}, 0.4f); }, -1, -1, 0},
        {"ore never explored, in a fog match", [](World& w) { w.sim->fog = 1; w.sim->ore_nodes.push_back({500, 500, 64, 64, 0}); },
         [](const World& w) { return screen_at(w, {64.5f, 64.5f}, 0.4f); }, -1, -1, -1},
        {"exhausted ore", [](World& w) { w.sim->ore_nodes.push_back({0, 500, 64, 64, 0}); },
         [](const World& w) { return screen_at(w, {64.5f, 64.5f}, 0.4f); }, -1, -1, -1},
        {"a kelp node sits under its farm, not its own tile",
         [](World& w) { add_building(w, building_at(0, 1, 70, 70)); w.sim->ore_nodes.push_back({500, 500, 64, 64, 1}); },
         [](const World& w) { return screen_at(w, {71.5f, 71.5f}, 0.4f); }, -1, 0, 0},
        {"a kelp link past the list falls back to the tile",
         [](World& w) { w.sim->ore_nodes.push_back({500, 500, 64, 64, 9}); },
         [](const World& w) { return screen_at(w, {64.5f, 64.5f}, 0.4f); }, -1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w = world();
        // setup must run before point, because several points are computed from the units it adds.
        c.setup(w);
        const Vec2 p = c.point(w);
        auto as_int = [](std::optional<uint16_t> v) { return v ? static_cast<int>(*v) : -1; };
        // All three picks run at the same point, so each row also proves that the other two find
        // nothing. They do not exclude each other: the kelp row finds both a building and an ore
        // node. Ranking them is left to hover_pick.
        EXPECT_EQ(as_int(unit_under_cursor(w.client, *w.sim, p, false, 0)), c.want_unit);
        EXPECT_EQ(as_int(pick_building(w.client, *w.sim, p, false, 0)), c.want_building);
        EXPECT_EQ(as_int(ore_under_cursor(w.client, *w.sim, p)), c.want_ore);
    }
}

TEST(HoverPick, UnitFirstThenBuildingThenOre) {
    World w = world();
    add_building(w, building_at(0, 2, 63, 63));
    w.sim->ore_nodes.push_back({500, 500, 64, 64, 0});
    w.client.cursor = screen_at(w, {64.5f, 64.5f}, 0.9f);
    hover_pick(w.client, *w.sim);
    // The building and the ore node share the spot, and the building wins. Index 0 is a valid
    // building, so the optional itself is compared rather than its number.
    EXPECT_EQ(w.client.hovered_building, std::optional<uint16_t>{0});
    EXPECT_FALSE(w.client.hovered_ore);
    // Outside a full match only units are hovered.
    w.sim->full_match = 0;
    // The second call has to clear the building hovered by the first one, not merely skip looking
    // for a new one.
    hover_pick(w.client, *w.sim);
    EXPECT_FALSE(w.client.hovered_building);
    EXPECT_FALSE(w.client.hovered_ore);
}

// Adds up the flag values, so the result equals the number of selected units only while each flag
// is 0 or 1.
int count(const Client& c) {
    int n = 0;
    for (uint8_t f : c.selected) n += f;
    return n;
}

// Two soldiers side by side, a worker away from them, and an own building.
World selection_world() {
    World w = world();
    // Indices follow from the order here: soldiers 0 and 1, worker 2, enemy 3. The enemy stands
    // between the soldiers, so a double click that took in enemies would count 3 instead of 2. The
    // building is centred on 69.5, 59.5.
    add_unit(w, unit_at(0, 0, 64, 64));
    add_unit(w, unit_at(0, 0, 65, 65));
    add_unit(w, unit_at(0, 2, 60, 68));
    add_unit(w, unit_at(1, 0, 64.5f, 64.5f));
    add_building(w, building_at(0, 2, 68, 58));
    return w;
}

TEST(ClickSelect, DoubleClickTakesTheKindOnScreen) {
    struct Case { const char* what; float later; float dx; bool on_unit; int want; };
    // The rows bracket the limits: a second click counts as double after 0.2 s but not after 0.4
    // s, and at 9 px but not at 10 px. Being in time is not enough, as a quick click on empty
    // ground clears the selection.
    const Case cases[] = {
        {"second click at once on the unit", 0.2f, 0, true, 2},
        {"0.4 s later is a plain click", 0.4f, 0, true, 1},
        {"10 px away is a plain click", 0.1f, 10, true, 1},
        {"9 px away is a double click", 0.1f, 9, true, 2},
        {"second click on empty ground", 0.1f, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w = selection_world();
        w.client.cursor = screen_of(w, w.sim->units[0]);
        click_select(w.client, *w.sim, false);
        // Stops here if the first click did not select one unit, since the second click would then
        // prove nothing.
        ASSERT_EQ(count(w.client), 1);
        w.client.clock += c.later;
        w.client.cursor = c.on_unit ? screen_of(w, w.sim->units[0]) : Vec2{20, 400};
        w.client.cursor.x += c.dx;
        // The unit must still be under a cursor moved 9 or 10 px: move the unit along.
        if (c.dx != 0) w.sim->units[0].x += static_cast<int32_t>(c.dx / kP * 1024.0f * 0.7071f);
        // Raising x and lowering y by the same amount moves a unit straight right on screen. For
        // 10 px that is 10 / 16.16 = 0.62 tile, times 0.7071 for each axis = 0.44 tile, or about
        // 448 of the 1024 units in a tile.
        if (c.dx != 0) w.sim->units[0].y -= static_cast<int32_t>(c.dx / kP * 1024.0f * 0.7071f);
        click_select(w.client, *w.sim, false);
        EXPECT_EQ(count(w.client), c.want);
    }
}

TEST(ClickSelect, AdditiveAndBuildings) {
    World w = selection_world();
    w.client.cursor = screen_of(w, w.sim->units[0]);
    click_select(w.client, *w.sim, false);
    // A full second between clicks keeps each one a plain click; a double click would select by
    // kind and change the counts.
    w.client.clock += 1;
    w.client.cursor = screen_of(w, w.sim->units[2]);
    click_select(w.client, *w.sim, true);
    EXPECT_EQ(count(w.client), 2);
    // Additive on empty ground keeps everything and picks no building.
    w.client.clock += 1;
    w.client.cursor = screen_at(w, {69.5f, 59.5f}, 0.9f);
    click_select(w.client, *w.sim, true);
    EXPECT_EQ(count(w.client), 2);
    EXPECT_FALSE(w.client.selected_building);
    // A plain click there selects the building alone.
    w.client.clock += 1;
    // Same cursor as the additive click before it, so only the additive flag decides whether the
    // units are kept or the building replaces them.
    click_select(w.client, *w.sim, false);
    EXPECT_EQ(count(w.client), 0);
    EXPECT_EQ(w.client.selected_building, std::optional<uint16_t>{0});
    // An enemy under the cursor is never selected.
    w.client.clock += 1;
    w.client.cursor = screen_of(w, w.sim->units[3]);
    // Sends both soldiers far away. They stand half a tile from the enemy on each axis, and the
    // click could otherwise pick one of them.
    w.sim->units[0].x = w.sim->units[1].x = 30 * 1024;
    click_select(w.client, *w.sim, false);
    EXPECT_EQ(count(w.client), 0);
}

TEST(BoxSelect, SlackAroundTheBoxAndBuildings) {
    struct Case { const char* what; float left_gap; bool additive; bool prior_unit; int want_units; int want_building; };
    // left_gap: how far the box's left edge lies right of the unit's screen point.
    const Case cases[] = {
        {"3 px outside on the left: still in", 3, false, false, 1, -1},
        {"5 px outside: out, and the building in the box is taken", 5, false, false, 0, 0},
        {"5 px outside, additive: nothing changes", 5, true, true, 1, -1},
        {"3 px outside, additive: added to the earlier one", 3, true, true, 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w = world();
        add_unit(w, unit_at(0, 0, 64, 64));
        add_unit(w, unit_at(0, 0, 40, 40));
        add_building(w, building_at(0, 2, 65, 63));
        // Unit 1 stands far outside the box, so it can only be selected through this flag. A count
        // of 2 means it was kept and unit 0 was added.
        if (c.prior_unit) w.client.selected[1] = 1;
        const Vec2 s = screen_of(w, w.sim->units[0]);
        const Vec2 b = screen_at(w, {66.5f, 64.5f}, 0.9f);
        // The box is built around the building's screen point, 20 px below the top edge and 40 px
        // in from the right, so the building stays inside while left_gap moves the left edge past
        // the unit.
        box_select(w.client, *w.sim, {s.x + c.left_gap, b.y - 20}, {b.x + 40, s.y + 40}, c.additive);
        EXPECT_EQ(count(w.client), c.want_units);
        EXPECT_EQ(w.client.selected_building ? *w.client.selected_building : -1, c.want_building);
    }
}

TEST(BoxSelect, UnitsWinOverABuilding) {
    World w = world();
    add_unit(w, unit_at(0, 0, 64, 64));
    add_building(w, building_at(0, 2, 63, 63));
    // Selecting the building beforehand shows that a box with a unit in it also drops an earlier
    // building selection.
    w.client.selected_building = 0;
    box_select(w.client, *w.sim, {200, 150}, {440, 330}, false);
    EXPECT_EQ(count(w.client), 1);
    EXPECT_FALSE(w.client.selected_building);
}

TEST(BrushSelect, AlongTheStroke) {
    World w = world();
    add_unit(w, unit_at(0, 0, 64, 64));     // under the start
    add_unit(w, unit_at(0, 0, 68, 65.7f));  // 1.7 tiles off the segment's middle
    add_unit(w, unit_at(0, 0, 68, 66.0f));  // 2 tiles off
    add_unit(w, unit_at(0, 0, 73.5f, 64));  // past the end by 1.5
    w.client.cursor = screen_at(w, {64, 64}, 0);
    // The first call has no earlier brush point, so it covers only the spot under the cursor and
    // takes unit 0 alone.
    brush_select(w.client, w.sim->units);
    EXPECT_EQ(count(w.client), 1);
    w.client.cursor = screen_at(w, {72, 64}, 0);
    // Now the brush covers the whole segment from 64,64 to 72,64. Unit 1 is 1.7 tiles from it and
    // is taken, unit 2 at 2 tiles is not, and unit 3 is taken because the reach also extends 1.5
    // tiles past the end. Testing only the new cursor position would miss unit 1.
    brush_select(w.client, w.sim->units);
    EXPECT_EQ(w.client.selected[1], 1);
    EXPECT_EQ(w.client.selected[2], 0);
    EXPECT_EQ(w.client.selected[3], 1);
    ASSERT_TRUE(w.client.brush);
    // The stored brush point is in map tiles and moves to the end of the stroke, where the next
    // segment starts.
    EXPECT_NEAR(w.client.brush->x, 72.0f, 1e-3);
}

TEST(NextIdleWorker, IndexOrderWrapsAndSkipsBusy) {
    World w = world(true, 0);
    add_unit(w, unit_at(0, 2, 50, 50));
    add_unit(w, unit_at(0, 0, 52, 50));
    add_unit(w, unit_at(0, 2, 54, 50));
    add_unit(w, unit_at(0, 2, 56, 50));
    std::vector<int> visited;
    for (int i = 0; i < 4; ++i) {
        // Unit 0 turns busy after it has been visited. The search goes 0, skips soldier 1 to reach
        // 2, then 3, and on wrapping passes over 0 and lands on 2 again.
        if (i == 2) w.sim->units[0].worker_task = kTaskToOre;   // no longer idle
        next_idle_worker(w.client, *w.sim);
        visited.push_back(w.client.idle_cursor);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 3, 2}));
    EXPECT_EQ(count(w.client), 1);
    EXPECT_EQ(w.client.camera, (Vec2{54, 50}));
    // A worker carrying ore does not count as idle even without a task, so no candidate is left
    // and only the message appears.
    for (Unit& u : w.sim->units) u.carried_ore = 3;
    next_idle_worker(w.client, *w.sim);
    EXPECT_EQ(w.client.toast_text, "NO IDLE MASONS");
}

TEST(CycleBuildings, PastTheLastLeavesNothing) {
    World w = world();
    add_building(w, building_at(0, 0, 20, 20));
    add_building(w, building_at(1, 0, 100, 100));
    add_building(w, building_at(0, 2, 30, 20, 0));   // unfinished still counts
    w.client.cursor = {5, 5};
    std::vector<int> got;
    for (int i = 0; i < 4; ++i) {
        cycle_buildings(w.client, *w.sim);
        got.push_back(w.client.selected_building ? *w.client.selected_building : -1);
    }
    // The enemy's building 1 is skipped. After the last own building comes one step with nothing
    // selected, and the next call starts over at 0.
    EXPECT_EQ(got, (std::vector<int>{0, 2, -1, 0}));
    World empty = world();
    cycle_buildings(empty.client, *empty.sim);
    EXPECT_EQ(empty.client.toast_text, "NO BASE");
}

TEST(ControlGroups, SetAddRecall) {
    World w = world();
    for (int i = 0; i < 5; ++i) add_unit(w, unit_at(0, 0, 60.0f + i, 60));
    Client& c = w.client;
    control_group(c, w.sim->units, 0, false);
    EXPECT_EQ(c.toast_text, "SELECT UNITS FIRST");
    c.selected[0] = c.selected[1] = 1;
    // Slots count from 0 but are labelled like the number keys: slot 9 is shown as GROUP 0 and
    // slot 0 as GROUP 1.
    control_group(c, w.sim->units, 9, false);
    EXPECT_EQ(c.toast_text, "GROUP 0 SET: 2");
    c.selected[2] = 1;
    // Units 0, 1 and 2 are selected while the group already holds 0 and 1, so adding must bring in
    // only unit 2.
    control_group(c, w.sim->units, 19, true);   // 19 is group 9 again; no duplicates
    EXPECT_EQ(c.toast_text, "GROUP 0 SET: 3");
    EXPECT_EQ(c.groups[9], (std::vector<uint16_t>{0, 1, 2}));
    clear_selection(c);
    recall_control_group(c, w.sim->units, 9);
    EXPECT_EQ(count(c), 3);
    const Vec2 before = c.camera;
    // The two waits bracket the double-tap time: 0.7 s is too long and 0.5 s is short enough. The
    // time runs from the latest recall, not the first, or the third recall at 1.2 s would be too
    // late as well. The camera then goes to the mean of x = 60, 61 and 62, which is 61.
    c.clock += 0.7f;
    recall_control_group(c, w.sim->units, 9);   // too slow for a double tap
    EXPECT_EQ(c.camera, before);
    c.clock += 0.5f;
    recall_control_group(c, w.sim->units, 9);   // double tap: centre on the group
    EXPECT_EQ(c.camera, (Vec2{61, 60}));
    // The members died: the group answers empty and stays so.
    for (Unit& u : w.sim->units) u.alive = 0;
    // Slot 0 was never set and gives the same message as a group whose members have all died.
    recall_control_group(c, w.sim->units, 0);
    EXPECT_EQ(c.toast_text, "GROUP 1 IS EMPTY");
    recall_control_group(c, w.sim->units, 9);
    EXPECT_EQ(c.toast_text, "GROUP 0 IS EMPTY");
    // Recalling also removes the dead from the stored list, so their indices do not linger in the
    // group.
    EXPECT_TRUE(c.groups[9].empty());
}

TEST(SelectArmyOrHero, CandidatesAndMessages) {
    World w = world();
    add_unit(w, unit_at(0, 2, 60, 60));
    // A lone worker is neither army nor hero, so each command only shows its own message.
    select_army_or_hero(w.client, w.sim->units, false);
    EXPECT_EQ(w.client.toast_text, "NO ARMY YET");
    select_army_or_hero(w.client, w.sim->units, true);
    EXPECT_EQ(w.client.toast_text, "NO HERO YET");
    add_unit(w, unit_at(0, 4, 70, 70));
    add_unit(w, unit_at(0, 0, 71, 70));
    select_army_or_hero(w.client, w.sim->units, false);
    // The army is the hero and the soldier; the worker stays out. The hero command then replaces
    // that selection instead of adding to it, and centres the camera on the hero.
    EXPECT_EQ(count(w.client), 2);
    select_army_or_hero(w.client, w.sim->units, true);
    EXPECT_EQ(count(w.client), 1);
    EXPECT_EQ(w.client.camera, (Vec2{70, 70}));
}

}  // namespace
