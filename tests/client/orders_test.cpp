/*
 * Checks how clicks and requests on the client become entries in the simulation's order slots. A
 * test builds a World, which pairs a Client with a Sim, sets up a selection, a target mode or a
 * cursor, and calls issue_order directly or one of the functions that choose the command
 * themselves. No tick is run in between, so the slots can be read back through written() just as
 * they were filled. The client's own record is checked beside them: sequence, order count, last
 * text, marker, toast and target mode.
 */
#include "client/orders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "client/selection.h"
#include "client_fixture.h"
#include "sim/rules.h"

namespace {

// Gathers the slots in use, oldest first, so a test need not know which slot an order landed in
// and back() is the latest one. The pointers lead into sim.orders, so the Sim must outlive them.
// The sort compares plain sequence numbers and therefore suits runs in which the sequence does not
// wrap.
std::vector<const OrderSlot*> written(const Sim& sim) {
    std::vector<const OrderSlot*> out;
    for (const OrderSlot& o : sim.orders) {
        if (o.state != kOrderFree) out.push_back(&o);
    }
    std::sort(out.begin(), out.end(), [](auto a, auto b) { return a->sequence < b->sequence; });
    return out;
}

// Entries past count are not part of the order, so they are left out of the comparison.
std::vector<uint16_t> units_of(const OrderSlot& o) { return {o.units.begin(), o.units.begin() + o.count}; }

// An order falls due on the tick after the current one, here 41 + 1 = 42, whether it is queued or
// not; the queue flag shows up in the slot state alone. The unit list is stored as given, and this
// test adds no units to the world.
TEST(IssueOrder, SlotFieldsAndText) {
    World w = world();
    w.sim->tick = 41;
    const std::vector<uint16_t> five = {1, 2, 3, 4, 5};
    EXPECT_TRUE(issue_order(w.client, *w.sim, cmd_stop(), five, false));
    EXPECT_TRUE(issue_order(w.client, *w.sim, cmd_move(3, 4), {{7}}, true));
    const auto o = written(*w.sim);
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0]->due_tick, 42u);
    EXPECT_EQ(o[1]->due_tick, 42u);
    EXPECT_EQ(o[0]->sequence, 0);
    EXPECT_EQ(o[1]->sequence, 1);
    EXPECT_EQ(o[0]->state, kOrderPending);
    EXPECT_EQ(o[1]->state, kOrderPendingQueued);
    EXPECT_EQ(units_of(*o[0]), five);
    EXPECT_EQ(o[0]->team, 0);
    EXPECT_EQ(w.client.order_seq, 2);
    EXPECT_EQ(w.client.orders_issued, 2u);
    EXPECT_EQ(w.client.last_order_text, "Move { tx: 3, ty: 4 } x1");
    issue_order(w.client, *w.sim, cmd_stop(), five, false);
    EXPECT_EQ(w.client.last_order_text, "Stop x5");
    // A rally belongs to a building, so its unit list is empty and the text ends in x0.
    issue_order(w.client, *w.sim, cmd_rally(0, 5, 6), {}, false);
    EXPECT_EQ(w.client.last_order_text, "Rally { building: 0, tx: 5, ty: 6 } x0");
}

TEST(IssueOrder, AllSlotsTakenUsesUpOnlyTheSequence) {
    World w = world();
    add_unit(w, unit_at(0, 0, 64, 64));
    // With no free slot the order is dropped. The sequence still advances, while the count, the
    // text and the marker stay as they were.
    for (OrderSlot& o : w.sim->orders) o.state = kOrderPending;
    w.client.selected[0] = 1;
    w.client.order_seq = 65535;
    w.client.cursor = screen_at(w, {70.5f, 60.5f}, 0);
    context_order(w.client, *w.sim, false);
    EXPECT_EQ(w.client.order_seq, 0);   // wrapped
    EXPECT_EQ(w.client.orders_issued, 0u);
    EXPECT_EQ(w.client.last_order_text, "");
    EXPECT_EQ(w.client.order_marker.kind, kOrderMarkNone);
}

// A worker and a soldier of blue, an enemy soldier, buildings and an ore node.
struct ContextCase {
    const char* what;
    std::vector<uint16_t> selection;   // unit indices
    // A function rather than a fixed point, because the screen position depends on the camera and
    // on where the world put its buildings. It is called after the camera is set.
    Vec2 (*cursor)(const World&);
    bool queue;
    // Orders by sequence: command tag and unit list.
    std::vector<std::pair<CommandTag, std::vector<uint16_t>>> want;
    // Runs parallel to want: entry i tells whether order i must carry the queued state.
    std::vector<bool> want_queued;
    uint8_t want_marker;
};

// Builds one scene for the context tests. The order of the add calls matters, since the cases name
// units and buildings by index. Sight for team 0 covers x 62 to 67 and y 64 to 75, which takes in
// the enemy soldier at (66, 66) and building 3 but leaves out building 2 at x 72.
World context_world() {
    World w = world();
    w.sim->fog = 1;
    add_unit(w, unit_at(0, 2, 60, 60));                 // 0 worker
    add_unit(w, unit_at(0, 0, 61, 60));                 // 1 soldier
    add_unit(w, unit_at(1, 0, 66, 66));                 // 2 enemy soldier, in sight below
    add_building(w, building_at(0, 2, 56, 66));         // 0 own, damaged
    w.sim->buildings[0].hp = 60;
    add_building(w, building_at(0, 2, 70, 56));         // 1 own, whole
    add_building(w, building_at(1, 2, 72, 66));         // 2 enemy, seen earlier, fogged
    add_building(w, building_at(1, 2, 64, 72));         // 3 enemy, in sight
    // One entry per building, in the order they were added; it lets the fogged enemy building 2
    // count as seen earlier.
    w.client.seen_buildings = {0, 0, 1, 1};
    w.sim->ore_nodes.push_back({500, 500, 60, 70, 0});
    // The visibility grid is stored row by row, 128 tiles to a row.
    for (int y = 64; y < 76; ++y) {
        for (int x = 62; x < 68; ++x) w.sim->visible[0][y * 128 + x] = 1;
    }
    w.sim->explored[0].fill(1);
    return w;
}

// All rows that expect an order ask for queueing, so want_queued shows which commands honour it.
// Help, Attack and Gather drop the flag. Move keeps it on plain ground and over a whole own
// building, but not when it accompanies a Gather; AttackMove into fog keeps it. Over ore one click
// writes two orders, workers first and the others second.
TEST(ContextOrder, OneRowPerCase) {
    const ContextCase cases[] = {
        {"workers help a damaged own building; the soldier is left alone", {0, 1},
         [](const World& w) { const Building& b = w.sim->buildings[0]; return screen_at(w, {b.centre_x / 1024.0f, b.centre_y / 1024.0f}, 0.9f); },
         true, {{CommandTag::Help, {0}}}, {false}, kOrderMarkMove},
        {"an own whole building is ground to move to", {1},
         [](const World& w) { const Building& b = w.sim->buildings[1]; return screen_at(w, {b.centre_x / 1024.0f, b.centre_y / 1024.0f}, 0.9f); },
         true, {{CommandTag::Move, {1}}}, {true}, kOrderMarkMove},
        {"an enemy unit is attacked, never queued", {0, 1},
         [](const World& w) { return screen_of(w, w.sim->units[2]); }, true, {{CommandTag::Attack, {0, 1}}}, {false},
         kOrderMarkAttack},
        {"an enemy building in sight is attacked", {1},
         [](const World& w) { const Building& b = w.sim->buildings[3]; return screen_at(w, {b.centre_x / 1024.0f, b.centre_y / 1024.0f}, 0.9f); },
         true, {{CommandTag::Attack, {1}}}, {false}, kOrderMarkAttack},
        {"an enemy building in fog: attack-move to it, queued", {1},
         [](const World& w) { const Building& b = w.sim->buildings[2]; return screen_at(w, {b.centre_x / 1024.0f, b.centre_y / 1024.0f}, 0.9f); },
         true, {{CommandTag::AttackMove, {1}}}, {true}, kOrderMarkAttack},
        {"ore: workers gather, the others walk to it", {0, 1},
         [](const World& w) { return screen_at(w, {60.5f, 70.5f}, 0.4f); }, true,
         {{CommandTag::Gather, {0}}, {CommandTag::Move, {1}}}, {false, false}, kOrderMarkMove},
        {"plain ground: a move with the queue flag", {0, 1},
         [](const World& w) { return screen_at(w, {50.5f, 50.5f}, 0); }, true, {{CommandTag::Move, {0, 1}}}, {true},
         kOrderMarkMove},
        {"off the map: nothing", {0, 1}, [](const World&) { return Vec2{0, 479}; }, false, {}, {}, kOrderMarkNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w = context_world();
        // The row without orders needs the camera near the map's corner, so that its screen point
        // falls outside the map. This has to come before the cursor is worked out.
        if (c.want.empty()) w.client.camera = Vec2{4, 4};
        for (uint16_t i : c.selection) w.client.selected[i] = 1;
        w.client.cursor = c.cursor(w);
        context_order(w.client, *w.sim, c.queue);
        const auto o = written(*w.sim);
        ASSERT_EQ(o.size(), c.want.size());
        for (size_t i = 0; i < o.size(); ++i) {
            EXPECT_EQ(o[i]->command.tag, c.want[i].first);
            EXPECT_EQ(units_of(*o[i]), c.want[i].second);
            EXPECT_EQ(o[i]->state == kOrderPendingQueued, c.want_queued[i]);
        }
        EXPECT_EQ(w.client.order_marker.kind, c.want_marker);
    }
}

TEST(ContextOrder, DetailsOfTheTargets) {
    World w = context_world();
    w.client.selected[1] = 1;
    const Building& fogged = w.sim->buildings[2];
    w.client.cursor = screen_at(w, {fogged.centre_x / 1024.0f, fogged.centre_y / 1024.0f}, 0.9f);
    context_order(w.client, *w.sim, false);
    const OrderSlot* o = written(*w.sim).back();
    // Positions are in 1024ths of a tile. The building's centre lies at 73.5, 67.5, so the command
    // gets the whole tile (73, 67) while the marker keeps the exact centre.
    EXPECT_EQ(o->command.tx, fogged.centre_x / 1024);
    EXPECT_EQ(o->command.ty, fogged.centre_y / 1024);
    EXPECT_EQ(w.client.order_marker.pos, (Vec2{73.5f, 67.5f}));
    w.client.cursor = screen_at(w, {64.5f, 73.5f}, 0.9f);
    context_order(w.client, *w.sim, false);
    // The target is a single number: a building is its index added to kTargetBuilding.
    EXPECT_EQ(written(*w.sim).back()->command.target(), kTargetBuilding + 3);
    // Outside a full match ore is ground.
    World b = context_world();
    b.sim->full_match = 0;
    b.client.selected[0] = 1;
    b.client.cursor = screen_at(b, {60.5f, 70.5f}, 0.4f);
    context_order(b.client, *b.sim, false);
    EXPECT_EQ(written(*b.sim).back()->command.tag, CommandTag::Move);
}

// With no units selected, a click acts for the selected building. The queue flag is passed as true
// yet the slot is plainly pending, and the point 50.5, 52.5 is cut down to tile (50, 52).
TEST(ContextOrder, NothingSelectedSetsTheRally) {
    World w = context_world();
    w.client.selected_building = 1;
    w.client.cursor = screen_at(w, {50.5f, 52.5f}, 0);
    context_order(w.client, *w.sim, true);
    const auto o = written(*w.sim);
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0]->command.tag, CommandTag::Rally);
    EXPECT_EQ(o[0]->command.tx, 50);
    EXPECT_EQ(o[0]->command.ty, 52);
    EXPECT_EQ(o[0]->count, 0);
    EXPECT_EQ(o[0]->state, kOrderPending);
    // A supply building (odd kind) takes no rally.
    World s = world();
    add_building(s, building_at(0, 1, 60, 60));
    s.client.selected_building = 0;
    context_order(s.client, *s.sim, false);
    EXPECT_TRUE(written(*s.sim).empty());
}

// Follows one world through accepted, refused and dropped requests. Refusals leave a toast and no
// order, so the count stays at 3 from the third request on.
TEST(RequestTrain, ProducerCheckAndText) {
    World w = world();
    add_building(w, building_at(0, 0, 40, 40));   // the camp makes tinkers
    add_building(w, building_at(0, 2, 50, 40));   // the loom hall makes soldiers
    w.sim->ore[0] = 1000;
    w.client.selected_building = 0;
    request_train(w.client, *w.sim, 0);           // the camp cannot: the hall does
    auto o = written(*w.sim);
    ASSERT_EQ(o.size(), 1u);
    // The order goes to building 1 although building 0 is selected: the selection is passed over
    // when it cannot make the unit.
    EXPECT_EQ(o[0]->command.building(), 1);
    EXPECT_EQ(o[0]->count, 0);
    EXPECT_EQ(w.client.last_order_text, "Train CARAVAN GUARD");
    request_train(w.client, *w.sim, 2);
    EXPECT_EQ(w.client.last_order_text, "Train TINKER");
    request_train(w.client, *w.sim, 100);
    EXPECT_EQ(w.client.last_order_text, "Train AGE II");
    EXPECT_EQ(w.client.orders_issued, 3u);
    // No building here makes 50, which is reported although there is ore enough; the next request
    // has a producer and fails on ore instead.
    request_train(w.client, *w.sim, 50);
    EXPECT_EQ(w.client.toast_text, "NO BUILDING FOR THAT");
    w.sim->ore[0] = 0;
    request_train(w.client, *w.sim, 2);
    EXPECT_EQ(w.client.toast_text, "NOT ENOUGH ORE");
    EXPECT_EQ(w.client.orders_issued, 3u);
    // A dropped train changes neither the count nor the text.
    w.sim->ore[0] = 1000;
    for (OrderSlot& s : w.sim->orders) s.state = kOrderPending;
    // Kept to show that a request dropped for want of a slot still uses up one sequence number.
    const uint16_t seq = w.client.order_seq;
    request_train(w.client, *w.sim, 2);
    EXPECT_EQ(w.client.orders_issued, 3u);
    EXPECT_EQ(w.client.last_order_text, "Train AGE II");
    EXPECT_EQ(w.client.order_seq, seq + 1);
}

TEST(ConfirmTarget, PlaceSendsTheThreeNearest) {
    World w = world();
    add_building(w, building_at(0, 0, 56, 62));   // the camp, so the site is near the base
    // Five workers: two at equal distance (indices 1 and 3), one far away.
    add_unit(w, unit_at(0, 2, 69, 64.5f));
    add_unit(w, unit_at(0, 2, 66, 68));
    add_unit(w, unit_at(0, 2, 70, 70));
    add_unit(w, unit_at(0, 2, 66, 68));
    add_unit(w, unit_at(0, 2, 64, 66));
    for (int i = 0; i < 5; ++i) w.client.selected[i] = 1;
    w.sim->ore[0] = 500;
    w.client.target_mode = TargetMode{TargetKind::Place, 1};
    w.client.cursor = screen_at(w, {64.2f, 64.3f}, 0);   // a 2-tile hut centred here: top-left (63, 63)
    // The preview is taken before confirming, because a successful confirm ends the target mode
    // and without a mode there is no preview.
    const std::optional<PlacementPreview> p = placement_preview(w.client, *w.sim);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tx, 63);
    EXPECT_EQ(p->ty, 63);
    EXPECT_EQ(p->size, 2);
    EXPECT_EQ(p->refusal, "");
    confirm_target(w.client, *w.sim);
    const auto o = written(*w.sim);
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0]->command.tag, CommandTag::Build);
    // Squared distances from the hut's centre (64, 64) are 25.25, 20, 72, 20 and 4. Unit 4 comes
    // first, then 1 and 3, whose tie goes to the lower index, and unit 0 just misses out. Adding
    // the axis distances instead would give unit 0 only 5.5 against 6 and change the result.
    EXPECT_EQ(units_of(*o[0]), (std::vector<uint16_t>{4, 1, 3}));
    EXPECT_EQ(w.client.order_marker.pos, (Vec2{64, 64}));
    EXPECT_EQ(w.client.target_mode.kind, TargetKind::None);
}

// A refused place keeps the mode, so another spot can be tried at once. The mode ends when an
// order is written, or when nobody is left to carry it out: no worker, no caster, no selection or
// a fallen camp. For the walks, the camp's top-left goes to 63 or 65 on x: from 50 that is 13
// tiles and allowed, from 40 it is 25 and refused.
TEST(ConfirmTarget, EachModeAllowedAndRefused) {
    struct Case {
        const char* what;
        TargetMode mode;
        void (*setup)(World&);
        Vec2 ground;
        // Held as an int because CommandTag has to be joined by a value for no order.
        int want_tag;            // -1: no order
        TargetKind want_mode;
        // An empty text means that no toast may appear, which also holds for the modes that end
        // silently.
        const char* want_toast;
    };
    const Case cases[] = {
        {"place on a refused site keeps the mode", {TargetKind::Place, 1},
         [](World& w) { w.client.selected[0] = 1; }, {64, 64}, -1, TargetKind::Place, "NOT ENOUGH ORE"},
        {"place with no worker ends it", {TargetKind::Place, 1},
         [](World& w) { add_building(w, building_at(0, 0, 56, 62)); w.sim->ore[0] = 500; w.client.selected[1] = 1; },
         {64, 64}, -1, TargetKind::None, "SELECT A WORKER"},
        {"attack-move on the map", {TargetKind::AttackMove, 0}, [](World& w) { w.client.selected[1] = 1; },
         {70.5f, 60.5f}, static_cast<int>(CommandTag::AttackMove), TargetKind::None, ""},
        {"attack-move with nothing selected ends without an order", {TargetKind::AttackMove, 0}, [](World&) {},
         {70.5f, 60.5f}, -1, TargetKind::None, ""},
        {"patrol", {TargetKind::Patrol, 0}, [](World& w) { w.client.selected[1] = 1; }, {70.5f, 60.5f},
         static_cast<int>(CommandTag::Patrol), TargetKind::None, ""},
        {"rally", {TargetKind::Rally, 0}, [](World& w) { add_building(w, building_at(0, 2, 50, 50)); },
         {70.5f, 60.5f}, static_cast<int>(CommandTag::Rally), TargetKind::None, ""},
        {"ability with a caster", {TargetKind::Ability, 0}, [](World& w) { w.client.selected[2] = 1; },
         {70.5f, 60.5f}, static_cast<int>(CommandTag::Ability), TargetKind::None, ""},
        {"ability with only soldiers ends without an order", {TargetKind::Ability, 0},
         [](World& w) { w.client.selected[1] = 1; }, {70.5f, 60.5f}, -1, TargetKind::None, ""},
        {"walk the camp onto its own place", {TargetKind::Relocate, 0},
         [](World& w) { add_building(w, building_at(0, 0, 63, 63)); }, {64.5f, 64.5f}, -1, TargetKind::Relocate,
         "TOO FAR TO WALK"},
        {"walk the camp 25 tiles away", {TargetKind::Relocate, 0},
         [](World& w) { add_building(w, building_at(0, 0, 40, 63)); }, {66.5f, 64.5f}, -1, TargetKind::Relocate,
         "TOO FAR TO WALK"},
        {"walk the camp nearby", {TargetKind::Relocate, 0},
         [](World& w) { add_building(w, building_at(0, 0, 50, 63)); }, {64.5f, 64.5f},
         static_cast<int>(CommandTag::Relocate), TargetKind::None, ""},
        {"walk a camp that fell", {TargetKind::Relocate, 0},
         [](World& w) { add_building(w, building_at(0, 0, 50, 63)); w.sim->buildings[0].hp = 0; }, {64.5f, 64.5f}, -1,
         TargetKind::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w = world();
        // Every row starts with unit 0 a worker, unit 1 a soldier and unit 2 a caster; the setups
        // select by these indices.
        add_unit(w, unit_at(0, 2, 60, 60));
        add_unit(w, unit_at(0, 0, 61, 60));
        add_unit(w, unit_at(0, 3, 62, 60));
        w.client.target_mode = c.mode;
        // Runs after the mode and the units are in place and before the cursor is set, so a setup
        // may add buildings, change ore or bring a building down.
        c.setup(w);
        w.client.cursor = screen_at(w, c.ground, 0);
        confirm_target(w.client, *w.sim);
        const auto o = written(*w.sim);
        if (c.want_tag < 0) {
            EXPECT_TRUE(o.empty());
        } else {
            ASSERT_EQ(o.size(), 1u);
            EXPECT_EQ(static_cast<int>(o[0]->command.tag), c.want_tag);
        }
        EXPECT_EQ(w.client.target_mode.kind, c.want_mode);
        EXPECT_EQ(w.client.toast_text, c.want_toast);
    }
}

// A preview exists only while a mode has something to place: with no mode, or with a building
// index of 7 where there is one building, the result is empty.
TEST(PlacementPreview, ModesAndRefusals) {
    World w = world();
    EXPECT_FALSE(placement_preview(w.client, *w.sim));
    add_building(w, building_at(0, 0, 63, 63));
    w.client.target_mode = TargetMode{TargetKind::Relocate, 0};
    w.client.cursor = screen_at(w, {64.5f, 64.5f}, 0);
    const auto here = placement_preview(w.client, *w.sim);
    ASSERT_TRUE(here);
    EXPECT_EQ(here->tx, 63);
    // The expected text is worked out from can_relocate, so this checks that the preview agrees
    // with the rule, whichever way the rule decides.
    EXPECT_EQ(here->refusal, can_relocate(*w.sim, 0, 63, 63) ? "" : "BLOCKED");
    w.client.target_mode = TargetMode{TargetKind::Relocate, 7};
    EXPECT_FALSE(placement_preview(w.client, *w.sim));
}

// Takes a map position directly instead of the cursor. The first call uses up the attack-move
// mode, so the second, on the same tile, becomes a plain move.
TEST(OrderAtTile, ModesAndRally) {
    World w = world();
    add_unit(w, unit_at(0, 0, 60, 60));
    w.client.selected[0] = 1;
    w.client.target_mode = TargetMode{TargetKind::AttackMove, 0};
    order_at_tile(w.client, *w.sim, {30.7f, 40.2f}, true);
    EXPECT_EQ(written(*w.sim).back()->command.tag, CommandTag::AttackMove);
    EXPECT_EQ(written(*w.sim).back()->state, kOrderPendingQueued);
    EXPECT_EQ(w.client.target_mode.kind, TargetKind::None);
    EXPECT_EQ(w.client.order_marker.kind, kOrderMarkAttack);
    order_at_tile(w.client, *w.sim, {30.7f, 40.2f}, false);
    EXPECT_EQ(written(*w.sim).back()->command.tag, CommandTag::Move);
    const size_t n = written(*w.sim).size();
    // Cutting -0.5 down to an integer would give tile 0, and converting NaN to an integer is
    // undefined in C++. Both must therefore be rejected as floats, before the tile is worked out.
    order_at_tile(w.client, *w.sim, {-0.5f, 10}, false);
    order_at_tile(w.client, *w.sim, {std::nanf(""), 10}, false);
    EXPECT_EQ(written(*w.sim).size(), n);
}

}  // namespace
