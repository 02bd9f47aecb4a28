/*
 * Reads back the vertices drawn for the command card, the refusal tooltip and the hover box, and
 * compares them as rectangles and texts in 640 by 480 screen pixels. The button and tooltip tests
 * hand-build Widgets and pass them straight to draw_card_widgets, so they need no match; the
 * others draw from a Sim and a Client made by the fixture. The case tables also vary input_mode,
 * where 0 is a pad, 1 mouse and keyboard, and 2 touch.
 */
#include "hud/card_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "hud_fixture.h"

namespace {

constexpr uint32_t kGold = 0xFF5AD6FFu, kWhite = 0xFFFFFFFFu, kGrey = 0xFF8C807Du, kPanel = 0xAF120A08u;
// The tooltip test takes a quad in kTipBack as proof that a tooltip was drawn, so no part of a
// button may share this colour.
constexpr uint32_t kTipBack = 0xEB0C0C28u, kTipText = 0xFF7896FFu;

// Builds a button covering y 434 to 472 and x to x + 120; the cursor positions in the tables rely
// on that box. Passing a refusal is what disables the button.
Widget card_button(float x, std::string text, std::string refusal, std::string sub, std::vector<WidgetChip> chips,
                   uint8_t param = 0) {
    Widget w;
    w.text = std::move(text);
    w.sub_text = std::move(sub);
    w.chips = std::move(chips);
    w.refusal = std::move(refusal);
    w.x = x;
    w.y = 434;
    w.w = 120;
    w.h = 38;
    w.kind = kWidgetCard;
    w.param = param;
    // Must read w.refusal, because the parameter has already been moved from.
    w.enabled = w.refusal.empty() ? 1 : 0;
    w.two_line = 1;
    return w;
}

std::vector<ColorVertex> card_of(const std::vector<Widget>& ws, const Client& client) {
    std::vector<ColorVertex> list;
    draw_card_widgets(list, ws, client);
    return list;
}

}  // namespace

TEST(CommandCard, ButtonColoursByStateAndMode) {
    // Border, fill and label are listed apart because they follow different rules: the cursor or
    // highlight turns the border gold even on a disabled button, while the label depends on
    // enabled alone.
    struct Case { const char* what; uint8_t mode; bool enabled; bool under_cursor; std::optional<uint8_t> highlight;
                  uint32_t border, fill, label; };
    const Case cases[] = {
        {"enabled", 1, true, false, std::nullopt, 0xFFD29678u, 0xE1683E24u, kWhite},
        {"enabled under the mouse", 1, true, true, std::nullopt, kGold, 0xEBAA6E46u, kWhite},
        {"disabled", 2, false, false, std::nullopt, 0xFF564846u, 0xD72E2422u, kGrey},
        {"disabled under a finger", 2, false, true, std::nullopt, kGold, 0xD72E2422u, kGrey},
        {"a pad ignores the cursor", 0, true, true, std::nullopt, 0xFFD29678u, 0xE1683E24u, kWhite},
        {"a pad lights its highlight", 0, false, false, 0, kGold, 0xD72E2422u, kGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Client client = hud_client(c.mode);
        client.card_highlight = c.highlight;
        // (70, 450) lies inside the button at x 10 to 130; (300, 200) is well clear of it.
        client.cursor = c.under_cursor ? Vec2{70, 450} : Vec2{300, 200};
        const Widget w = card_button(10, "MASON", c.enabled ? "" : "QUEUE FULL", "50", {});
        const std::vector<ColorVertex> list = card_of({w}, client);
        // The border is the button's box grown by one pixel on each side: 10 - 1, 434 - 1, 120 +
        // 2, 38 + 2.
        EXPECT_TRUE(find_rect(list, 9, 433, 122, 40, c.border));
        EXPECT_TRUE(find_rect(list, 10, 434, 120, 38, c.fill));
        EXPECT_TRUE(has_text_at(list, "MASON", c.label, 18, 434 + 12, 2)) << "no chips: centred on its height";
    }
}

TEST(CommandCard, ChipsOnTheSecondLine) {
    // With chips the label moves up to y 439 and the chips share a row at 454. The second chip
    // starts after the first one's width of 10 and a gap of 8, at x 36.
    const Widget w = card_button(10, "ACOLYTE", "", "100", {{"Q", 0xff5ad6ffu}, {"100", 0xffffe8beu}});
    const std::vector<ColorVertex> list = card_of({w}, hud_client(1));
    EXPECT_TRUE(has_text_at(list, "ACOLYTE", kWhite, 18, 439, 2));
    EXPECT_TRUE(has_text_at(list, "Q", 0xff5ad6ffu, 18, 454, 2));
    EXPECT_TRUE(has_text_at(list, "100", 0xffffe8beu, 18 + 10 + 8, 454, 2));
    Widget one = w;
    // Both the flag and the chips go: with two_line still set and no chips, the label would be
    // centred at y 446, as the test above expects, and not sit at 440.
    one.two_line = 0;
    one.chips.clear();
    const std::vector<ColorVertex> plain = card_of({one}, hud_client(1));
    EXPECT_TRUE(has_text_at(plain, "ACOLYTE", kWhite, 18, 440, 2)) << "a one-line button's text at (x + 8, y + 6)";
}

TEST(RefusalTooltip, WhenItShowsAndWhatItSays) {
    // over_a hits a button at x 10. over_b hits both overlapping buttons of its case, which span
    // 130 to 250 and 150 to 270, so only the order of the list decides between them.
    const Vec2 over_a{60, 450}, over_b{190, 450};
    // A null text means no tooltip is expected; x is where its text starts, normally the button's
    // own x. The cost in brackets comes from sub_text, so cases with an empty one expect the bare
    // refusal.
    struct Case { const char* what; uint8_t mode; Vec2 cursor; std::vector<Widget> ws; const char* text; float x; };
    const Case cases[] = {
        {"a chip already says the refusal: none", 1, over_a,
         {card_button(10, "ACOLYTE", "SUPPLY FULL", "100", {{"SUPPLY FULL", 0xff7896ffu}})}, nullptr, 0},
        {"the short chip does not say it", 1, over_a,
         {card_button(10, "ACOLYTE", "SUPPLY FULL", "100", {{"SUPPLY", 0xff7896ffu}})}, "SUPPLY FULL  (COSTS 100)", 10},
        {"the cost follows a refusal for ore", 2, over_a,
         {card_button(10, "MASON", "NOT ENOUGH ORE", "50", {{"50", 0xff646effu}})}, "NOT ENOUGH ORE  (COSTS 50)", 10},
        {"an enabled button has none", 1, over_a, {card_button(10, "MASON", "", "50", {})}, nullptr, 0},
        {"none under a pad, even at its highlight", 0, over_a,
         {card_button(10, "ACOLYTE", "SUPPLY FULL", "100", {})}, nullptr, 0},
        {"the last hovered candidate wins", 1, over_b,
         {card_button(130, "A", "QUEUE FULL", "", {}), card_button(150, "B", "STILL BUILDING", "", {})},
         "STILL BUILDING", 150},
        {"pushed left to end by 626", 1, Vec2{620, 450},
         {card_button(600, "TOWER", "NEEDS A BARRACKS", "", {})}, "NEEDS A BARRACKS", 622 - 190},
        {"no further left than 6", 1, Vec2{5, 450}, {card_button(2, "TOWER", "NEEDS AGE II", "", {})}, "NEEDS AGE II",
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Client client = hud_client(c.mode);
        client.cursor = c.cursor;
        // Set in each case, so the pad case has a highlighted, refused button and still must show
        // no tooltip.
        client.card_highlight = 0;
        const std::vector<ColorVertex> list = card_of(c.ws, client);
        bool any_tip = false;
        for (const ReadRect& r : read_rects(list)) any_tip = any_tip || r.color == kTipBack;
        // Asserted before the position checks, so a missing or unwanted tooltip ends the test here
        // with the case named by the trace.
        ASSERT_EQ(any_tip, c.text != nullptr);
        if (!c.text) continue;
        const float w = text_width(c.text, 2);
        EXPECT_TRUE(has_text_at(list, c.text, kTipText, c.x, 413, 2));
        // The box starts 4 pixels left of the text and is 8 wider. For the pushed case the text is
        // 190 wide at x 432, so the box runs from 428 to 428 + 198 = 626.
        EXPECT_TRUE(find_rect(list, c.x - 4, 410, w + 8, 20, kTipBack));
    }
}

TEST(CommandCard, NotDrawnUnderTheTacticalMap) {
    std::unique_ptr<Sim> sim = hud_sim();
    Client client = hud_client(1);
    std::vector<ColorVertex> list;
    draw_command_card(list, *sim, client);
    // Shows that the card does draw in this setup; without it the empty list below could pass for
    // another reason.
    EXPECT_TRUE(find_text(list, "[H] BASE", 2));
    client.tactical_open = true;
    list.clear();
    draw_command_card(list, *sim, client);
    EXPECT_TRUE(list.empty());
}

TEST(HoverBox, NamesTheBuildingOrOreAndFollowsTheCursor) {
    // The text normally starts at the cursor plus (16, 22), so (100, 100) gives (116, 122). At x
    // 600 it would start at 616, and is moved to 364 so that its 262 pixels end at 626. At y 400
    // it would be 422, and is held at 350.
    struct Case { const char* what; uint8_t mode; Vec2 cursor; int what_is_hovered; const char* text; uint32_t color;
                  float tx, ty; };
    // Hovered: 0 own finished FOUNDRY, 1 enemy BARRACKS site at 45 %, 2 the same finished, 3 ore, 4 kelp.
    const Case cases[] = {
        {"own building", 1, {100, 100}, 0, "YOUR FOUNDRY 2000/2000", 0xFFFAF096u, 116, 122},
        {"an enemy site at 45 per cent", 0, {100, 100}, 1, "ENEMY BARRACKS (45%) 400/900", 0xFF646EFFu, 116, 122},
        {"the enemy building finished", 1, {100, 100}, 2, "ENEMY BARRACKS 900/900", 0xFF646EFFu, 116, 122},
        {"ore", 1, {100, 100}, 3, "ORE 1500", 0xFFFAF096u, 116, 122},
        {"a kelp node", 1, {100, 100}, 4, "KELP 200", 0xFFFAF096u, 116, 122},
        {"held off the right edge", 1, {600, 100}, 0, "YOUR FOUNDRY 2000/2000", 0xFFFAF096u, 626 - 262, 122},
        {"never below y 350", 1, {100, 400}, 3, "ORE 1500", 0xFFFAF096u, 116, 350},
        {"never under a finger", 2, {100, 100}, 0, nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order of these additions fixes the indices the table uses: buildings 0, 1 and 2,
        // then ore nodes 0 and 1 for the values 3 and 4. A building added in between would shift
        // the cases.
        std::unique_ptr<Sim> sim = hud_sim();
        add_building(*sim, 0, 0);
        const uint16_t site = add_building(*sim, 1, 2, 1800);   // 1800 of 4000
        sim->buildings[site].hp = 400;
        add_building(*sim, 1, 2);
        sim->ore_nodes.push_back(OreNode{1500, 1500, 30, 30, 0});
        sim->ore_nodes.push_back(OreNode{200, 300, 32, 30, 1});
        Client client = hud_client(c.mode);
        client.cursor = c.cursor;
        if (c.what_is_hovered <= 2) client.hovered_building = uint16_t(c.what_is_hovered);
        // When a building is hovered, hovered_ore is still set to node 0, so those cases also
        // check that the building takes precedence over ore.
        client.hovered_ore = uint16_t(c.what_is_hovered <= 2 ? 0 : c.what_is_hovered - 3);
        std::vector<ColorVertex> list;
        draw_hover_box(list, *sim, client);
        if (!c.text) {
            EXPECT_TRUE(list.empty());
            continue;
        }
        EXPECT_TRUE(has_text_at(list, c.text, c.color, c.tx, c.ty, 2));
        EXPECT_TRUE(find_rect(list, c.tx - 4, c.ty - 3, text_width(c.text, 2) + 8, 20, kPanel));
    }
    std::unique_ptr<Sim> sim = hud_sim();
    Client client = hud_client(1);
    // This match has no buildings at all, so the index is out of range and the box must be left
    // out.
    client.hovered_building = 7;   // a slot the list no longer has
    std::vector<ColorVertex> list;
    draw_hover_box(list, *sim, client);
    EXPECT_TRUE(list.empty());
}
