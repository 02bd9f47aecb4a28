/*
 * Checks the clock, the resource panel, the control group rows, the IDLE button and the top-bar
 * buttons, each drawn from a small sim and client into a vertex list that is then searched. The
 * sim supplies facts such as ticks, units and buildings; the client supplies selection, groups,
 * cursor and input mode. Several elements shift with that state: the clock moves under the
 * tactical map, MAP moves when the minimap is hidden, and group rows close up over empty groups.
 */
#include "hud/top_panel.h"

#include <gtest/gtest.h>

#include "hud_fixture.h"

namespace {

constexpr uint32_t kPanel = 0xAF120A08u, kGold = 0xFF5AD6FFu, kWhite = 0xFFFFFFFFu, kRed = 0xFF646EFFu;
constexpr uint32_t kHoverFill = 0xEBAA6E46u, kBorder = 0xFFD29678u;

}  // namespace

// Ten ticks make a second and the remainder is dropped: 6009 ticks are 600.9 s, shown as 10:00.
// Minutes do not roll over into hours, so 36005 ticks read 60:00.
TEST(MatchClock, MinutesAndTwoDigitSeconds) {
    struct Case { uint32_t tick; const char* text; };
    const Case cases[] = {{0, "0:00"}, {1, "0:00"}, {600, "1:00"}, {6009, "10:00"}, {36005, "60:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(clock_text(c.tick), c.text);
        std::unique_ptr<Sim> sim = hud_sim();
        sim->tick = c.tick;
        std::vector<ColorVertex> list;
        draw_match_clock(list, *sim, hud_client());
        const float w = text_width(c.text, 2.0f);
        EXPECT_TRUE(has_text_at(list, c.text, kWhite, 320 - w / 2, 12, 2));
        // The box is 8 wider than the text on each side, so it grows with the longer times.
        EXPECT_TRUE(find_rect(list, 320 - w / 2 - 8, 6, w + 16, 26, kPanel));
    }
    std::unique_ptr<Sim> sim = hud_sim();
    Client tactical = hud_client();
    tactical.tactical_open = true;
    std::vector<ColorVertex> list;
    draw_match_clock(list, *sim, tactical);
    // The centre is now x = 596; 0:00 is 46 wide at size 2, hence the 23.
    EXPECT_TRUE(has_text_at(list, "0:00", kWhite, 596 - 23, 12, 2)) << "the clock moves to the top right";
}

// Red starts when supply in use equals the supply given, not when it goes past it: 12 of 12 is
// red, 11 of 12 still white.
TEST(ResourcePanel, SupplyTurnsRedWhenFull) {
    // A finished FOUNDRY gives 12 supply; a MASON takes 1.
    struct Case { int masons; const char* text; uint32_t color; };
    const Case cases[] = {{12, "SUP 12/12", kRed}, {11, "SUP 11/12", kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<Sim> sim = hud_sim();
        add_building(*sim, 0, 0);
        for (int i = 0; i < c.masons; ++i) add_unit(*sim, 0, 2);
        std::vector<ColorVertex> list;
        draw_resource_panel(list, *sim, hud_client());
        const auto sup = find_scaled_text(list, c.text, 1.0f);
        ASSERT_TRUE(sup);
        EXPECT_EQ(sup->color, c.color);
        EXPECT_NEAR(sup->y, 37.0f, 1e-3f);
        // 300 is the ore that the fixture's sim starts with; nothing in this test changes it.
        const auto ore = find_scaled_text(list, "ORE 300", 1.0f);
        ASSERT_TRUE(ore);
        EXPECT_EQ(ore->color, kGold);
    }
}

// The number before the colon is the group's key, the one after it the count of its live members.
// Gold needs each listed entry to be selected, dead ones included, which is why {b, dead} counts 1
// yet stays white.
TEST(GroupRows, LiveMembersPackedUpwardGoldWhenAllSelected) {
    std::unique_ptr<Sim> sim = hud_sim();
    Client client = hud_client();
    const uint16_t dead = add_unit(*sim, 0, 0), a = add_unit(*sim, 0, 0), b = add_unit(*sim, 0, 0),
                   c = add_unit(*sim, 0, 0);
    // The unit stays in the array and only its flag is cleared, so its index in the groups still
    // points at a real slot.
    sim->units[dead].alive = 0;
    client.selected[b] = 1;
    client.selected[c] = 1;
    client.groups[0] = {dead};             // all dead: no row
    client.groups[1] = {a};                // moves up into the first row
    client.groups[2] = {b, dead};          // its live member is selected, the dead one is not
    client.groups[3] = {c};                // wholly selected
    client.groups[4] = {c, 9999};          // an index beyond the flags counts as unselected
    client.groups[9] = {a, a};             // group 10 is shown as 0; each listed live member counts
    std::vector<ColorVertex> list;
    draw_group_rows(list, *sim, client);
    struct Row { const char* text; uint32_t color; };
    const Row rows[] = {{"2:1", kWhite}, {"3:1", kWhite}, {"4:1", kGold}, {"5:1", kWhite}, {"0:2", kWhite}};
    for (size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(rows[k].text);
        // Rows are placed by how many were drawn before them, not by group number: group 2 sits at
        // 98 and group 10, the fifth row, at 178.
        const float y = 98.0f + 20.0f * float(k);
        EXPECT_TRUE(find_rect(list, 6, y, 62, 18, kPanel));
        EXPECT_TRUE(has_text_at(list, rows[k].text, rows[k].color, 10, y + 4, 2));
    }
    // The first check rules out a row for the dead group under its own name; the next looks at
    // 198, where a sixth row would be.
    EXPECT_FALSE(find_text(list, "1:0", 2));
    EXPECT_FALSE(find_rect(list, 6, 198, 62, 18, kPanel)) << "five rows only";
}

// Mode 0 is the pad, 1 the mouse and 2 a finger. The cursor lies on the button in each mode, so
// the input mode alone decides whether it lights up.
TEST(TopPanelHover, IdleAndTopBarByInputMode) {
    // IDLE lights under a mouse or a finger; the top-bar buttons only under a mouse.
    struct Case { uint8_t mode; bool idle_lit, pause_lit; bool pad_hint; };
    const Case cases[] = {{0, false, false, true}, {1, true, true, false}, {2, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        std::unique_ptr<Sim> sim = hud_sim();
        add_unit(*sim, 0, 2);
        add_unit(*sim, 0, 2);
        Client client = hud_client(c.mode);
        client.cursor = Vec2{20.0f, 70.0f};
        std::vector<ColorVertex> list;
        draw_idle_button(list, *sim, client);
        EXPECT_TRUE(find_rect(list, 6, 68, 112, 24, c.idle_lit ? kHoverFill : kPanel));
        EXPECT_TRUE(has_text_at(list, "IDLE 2", 0xFF78BEFFu, 12, 74, 2));
        // Compared with the flag instead of expected true, so the hint must also be absent for
        // mouse and finger.
        EXPECT_EQ(has_text_at(list, "D-PAD DN", 0xFF8C807Du, 124, 74, 2), c.pad_hint);

        client.cursor = Vec2{558.0f, 6.0f};   // PAUSE's top-left corner is inside it
        list.clear();
        draw_top_bar_buttons(list, *sim, client);
        // The border is a rectangle one pixel larger on each side, lying behind the fill.
        EXPECT_TRUE(find_rect(list, 557, 5, 78, 26, c.pause_lit ? kGold : kBorder));
        EXPECT_TRUE(find_rect(list, 558, 6, 76, 24, c.pause_lit ? kHoverFill : 0xD7502818u));
        // The label is centred in the button: PAUSE is 58 wide in a button of 76, so it starts 9
        // in, at 567.
        EXPECT_TRUE(has_text_at(list, "PAUSE", kGold, 558 + (76 - 58) / 2.0f, 11, 2));
        EXPECT_TRUE(has_text_at(list, "MAP", kWhite, 590 + (44 - 34) / 2.0f, 172 + 3, 2))
            << "MAP is white below the shown minimap";
    }
}

TEST(TopPanelHover, MapButtonGoldWhileTheMinimapIsHidden) {
    std::unique_ptr<Sim> sim = hud_sim();
    Client client = hud_client(1);
    client.minimap_shown = false;
    std::vector<ColorVertex> list;
    draw_top_bar_buttons(list, *sim, client);
    // With the minimap gone the button moves up into its place: the text is at 36 + 3 instead of
    // 172 + 3, with the same x of 595.
    EXPECT_TRUE(has_text_at(list, "MAP", kGold, 595, 39, 2));
    client.input_mode = 1;
    std::unique_ptr<Sim> idle = hud_sim();
    list.clear();
    draw_idle_button(list, *idle, client);
    EXPECT_TRUE(list.empty()) << "no idle workers, no button";
}
