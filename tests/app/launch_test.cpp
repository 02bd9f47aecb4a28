// Match launch: setups, the map and seed of a choice, the tutorial's extra units
// and starts that cannot build a map.
#include "app/launch.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "lib/seeds.h"

TEST(MapChoiceText, NamesTheKindAndEscapes) {
    EXPECT_EQ(map_choice_text(MapHand{"proto"}), "Hand(\"proto\")");
    // Behind the C++ escapes the input is A, a quote, B, a backslash and C. In the result the
    // quote and the backslash each gain one backslash in front.
    EXPECT_EQ(map_choice_text(MapCode{"A\"B\\C"}), "Code(\"A\\\"B\\\\C\")");
}

TEST(LaunchGeneratedMap, SeedOfTheDefaultCustomCode) {
    const Settings defaults;
    const MatchSetup custom = custom_map_setup(defaults);
    // Gives the map and its seed as a pair, or nothing when the choice cannot be built.
    const auto launched = launch_generated_map(custom.map);
    ASSERT_TRUE(launched);
    // Pins the seed that the default code leads to, so that the same code keeps giving the same
    // match.
    EXPECT_EQ(launched->second, 0x2b804cb920ed1c30ull);
    Settings sk = defaults;
    // sk_map 4 means the map of the custom map page, so a skirmish on it must have the same choice
    // and the same seed.
    sk.sk_map = 4;
    const MatchSetup skirmish = skirmish_setup(sk);
    EXPECT_EQ(skirmish.map, custom.map);
    EXPECT_EQ(launch_generated_map(skirmish.map)->second, launched->second);
    // Only the player count changed: another seed.
    Settings three = defaults;
    three.cu_players = 3;
    EXPECT_NE(launch_generated_map(custom_map_setup(three).map)->second, launched->second);
    // Hand-made maps always play on the base seed.
    EXPECT_EQ(launch_generated_map(MapHand{"obelisk-ridge"})->second, kGameBaseSeed);
    // An unknown map name and a code that does not parse both come back empty.
    EXPECT_FALSE(launch_generated_map(MapHand{"nowhere"}));
    EXPECT_FALSE(launch_generated_map(MapCode{"KALVO-NONSENSE"}));
}

TEST(StartMatch, TutorialFightersAndHeldRedUnits) {
    TestApp t;
    t.to_main_menu();
    const size_t before = 0;
    start_match(t.shell(), tutorial_setup(), t.app.scene, *t.app.renderer);
    ASSERT_EQ(t.shell().screen, Screen::InGame);
    const Sim& sim = t.sim();
    EXPECT_EQ(sim.ai_mask, 0);
    EXPECT_EQ(sim.fog, 0);
    EXPECT_EQ(sim.ore[0], 500);
    EXPECT_EQ(t.shell().tutorial_step, 0);
    EXPECT_EQ(t.app.scene.client.banner_text,
              "1/8 SELECT: MOVE THE CURSOR WITH THE LEFT STICK, THEN TAP A ON ONE OF YOUR MASONS.");
    // An ordinary briefing gets 16, so with this value the first instruction does not run out
    // during play.
    EXPECT_EQ(t.app.scene.client.banner_timer, 1.0e9f);
    const int32_t sx = sim.start[0].x, sy = sim.start[0].y;
    // The held red units are placed from the middle column of the map and from blue's start row,
    // so the positions below depend on both.
    const int32_t m = (sim.bounds.x0 + sim.bounds.x1) / 2;
    int blue_fighters = 0, red_held = 0;
    for (const Unit& u : sim.units) {
        if (!u.alive || u.kind != 0) continue;
        // Positions count 1024 to a tile; the division gives the tile a unit stands in.
        const int32_t tx = u.x / 1024, ty = u.y / 1024;
        // A block of four by four tiles, from 7 to 10 columns right of the start, tells the extra
        // fighters from other blue units.
        if (u.team == 0 && tx >= sx + 7 && tx <= sx + 10 && ty >= sy - 2 && ty <= sy + 1) ++blue_fighters;
        if (u.team == 1 && u.hold) {
            ++red_held;
            EXPECT_TRUE((tx == m - 14 && ty == sy - 2) || (tx == m - 13 && ty == sy)) << tx << "," << ty;
        }
    }
    EXPECT_EQ(blue_fighters, 3);
    EXPECT_EQ(red_held, 2);
    (void)before;
}

TEST(StartMatch, ACodeThatDoesNotParseStartsNothing) {
    TestApp t;
    t.to_main_menu();
    // Compared by address at the end: a failed start must leave the running attract match in
    // place.
    const Sim* attract = t.app.scene.sim.get();
    MatchSetup bad = skirmish_setup(t.shell().settings);
    // The rest of the setup stays valid, so the map code is the only reason for the refusal.
    bad.map = MapCode{"KALVO-G1"};
    start_match(t.shell(), bad, t.app.scene, *t.app.renderer);
    EXPECT_EQ(t.shell().screen, Screen::MainMenu);
    EXPECT_EQ(t.app.scene.sim.get(), attract);
    EXPECT_FALSE(t.shell().last_setup);
}

TEST(StartMatch, BriefingByOpponent) {
    struct Case { const char* what; bool ai, colorblind; uint8_t mode; const char* want; };
    // Input mode 0 names gamepad buttons and mode 1 names keys, Y and L1 against H and Q. The
    // colour-blind setting turns RED into ENEMY, and without an opponent neither matters.
    const Case cases[] = {
        {"computer opponent, gamepad", true, false, 0,
         "GOAL: DESTROY THE RED BASE AND ALL ITS UNITS. PRESS Y FOR YOUR FOUNDRY, THEN L1 TRAINS MASONS."},
        {"colour-blind, keyboard", true, true, 1,
         "GOAL: DESTROY THE ENEMY BASE AND ALL ITS UNITS. PRESS H FOR YOUR FOUNDRY, THEN Q TRAINS MASONS."},
        {"practice", false, false, 0, "PRACTICE: NO OPPONENT. BUILD AND TRAIN FREELY."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        // The banner text is made when the match starts, so both values have to be set before
        // start_match.
        t.shell().settings.colorblind = c.colorblind;
        t.shell().input_mode = c.mode;
        MatchSetup s = skirmish_setup(t.shell().settings);
        s.ai = c.ai;
        start_match(t.shell(), s, t.app.scene, *t.app.renderer);
        EXPECT_EQ(t.app.scene.client.banner_text, c.want);
        EXPECT_EQ(t.app.scene.client.banner_timer, 16.0f);
        // 2 is the bit of team 1 alone: red is played by the computer, blue by the player.
        EXPECT_EQ(t.sim().ai_mask, c.ai ? 2 : 0);
    }
}
