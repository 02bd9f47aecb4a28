/*
 * Draws the whole HUD through draw_hud_with and checks which regions appear in each game state,
 * how they scale, and what happens when the vertex list is nearly full or an invariant is broken.
 * Busy supplies a match in which the regions have something to show, and regions_of reduces the
 * drawn list to one flag per region, each judged by a single telltale rectangle or text.
 */
#include "hud/hud.h"

#include <gtest/gtest.h>

#include "hud_fixture.h"

namespace {

constexpr uint32_t kPanel = 0xAF120A08u, kGold = 0xFF5AD6FFu;

// A match with something for every region: an idle worker, a control group, a
// toast, no selection.
struct Busy {
    std::unique_ptr<Sim> sim = hud_sim();
    Client client = hud_client(1);
    Busy() {
        add_building(*sim, 0, 0);
        // The one worker serves two regions: standing idle it brings up the IDLE button, and as
        // the sole member of the first group it gives the row "1:1".
        const uint16_t worker = add_unit(*sim, 0, 2);
        client.groups[0] = {worker};
        client.toast_text = "NOT ENOUGH ORE";
        client.toast_timer = 1.0f;
    }
};

// The case table fills these flags by position, so reordering the fields silently changes what
// each row expects. An empty {} means all false.
struct Regions {
    bool minimap, tactical, idle, group, hints, card, top_bar, toast, end_word;
};

Regions regions_of(const std::vector<ColorVertex>& hud) {
    Regions r{};
    r.minimap = find_rect(hud, 505, 35, 130, 1, kGold).has_value();    // the minimap's inner gold ring
    r.tactical = find_rect(hud, 107, 29, 426, 1, kGold).has_value();
    r.idle = find_rect(hud, 6, 68, 112, 24, kPanel).has_value();
    r.group = find_text(hud, "1:1", 2).has_value();
    r.hints = find_text(hud, "CLICK:SELECT  DRAG:BOX  RIGHT-CLICK:ORDER  P:PAUSE", 2).has_value();
    r.card = find_text(hud, "[H] BASE", 2).has_value();
    // The hint line also ends in PAUSE but cannot match here: find_shape wants the shadow of the
    // word followed directly by its face, and in a longer text the whole line's shadow comes
    // first.
    r.top_bar = find_text(hud, "PAUSE", 2).has_value();
    r.toast = find_text(hud, "NOT ENOUGH ORE", 3).has_value();
    r.end_word = find_text(hud, "VICTORY!", 7).has_value();
    return r;
}

}  // namespace

TEST(DrawHud, RegionsOfEachState) {
    struct Case { const char* what; bool paused, tactical; uint8_t winner; Regions want; float clock_x; };
    // clock_x 297 centres the clock, since "0:00" is 46 wide and 297 + 23 = 320. The tactical map
    // moves it right, to 573.
    const Case cases[] = {
        {"ordinary play", false, false, kWinnerNone, {true, false, true, true, true, true, true, true, false}, 297},
        {"paused: panel and clock only", true, false, kWinnerNone, {}, 297},
        {"tactical map: no buttons, rows or hints", false, true, kWinnerNone,
         {false, true, false, false, false, false, false, true, false}, 573},
        {"a winner: no hints, card or top bar", false, false, kWinnerBlue,
         {true, false, true, true, false, false, false, true, true}, 297},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Busy b;
        b.client.paused = c.paused;
        b.client.tactical_open = c.tactical;
        b.sim->winner = c.winner;
        const std::vector<ColorVertex> hud = hud_of(*b.sim, b.client);
        EXPECT_TRUE(find_rect(hud, 6, 6, 196, 58, kPanel)) << "the resource panel is always drawn";
        EXPECT_TRUE(find_scaled_text(hud, "ORE 300", 1.0f));
        EXPECT_TRUE(has_text_at(hud, "0:00", 0xFFFFFFFFu, c.clock_x, 12, 2));
        const Regions r = regions_of(hud);
        EXPECT_EQ(r.minimap, c.want.minimap);
        EXPECT_EQ(r.tactical, c.want.tactical);
        EXPECT_EQ(r.idle, c.want.idle);
        EXPECT_EQ(r.group, c.want.group);
        EXPECT_EQ(r.hints, c.want.hints);
        EXPECT_EQ(r.card, c.want.card);
        EXPECT_EQ(r.top_bar, c.want.top_bar);
        EXPECT_EQ(r.toast, c.want.toast);
        EXPECT_EQ(r.end_word, c.want.end_word);
    }
}

TEST(DrawHud, LargerUiScaleGrowsThePanelAndMinimapOnly) {
    Busy b;
    b.client.ui_scale = 1.25f;
    const std::vector<ColorVertex> hud = hud_of(*b.sim, b.client);
    // The panel's position and size both scale: 6 x 1.25 = 7.5, 196 x 1.25 = 245 and 58 x 1.25 =
    // 72.5.
    EXPECT_TRUE(find_rect(hud, 7.5f, 7.5f, 245, 72.5f, kPanel)) << "(7.5, 7.5) to (252.5, 80)";
    const auto ore = find_scaled_text(hud, "ORE 300", 1.25f);
    ASSERT_TRUE(ore);
    // find_scaled_text divides y by the scale, so 11 is the unscaled position; on screen the text
    // is at 13.75.
    EXPECT_NEAR(ore->y, 11.0f, 1e-3f);
    EXPECT_TRUE(find_rect(hud, 6, 68, 112, 24, kPanel)) << "the IDLE button does not move";
    // The minimap grows from 128 to 160 leftwards and down: its right edge stays at 634, as 506 +
    // 128 = 474 + 160.
    EXPECT_TRUE(find_rect(hud, 473, 35, 162, 1, kGold)) << "the minimap is 160 square at (474, 36)";
}

TEST(DrawHud, AFullListEndsAtTheBufferCap) {
    Busy b;
    b.client.tactical_open = false;
    // Drawing appends to what the list holds, so this filler leaves room for only part of the HUD.
    // The two checks together demand that the cap holds and that the part which fits is kept.
    std::vector<ColorVertex> hud(131060);
    draw_hud_with(hud, *b.sim, b.client, Subtitle{"A LINE", 1.0f});
    EXPECT_LE(hud.size(), kOverlayVertexCap);
    EXPECT_GT(hud.size(), 131060u) << "what still fits is drawn";
}

TEST(DrawHudDeath, BrokenInvariantsStopWithTheSourcePosition) {
    struct Case { const char* what; void (*setup)(Sim&, Client&); const char* message; };
    const Case cases[] = {
        {"a Client of team 2", [](Sim&, Client& c) { c.team = 2; }, "invariant broken at .*hud\\.cpp:[0-9]+: client.team < 2"},
        {"a selected unit of kind 10",
         [](Sim& s, Client& c) {
             // Added with a valid kind and changed afterwards, because add_unit looks up the stats
             // of the kind it is given. The building case below does the same.
             const uint16_t u = add_unit(s, 1, 0);
             s.units[u].kind = 10;
             c.selected[u] = 1;
         },
         "invariant broken at .*bottom_panel\\.cpp:[0-9]+: .*kind < kUnitKinds"},
        {"a selected building of kind 5",
         [](Sim& s, Client& c) {
             const uint16_t b = add_building(s, 1, 0);
             s.buildings[b].kind = 5;
             c.selected_building = b;
         },
         "invariant broken at .*:[0-9]+: kind < kBuildingKinds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = hud_sim();
        Client client = hud_client(1);
        c.setup(*sim, client);
        // The draw runs in a child process, so its abort does not end the loop; the message is a
        // regular expression matched against the child's error output.
        EXPECT_DEATH(hud_of(*sim, client), c.message);
    }
}
