// The tutorial over a real App: its texts by wording, each task and its traps, the
// wait before the next text at 60 fps, and a whole tutorial played with the
// Client's own pads and events.
#include "app/tutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/launch.h"
#include "app_fixture.h"
#include "client/camera.h"
#include "client/orders.h"
#include "hud/map_panel.h"
#include "sim/place.h"
#include "sim/tables.h"
#include "sim/tick.h"

namespace {

// Kept in f32 because the timing test depends on how this value rounds when it is summed.
constexpr float k60 = 1.0f / 60.0f;
constexpr const char* kPraise = "GOOD! NEXT STEP COMING UP.";
constexpr const char* kEnemiesDown = "ENEMIES DOWN. WELL DONE!";
constexpr const char* kClosing = "8/8 WELL DONE! YOU KNOW THE BASICS. PAUSE (START / P) TO LEAVE, OR KEEP PLAYING.";

// The tutorial match started from the main menu, as its row starts it.
struct Tutorial : TestApp {
    // The order matters: the input mode has to be set before start_match, since the first text
    // takes its wording from the mode at that moment. Mode 0 is the pad, 1 keyboard and mouse, 2
    // touch.
    explicit Tutorial(uint8_t input_mode = 0) {
        to_main_menu();
        shell().input_mode = input_mode;
        start_match(shell(), tutorial_setup(), app.scene, *app.renderer);
    }
    Client& client() { return app.scene.client; }
    const std::string& banner() { return app.scene.client.banner_text; }
    // Step i shown just now, as the wait before it would leave it.
    void at_step(int64_t i) {
        // A tutorial_step of 0 means a text is up and its task is watched, 1 means the praise is
        // showing, and -1 means no tutorial runs. The index counts from 0, so index 3 is step 4/8.
        // Both counters are copied here as baselines, so whatever was ordered or trained before
        // this call does not count for the step. The banner keeps its old text.
        shell().tutorial_step = 0;
        shell().tutorial_index = i;
        shell().orders_at_step = client().orders_issued;
        shell().trained_at_step = sim().stats[0].units_trained;
    }
    // The live units of a team and kind, by slot.
    std::vector<uint16_t> units(uint8_t team, uint8_t kind) {
        std::vector<uint16_t> out;
        // The slot numbers returned index both sim().units and the client's selected list. Dying
        // units are left out by unit_live.
        for (size_t i = 0; i < sim().units.size(); ++i) {
            const Unit& u = sim().units[i];
            if (unit_live(u) && u.team == team && u.kind == kind) out.push_back(static_cast<uint16_t>(i));
        }
        return out;
    }
    // The first match by slot. A missing unit marks the test as failed and yields 0, so the caller
    // goes on. ASSERT cannot be used in a function that returns a value.
    uint16_t unit(uint8_t team, uint8_t kind) {
        const std::vector<uint16_t> all = units(team, kind);
        if (all.empty()) ADD_FAILURE() << "no unit " << int(team) << "/" << int(kind);
        return all.empty() ? 0 : all[0];
    }
    // The player's own foundry, team 0. As with unit(), a miss is reported and slot 0 returned.
    uint16_t main_building() {
        for (size_t i = 0; i < sim().buildings.size(); ++i) {
            const Building& b = sim().buildings[i];
            if (b.team == 0 && b.kind == kBuildingMain) return static_cast<uint16_t>(i);
        }
        ADD_FAILURE() << "no main building";
        return 0;
    }
    // Goes through issue_order, as the tasks judge the client's count of orders and its last one,
    // not the simulation alone.
    void order(const Command& c, std::vector<uint16_t> who) { issue_order(client(), sim(), c, who, false); }
    // Leaves the praise: frames until the next text is up.
    void wait_out() {
        // The limit turns a wait that never ends into a failure instead of a hang. The ASSERT
        // below leaves only this helper; the calling test goes on.
        for (int i = 0; i < 200 && shell().tutorial_step == 1; ++i) frame();
        ASSERT_EQ(shell().tutorial_step, 0);
    }
};

}  // namespace

TEST(TutorialText, EveryIndexInEveryWording) {
    // The three texts stand for input modes 0, 1 and 2. Index 1000 shows that everything past the
    // last step reads as the closing text.
    struct Case { int64_t index; const char* pad; const char* keys; const char* touch; };
    const Case cases[] = {
        {0, "1/8 SELECT: MOVE THE CURSOR WITH THE LEFT STICK, THEN TAP A ON ONE OF YOUR MASONS.",
         "1/8 SELECT: CLICK ONE OF YOUR MASONS, OR DRAG A BOX AROUND SEVERAL.",
         "1/8 SELECT: TAP ONE OF YOUR MASONS, OR DRAG A BOX AROUND SEVERAL."},
        {1, "2/8 MOVE: AIM AT EMPTY GROUND AND PRESS X TO SEND THEM THERE.",
         "2/8 MOVE: RIGHT-CLICK EMPTY GROUND TO SEND THEM THERE.",
         "2/8 MOVE: TAP AND HOLD ON EMPTY GROUND (OR TAP WITH TWO FINGERS)."},
        {2, "3/8 MINE: AIM AT A TEAL ORE CRYSTAL AND PRESS X. MASONS CARRY ORE HOME.",
         "3/8 MINE: RIGHT-CLICK A TEAL ORE CRYSTAL. MASONS CARRY THE ORE HOME BY THEMSELVES.",
         "3/8 MINE: TAP AND HOLD ON A TEAL ORE CRYSTAL. MASONS CARRY THE ORE HOME."},
        {3, "4/8 BUILD: WITH MASONS SELECTED PRESS Y, CHOOSE BUILD, THEN GRANARY AND PLACE IT WITH A.",
         "4/8 BUILD A GRANARY: SELECT A MASON, PRESS B (OR THE BUILD BUTTON), CHOOSE GRANARY, CLICK A SPOT.",
         "4/8 BUILD A GRANARY: SELECT A MASON, TAP BUILD, GRANARY, THEN TAP A SPOT."},
        {4,
         "5/8 TRAIN: PRESS Y TO SELECT THE FOUNDRY, THEN L1 TRAINS A MASON. IF SUPPLY IS FULL, THE GRANARY ADDS "
         "MORE.",
         "5/8 TRAIN: PRESS H TO SELECT THE FOUNDRY, THEN Q TRAINS A MASON. IF SUPPLY IS FULL, THE GRANARY ADDS "
         "MORE.",
         "5/8 TRAIN: TAP THE FOUNDRY, THEN THE MASON BUTTON. IF SUPPLY IS FULL, THE GRANARY ADDS MORE."},
        {5, "6/8 RALLY: WITH THE FOUNDRY SELECTED OPEN ITS CARD (Y) AND CHOOSE RALLY, THEN PICK A SPOT.",
         "6/8 RALLY: WITH THE FOUNDRY SELECTED PRESS F, THEN CLICK WHERE NEW UNITS SHOULD GATHER.",
         "6/8 RALLY: TAP THE FOUNDRY, THEN RALLY, THEN TAP A SPOT."},
        {6,
         "7/8 ATTACK: PRESS L1 FOR YOUR FIGHTERS. THE RED ENEMIES ARE MARKED: HOLD SELECT FOR THE MAP, AIM AT THE "
         "MARKER, PRESS X.",
         "7/8 ATTACK: PRESS L (ALL ARMY), THEN RIGHT-CLICK THE RED MARKER ON THE MINIMAP, OR THE ENEMIES THEMSELVES.",
         "7/8 ATTACK: TAP ARMY, THEN TAP AND HOLD ON THE RED MARKER ON THE MINIMAP, OR ON THE ENEMIES."},
        {7, kClosing, kClosing, kClosing},
        {1000, kClosing, kClosing, kClosing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(tutorial_text(c.index, 0), c.pad);
        EXPECT_EQ(tutorial_text(c.index, 1), c.keys);
        EXPECT_EQ(tutorial_text(c.index, 2), c.touch);
        EXPECT_EQ(tutorial_text(c.index, 5), c.keys) << "an unknown mode reads as keyboard and mouse";
    }
    EXPECT_EQ(tutorial_text(5, 2).size(), 56u);
    // Steps 1/8 to 6/8 share one praise; only the attack step, index 6, has its own.
    for (int64_t i = 0; i <= 5; ++i) EXPECT_EQ(tutorial_praise(i), kPraise) << i;
    EXPECT_EQ(tutorial_praise(6), kEnemiesDown);
}

// The first text comes in the wording of the mode at the start; a later text in
// the mode of the moment it appears, and a change of mode leaves the text on screen.
TEST(TutorialText, WordingOfTheMomentTheTextAppears) {
    struct Case { uint8_t mode; const char* first; };
    const Case cases[] = {
        {0, "1/8 SELECT: MOVE THE CURSOR WITH THE LEFT STICK, THEN TAP A ON ONE OF YOUR MASONS."},
        {1, "1/8 SELECT: CLICK ONE OF YOUR MASONS, OR DRAG A BOX AROUND SEVERAL."},
        {2, "1/8 SELECT: TAP ONE OF YOUR MASONS, OR DRAG A BOX AROUND SEVERAL."},
        {5, "1/8 SELECT: CLICK ONE OF YOUR MASONS, OR DRAG A BOX AROUND SEVERAL."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Tutorial t(c.mode);
        EXPECT_EQ(t.shell().tutorial_step, 0);
        EXPECT_EQ(t.banner(), c.first);
        EXPECT_EQ(t.client().banner_timer, 1.0e9f);
    }
    Tutorial t(0);
    // Selecting a mason finishes step 1/8 in the next frame, so the change to touch below falls
    // into the wait. The second text then has to come in touch wording, although the match began
    // with the pad.
    t.client().selected[t.unit(0, kUnitWorker)] = 1;
    t.frame();
    t.shell().input_mode = 2;
    t.wait_out();
    EXPECT_EQ(t.banner(), "2/8 MOVE: TAP AND HOLD ON EMPTY GROUND (OR TAP WITH TWO FINGERS).");
    t.shell().input_mode = 1;
    t.frame();
    EXPECT_EQ(t.banner(), "2/8 MOVE: TAP AND HOLD ON EMPTY GROUND (OR TAP WITH TWO FINGERS).");
}

TEST(TutorialTask, SelectionNeedsAUnit) {
    Tutorial t;
    // The building is tried alone first. If it counted, the step would already be 1 and the
    // mason's frame below would prove nothing.
    t.client().selected_building = t.main_building();
    t.frame();
    EXPECT_EQ(t.shell().tutorial_step, 0) << "a building alone is no selection of units";
    t.client().selected_building.reset();
    t.client().selected[t.unit(0, kUnitWorker)] = 1;
    t.frame();
    EXPECT_EQ(t.shell().tutorial_step, 1) << "done in the very frame";
    EXPECT_EQ(t.banner(), kPraise);
}

// Steps 2/8, 3/8 and 6/8 count only orders given after their text appeared, and
// only when the last order is the step's own.
TEST(TutorialTask, OrdersCountFromTheTextOn) {
    Tutorial t;
    // The building's slot and the tiles are read from t but used on the fresh match of each case.
    // This relies on the tutorial setup giving the same start each time.
    const uint16_t main = t.main_building();
    const int32_t mx = t.sim().start[0].x + 5, my = t.sim().start[0].y + 5;
    // The orders in before are given ahead of the text and those in after once it is up. Only the
    // last order is looked at, so a move followed by a stop leaves the step open.
    struct Case { const char* what; int64_t step; std::vector<Command> before, after; bool done; };
    const Case cases[] = {
        {"a move while the praise shows", 1, {cmd_move(mx, my)}, {}, false},
        {"a move after the text", 1, {}, {cmd_move(mx, my)}, true},
        {"a move, then a stop", 1, {}, {cmd_move(mx, my), cmd_stop()}, false},
        {"an attack-move is no move", 1, {}, {cmd_attack_move(mx, my)}, false},
        {"gathering since before the text", 2, {cmd_gather(0)}, {}, false},
        {"a move on the mining step", 2, {}, {cmd_move(mx, my)}, false},
        {"a new gather", 2, {cmd_gather(0)}, {cmd_gather(0)}, true},
        {"a rally", 5, {}, {cmd_rally(main, mx, my)}, true},
        {"a rally before the text", 5, {cmd_rally(main, mx, my)}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new match for each case, so no count or last order carries over from the case before.
        Tutorial u;
        const std::vector<uint16_t> masons = u.units(0, kUnitWorker);
        for (const Command& cmd : c.before) u.order(cmd, masons);
        // Has to stand between the two loops: it takes the order count as the baseline, which
        // makes the orders above old and those below new.
        u.at_step(c.step);
        // Rally is given to the building named in the command, so no units go with it.
        for (const Command& cmd : c.after) u.order(cmd, c.step == 5 ? std::vector<uint16_t>{} : masons);
        // A few rounds let the order reach the simulation and give the task several chances to be
        // wrongly taken as done. A step finished in the first round still reads 1 at the end, as
        // the praise lasts far longer.
        for (int i = 0; i < 3; ++i) {
            sim_tick(u.sim());
            u.frame();
        }
        EXPECT_EQ(u.shell().tutorial_step, c.done ? 1 : 0) << u.client().last_order_text;
    }
}

TEST(TutorialTask, AGranaryStandingOrGoingUp) {
    // The building need not be finished, but it has to be the player's own granary and not be
    // collapsing.
    struct Case { const char* what; uint8_t team, kind; bool finished; uint8_t collapse; bool done; };
    const Case cases[] = {
        {"still being built", 0, kBuildingSupply, false, 0, true},
        {"finished", 0, kBuildingSupply, true, 0, true},
        {"collapsing", 0, kBuildingSupply, true, 1, false},
        {"red's granary", 1, kBuildingSupply, true, 0, false},
        {"a barracks", 0, kBuildingBarracks, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tutorial t;
        t.at_step(3);
        const int32_t x = t.sim().start[0].x + 4, y = t.sim().start[0].y - 6;
        // Puts the building straight into the simulation without any order, so the task has to be
        // looking at the buildings themselves.
        const uint16_t b = place_building(t.sim(), c.team, c.kind, x, y, c.finished);
        // Makes sure the slot exists before it is indexed below.
        ASSERT_LT(b, t.sim().buildings.size());
        t.sim().buildings[b].collapse = c.collapse;
        t.frame();
        EXPECT_EQ(t.shell().tutorial_step, c.done ? 1 : 0);
    }
}

// A mason in the foundry's queue is enough; units trained before the text are not.
TEST(TutorialTask, TrainingCountsFromTheQueue) {
    Tutorial t;
    // Set before at_step, so 3 becomes the baseline and nothing counts as trained since the text.
    t.sim().stats[0].units_trained = 3;
    t.at_step(4);
    t.frame();
    EXPECT_EQ(t.shell().tutorial_step, 0) << "three trained before the text";
    t.client().selected_building = t.main_building();
    request_train(t.client(), t.sim(), kUnitWorker);
    // The request only reaches the foundry's queue when the simulation ticks; a frame alone would
    // leave the queue empty.
    sim_tick(t.sim());
    ASSERT_GT(t.sim().buildings[t.main_building()].queue_len, 0);
    t.frame();
    EXPECT_EQ(t.shell().tutorial_step, 1);
    EXPECT_EQ(t.sim().stats[0].units_trained, 3) << "done before the mason came out";

    Tutorial u;
    // Here the order is the reverse of the first half: the baseline is taken at 0 and the count
    // raised to 1 afterwards. The queue is empty, so the finished unit alone has to complete the
    // step.
    u.at_step(4);
    u.sim().stats[0].units_trained = 1;
    u.frame();
    EXPECT_EQ(u.shell().tutorial_step, 1) << "one trained since the text";
}

// The marker follows the live red fighters' mean; the last one dying ends the step.
TEST(TutorialTask, RedFightersMarkedUntilTheLastFalls) {
    Tutorial t;
    // Both red fighters are alive at this point, so a marker would show if the rally step set one.
    t.at_step(5);
    t.frame();
    EXPECT_FALSE(t.client().tutorial_marker) << "no marker before the attack step";
    t.at_step(6);
    const std::vector<uint16_t> red = t.units(1, kUnitInfantry);
    // The lines below index red[0] and red[1], so any other number has to stop the test.
    ASSERT_EQ(red.size(), 2u);
    Unit& a = t.sim().units[red[0]];
    Unit& b = t.sim().units[red[1]];
    // Positions hold 1024 units to a tile. The extra 1 puts the unit just off a whole tile, at
    // 40.0009765625, so a mean worked out in whole tiles or rounded would not match.
    a.x = 40 * 1024 + 1;
    a.y = 50 * 1024;
    b.x = 41 * 1024;
    b.y = 53 * 1024 + 512;
    t.frame();
    ASSERT_TRUE(t.client().tutorial_marker);
    // Each position is turned into tiles first and averaged afterwards, giving 40.50048828125
    // here. For y the tiles are 50 and 53.5, which gives 51.75.
    const float mx = (static_cast<float>(a.x) / 1024.0f + static_cast<float>(b.x) / 1024.0f) / 2.0f;
    EXPECT_EQ(t.client().tutorial_marker->x, mx) << "the f32 mean of the tile positions";
    EXPECT_EQ(t.client().tutorial_marker->y, 51.75f);
    EXPECT_EQ(t.shell().tutorial_step, 0);

    a.state = kStateDying;   // dying but still in its slot: no longer counted
    t.frame();
    ASSERT_TRUE(t.client().tutorial_marker);
    // With the dying fighter left out, the mean is just the other one's position.
    EXPECT_EQ(t.client().tutorial_marker->x, 41.0f);
    EXPECT_EQ(t.client().tutorial_marker->y, 53.5f);
    EXPECT_EQ(t.shell().tutorial_step, 0);

    // The other way a fighter can go: its slot is no longer alive. Now neither counts, so the
    // marker goes and the step ends in the same frame.
    b.alive = 0;
    t.frame();
    EXPECT_FALSE(t.client().tutorial_marker);
    EXPECT_EQ(t.shell().tutorial_step, 1);
    EXPECT_EQ(t.banner(), kEnemiesDown);
    t.wait_out();
    EXPECT_EQ(t.shell().tutorial_index, 7);
    EXPECT_EQ(t.banner(), kClosing);
    // Long enough for another praise and text to come up if the closing step could ever be
    // finished.
    for (int i = 0; i < 600; ++i) t.frame();
    EXPECT_EQ(t.shell().tutorial_step, 0) << "the closing text stays";
    EXPECT_EQ(t.shell().tutorial_index, 7);
    EXPECT_EQ(t.banner(), kClosing);
    EXPECT_FALSE(t.client().tutorial_marker);
}

TEST(TutorialTiming, PraiseThenTheNextTextPast1_6Seconds) {
    Tutorial t;
    t.frame();
    t.client().selected[t.unit(0, kUnitWorker)] = 1;
    // Remembered to show below that the next step's baseline is taken when its text appears, not
    // when the praise begins.
    const uint32_t orders = t.client().orders_issued;
    t.frame();
    ASSERT_EQ(t.banner(), kPraise) << "in the frame the task is done";
    // The frame that finishes the task does not count towards the wait; the sum starts with the
    // next one.
    EXPECT_EQ(t.shell().tutorial_delay, 0.0f);
    // 96 frames of 1/60 s sum to just below 1.6 in f32; the 97th passes it.
    for (int i = 1; i <= 96; ++i) {
        // The frame time is given explicitly because the count of 96 depends on it.
        t.frame(Pad{}, k60);
        ASSERT_EQ(t.banner(), kPraise) << "frame " << i;
    }
    // Orders and training during the wait belong to the time before the text.
    t.client().orders_issued += 2;
    t.sim().stats[0].units_trained = 2;
    t.frame(Pad{}, k60);
    EXPECT_EQ(t.banner(), "2/8 MOVE: AIM AT EMPTY GROUND AND PRESS X TO SEND THEM THERE.");
    EXPECT_EQ(t.shell().tutorial_index, 1);
    // The two orders added during the wait are already in the baseline, so they cannot finish the
    // move step.
    EXPECT_EQ(t.shell().orders_at_step, orders + 2);
    EXPECT_EQ(t.shell().trained_at_step, 2);
    t.frame();
    EXPECT_EQ(t.shell().tutorial_step, 0) << "the selection still stands but the task is a move now";

    // Exactly 1.6 s is not yet past the wait.
    Tutorial u;
    // A second match tests the limit itself: the wait has to be exceeded, not just reached.
    u.client().selected[u.unit(0, kUnitWorker)] = 1;
    u.frame();
    u.frame(Pad{}, 0.8f);
    u.frame(Pad{}, 0.8f);
    // Doubling is exact in floating point, so 0.8f + 0.8f is 1.6f to the last bit and the
    // comparison with == holds.
    ASSERT_EQ(u.shell().tutorial_delay, 1.6f);
    EXPECT_EQ(u.banner(), kPraise);
    u.frame(Pad{}, 0.001f);
    EXPECT_EQ(u.shell().tutorial_index, 1);
}

TEST(TutorialTiming, NoStepWhilePaused) {
    Tutorial t;
    t.client().selected[t.unit(0, kUnitWorker)] = 1;
    t.frame();
    // Lets part of the wait pass, so the paused stretch has a value other than zero to keep.
    for (int i = 0; i < 30; ++i) t.frame();
    const float waited = t.shell().tutorial_delay;
    // Asks for the pause page as the in-match menu button would; the next frame opens it.
    t.client().menu_request = true;
    t.frame();
    ASSERT_EQ(t.shell().screen, Screen::Paused);
    for (int i = 0; i < 300; ++i) t.frame();
    // Compared exactly: not even one paused frame may add to the wait.
    EXPECT_EQ(t.shell().tutorial_delay, waited);
    EXPECT_EQ(t.banner(), kPraise);
    t.press(&Pad::start);
    ASSERT_EQ(t.shell().screen, Screen::InGame);
    // The wait goes on from where it stood, so leaving the pause does not bring up the next text
    // at once.
    EXPECT_EQ(t.shell().tutorial_index, 0);
}

// Other matches run no tutorial: their banner is their own.
TEST(TutorialTiming, OffOutsideTheTutorial) {
    // A plain TestApp, because the Tutorial fixture starts the tutorial match in its constructor.
    TestApp t;
    t.to_main_menu();
    start_match(t.shell(), skirmish_setup(t.shell().settings), t.app.scene, *t.app.renderer);
    ASSERT_EQ(t.shell().tutorial_step, -1);
    const std::string briefing = t.app.scene.client.banner_text;
    // A selected unit would finish step 1/8, and 200 frames would outlast the wait. If the
    // tutorial ran here, the briefing would be gone.
    t.app.scene.client.selected[0] = 1;
    for (int i = 0; i < 200; ++i) t.frame();
    EXPECT_EQ(t.app.scene.client.banner_text, briefing);
    EXPECT_EQ(t.shell().tutorial_index, 0);
}

namespace {

// A player at the window: each frame at 60 fps with its pad and events, and the
// match ticked from the update's answer as the run loop ticks it.
struct Player {
    // Mode 1, so the texts expected from this player are in keyboard and mouse wording.
    Tutorial t{1};
    double accumulator = 0.0;
    void frame(const Pad& pad = Pad{}, std::vector<InputEvent> events = {}) {
        // The frame comes first and its answer decides whether the match may run. While it may
        // not, no time is gathered, so a pause is not caught up afterwards.
        const UpdateAnswer a = t.frame(pad, k60, std::move(events));
        if (!a.may_tick) return;
        accumulator += double{k60} * a.speed;
        // One tick stands for 0.1 s of play, so at speed 1 about every sixth frame ticks once.
        // Time left over stays for the next frame, and the limit of 8 bounds the ticks after a
        // single frame.
        for (int n = 0; n < 8 && accumulator >= 0.1; ++n) {
            accumulator -= 0.1;
            sim_tick(t.sim());
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Move, press and release each get a frame of their own, so the pointer is already at the spot
    // when the button goes down. Button 0 is the left one and 1 the right.
    void click(Vec2 at, uint8_t button = 0) {
        frame(Pad{}, {pointer_event(InputTag::PointerMove, at.x, at.y)});
        frame(Pad{}, {pointer_event(InputTag::PointerDown, at.x, at.y, button)});
        frame(Pad{}, {pointer_event(InputTag::PointerUp, at.x, at.y)});
    }
    // The second frame releases the button; without it, pressing the same one twice would look
    // like holding it.
    void press(bool Pad::*button) {
        Pad pad;
        pad.*button = true;
        frame(pad);
        frame();
    }
    void key(char32_t k) { frame(Pad{}, {input_event_code(InputTag::Hotkey, static_cast<uint32_t>(k))}); }
    // Takes map tiles. The camera has changed once this frame is over, so screen points have to be
    // worked out after the call.
    void look_at(Vec2 tiles) { frame(Pad{}, {input_event_xy(InputTag::CameraTo, tiles.x, tiles.y)}); }
    // Uses the camera and zoom of the moment; the result is stale as soon as the view moves. The
    // height is for things that stand above the ground.
    Vec2 on_screen(Vec2 tiles, float height = 0.0f) {
        return map_to_screen(t.client().camera, t.client().zoom, tiles, height);
    }
    // The text that follows the praise, once the wait is over.
    void next_text(const char* want) {
        EXPECT_EQ(t.banner(), kPraise);
        // The wait ends with the 97th frame at 60 fps, so 100 are enough while leaving little room
        // for a wait that is too long.
        frames(100);
        EXPECT_EQ(t.banner(), want);
    }
};

// Limits clicks to the middle of the view. The search loops pass over a spot closer to its edges
// and try the next tile.
bool clear_view(Vec2 s) { return s.x > 60.0f && s.x < 580.0f && s.y > 90.0f && s.y < 330.0f; }

}  // namespace

TEST(TutorialPlay, AllEightStepsWithPointerAndKeys) {
    Player p;
    Tutorial& t = p.t;
    // Half a tile is added to aim at the middle of the start tile rather than its corner.
    const Vec2 home{static_cast<float>(t.sim().start[0].x) + 0.5f, static_cast<float>(t.sim().start[0].y) + 0.5f};
    p.frames(10);

    // 1/8: click a mason.
    p.click(world_to_screen(t.client(), t.sim().units[t.unit(0, kUnitWorker)]));
    ASSERT_EQ(t.banner(), kPraise);
    p.next_text("2/8 MOVE: RIGHT-CLICK EMPTY GROUND TO SEND THEM THERE.");

    // 2/8: right-click open ground beside the base.
    bool sent = false;
    // Walks away from the base tile by tile until a click is taken as a move. A click may hit
    // something other than open ground, so the client's last order decides whether it worked.
    for (int d = 4; d < 12 && !sent; ++d) {
        const Vec2 ground{home.x - static_cast<float>(d), home.y + 3.0f};
        const Vec2 s = p.on_screen(ground);
        if (!clear_view(s)) continue;
        p.click(s, 1);
        sent = t.client().last_order_text.starts_with("Move");
    }
    ASSERT_TRUE(sent) << t.client().last_order_text;
    EXPECT_EQ(t.shell().tutorial_step, 1);
    p.next_text("3/8 MINE: RIGHT-CLICK A TEAL ORE CRYSTAL. MASONS CARRY THE ORE HOME BY THEMSELVES.");

    // 3/8: right-click the nearest ore crystal.
    size_t nearest = 0;
    float best = 1e9f;
    for (size_t i = 0; i < t.sim().ore_nodes.size(); ++i) {
        const OreNode& n = t.sim().ore_nodes[i];
        const float d = std::hypot(static_cast<float>(n.x) - home.x, static_cast<float>(n.y) - home.y);
        // Only nodes with ore left and a kelp_link of 0 are considered; the closest of them to the
        // base wins.
        if (n.amount > 0 && n.kelp_link == 0 && d < best) {
            best = d;
            nearest = i;
        }
    }
    const Vec2 ore{static_cast<float>(t.sim().ore_nodes[nearest].x) + 0.5f,
                   static_cast<float>(t.sim().ore_nodes[nearest].y) + 0.5f};
    // The view has to move first, because on_screen in the next line projects with the camera as
    // it then stands.
    p.look_at(ore);
    p.click(p.on_screen(ore, kOreHeight), 1);
    EXPECT_TRUE(t.client().last_order_text.starts_with("Gather")) << t.client().last_order_text;
    p.next_text(
        "4/8 BUILD A GRANARY: SELECT A MASON, PRESS B (OR THE BUILD BUTTON), CHOOSE GRANARY, CLICK A SPOT.");

    // 4/8: B, the granary's key, then a spot the placement shows as free.
    p.look_at(home);
    p.key('b');
    p.key('q');
    // Shows that the two keys led to placing a building; otherwise the clicks below would only
    // select things.
    ASSERT_EQ(t.client().target_mode.kind, TargetKind::Place);
    bool placed = false;
    // Tries four directions at growing distance, from 4 to 13 tiles, until one spot is accepted.
    for (int d = 4; d < 14 && !placed; ++d) {
        for (const Vec2 off : {Vec2{0.0f, 1.0f}, Vec2{1.0f, 0.0f}, Vec2{0.0f, -1.0f}, Vec2{-1.0f, 0.0f}}) {
            const float k = static_cast<float>(d);
            const Vec2 s = p.on_screen({home.x + off.x * k, home.y + off.y * k});
            if (!clear_view(s)) continue;
            // The pointer has to be over the spot before the preview is asked for, as the preview
            // judges the place under the pointer.
            p.frame(Pad{}, {pointer_event(InputTag::PointerMove, s.x, s.y)});
            const auto preview = placement_preview(t.client(), t.sim());
            // A refusal text names why the spot cannot be built on. Only a preview with an empty
            // one is clicked.
            if (!preview || !preview->refusal.empty()) continue;
            p.click(s);
            placed = true;
            break;
        }
    }
    ASSERT_TRUE(placed);
    for (int i = 0; i < 12 && t.shell().tutorial_step == 0; ++i) p.frame();   // the order is due next tick
    p.next_text(
        "5/8 TRAIN: PRESS H TO SELECT THE FOUNDRY, THEN Q TRAINS A MASON. IF SUPPLY IS FULL, THE GRANARY ADDS MORE.");

    // 5/8: the foundry, then L1 for its first button.
    p.frame(Pad{}, {input_event(InputTag::SelectBase)});
    // L1 acts on the selected building, so the foundry has to be selected before the press below.
    ASSERT_TRUE(t.client().selected_building);
    p.press(&Pad::l1);
    // Twelve frames cover about two ticks, enough for the request to reach the queue. The loop
    // stops as soon as the step is done, so next_text still finds the praise up.
    for (int i = 0; i < 12 && t.shell().tutorial_step == 0; ++i) p.frame();
    p.next_text("6/8 RALLY: WITH THE FOUNDRY SELECTED PRESS F, THEN CLICK WHERE NEW UNITS SHOULD GATHER.");

    // 6/8: Y opens the card, R1 three times to RALLY, A takes it; then a click on
    // the ground.
    p.press(&Pad::y);
    // Each press includes a release, so the card moves on three entries and not one.
    for (int i = 0; i < 3; ++i) p.press(&Pad::r1);
    p.press(&Pad::a);
    // Without this, a card with its entries in another order would only show up later as a click
    // that gives no rally.
    ASSERT_EQ(t.client().target_mode.kind, TargetKind::Rally);
    p.click(p.on_screen({home.x + 2.0f, home.y + 6.0f}));
    EXPECT_TRUE(t.client().last_order_text.starts_with("Rally")) << t.client().last_order_text;
    p.next_text(
        "7/8 ATTACK: PRESS L (ALL ARMY), THEN RIGHT-CLICK THE RED MARKER ON THE MINIMAP, OR THE ENEMIES THEMSELVES.");

    // 7/8: the army, then a right-click on the marker in the minimap; once there,
    // each red fighter left is attacked in the view.
    p.frame();
    ASSERT_TRUE(t.client().tutorial_marker);
    p.frame(Pad{}, {input_event(InputTag::SelectArmy)});
    // All three fighters have to be there, as the order text checked below ends in x3.
    ASSERT_EQ(t.units(0, kUnitInfantry).size(), 3u);
    const auto panel = minimap_rect(t.client(), t.sim());
    // The panel is read through just below, so the test cannot go on without one.
    ASSERT_TRUE(panel);
    // The marker holds map tiles. They are turned into a point on the minimap panel, and the
    // right-click there sends the army to that place on the map.
    p.click(map_to_panel(*panel, *t.client().tutorial_marker), 1);
    EXPECT_TRUE(t.client().last_order_text.starts_with("Move") && t.client().last_order_text.ends_with(" x3"))
        << t.client().last_order_text;
    // Each round is 60 frames, one second at 60 fps, so the fight gets at most 240 s before the
    // check below fails.
    for (int second = 0; second < 240 && t.shell().tutorial_step == 0; ++second) {
        p.frames(60);
        const std::vector<uint16_t> red = t.units(1, kUnitInfantry);
        const std::vector<uint16_t> blue = t.units(0, kUnitInfantry);
        // No red left means the step is about to end, and no blue left means nobody can be sent;
        // both cases only let time pass.
        if (red.empty() || blue.empty()) continue;
        const bool idle = std::all_of(blue.begin(), blue.end(), [&](uint16_t i) {
            return t.sim().units[i].state == kStateIdle;
        });
        // A new attack order waits until the whole army stands idle, so a march or fight still
        // under way is not broken off.
        if (!idle) continue;
        const Unit& target = t.sim().units[red[0]];
        // The target is brought into view first; its screen point in the next line depends on the
        // moved camera.
        p.look_at({static_cast<float>(target.x) / 1024.0f, static_cast<float>(target.y) / 1024.0f});
        p.click(world_to_screen(t.client(), target), 1);
    }
    ASSERT_EQ(t.banner(), kEnemiesDown) << "tick " << t.sim().tick;
    EXPECT_FALSE(t.client().tutorial_marker);
    // The match starts with two red fighters, so both have to be counted as slain by the player's
    // side.
    EXPECT_EQ(t.sim().stats[0].enemies_slain, 2u) << "the fighters brought both down";
    p.frames(100);
    EXPECT_EQ(t.banner(), kClosing);
    p.frames(300);
    EXPECT_EQ(t.banner(), kClosing);
    EXPECT_EQ(t.shell().tutorial_index, 7);
}

// The A press on the menu row that starts the tutorial is not also a click or a
// paint stroke in the match: the foundry under the centre of the view stays
// unselected, and so do the units.
TEST(TutorialStart, TheStartingPressDoesNotActInTheMatch) {
    // The match has to be started by a real press on its menu row, so these cases use TestApp and
    // not the Tutorial fixture, which calls start_match itself.
    struct Case { const char* what; int held; };
    const Case cases[] = {{"a tap", 2}, {"held past the paint time", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        t.to_main_menu();
        // Three steps down from the top lead to the row with index 3, the one that starts the
        // tutorial.
        for (int i = 0; i < 3; ++i) t.press_dir(kDpadDown);
        ASSERT_EQ(t.shell().cursor, 3u);
        Pad a;
        a.a = true;
        // The match begins while A is still down, so the remaining held frames already belong to
        // it. That is where a click or paint stroke could slip in.
        for (int i = 0; i < c.held; ++i) t.frame(a);
        ASSERT_EQ(t.shell().screen, Screen::InGame);
        // The first frame with A released: letting go must not count as the end of a click either.
        t.frame();
        t.frame();
        EXPECT_FALSE(t.app.scene.client.selected_building);
        EXPECT_EQ(t.shell().tutorial_step, 0) << "no unit selected";
        // Also proves that the foundry really lies under the centre. Without this press, the
        // earlier check could pass simply because there was nothing to hit.
        t.press(&Pad::a);
        EXPECT_TRUE(t.app.scene.client.selected_building) << "the next press clicks as always";
    }
}
