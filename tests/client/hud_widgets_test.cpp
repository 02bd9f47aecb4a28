/*
 * Pins down how the HUD turns command buttons and game state into placed widgets, and that a click
 * finds the widget drawn under it. The layout tests feed hand-made buttons straight to
 * lay_out_card and compare exact pixels, texts and chip colours. The later ones build a Sim and a
 * Client and let hud_command_card, hud_top_bar and hud_widgets choose the widgets. The input mode
 * matters to both groups: 0 is a pad, 1 a keyboard with hotkeys shown, 2 touch without them. The
 * final test aims hud_hit_test at the centres of the widgets those calls returned.
 */
#include "client/hud_widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_fixture.h"

namespace {

// Expected chip colours: the key chip on an allowed and on a refused button, then a cost that
// cannot be paid, a refusal text, and a cost on an allowed button.
constexpr uint32_t kKeyOn = 0xff5ad6ffu, kKeyOff = 0xff8c807du, kCost = 0xff646effu, kRefusal = 0xff7896ffu,
                   kPrice = 0xffffe8beu;

// An empty reason makes an allowed button; a text there is a refusal, which greys the key chip.
// The hotkey is a character code, so 27 can stand for Escape.
CommandButton button(std::string label, std::string reason = "", uint32_t hotkey = 'q') {
    CommandButton b;
    b.label = std::move(label);
    b.reason = std::move(reason);
    b.hotkey = hotkey;
    return b;
}

struct Box { float x, w; };

// All widgets of a row share y and h. The param must be the position in the button list, so a
// layout that reorders or drops a button fails here. A size mismatch returns from this helper
// alone, not from the calling test.
void expect_boxes(const std::vector<Widget>& ws, const std::vector<Box>& want, float y, float h) {
    ASSERT_EQ(ws.size(), want.size());
    for (size_t i = 0; i < ws.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(ws[i].x, want[i].x);
        EXPECT_FLOAT_EQ(ws[i].w, want[i].w);
        EXPECT_FLOAT_EQ(ws[i].y, y);
        EXPECT_FLOAT_EQ(ws[i].h, h);
        EXPECT_EQ(ws[i].kind, kWidgetCard);
        EXPECT_EQ(ws[i].param, i);
    }
}

Client client_in(uint8_t mode) {
    Client c = client_new(Vec2{64.0f, 64.0f}, 14.0f);
    c.input_mode = mode;
    return c;
}

}  // namespace

// A refusal without a short form comes back unchanged, so callers need not know which texts have
// one.
TEST(ShortRefusal, KnownRefusalsShrinkOthersStandWhole) {
    EXPECT_EQ(short_refusal("SUPPLY FULL"), "SUPPLY");
    EXPECT_EQ(short_refusal("ONE KA-UR AT A TIME"), "1 KA-UR MAX");
    EXPECT_EQ(short_refusal("ALREADY RESEARCHED"), "DONE");
    EXPECT_EQ(short_refusal("NOT ENOUGH ORE"), "NOT ENOUGH ORE");
    EXPECT_EQ(short_refusal("TOO FAR FROM YOUR BASE"), "TOO FAR FROM YOUR BASE");
}

// The attempts give up text, then spacing: whole labels with pad 16 and gap 6, names without costs
// at the same spacing, then those names with pad 8 and gap 4. MASON 50 has 8 characters, so it
// takes 12 * 8 - 2 + 16 = 110, and the next button starts at 10 + 110 + 6 = 126.
TEST(CardLayout, OneLineTriesWholeThenShortThenTight) {
    // Widths are 12n - 2 + pad for n characters; the card must end by x 636.
    const std::vector<CommandButton> three = {button("LANTERN SLINGER 101"), button("WIND-SPEAKER 200"),
                                              button("CARAVAN GUARD 96")};
    const std::vector<CommandButton> fits_whole = {button("MASON 50"), button("AGE II 300"), button("RALLY")};
    // At pad 16 and gap 6 four names would end at 10 + 4 * 158 + 3 * 6 = 660, past 636; pad 8 and
    // gap 4 bring that down to 622.
    const std::vector<CommandButton> four(4, button("WIND-SPEAKER 200"));
    // A fifth button takes the tight row to 776. There is no fourth attempt, so the row is kept as
    // it is and no button is dropped.
    const std::vector<CommandButton> five(5, button("WIND-SPEAKER 200"));
    struct Case { const char* what; const std::vector<CommandButton>* buttons; std::vector<Box> want; const char* first; };
    // The three long labels need 242, 206 and 206 when whole and would end at 676; without their
    // costs the row ends at 544.
    const Case cases[] = {
        {"attempt 1 fits", &fits_whole, {{10, 110}, {126, 134}, {266, 74}}, "MASON 50"},
        {"attempt 2: names without costs", &three, {{10, 194}, {210, 158}, {374, 170}}, "LANTERN SLINGER"},
        {"attempt 3: pad 8, gap 4", &four, {{10, 150}, {164, 150}, {318, 150}, {472, 150}}, "WIND-SPEAKER"},
        {"the third attempt stands overflowing", &five,
         {{10, 150}, {164, 150}, {318, 150}, {472, 150}, {626, 150}}, "WIND-SPEAKER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Widget> ws = lay_out_card(*c.buttons, 0, true);
        expect_boxes(ws, c.want, 446, 26);
        EXPECT_EQ(ws[0].text, c.first);
        EXPECT_EQ(ws[0].two_line, 0);
    }
    // Under a keyboard the hotkey leads the text.
    const std::vector<Widget> keyed = lay_out_card({button("CANCEL", "", 27)}, 1, true);
    ASSERT_EQ(keyed.size(), 1u);
    EXPECT_EQ(keyed[0].text, "[ESC] CANCEL");
    // The hotkey prefix counts towards the width: 12 characters give 12 * 12 - 2 + 16 = 158.
    EXPECT_FLOAT_EQ(keyed[0].w, 158);
}

TEST(CardLayout, TwoLineChipsByAttempt) {
    // Each refused with SUPPLY FULL: whole chips overflow, the short ones fit.
    const std::vector<CommandButton> full(4, button("ACOLYTE 100", "SUPPLY FULL"));
    const std::vector<Widget> ws = lay_out_card(full, 1, false);
    // The taller card starts higher, so both kinds share a bottom edge: 434 + 38 and 446 + 26 are
    // both 472.
    expect_boxes(ws, {{10, 104}, {120, 104}, {230, 104}, {340, 104}}, 434, 38);
    ASSERT_EQ(ws[0].chips.size(), 2u);
    EXPECT_EQ(ws[0].chips[0].text, "Q");
    EXPECT_EQ(ws[0].chips[0].color, kKeyOff) << "grey key on a refused button";
    EXPECT_EQ(ws[0].chips[1].text, "SUPPLY");
    EXPECT_EQ(ws[0].chips[1].color, kRefusal);
    EXPECT_EQ(ws[0].text, "ACOLYTE");
    EXPECT_EQ(ws[0].sub_text, "100");
    // Shortening touches the chip alone; the widget still carries the full refusal.
    EXPECT_EQ(ws[0].refusal, "SUPPLY FULL");
    EXPECT_EQ(ws[0].enabled, 0);
    EXPECT_EQ(ws[0].two_line, 1);

    const std::vector<Widget> roomy = lay_out_card({button("ACOLYTE 100", "SUPPLY FULL")}, 1, false);
    ASSERT_EQ(roomy.size(), 1u);
    EXPECT_EQ(roomy[0].chips[1].text, "SUPPLY FULL") << "the first attempt shows the whole refusal";
    EXPECT_FLOAT_EQ(roomy[0].w, 16 + 10 + 8 + 130);

    // Attempt 3 of the two-line card, and its overflow.
    const std::vector<CommandButton> six(6, button("WIND-SPEAKER 200"));
    const std::vector<Widget> tight = lay_out_card(six, 2, false);
    ASSERT_EQ(tight.size(), 6u);
    EXPECT_FLOAT_EQ(tight[0].w, 8 + 142);
    EXPECT_FLOAT_EQ(tight[5].x, 10 + 5 * 154) << "overflowing, it stands";
}

// The cost is read from a trailing number in the label. When ore is the reason, that cost turns
// red and no refusal text is shown; a different reason takes the place of the cost.
TEST(CardLayout, ChipOrderAndColours) {
    struct Case { const char* what; CommandButton b; uint8_t mode; std::vector<std::pair<std::string, uint32_t>> chips; };
    const Case cases[] = {
        {"key then cost", button("MASON 50", "", 'q'), 1, {{"Q", kKeyOn}, {"50", kPrice}}},
        {"refused for ore: the cost in red", button("MASON 50", "NOT ENOUGH ORE", 'q'), 1, {{"Q", kKeyOff}, {"50", kCost}}},
        {"refused for ore without a cost: no chip", button("RALLY", "NOT ENOUGH ORE", 'f'), 1, {{"F", kKeyOff}}},
        {"another refusal shown whole", button("TOWER 150", "NEEDS A BARRACKS", 'r'), 1,
         {{"R", kKeyOff}, {"NEEDS A BARRACKS", kRefusal}}},
        {"touch has no key chips", button("MASON 50", "", 'q'), 2, {{"50", kPrice}}},
        {"no cost, no refusal", button("STOP", "", 's'), 2, {}},
        {"a Roman numeral is no cost", button("AGE II", "", 'e'), 1, {{"E", kKeyOn}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Widget> ws = lay_out_card({c.b}, c.mode, false);
        ASSERT_EQ(ws.size(), 1u);
        ASSERT_EQ(ws[0].chips.size(), c.chips.size());
        for (size_t i = 0; i < c.chips.size(); ++i) {
            EXPECT_EQ(ws[0].chips[i].text, c.chips[i].first);
            EXPECT_EQ(ws[0].chips[i].color, c.chips[i].second);
        }
    }
}

// With nothing selected the card offers quick selections, spaced 8 apart. On a keyboard [H] BASE
// takes 110, so the next one starts at 10 + 110 + 8 = 128.
TEST(QuickWidgets, EmptyCardOffersTheQuickSelections) {
    auto sim = open_sim(true);
    struct Case { uint8_t mode; std::vector<std::string> texts; std::vector<Box> want; };
    const Case cases[] = {
        {0, {}, {}},
        {1, {"[H] BASE", "[L] ARMY", "[CTRL+A] ALL", "[ESC] CLEAR"}, {{10, 110}, {128, 110}, {246, 158}, {412, 146}}},
        {2, {"BASE", "ARMY", "ALL", "CLEAR"}, {{10, 62}, {80, 62}, {150, 50}, {208, 74}}},
    };
    const uint8_t kinds[] = {kWidgetBase, kWidgetArmy, kWidgetAll, kWidgetClear};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const std::vector<Widget> ws = hud_command_card(*sim, client_in(c.mode));
        ASSERT_EQ(ws.size(), c.texts.size());
        for (size_t i = 0; i < ws.size(); ++i) {
            EXPECT_EQ(ws[i].text, c.texts[i]);
            EXPECT_EQ(ws[i].kind, kinds[i]);
            EXPECT_FLOAT_EQ(ws[i].x, c.want[i].x);
            EXPECT_FLOAT_EQ(ws[i].w, c.want[i].w);
            EXPECT_FLOAT_EQ(ws[i].y, 446);
            EXPECT_FLOAT_EQ(ws[i].h, 26);
        }
    }
}

TEST(TopBar, MapButtonFollowsTheMinimap) {
    auto sim = open_sim(true);
    struct Case { bool shown; float scale; float y; };
    // The two shown cases fix the slope: 0.25 more scale moves the button 32 down, which fits y =
    // 44 + 128 * scale, while a hidden minimap leaves it at 36.
    const Case cases[] = {{false, 1.0f, 36}, {true, 1.0f, 172}, {true, 1.25f, 204}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        Client client = client_in(1);
        client.minimap_shown = c.shown;
        client.ui_scale = c.scale;
        const std::vector<Widget> ws = hud_top_bar(*sim, client, true);
        ASSERT_EQ(ws.size(), 2u) << "no idle workers: PAUSE and MAP";
        EXPECT_EQ(ws[0].text, "PAUSE");
        EXPECT_EQ(ws[0].kind, kWidgetPause);
        EXPECT_EQ(ws[1].text, "MAP");
        EXPECT_EQ(ws[1].kind, kWidgetMap);
        EXPECT_FLOAT_EQ(ws[1].x, 590);
        EXPECT_FLOAT_EQ(ws[1].y, c.y);
    }
}

TEST(TopBar, TacticalMapLeavesOnlyIdleAndAWinnerNothing) {
    auto sim = open_sim(true);
    Unit worker;
    worker.alive = 1;
    worker.kind = kUnitWorker;
    worker.hp = 40;
    sim->units.push_back(worker);
    Client client = client_in(1);
    client.tactical_open = true;
    std::vector<Widget> ws = hud_widgets(*sim, client);
    ASSERT_EQ(ws.size(), 1u);
    EXPECT_EQ(ws[0].text, "IDLE 1");
    EXPECT_EQ(ws[0].kind, kWidgetIdle);
    EXPECT_TRUE(hud_top_bar(*sim, client, false).empty());
    // The map is closed again so that the winner alone accounts for the empty results below.
    client.tactical_open = false;
    sim->winner = kWinnerRed;
    EXPECT_TRUE(hud_widgets(*sim, client).empty());
    EXPECT_TRUE(hud_command_card(*sim, client).empty());
    auto battle = open_sim(false);
    EXPECT_TRUE(hud_widgets(*battle, client_in(1)).empty()) << "the benchmark battle has no widgets";
}

// The hit test receives the sim and the client, not the drawn list, so it has to arrive at the
// same layout by itself. Overlapping widgets would show up here too, as a centre answering for its
// neighbour.
TEST(HitTest, EveryWidgetsCentreFindsItselfExceptUnderAPad) {
    auto sim = open_sim(true);
    sim->ore = {1000, 1000};
    sim->buildings.push_back(building_at(0, 0, 20, 20));
    Unit worker;
    worker.alive = 1;
    worker.kind = kUnitWorker;
    worker.hp = 40;
    worker.x = worker.y = tile_centre(40);
    sim->units.push_back(worker);
    struct Case { const char* what; void (*setup)(Client&); };
    const Case cases[] = {
        {"nothing selected", [](Client&) {}},
        {"the main building", [](Client& c) { c.selected_building = 0; }},
        {"a worker", [](Client& c) { c.selected[0] = 1; }},
        {"the build menu", [](Client& c) { c.selected[0] = 1; c.build_menu = true; }},
        {"targeting", [](Client& c) { c.selected[0] = 1; c.target_mode = TargetMode{TargetKind::AttackMove, 0}; }},
    };
    for (const Case& c : cases) {
        for (uint8_t mode : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
            Client client = client_in(mode);
            c.setup(client);
            std::vector<Widget> drawn = hud_command_card(*sim, client);
            for (const Widget& w : hud_top_bar(*sim, client, true)) drawn.push_back(w);
            // A pad may have nothing drawn, and what is drawn there must not answer to a click.
            ASSERT_FALSE(drawn.empty() && mode != 0);
            for (const Widget& w : drawn) {
                const WidgetHit hit = hud_hit_test(*sim, client, Vec2{w.x + w.w / 2, w.y + w.h / 2});
                EXPECT_EQ(hit.kind, mode == 0 ? kWidgetNone : w.kind) << w.text;
                if (mode != 0) {
                    EXPECT_EQ(hit.param, w.param) << w.text;
                }
            }
        }
    }
    EXPECT_EQ(hud_hit_test(*sim, client_in(1), Vec2{320, 240}).kind, kWidgetNone) << "nothing in the view";
}
