/*
 * Sends input events to client_action and checks the Client and the Sim's order slots afterwards.
 * The same tag can do different things depending on an open tactical map, a target mode, a
 * highlighted card button or a selected building, so the table prepares that state before the
 * event. A pointer press is remembered until its release, so the gesture tests send down, move and
 * up in order on one World. Frames are separate from events: only the bad input test runs
 * client_update, after each event.
 */
#include "client/dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio/shared_bytes.h"
#include "client/client_update.h"
#include "client/selection.h"
#include "client_fixture.h"

namespace {

// Every ordered comparison with NaN is false, so a limit written as "if below, if above" would let
// it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

int count(const Client& c) {
    int n = 0;
    // Flags are 0 or 1, so their sum is the number of selected units.
    for (uint8_t f : c.selected) n += f;
    return n;
}

int orders_written(const Sim& sim) {
    int n = 0;
    for (const OrderSlot& o : sim.orders) n += o.state != kOrderFree;
    return n;
}

// Handles one event and nothing more: no frame runs, so timers and clean-up stand still unless a
// test moves them.
void act(World& w, InputEvent e) { client_action(w.client, e, *w.sim); }
InputEvent ev(InputTag t, uint8_t param = 0, uint8_t modifier = 0) { return input_event(t, param, modifier); }
// Adds param and modifier to an event with a position. For PointerDown a param of 1 means the
// secondary button.
InputEvent at(InputTag t, float x, float y, uint8_t param = 0, uint8_t modifier = 0) {
    InputEvent e = input_event_xy(t, x, y);
    e.param = param;
    e.modifier = modifier;
    return e;
}

// A blue soldier in view and a finished camp; nothing selected.
World dispatch_world() {
    // The 500 ore pays for the camp's cheap buttons, so a row that wants a refusal has to lower
    // it. Unit and building both have index 0 in their own lists, which the rows rely on.
    World w = world();
    add_unit(w, unit_at(0, 0, 66, 62));
    add_building(w, building_at(0, 0, 60, 60));
    w.sim->ore[0] = 500;
    return w;
}

// What one event does to the Client, with the tactical map closed and open.
TEST(ClientAction, TagTable) {
    struct Case {
        const char* what;
        bool tactical;
        InputEvent event;
        // Both are plain function pointers, so what a row needs to check has to be found in the
        // World itself.
        void (*prepare)(World&);
        bool (*holds)(const World&);
    };
    auto none = [](World&) {};
    // Numbers in events are brought into range, not refused. Bookmarks wrap at 4: 5 becomes index
    // 1, shown as CAMERA 2, and 255 becomes index 3, shown as CAMERA 4. The camera is held between
    // 4 and 124, so 200, -5 ends at 124, 4. Cancel and Back undo one layer at a time: a highlight
    // or an open map goes first and the selection is kept.
    const Case cases[] = {
        {"Cancel with a highlight clears only it", false, ev(InputTag::Cancel),
         [](World& w) { w.client.card_highlight = 1; w.client.selected[0] = 1; },
         [](const World& w) { return !w.client.card_highlight && count(w.client) == 1; }},
        {"Cancel while targeting ends it and the build menu", false, ev(InputTag::Cancel),
         [](World& w) { w.client.target_mode = {TargetKind::Patrol, 0}; w.client.build_menu = true; w.client.selected[0] = 1; },
         [](const World& w) { return w.client.target_mode.kind == TargetKind::None && !w.client.build_menu && count(w.client) == 1; }},
        {"Cancel otherwise deselects", false, ev(InputTag::Cancel),
         [](World& w) { w.client.selected[0] = 1; },
         [](const World& w) { return count(w.client) == 0; }},
        {"CardNext without a card toggles the zoom", false, ev(InputTag::CardNext), none,
         [](const World& w) { return w.client.zoom_target == 30.0f; }},
        {"CardPrev with nothing selected takes all on screen", false, ev(InputTag::CardPrev), none,
         [](const World& w) { return count(w.client) == 1; }},
        {"CardPrev with a building runs its q", false, ev(InputTag::CardPrev),
         [](World& w) { w.client.selected_building = 0; },
         [](const World& w) { return w.client.last_order_text == "Train TINKER"; }},
        {"Order with a building runs its e", false, ev(InputTag::Order),
         [](World& w) { w.client.selected_building = 0; w.sim->ore[0] = 300; },
         [](const World& w) { return w.client.toast_text == "NEEDS A LOOM HALL" || orders_written(*w.sim) == 1; }},
        {"CardOrBase with a building opens its card", false, ev(InputTag::CardOrBase),
         [](World& w) { w.client.selected_building = 0; },
         [](const World& w) { return w.client.card_highlight == std::optional<uint8_t>{0}; }},
        {"CardOrBase again closes it and cycles on", false, ev(InputTag::CardOrBase),
         [](World& w) { w.client.selected_building = 0; w.client.card_highlight = 0; w.client.cursor = {5, 5}; },
         [](const World& w) { return !w.client.card_highlight && !w.client.selected_building; }},
        {"CameraTo clamps", false, at(InputTag::CameraTo, 200, -5), none,
         [](const World& w) { return w.client.camera == Vec2{124, 4}; }},
        {"Back with nothing open asks for the menu", false, ev(InputTag::Back), none,
         [](const World& w) { return w.client.menu_request; }},
        {"Back with a selection deselects", false, ev(InputTag::Back), [](World& w) { w.client.selected[0] = 1; },
         [](const World& w) { return !w.client.menu_request && count(w.client) == 0; }},
        {"Menu", false, ev(InputTag::Menu), none, [](const World& w) { return w.client.menu_request; }},
        {"TrainAtBase without a building", false, ev(InputTag::TrainAtBase, 2), none,
         [](const World& w) { return w.client.toast_text == "SELECT YOUR BASE FIRST"; }},
        {"SaveCamera wraps at 4", false, ev(InputTag::SaveCamera, 5), none,
         [](const World& w) { return w.client.bookmarks[1] && w.client.toast_text == "CAMERA 2 SAVED"; }},
        {"RecallCamera unset", false, ev(InputTag::RecallCamera, 255), none,
         [](const World& w) { return w.client.toast_text == "CAMERA 4 NOT SET"; }},
        {"NextAlert without markers", false, ev(InputTag::NextAlert), none,
         [](const World& w) { return w.client.toast_text == "NO ALERTS"; }},
        {"Tactical opens in a match without a winner", false, ev(InputTag::Tactical, 1), none,
         [](const World& w) { return w.client.tactical_open; }},
        {"Tactical stays shut after a winner", false, ev(InputTag::Tactical, 1),
         [](World& w) { w.sim->winner = kWinnerRed; }, [](const World& w) { return !w.client.tactical_open; }},
        {"ToggleMinimap", false, ev(InputTag::ToggleMinimap), none, [](const World& w) { return !w.client.minimap_shown; }},
        {"QueueModifier", false, ev(InputTag::QueueModifier, 1), none, [](const World& w) { return w.client.queue_modifier; }},
        {"InputMode", false, ev(InputTag::InputMode, 2), none, [](const World& w) { return w.client.input_mode == 2; }},
        {"GroupSet with nothing selected", false, ev(InputTag::GroupSet, 3), none,
         [](const World& w) { return w.client.toast_text == "SELECT UNITS FIRST"; }},
        {"Hotkey h with nothing selected selects the base", false, input_event_code(InputTag::Hotkey, 'h'), none,
         [](const World& w) { return w.client.selected_building == std::optional<uint16_t>{0}; }},
        {"SelectBase", false, ev(InputTag::SelectBase), none,
         [](const World& w) { return w.client.selected_building == std::optional<uint16_t>{0}; }},
        {"TextChar does nothing", false, input_event_code(InputTag::TextChar, 'x'), none,
         [](const World& w) { return count(w.client) == 0 && w.client.toast_text.empty(); }},
        // The tactical map open.
        {"tactical: Confirm centres the camera on the panel point", true, ev(InputTag::Confirm),
         [](World& w) { w.client.cursor = {108 + 212, 30 + 212}; },
         [](const World& w) { return w.client.camera == Vec2{64, 64}; }},
        {"tactical: Confirm outside the panel does nothing", true, ev(InputTag::Confirm),
         [](World& w) { w.client.cursor = {20, 20}; }, [](const World& w) { return w.client.camera == Vec2{64, 64}; }},
        {"tactical: the ping adds a marker", true, ev(InputTag::CardOrBase),
         [](World& w) { w.client.cursor = {108 + 106, 30 + 212}; },
         [](const World& w) {
             // The queue shows both steps of a ping: 0x311 comes from the new marker and 0 from
             // the PING toast. alert_index equals the number of markers, so the next alert starts
             // from this one.
             return w.client.markers.size() == 1 && w.client.markers[0].kind == kMarkerPing &&
                    w.client.toast_text == "PING" && w.client.director.queue == std::vector<SoundEvent>{0x311, 0} &&
                    w.client.alert_index == 1;
         }},
        {"tactical: a ping outside the panel does nothing", true, ev(InputTag::CardOrBase),
         [](World& w) { w.client.cursor = {600, 20}; }, [](const World& w) { return w.client.markers.empty(); }},
        {"tactical: Order gives an order at the point", true, ev(InputTag::Order),
         [](World& w) { w.client.selected[0] = 1; w.client.cursor = {320, 242}; },
         [](const World& w) { return orders_written(*w.sim) == 1; }},
        {"tactical: Cancel closes", true, ev(InputTag::Cancel), [](World& w) { w.client.selected[0] = 1; },
         [](const World& w) { return !w.client.tactical_open && count(w.client) == 1; }},
        {"tactical: Back closes", true, ev(InputTag::Back), none,
         [](const World& w) { return !w.client.tactical_open && !w.client.menu_request; }},
        {"tactical: Tactical 1 keeps it open", true, ev(InputTag::Tactical, 1), none,
         [](const World& w) { return w.client.tactical_open; }},
        {"tactical: Tactical 0 closes", true, ev(InputTag::Tactical, 0), none,
         [](const World& w) { return !w.client.tactical_open; }},
        {"tactical: Menu still asks for the menu", true, ev(InputTag::Menu), none,
         [](const World& w) { return w.client.menu_request; }},
        {"tactical: CardPrev does nothing", true, ev(InputTag::CardPrev), none,
         [](const World& w) { return count(w.client) == 0; }},
        {"tactical: CameraTo does nothing", true, at(InputTag::CameraTo, 10, 10), none,
         [](const World& w) { return w.client.camera == Vec2{64, 64}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w = dispatch_world();
        // Camera and map are set before prepare runs, so a row can still change them. The fixed
        // camera also gives the rows that expect no movement a known place to compare with.
        w.client.camera = {64, 64};
        w.client.tactical_open = c.tactical;
        c.prepare(w);
        act(w, c.event);
        // Each row has one condition for everything it expects, so a failure names the row but not
        // the part of it that failed.
        EXPECT_TRUE(c.holds(w));
    }
}

// Input from outside the game: nothing it holds may move the Client out of its limits.
TEST(ClientAction, BadInputDoesNothingHarmful) {
    struct Case { const char* what; InputEvent event; };
    // Finite but far outside the screen: it passes a test for NaN and infinity and has to be
    // caught by the limits.
    InputEvent far = input_event_xy(InputTag::PointerMove, 1e30f, -1e30f);
    // Three kinds of bad values are mixed here: numbers that are not finite, finite ones large
    // enough to overflow when scaled, and indices past the end of their lists. The last row uses a
    // tag outside the enum, which must fall through without effect.
    const Case cases[] = {
        {"NaN pointer move", at(InputTag::PointerMove, kNaN, 3)},
        {"infinite camera", at(InputTag::CameraTo, kInf, -kInf)},
        {"NaN stick", at(InputTag::CursorStick, kNaN, 0)},
        {"huge stick", at(InputTag::CursorStick, 3e38f, -3e38f)},
        {"huge pan", at(InputTag::PanStick, 3e38f, -3e38f)},
        {"huge drag", at(InputTag::DragPan, 3e38f, 3e38f)},
        {"NaN drag", at(InputTag::DragPan, kNaN, 1)},
        {"NaN tap", at(InputTag::Tap, kNaN, kNaN)},
        {"infinite press", at(InputTag::PointerDown, kInf, 1, 1)},
        {"far pointer move", far},
        {"zoom by 0", input_event_xy(InputTag::ZoomBy, 0, 0)},
        {"zoom by NaN", input_event_xy(InputTag::ZoomBy, kNaN, 0)},
        {"zoom by infinity", input_event_xy(InputTag::ZoomBy, kInf, 0)},
        {"train kind 50", ev(InputTag::TrainKind, 50)},
        {"group 255", ev(InputTag::GroupRecall, 255)},
        {"bookmark 255", ev(InputTag::SaveCamera, 255)},
        {"input mode 255", ev(InputTag::InputMode, 255)},
        {"a tag past the last", InputEvent{static_cast<InputTag>(200), 255, 255, kNaN, kNaN, 0xffffffffu}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w = dispatch_world();
        act(w, c.event);
        // A frame is run as well, because a bad value stored by the event might only reach the
        // camera or zoom there.
        client_update(w.client, *w.sim);
        const Client& k = w.client;
        // Written as ranges that must be true, so a NaN fails them too.
        EXPECT_TRUE(k.cursor.x >= 0 && k.cursor.x <= 639 && k.cursor.y >= 0 && k.cursor.y <= 479);
        EXPECT_TRUE(k.camera.x >= 4 && k.camera.x <= 124 && k.camera.y >= 4 && k.camera.y <= 124);
        // zoom has to be finite and its target between 9 and 32. The current zoom is only eased
        // towards the target, so it gets no range of its own here.
        EXPECT_TRUE(std::isfinite(k.zoom) && k.zoom_target >= 9 && k.zoom_target <= 32);
    }
    World w = dispatch_world();
    act(w, ev(InputTag::TrainKind, 50));
    // An unknown kind still gets an answer on screen, the same way as a refused button.
    EXPECT_EQ(w.client.toast_text, "NO BUILDING FOR THAT");
    act(w, input_event_xy(InputTag::ZoomBy, 0, 0));
    // A factor of 0 leads to the lower limit, not to a zoom of 0. Multiplying that 9 by 10 gives
    // 90, which is then cut to the upper limit of 32.
    EXPECT_EQ(w.client.zoom_target, 9.0f);
    act(w, input_event_xy(InputTag::ZoomBy, 10, 0));
    EXPECT_EQ(w.client.zoom_target, 32.0f);
    // A card slot past the card's end runs nothing.
    w.client.selected[0] = 1;
    const uint16_t seq = w.client.order_seq;
    // A soldier's card has four buttons, so slot 200 must be checked against the card's length
    // before it is used as an index.
    hud_button(w.client, 0, 200, *w.sim);
    EXPECT_EQ(w.client.order_seq, seq);
}

TEST(ClientAction, CursorStickSpeed) {
    struct Case { const char* what; float held_before; bool over_unit; float want_px_per_s; };
    // Speed grows from 250 to 750 px/s over 0.8 s of holding the stick. The time of the current
    // frame counts already: after the first 0.01 s the factor is 1 + 2 * 0.0125, which gives
    // 256.25 px/s. A unit under the cursor cuts the result to 40 %, so 750 becomes 300.
    const Case cases[] = {
        {"fresh: 250 px/s, ramping from the first frame", 0.0f, false, 250.0f * (1 + 2 * (0.01f / 0.8f))},
        {"after 0.8 s: 750 px/s", 0.8f, false, 750.0f},
        {"over a unit: 40 %", 0.8f, true, 300.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w = dispatch_world();
        w.client.dt = 0.01f;
        // Stands in for the time the stick was already held, which saves running 0.8 s of frames.
        w.client.stick_hold = c.held_before;
        w.client.cursor = {100, 400};
        if (c.over_unit) {
            w.client.hovered_unit = 0;
            // Moves the unit away from the cursor, so the pull is large enough to show in the sum.
            // hovered_unit is set by hand and does not depend on where the unit stands.
            w.sim->units[0].x = w.sim->units[0].y = 0;   // straight below the screen's middle
        }
        act(w, at(InputTag::CursorStick, 1, 0));
        // Over a unit the cursor is also pulled 3 % of the way onto it at this frame time.
        float want = 100 + c.want_px_per_s * 0.01f;
        // The pull is measured after the stick's own step: the cursor first goes from 100 to 103,
        // then covers 3 % of what is left to the unit.
        if (c.over_unit) want += (screen_of(w, w.sim->units[0]).x - want) * 0.03f;
        EXPECT_NEAR(w.client.cursor.x, want, 0.01f);
        EXPECT_TRUE(w.client.stick_used);
    }
    // Over a unit the cursor drifts onto it while the stick rests at the rim's edge.
    World w = dispatch_world();
    const Vec2 u = screen_of(w, w.sim->units[0]);
    w.client.cursor = {u.x + 8, u.y};
    w.client.hovered_unit = 0;
    w.client.dt = 1.0f / 30.0f;
    // The tiny deflection keeps the stick event alive but moves the cursor by almost nothing, so
    // the pull does the work. To shrink 8 px to under 0.5 in 30 frames it must cover about 9 % of
    // the distance each frame; at 10 % about 0.34 px would be left.
    for (int i = 0; i < 30; ++i) act(w, at(InputTag::CursorStick, 0.0001f, 0));
    EXPECT_NEAR(w.client.cursor.x, u.x, 0.5f);
}

TEST(ClientAction, PointerGestures) {
    World w = dispatch_world();
    // Positions are worked out from the unit's place on screen, so the test does not depend on the
    // camera's exact projection.
    const Vec2 u = screen_of(w, w.sim->units[0]);
    // Press and release in place on the unit: a click.
    act(w, at(InputTag::PointerDown, u.x, u.y));
    act(w, at(InputTag::PointerUp, u.x, u.y));
    EXPECT_EQ(count(w.client), 1);
    // 5 px of movement is still a click (on empty ground: deselects).
    w.client.clock += 1;
    act(w, at(InputTag::PointerDown, 20, 400));
    act(w, at(InputTag::PointerMove, 25, 400));
    // The limit is 6 px, and this move from x 20 to 25 stays one below it.
    EXPECT_FALSE(w.client.drag_box);
    act(w, at(InputTag::PointerUp, 25, 400));
    EXPECT_EQ(count(w.client), 0);
    // 6 px makes a box, and moving back keeps it one.
    act(w, at(InputTag::PointerDown, u.x - 30, u.y - 30));
    // Goes from 30 to 24 px left of the unit: exactly 6, which is enough.
    act(w, at(InputTag::PointerMove, u.x - 24, u.y - 30));
    EXPECT_TRUE(w.client.drag_box);
    // Only 1 px from where the press began. Whether this is a box is decided once and kept, so a
    // drag that returns to its start does not turn into a click.
    act(w, at(InputTag::PointerMove, u.x - 29, u.y - 30));
    EXPECT_TRUE(w.client.drag_box);
    // The far corner goes past the unit, which puts it in the middle of a box 60 px wide and high.
    act(w, at(InputTag::PointerMove, u.x + 30, u.y + 30));
    act(w, at(InputTag::PointerUp, u.x + 30, u.y + 30));
    EXPECT_EQ(count(w.client), 1);
    EXPECT_FALSE(w.client.drag_box);
    // While targeting a box selects nothing, a click confirms and a secondary press cancels.
    w.client.target_mode = TargetMode{TargetKind::Patrol, 0};
    act(w, at(InputTag::PointerDown, 20, 300));
    act(w, at(InputTag::PointerMove, 200, 450));
    act(w, at(InputTag::PointerUp, 200, 450));
    EXPECT_EQ(count(w.client), 1);
    // The mode is still on after the box, so a slip of the hand while aiming costs nothing. The
    // one selected unit is the soldier from before.
    EXPECT_EQ(w.client.target_mode.kind, TargetKind::Patrol);
    act(w, at(InputTag::PointerDown, 200, 300, 1));
    EXPECT_EQ(w.client.target_mode.kind, TargetKind::None);
    // Cancelling by the secondary button must not also give the context order that the same button
    // gives outside targeting.
    EXPECT_EQ(orders_written(*w.sim), 0);
    w.client.target_mode = TargetMode{TargetKind::Patrol, 0};
    act(w, at(InputTag::PointerDown, 200, 300));
    act(w, at(InputTag::PointerUp, 200, 300));
    // One click writes one order and ends the mode; the unit stays selected and can take the next
    // order.
    EXPECT_EQ(orders_written(*w.sim), 1);
    EXPECT_EQ(w.client.target_mode.kind, TargetKind::None);
    // A secondary press with units selected gives the context order.
    act(w, at(InputTag::PointerDown, 200, 300, 1));
    // Counts this order on top of the Patrol one, which still holds its slot because the Sim does
    // not step here.
    EXPECT_EQ(orders_written(*w.sim), 2);
}

// A press on one HUD widget and a release on another does nothing; on the same
// widget it runs it. With the keyboard and mouse the top bar has PAUSE and MAP.
TEST(ClientAction, ReleaseOnAnotherWidgetDoesNothing) {
    World w = dispatch_world();
    // Widgets exist on screen only in this mode, so it has to be set before the first press.
    w.client.input_mode = 1;
    const Vec2 pause{600, 15}, map{600, 180};   // MAP sits below the shown minimap
    act(w, at(InputTag::PointerDown, pause.x, pause.y));
    // The press only remembers which widget it hit. The widget acts on release, which lets the
    // player slide off to change their mind.
    EXPECT_EQ(w.client.pointer.state, kPointerWidget);
    act(w, at(InputTag::PointerUp, map.x, map.y));
    // Neither widget may act: no menu from PAUSE, where the press was, and no hidden minimap from
    // MAP, where the release was.
    EXPECT_FALSE(w.client.menu_request);
    EXPECT_TRUE(w.client.minimap_shown);
    EXPECT_EQ(w.client.pointer.state, kPointerIdle);
    act(w, at(InputTag::PointerDown, map.x, map.y));
    act(w, at(InputTag::PointerUp, map.x, map.y));
    // With press and release both on MAP the minimap is switched off, which shows that the
    // position used above really hits the widget.
    EXPECT_FALSE(w.client.minimap_shown);
    act(w, at(InputTag::PointerDown, pause.x, pause.y));
    // The release is 20 px to the right and 5 down but still on PAUSE. More than 6 px of movement
    // makes a box on the map, while for a widget only the place of the release counts.
    act(w, at(InputTag::PointerUp, pause.x + 20, pause.y + 5));
    EXPECT_TRUE(w.client.menu_request);
    // In gamepad mode nothing on screen is a widget: the same press is on the map.
    World pad = dispatch_world();
    // Uses the input mode a new client starts with, and the same pixel as PAUSE above.
    act(pad, at(InputTag::PointerDown, pause.x, pause.y));
    EXPECT_EQ(pad.client.pointer.state, kPointerMap);
}

TEST(ClientAction, MinimapPressAndDrag) {
    World w = dispatch_world();
    const std::optional<PanelRect> r = minimap_rect(w.client, *w.sim);
    // The rectangle is optional and is read right after this, so the test has to stop here if
    // there is none.
    ASSERT_TRUE(r);
    act(w, at(InputTag::PointerDown, r->x + r->size / 2, r->y + r->size / 4));
    EXPECT_EQ(w.client.pointer.state, kPointerMinimap);
    // The point is halfway across and a quarter down, and the drag below uses the reverse, so
    // mixing up x and y would fail.
    EXPECT_EQ(w.client.camera, panel_to_map(*r, {r->x + r->size / 2, r->y + r->size / 4}));
    act(w, at(InputTag::PointerMove, r->x + r->size / 4, r->y + r->size / 2));
    EXPECT_EQ(w.client.camera, panel_to_map(*r, {r->x + r->size / 4, r->y + r->size / 2}));
    // The release is far outside the minimap and still ends the drag: once pressed, the minimap
    // holds the pointer until it is let go.
    act(w, at(InputTag::PointerUp, 0, 0));
    EXPECT_EQ(w.client.pointer.state, kPointerIdle);
}

TEST(ClientAction, NextAlertWalksNewestToOldest) {
    World w = dispatch_world();
    // The markers are 30 tiles apart on both axes, too far to merge, so the same kind still gives
    // three of them.
    add_marker(w.client, kMarkerArmy, {20, 20});
    add_marker(w.client, kMarkerArmy, {50, 50});
    add_marker(w.client, kMarkerArmy, {80, 80});
    std::vector<float> visited;
    for (int i = 0; i < 4; ++i) {
        act(w, ev(InputTag::NextAlert));
        visited.push_back(w.client.camera.x);
    }
    // The walk starts at the newest, at 80, goes back to 20 and then begins again at the newest.
    // Reading x alone is enough, as no two markers share it.
    EXPECT_EQ(visited, (std::vector<float>{80, 50, 20, 80}));
}

TEST(ClientAction, ToggleMuteFlipsTheSharedByte) {
    World w = dispatch_world();
    // The byte is shared by the whole program and keeps its value between tests, so it is set
    // before it is read.
    audio_muted.store(0);
    act(w, ev(InputTag::ToggleMute));
    EXPECT_EQ(audio_muted.load(), 1);
    EXPECT_EQ(w.client.toast_text, "SOUND OFF");
    // Any value other than 0 counts as muted. Toggling has to write 0 here; flipping the lowest
    // bit would turn 7 into 6 and leave the sound off.
    audio_muted.store(7);
    act(w, ev(InputTag::ToggleMute));
    EXPECT_EQ(audio_muted.load(), 0);
    EXPECT_EQ(w.client.toast_text, "SOUND ON");
}

TEST(ClientAction, PaintStrokeAndZoomAnchor) {
    World w = dispatch_world();
    w.client.selected_building = 0;
    // Puts the cursor on the soldier's tile, so the stroke has a unit under it from its first
    // event.
    w.client.cursor = screen_at(w, {66, 62}, 0);
    act(w, ev(InputTag::Paint, 1));
    EXPECT_TRUE(w.client.painting);
    EXPECT_EQ(count(w.client), 1);
    // Units and a building are not selected together: painting the soldier drops the camp.
    EXPECT_FALSE(w.client.selected_building);
    act(w, ev(InputTag::Paint, 0, 1));
    // A param of 0 ends the stroke and removes the brush with it.
    EXPECT_FALSE(w.client.painting);
    EXPECT_FALSE(w.client.brush);
    act(w, input_event_xy(InputTag::ZoomBy, 2, 0));
    ASSERT_TRUE(w.client.zoom_anchor);
    // The factor is applied to the zoom of 14 the client starts with: 14 * 2 = 28, still below the
    // limit of 32.
    EXPECT_EQ(w.client.zoom_target, 28.0f);
    act(w, at(InputTag::DragPan, 10, 0));
    // An anchor holds a ground point under a pixel while the zoom eases. A drag moves the camera
    // itself, so a kept anchor would pull it back in the next frame.
    EXPECT_FALSE(w.client.zoom_anchor);
}

}  // namespace
