// The rows of each menu screen and what stepping or activating them does.
#include "app/menu_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"

namespace {

// Each test starts from a fresh shell, so only the screen differs from the defaults until the test
// sets more. The page is then read back through menu_rows and driven with menu_activate(shell,
// row, step), where step 0 activates the row and -1 or +1 steps it left or right.
AppShell shell_on(Screen screen) {
    AppShell s;
    s.screen = screen;
    return s;
}

// Keeps the labels and their order and drops values and flags, so the end rows compare as plain
// lists.
std::vector<std::string> labels(const AppShell& shell) {
    std::vector<std::string> out;
    for (const MenuRow& r : menu_rows(shell)) out.push_back(r.label);
    return out;
}

}  // namespace

TEST(MenuRows, CampaignLocksMissionsPastTheProgress) {
    AppShell s = shell_on(Screen::Campaign);
    std::vector<MenuRow> rows = menu_rows(s);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (MenuRow{"1 KARN-UR LANDING", "EASY", true, true}));
    EXPECT_EQ(rows[1], (MenuRow{"2 OBELISK RIDGE", "LOCKED", false, true}));
    EXPECT_EQ(rows[3], (MenuRow{"4 PROTOTYPE GAP", "LOCKED", false, true}));
    EXPECT_EQ(menu_activate(s, 2, 0).kind, MenuAction::Nothing) << "a locked mission starts nothing";
    EXPECT_EQ(menu_activate(s, 0, 0).kind, MenuAction::Start);
    // Progress 4 opens all four missions, and an open row shows its difficulty where LOCKED stood.
    // The rows have to be read again, since the earlier list was built from progress 0.
    s.settings.campaign = 4;
    rows = menu_rows(s);
    EXPECT_EQ(rows[2], (MenuRow{"3 HOLLOW BAZAAR", "NORMAL", true, true}));
    EXPECT_EQ(rows[3], (MenuRow{"4 PROTOTYPE GAP", "HARD", true, true}));
}

TEST(MenuRows, SkirmishMapRowUsesTheStoredValueModuloFive) {
    AppShell s = shell_on(Screen::Skirmish);
    // 32 modulo 5 is 2, the third map. The step starts from that reduced index, so +1 stores 3 and
    // not 33.
    s.settings.sk_map = 32;
    EXPECT_EQ(menu_rows(s)[0].value, "OBELISK RIDGE");
    menu_activate(s, 0, +1);
    EXPECT_EQ(s.settings.sk_map, 3);
    EXPECT_TRUE(s.settings_dirty);
    // Stepping left from 0 wraps to the last entry, 4.
    s.settings.sk_map = 0;
    menu_activate(s, 0, -1);
    EXPECT_EQ(s.settings.sk_map, 4);
    EXPECT_EQ(menu_rows(s)[0].value, "CUSTOM CODE");
}

TEST(MenuRows, DifficultyCycle) {
    AppShell s = shell_on(Screen::Skirmish);
    std::vector<std::string> right, left;
    // The default difficulty reads EASY and the cycle has four entries. Four steps come back to
    // EASY, so the left-hand loop starts from the same place.
    for (int i = 0; i < 4; ++i) {
        menu_activate(s, 1, +1);
        right.push_back(menu_rows(s)[1].value);
    }
    EXPECT_EQ(right, (std::vector<std::string>{"NORMAL", "HARD", "CHILL", "EASY"}));
    for (int i = 0; i < 4; ++i) {
        menu_activate(s, 1, -1);
        left.push_back(menu_rows(s)[1].value);
    }
    EXPECT_EQ(left, (std::vector<std::string>{"CHILL", "HARD", "NORMAL", "EASY"}));
    s.settings.sk_diff = 9;   // outside the cycle: stands at EASY's place
    menu_activate(s, 1, +1);
    EXPECT_EQ(s.settings.sk_diff, 1);
}

TEST(MenuRows, SmallCustomMapsHaveTwoPlayers) {
    AppShell s = shell_on(Screen::CustomMap);
    // On a small map the row shows 2 even though 4 is stored, and activating it cannot raise the
    // count.
    s.settings.cu_size = 0;
    s.settings.cu_players = 4;
    EXPECT_EQ(menu_rows(s)[2].value, "2");
    menu_activate(s, 2, 0);
    EXPECT_EQ(menu_rows(s)[2].value, "2");
    // Large with 4, then small, then medium: the stored count was cut to 2.
    s.settings.cu_size = 2;
    s.settings.cu_players = 4;
    // Size 2 wraps round to 0. Growing the map again afterwards does not bring the old 4 back.
    menu_activate(s, 1, 0);
    EXPECT_EQ(s.settings.cu_size, 0);
    EXPECT_EQ(menu_rows(s)[2].value, "2");
    menu_activate(s, 1, 0);
    EXPECT_EQ(s.settings.cu_size, 1);
    EXPECT_EQ(menu_rows(s)[2].value, "2");
    // On a medium map a step left from 2 wraps to 4.
    menu_activate(s, 2, -1);
    EXPECT_EQ(menu_rows(s)[2].value, "4");
    EXPECT_EQ(menu_rows(s)[3].value.substr(0, 3), "G1-");
}

TEST(MenuRows, VolumeAtTenWrapsOnlyInThePauseMenu) {
    AppShell pause = shell_on(Screen::Paused);
    // Master volume is row 3 on the pause page but row 0 on the settings page. Only activation
    // wraps from 10 to 0; a step left at 0 stays there.
    pause.settings.master = 10;
    EXPECT_EQ(menu_activate(pause, 3, 0).kind, MenuAction::SettingsChanged);
    EXPECT_EQ(pause.settings.master, 0);
    menu_activate(pause, 3, -1);
    EXPECT_EQ(pause.settings.master, 0);
    AppShell settings = shell_on(Screen::SettingsMenu);
    settings.settings.master = 10;
    menu_activate(settings, 0, 0);
    EXPECT_EQ(settings.settings.master, 10);
    // The pause page's speed is stored (and so written) at once.
    EXPECT_EQ(menu_activate(pause, 2, -1).kind, MenuAction::Nothing);
    // The default speed is 1, so one step left gives 0.
    EXPECT_EQ(pause.settings.speed, 0);
    EXPECT_TRUE(pause.settings_dirty);
}

TEST(MenuRows, EndRowsByTheFinishedMatch) {
    // Missions count from 0 here, so mission 2 is the third and mission 3 the last, which has no
    // NEXT MISSION row. Winner 0 is the player.
    struct Case { const char* what; uint8_t winner, campaign, mission, tutorial; std::vector<std::string> want; };
    const Case cases[] = {
        {"after the tutorial", 0, 0, 0, 1, {"MAIN MENU"}},
        {"a lost skirmish", 1, 0, 0, 0, {"PLAY AGAIN", "MAIN MENU"}},
        {"mission 3 won", 0, 1, 2, 0, {"NEXT MISSION", "PLAY AGAIN", "MAIN MENU"}},
        {"mission 4 won", 0, 1, 3, 0, {"PLAY AGAIN", "MAIN MENU"}},
        {"mission 3 lost", 1, 1, 2, 0, {"PLAY AGAIN", "MAIN MENU"}},
        {"no summary yet", 0, 0, 0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppShell s = shell_on(Screen::MatchEnd);
        s.summary.winner = c.winner;
        s.summary.campaign_won_flag = c.campaign;
        s.summary.mission = c.mission;
        s.summary.tutorial = c.tutorial;
        EXPECT_EQ(labels(s), c.want);
    }
    AppShell s = shell_on(Screen::MatchEnd);
    s.summary = MatchSummary{};
    s.summary.campaign_won_flag = 1;
    s.summary.mission = 2;
    s.summary.tutorial = 0;
    const MenuAction next = menu_activate(s, 0, 0);
    // Stops the test here if no match would start, because the next check reads through setup.
    ASSERT_EQ(next.kind, MenuAction::Start);
    EXPECT_EQ(next.setup->mission, 3);
    // With NEXT MISSION on top, replay is row 1 and the main menu row 2.
    EXPECT_EQ(menu_activate(s, 1, 0).kind, MenuAction::Replay);
    EXPECT_EQ(menu_activate(s, 2, 0).kind, MenuAction::MainMenu);
}

TEST(MenuRows, NewRandomSeedDiffersWithinOneFrame) {
    AppShell s = shell_on(Screen::CustomMap);
    // The clock stands still between the two activations, so a seed made from the time alone would
    // repeat.
    s.clock = 1.5f;
    menu_activate(s, 4, 0);
    const uint64_t first = s.settings.cu_seed;
    menu_activate(s, 4, 0);
    EXPECT_NE(s.settings.cu_seed, first);
    // The settings reader keeps only the low 40 bits of a seed; a larger one would come back
    // changed after a restart.
    EXPECT_LT(s.settings.cu_seed, uint64_t{1} << 40);
}
