// The screen machine: transitions, the update's answer, settings writes, the end
// of a match and the attract matches behind the menus.
#include "app/app.h"

#include <gtest/gtest.h>

#include <string>

#include "app/launch.h"
#include "app/menu_rows.h"
#include "app_fixture.h"

namespace {

// Starts a skirmish on the proto map from the main menu's rows.
void start_skirmish(TestApp& t) {
    // Does nothing once the title has been left, so a test may already have gone to the main menu
    // itself.
    t.to_main_menu();
    t.shell().settings.sk_map = 0;
    start_match(t.shell(), skirmish_setup(t.shell().settings), t.app.scene, *t.app.renderer);
    ASSERT_EQ(t.shell().screen, Screen::InGame);
}

}  // namespace

TEST(AppUpdate, TitleGivesWayToTheMainMenu) {
    struct Case { const char* what; float wait; bool press; Screen want; };
    const Case cases[] = {
        {"2.3 s untouched stays", 2.3f, false, Screen::Splash},
        {"2.5 s untouched moves on", 2.5f, false, Screen::MainMenu},
        {"a press at 0.2 s is too early", 0.2f, true, Screen::Splash},
        {"a press at 0.4 s moves on", 0.4f, true, Screen::MainMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        ASSERT_EQ(t.shell().screen, Screen::Splash);
        // Steps of 0.05 s that stop before the total would pass the wait. Rounding can cost the
        // last step, so the waits in the table keep clear of the real limits. The press then adds
        // two short frames.
        for (float s = 0.0f; s + 0.05f <= c.wait; s += 0.05f) t.frame(Pad{}, 0.05f);
        if (c.press) t.press(&Pad::a);
        EXPECT_EQ(t.shell().screen, c.want);
    }
}

TEST(AppUpdate, AnswerByScreen) {
    TestApp t;
    t.to_main_menu();
    t.shell().settings.speed = 3;
    EXPECT_EQ(t.frame(), (UpdateAnswer{true, 1.0})) << "the attract match ticks at normal speed";
    start_skirmish(t);
    // Speed setting 3 doubles the rate, but only in a match the player started. The first field
    // says whether the simulation may tick.
    EXPECT_EQ(t.frame(), (UpdateAnswer{true, 2.0}));
    const Sim* match = t.app.scene.sim.get();
    // Stands in for the client asking for the menu. The same frame must already answer false, so
    // that no further tick runs behind the pause page.
    t.app.scene.client.menu_request = true;
    EXPECT_EQ(t.frame(), (UpdateAnswer{false, 2.0}));
    EXPECT_EQ(t.shell().screen, Screen::Paused);
    EXPECT_TRUE(t.app.scene.client.paused);

    // SETTINGS from the pause page still holds the match.
    t.shell().cursor = 7;
    t.press(&Pad::a);
    ASSERT_EQ(t.shell().screen, Screen::SettingsMenu);
    EXPECT_EQ(t.shell().return_screen, Screen::Paused);
    // 400 frames are about 6.7 s, longer than the six seconds after which an attract match can be
    // replaced.
    for (int i = 0; i < 400; ++i) EXPECT_EQ(t.frame(), (UpdateAnswer{false, 2.0}));
    EXPECT_TRUE(t.app.scene.client.paused);
    EXPECT_EQ(t.app.scene.sim.get(), match) << "no attract match replaced it";
    // Back leads to return_screen, which the pause page set on the way in, and not to the main
    // menu.
    t.press(&Pad::b);
    EXPECT_EQ(t.shell().screen, Screen::Paused);
    EXPECT_EQ(t.press(&Pad::start), (UpdateAnswer{true, 2.0}));
    EXPECT_EQ(t.shell().screen, Screen::InGame);
    EXPECT_FALSE(t.app.scene.client.paused);
}

TEST(AppUpdate, OneSettingsWritePerChange) {
    TestApp t;
    t.to_main_menu();
    t.shell().cursor = 4;
    t.press(&Pad::a);
    ASSERT_EQ(t.shell().screen, Screen::SettingsMenu);
    EXPECT_FALSE(settings_text(t.shell())) << "entering the page changes nothing";
    t.press_dir(kDpadRight);
    // settings_text hands out the text once per change, so the result is kept here; the next call
    // already finds nothing to write.
    const auto text = settings_text(t.shell());
    ASSERT_TRUE(text);
    // Volumes start at 8, so one press to the right on the first row writes 9.
    EXPECT_EQ(text->substr(0, 9), "master=9\n");
    EXPECT_FALSE(settings_text(t.shell()));
    for (int i = 0; i < 10; ++i) t.frame();
    EXPECT_FALSE(settings_text(t.shell()));
}

TEST(AppUpdate, EndPageComesOnce2_5SecondsAfterTheWinner) {
    TestApp t;
    start_skirmish(t);
    t.sim().winner = kWinnerRed;
    t.sim().tick = 3000;
    t.app.scene.client.orders_issued = 25;
    // 24 frames of 0.1 s make 2.4 s. The next frame is 0.11 s, because summed 0.1f steps may land
    // just short of 2.5.
    for (int i = 0; i < 24; ++i) t.frame(Pad{}, 0.1f);
    EXPECT_EQ(t.shell().screen, Screen::InGame) << "2.4 s after the winner";
    t.frame(Pad{}, 0.11f);
    ASSERT_EQ(t.shell().screen, Screen::MatchEnd);
    // 3000 ticks are 5 minutes, so 25 orders give 5 per minute.
    EXPECT_EQ(t.shell().summary.apm, 5u);
    EXPECT_EQ(t.shell().summary.winner, kWinnerRed);
    EXPECT_EQ(t.shell().summary.tutorial, 0);
    EXPECT_EQ(t.frame(), (UpdateAnswer{false, 1.0}));
    // Back in the match (as PLAY AGAIN would not), the summary is not taken again.
    t.shell().screen = Screen::InGame;
    // A summary taken again would now spread 25 orders over 10 minutes and could not give 5.
    t.sim().tick = 6000;
    t.frame(Pad{}, 0.1f);
    EXPECT_EQ(t.shell().summary.apm, 5u);
}

TEST(AppUpdate, WinnerAtTickZeroCountsOneTick) {
    TestApp t;
    start_skirmish(t);
    t.sim().winner = kWinnerBlue;
    // With no ticks played the rate would divide by zero, so the summary counts one tick: 2 orders
    // * 600 / 1 = 1200.
    t.sim().tick = 0;
    t.app.scene.client.orders_issued = 2;
    for (int i = 0; i < 30; ++i) t.frame(Pad{}, 0.1f);
    EXPECT_EQ(t.shell().summary.ticks, 1u);
    EXPECT_EQ(t.shell().summary.apm, 1200u);
}

TEST(AppUpdate, WinningMissionsUnlocksTheNext) {
    struct Case { const char* what; uint8_t mission, campaign_before, want; bool dirty; };
    // mission counts from 0 while campaign holds the progress reached, so a win gives the larger
    // of the old progress and mission + 1. Mission 1 with progress 1 gives 2; mission 0 with
    // progress 3 stays at 3 and leaves nothing to save.
    const Case cases[] = {
        {"mission 2 with progress 1", 1, 1, 2, true},
        {"mission 1 again with progress 3", 0, 3, 3, false},
        {"the last mission", 3, 3, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        t.to_main_menu();
        t.shell().settings.campaign = c.campaign_before;
        start_match(t.shell(), campaign_setup(c.mission), t.app.scene, *t.app.renderer);
        ASSERT_EQ(t.shell().screen, Screen::InGame);
        // Cleared after the launch, so the check at the end sees only what winning the match has
        // marked.
        t.shell().settings_dirty = false;
        t.sim().winner = kWinnerBlue;
        for (int i = 0; i < 30; ++i) t.frame(Pad{}, 0.1f);
        ASSERT_EQ(t.shell().screen, Screen::MatchEnd);
        EXPECT_EQ(t.shell().settings.campaign, c.want);
        EXPECT_EQ(t.shell().settings_dirty, c.dirty);
    }
}

TEST(AttractMatch, RotationOfMapsAndPeoples) {
    struct Case { const char* map_name; uint8_t blue, red; };
    // Behind the title the first attract match has already started (k = 1).
    const Case cases[] = {
        {"KARN-UR LANDING", 2, 0}, {"OBELISK RIDGE", 0, 2}, {"HOLLOW BAZAAR", 1, 0},
        {"PROTOTYPE GAP", 2, 1},   {"KARN-UR LANDING", 0, 0},
    };
    TestApp t;
    // Row 0 checks the match that was running as soon as the app was built; each later row starts
    // one more. The fifth row is back on the first map with other peoples, so the maps repeat
    // after four.
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k + 1);
        if (k > 0) attract_match(t.shell(), t.app.scene, *t.app.renderer);
        EXPECT_EQ(t.sim().map_name, cases[k].map_name);
        EXPECT_EQ(t.sim().people[0], cases[k].blue);
        EXPECT_EQ(t.sim().people[1], cases[k].red);
        EXPECT_EQ(t.sim().ai_mask, 3);
        EXPECT_EQ(t.sim().fog, 0);
        // roll is already the number for the next match: the first one used 1 and left 2.
        EXPECT_EQ(t.shell().roll, k + 2);
        EXPECT_FALSE(t.app.scene.client.minimap_shown);
    }
}

TEST(AttractMatch, ReplacedSixSecondsAfterItStartedOnceItHasAWinner) {
    TestApp t;
    t.to_main_menu();
    const uint64_t roll = t.shell().roll;
    // Reset because the frames spent reaching the menu have already added time. 59 frames of 0.1 s
    // then give 5.9 s, and the 0.11 s frame passes 6 even with rounding.
    t.shell().attract_time = 0.0f;
    t.sim().winner = kWinnerBlue;
    for (int i = 0; i < 59; ++i) t.frame(Pad{}, 0.1f);
    EXPECT_EQ(t.shell().roll, roll) << "5.9 s: the finished match stays";
    t.frame(Pad{}, 0.11f);
    EXPECT_EQ(t.shell().roll, roll + 1);
    EXPECT_EQ(t.sim().winner, kWinnerNone);
    // The clock starts again with the new match and holds no more than the frame that replaced the
    // old one.
    EXPECT_LT(t.shell().attract_time, 0.2f);
}

TEST(MenuBack, ByScreen) {
    TestApp t;
    t.to_main_menu();
    EXPECT_EQ(menu_back(t.shell()).kind, MenuAction::Nothing);
    EXPECT_EQ(t.shell().screen, Screen::MainMenu);
    go_to_screen(t.shell(), Screen::Paused);
    // On the pause page menu_back only reports Resume and leaves the screen as it is; carrying it
    // out is up to the caller.
    EXPECT_EQ(menu_back(t.shell()).kind, MenuAction::Resume);
    EXPECT_EQ(t.shell().screen, Screen::Paused);
    go_to_screen(t.shell(), Screen::KeyBindings);
    menu_back(t.shell());
    EXPECT_EQ(t.shell().screen, Screen::SettingsMenu);
    // Set by hand, since this test did not enter the settings from the pause page. Key bindings go
    // back to the settings whatever this holds.
    t.shell().return_screen = Screen::Paused;
    menu_back(t.shell());
    EXPECT_EQ(t.shell().screen, Screen::Paused);
}
