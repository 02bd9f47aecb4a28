/*
 * Runs client_update one frame at a time on a World from the fixture, changing the Sim by hand
 * between frames and reading what the Client keeps. Damage is found by comparing the Sim with an
 * earlier record, so a frame must see a unit before a later one can report a hit on it. The
 * client's dt drives zoom, toast and marker ages, while the Sim's tick decides when damage is
 * looked at. add_marker is also called directly, to show when markers merge and how many are kept.
 */
#include "client/client_update.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/camera.h"
#include "client_fixture.h"

namespace {

TEST(ClientUpdate, ZoomEasesAroundItsAnchor) {
    World w = world();
    Client& c = w.client;
    c.dt = 1.0f / 60.0f;
    c.cursor = {500, 100};
    // Taken before the zoom starts: this is the ground point that must stay under pixel 500, 100
    // in each frame of the loop.
    const Vec2 ground = cursor_to_tile(c);
    c.zoom_anchor = ZoomAnchor{ground, c.cursor};
    c.zoom_target = 30;
    int frames = 0;
    // The cap of 1000 ends the loop even if the zoom never lands exactly on its target; the
    // tighter limit of 100 frames is checked afterwards.
    while (c.zoom != c.zoom_target && frames < 1000) {
        client_update(c, *w.sim);
        ++frames;
        const Vec2 now = screen_to_ground(c.camera, c.zoom, {500, 100});
        EXPECT_NEAR(now.x, ground.x, 1e-3);
        EXPECT_NEAR(now.y, ground.y, 1e-3);
    }
    EXPECT_LT(frames, 100);
    EXPECT_EQ(c.zoom, 30.0f);
    // Reaching the target drops the anchor, and one more frame must leave the zoom where it is.
    EXPECT_FALSE(c.zoom_anchor);
    client_update(c, *w.sim);
    EXPECT_EQ(c.zoom, 30.0f);
}

TEST(AddMarker, MergePushOutAndAge) {
    World w = world();
    Client& c = w.client;
    add_marker(c, kMarkerArmy, {10, 10});
    add_marker(c, kMarkerArmy, {21, 10});   // within 12 tiles: merged
    add_marker(c, kMarkerWorkers, {21, 10});   // another kind: its own
    EXPECT_EQ(c.markers.size(), 2u);
    // One sound for each new marker: the merged call queued nothing.
    EXPECT_EQ(c.director.queue, (std::vector<SoundEvent>{0x111, 0x211}));
    c.markers[0].age = 10;   // too old to merge with
    add_marker(c, kMarkerArmy, {11, 10});
    EXPECT_EQ(c.markers.size(), 3u);
    // The x values run 30, 43 and so on up to 95. At 13 tiles apart they are just outside the
    // merge distance, so all six are added to the three already there.
    for (int i = 0; i < 6; ++i) add_marker(c, kMarkerBase, {30.0f + 13 * i, 100});
    EXPECT_EQ(c.markers.size(), 8u);   // the ninth pushed out the oldest
    EXPECT_EQ(c.markers[0].kind, kMarkerWorkers);
    EXPECT_EQ(c.alert_index, 8u);
    // Markers go at 90 s, even the last one.
    World one = world();
    add_marker(one.client, kMarkerPing, {5, 5});
    one.client.dt = 0.5f;
    // Two frames of 0.5 s take the age to 89.9, which stays, and then to 90.4, which goes.
    one.client.markers[0].age = 89.4f;
    client_update(one.client, *one.sim);
    EXPECT_EQ(one.client.markers.size(), 1u);
    client_update(one.client, *one.sim);
    EXPECT_TRUE(one.client.markers.empty());
}

TEST(ClientUpdate, DamageAlertsOncePerTick) {
    World w = world();
    add_unit(w, unit_at(0, 0, 20, 20));   // soldier
    add_unit(w, unit_at(0, 2, 21, 20));   // worker
    add_building(w, building_at(0, 2, 60, 60, 0));   // a site, still standing
    Client& c = w.client;
    // Sets the tick by hand, so a test can run two frames within one tick or move on to the next.
    auto frame_at = [&](uint32_t tick) {
        w.sim->tick = tick;
        client_update(c, *w.sim);
    };
    frame_at(1);
    EXPECT_TRUE(c.markers.empty()) << "the first tick seen only records";
    w.sim->units[0].hp = 40;
    frame_at(1);
    EXPECT_TRUE(c.markers.empty()) << "once per tick";
    frame_at(2);
    // The hit made during tick 1 was not lost: the record still held the old hp, and tick 2 finds
    // the difference.
    ASSERT_EQ(c.markers.size(), 1u);
    EXPECT_EQ(c.markers[0].kind, kMarkerArmy);
    EXPECT_EQ(c.director.since_alert, 0.0f);
    w.sim->units[0].hp = 45;   // healing raises nothing
    frame_at(3);
    EXPECT_EQ(c.markers.size(), 1u);
    w.sim->units[1].hp = 10;
    // Worker and site are hit before the same frame, and each gets its own marker. The worker
    // stands one tile from the soldier, but its marker has another kind and so does not merge.
    w.sim->buildings[0].hp = 50;
    frame_at(4);
    ASSERT_EQ(c.markers.size(), 3u);
    EXPECT_EQ(c.markers[1].kind, kMarkerWorkers);
    EXPECT_EQ(c.markers[2].kind, kMarkerBase);
    // A new unit in a record's place is seen first, not hit.
    w.sim->units.push_back(unit_at(0, 0, 90, 90));
    // The low hp is set before the unit's first frame, so there is no earlier value to compare it
    // with.
    w.sim->units[2].hp = 5;
    frame_at(5);
    EXPECT_EQ(c.markers.size(), 3u);
}

TEST(ClientUpdate, StaleReferencesAreDropped) {
    World w = world();
    add_unit(w, unit_at(0, 2, 60, 60));   // worker
    add_unit(w, unit_at(0, 0, 61, 60));   // soldier
    add_building(w, building_at(0, 2, 50, 50));
    Client& c = w.client;
    c.selected[0] = c.selected[1] = 1;
    // Only two units exist, so flag 300 points at nothing and has to be cleared by the next frame.
    c.selected[300] = 1;   // past the unit list
    c.groups[2] = {0, 1};
    c.target_mode = TargetMode{TargetKind::Place, 1};
    c.build_menu = true;
    client_update(c, *w.sim);
    EXPECT_EQ(c.selected[300], 0);
    EXPECT_EQ(c.target_mode.kind, TargetKind::Place);
    // The worker dies: its slot is later reused by a new unit, which stays out of the group.
    w.sim->units[0].state = kStateDying;
    // One frame cleans up everything that hung on the worker. The soldier stays selected, yet
    // placing and the build menu need a worker, so both end.
    client_update(c, *w.sim);
    EXPECT_EQ(c.selected[0], 0);
    EXPECT_EQ(c.target_mode.kind, TargetKind::None) << "no worker left to place with";
    EXPECT_FALSE(c.build_menu);
    EXPECT_EQ(c.groups[2], (std::vector<uint16_t>{1}));
    // The group lost index 0 while the unit was dying. Groups hold plain indices, so a frame has
    // to run before the slot is filled again, or the new unit would pass for the old one.
    w.sim->units[0] = unit_at(0, 2, 60, 60);
    client_update(c, *w.sim);
    EXPECT_EQ(c.groups[2], (std::vector<uint16_t>{1}));
    // Attack-move ends with the soldiers deselected; a rally with its building.
    c.target_mode = TargetMode{TargetKind::AttackMove, 0};
    c.selected[1] = 0;
    client_update(c, *w.sim);
    EXPECT_EQ(c.target_mode.kind, TargetKind::None);
    c.target_mode = TargetMode{TargetKind::Rally, 0};
    // A rally depends on the selected building instead of on units, so it outlives the empty unit
    // selection until the building's hp reaches 0.
    c.selected_building = 0;
    client_update(c, *w.sim);
    EXPECT_EQ(c.target_mode.kind, TargetKind::Rally);
    w.sim->buildings[0].hp = 0;
    client_update(c, *w.sim);
    EXPECT_EQ(c.target_mode.kind, TargetKind::None);
    EXPECT_FALSE(c.selected_building);
}

TEST(ClientUpdate, SeenBuildingsTacticalAndHighlight) {
    World w = world();
    w.sim->fog = 1;
    add_building(w, building_at(1, 2, 40, 40));
    add_building(w, building_at(1, 2, 80, 80));
    // The grid is stored by rows of 128, so this is tile x 42, y 41: close to the first building
    // and far from the second.
    w.sim->visible[0][41 * 128 + 42] = 1;
    Client& c = w.client;
    c.tactical_open = true;
    c.cursor = {5, 600};
    client_update(c, *w.sim);
    EXPECT_EQ(c.seen_buildings, (std::vector<uint8_t>{1, 0}));
    // The cursor began to the left of the tactical panel and below it, and is pulled back to the
    // panel's lower left corner.
    EXPECT_EQ(c.cursor, (Vec2{109, 452}));
    w.sim->visible[0].fill(0);
    client_update(c, *w.sim);
    EXPECT_EQ(c.seen_buildings[0], 1) << "once seen stays seen";
    w.sim->winner = kWinnerBlue;
    client_update(c, *w.sim);
    EXPECT_FALSE(c.tactical_open);
    // The highlight follows the card's length.
    World h = world();
    h.client.selected[add_unit(h, unit_at(0, 2, 60, 60))] = 1;
    // Index 9 is past the end of a two-button card, so it is pulled back to the last button, index
    // 1. With an empty card there is no last button and the highlight is removed.
    h.client.card_highlight = 9;
    client_update(h.client, *h.sim);
    EXPECT_EQ(h.client.card_highlight, std::optional<uint8_t>{1});   // BUILD, STOP
    h.client.selected[0] = 0;
    client_update(h.client, *h.sim);
    EXPECT_FALSE(h.client.card_highlight);
}

// The benchmark battle keeps only the frame bookkeeping.
TEST(ClientUpdate, WhatTheBattleSkips) {
    World w = world(false);
    add_unit(w, unit_at(0, 0, 60, 60));
    add_building(w, building_at(1, 2, 40, 40));
    Client& c = w.client;
    add_marker(c, kMarkerArmy, {5, 5});
    c.target_mode = TargetMode{TargetKind::Patrol, 0};
    c.zoom_target = 20;
    c.toast_timer = 1;
    c.selected[3] = 1;
    client_update(c, *w.sim);
    // In a played match this drop in hp would raise an army marker on the new tick.
    w.sim->units[0].hp = 1;
    w.sim->tick = 1;
    client_update(c, *w.sim);
    EXPECT_EQ(c.markers.size(), 1u);
    EXPECT_EQ(c.markers[0].age, 0.0f);
    EXPECT_TRUE(c.seen_buildings.empty());
    EXPECT_EQ(c.target_mode.kind, TargetKind::Patrol);
    EXPECT_GT(c.zoom, 14.0f);
    EXPECT_LT(c.toast_timer, 1.0f);
    // Index 3 is past the single unit, so selection clean-up still runs in the battle.
    EXPECT_EQ(c.selected[3], 0);
}

TEST(ClientUpdate, OrderMarkerAndTimers) {
    World w = world();
    Client& c = w.client;
    c.order_marker = OrderMarker{{3, 3}, 0, kOrderMarkMove};
    c.dt = 0.5f;
    c.toast_timer = 0.7f;
    c.ui_clock = 99.8f;
    // After three frames 1.5 s have passed and the order marker is still there; the fourth, at 2.0
    // s, removes it. The toast timer stops at 0 instead of going on to -1.3, and the clock wraps
    // at 100: 99.8 + 2.0 gives 1.8.
    for (int i = 0; i < 3; ++i) client_update(c, *w.sim);
    EXPECT_EQ(c.order_marker.kind, kOrderMarkMove);
    client_update(c, *w.sim);
    EXPECT_EQ(c.order_marker.kind, kOrderMarkNone);
    EXPECT_EQ(c.toast_timer, 0.0f);
    EXPECT_NEAR(c.ui_clock, 1.8f, 1e-4);
}

}  // namespace
