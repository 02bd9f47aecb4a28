/*
 * Draws the panel at the bottom of the HUD into a vertex list and searches that list for
 * rectangles and texts at exact positions, sizes and colours. Each test builds a Sim and a Client,
 * sets what should decide the panel's form (target mode, selected building, selected units or none
 * of these) and passes both through bottom_of. The input mode given to hud_client, 0 for pad, 1
 * for mouse and 2 for touch, changes wording and layout, so the expected coordinates depend on it.
 */
#include "hud/bottom_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "hud_fixture.h"

namespace {

// Colours are packed with alpha in the top byte, then blue, green and red. kRed, 0xFF646EFF, is
// therefore opaque with red FF, green 6E and blue 64.
constexpr uint32_t kPanel = 0xAF120A08u, kGold = 0xFF5AD6FFu, kWhite = 0xFFFFFFFFu, kRed = 0xFF646EFFu;
constexpr uint32_t kCyan = 0xFFFAF096u, kBarBack = 0xB2000000u;

std::vector<ColorVertex> bottom_of(const Sim& sim, const Client& client) {
    // Starts from an empty list on each call, so a search sees one drawing only and an empty
    // result means that nothing was drawn.
    std::vector<ColorVertex> list;
    draw_bottom_panel(list, sim, client);
    return list;
}

}  // namespace

TEST(TargetingBar, TitleAndHintInBothWordings) {
    struct Case { TargetKind kind; const char* title; const char* pad; const char* mouse; };
    const Case cases[] = {
        {TargetKind::AttackMove, "ATTACK-MOVE", "A:TARGET  B:CANCEL", "CLICK:TARGET  RIGHT-CLICK/ESC:CANCEL"},
        {TargetKind::Rally, "RALLY POINT", "A:SET  B:CANCEL", "CLICK:SET  RIGHT-CLICK/ESC:CANCEL"},
        {TargetKind::Ability, "ABILITY", "A:CAST  B:CANCEL", "CLICK:CAST  RIGHT-CLICK/ESC:CANCEL"},
        {TargetKind::Relocate, "WALK THE CAMP TO", "A:GO  B:CANCEL", "CLICK:GO  RIGHT-CLICK/ESC:CANCEL"},
        {TargetKind::Patrol, "PATROL TO", "A:TARGET  B:CANCEL", "CLICK:TARGET  RIGHT-CLICK/ESC:CANCEL"},
        {TargetKind::Place, "BUILD GRANARY", "A:PLACE  B:CANCEL", "CLICK:PLACE  RIGHT-CLICK/ESC:CANCEL"},
    };
    for (const Case& c : cases) {
        // Only the pad has its own wording here; mouse and touch share the click text.
        for (uint8_t mode : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.title) + " mode " + std::to_string(mode));
            std::unique_ptr<Sim> sim = hud_sim();
            Client client = hud_client(mode);
            client.target_mode = TargetMode{c.kind, 1};   // Place: kind 1, the hesh GRANARY
            add_unit(*sim, 0, 2);
            client.selected[0] = 1;   // the bar stands over any selection
            const std::vector<ColorVertex> list = bottom_of(*sim, client);
            EXPECT_TRUE(find_rect(list, 6, 396, 628, 78, kPanel));
            EXPECT_TRUE(has_text_at(list, c.title, kGold, 14, 402, 3));
            EXPECT_TRUE(has_text_at(list, mode == 0 ? c.pad : c.mouse, kWhite, 14, 428, 2));
            // The unit is selected, yet its panel must not show: targeting takes the place of the
            // unit panel rather than being drawn over it.
            EXPECT_FALSE(find_text(list, "SELECTED 1", 3));
        }
    }
}

TEST(TargetingBar, PlacementRefusalFollowsTheTitle) {
    // Blue has no base on the open floor, and is still in its first age.
    struct Case { uint8_t kind; const char* title; const char* refusal; };
    // Without a base both kinds are too far away, but kind 4 reports the age, so the age is
    // checked before the distance.
    const Case cases[] = {{1, "BUILD GRANARY", "TOO FAR FROM YOUR BASE"}, {4, "BUILD WEIGHT WORKS", "NEEDS AGE II"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<Sim> sim = hud_sim();
        Client client = hud_client(1);
        client.target_mode = TargetMode{TargetKind::Place, c.kind};
        const std::vector<ColorVertex> list = bottom_of(*sim, client);
        EXPECT_TRUE(has_text_at(list, c.title, kGold, 14, 402, 3));
        // The refusal stands on the title's line, 16 px after its end, so its x depends on the
        // title's width at size 3.
        EXPECT_TRUE(has_text_at(list, c.refusal, kRed, 14 + text_width(c.title, 3) + 16, 406, 2));
    }
}

TEST(BuildingPanel, StatusLineBarAndQueue) {
    // hesh FOUNDRY: build time 1500 (progress 15000 to finish); MASON trains in 100.
    struct Case {
        // The fields from people to production are written into the building before drawing; those
        // from status on are what the panel must show for it.
        const char* what;
        uint8_t people, kind;
        int progress;                 // -1 finished
        uint8_t collapse, walking;
        int16_t hp_missing;
        std::vector<uint8_t> queue;
        uint16_t production;
        const char* status;
        uint32_t color;
        float fill;                   // -1: no bar
        const char* letters;          // the queue letters after the head
    };
    // The fill is the fraction done times 116 px: 7500 of 15000 gives 58, 25 of 100 gives 29, and
    // 130 of 100 is held at 116. Queue entries are unit kinds, with 100 for the age-up. The head
    // of the queue is named in the status, so {2, 4, 100, 2, 4} leaves H, R, W and H as letters.
    // Rows with two causes fix the priority: a walking building that is also damaged reads
    // WALKING.
    const Case cases[] = {
        {"a fresh site", 0, 0, 0, 0, 0, 0, {}, 0, "BUILDING 0%", kCyan, 0, ""},
        {"a site half way", 0, 0, 7500, 0, 0, 0, {}, 0, "BUILDING 50%", kCyan, 58, ""},
        {"collapsing after it was finished", 0, 0, -1, 3, 0, 0, {}, 0, "BUILDING 100%", kCyan, 116, ""},
        {"one in the queue, no letters", 0, 0, -1, 0, 0, 0, {2}, 25, "MAKING MASON 25%", kCyan, 29, ""},
        {"a full queue shows four letters", 0, 0, -1, 0, 0, 0, {2, 4, 100, 2, 4}, 0, "MAKING MASON 0%", kCyan, 0,
         "HRWH"},
        {"progress past its time", 0, 0, -1, 0, 0, 0, {2}, 130, "MAKING MASON 100%", kCyan, 116, ""},
        {"an age-up", 0, 0, -1, 0, 0, 0, {100}, 300, "MAKING AGE II 50%", kCyan, 58, ""},
        {"damaged", 0, 0, -1, 0, 0, 5, {}, 0, "DAMAGED - RIGHT-CLICK WITH WORKERS", 0xFF78AAE6u, -1, ""},
        {"idle", 0, 0, -1, 0, 0, 0, {}, 0, "IDLE", 0xFFB4AAAAu, -1, ""},
        {"packing up", 1, 0, -1, 0, 1, 0, {}, 0, "PACKING UP", kCyan, -1, ""},
        {"walking", 1, 0, -1, 0, 2, 5, {}, 0, "WALKING", kCyan, -1, ""},
        {"unpacking", 1, 0, -1, 0, 3, 0, {}, 0, "UNPACKING", kCyan, -1, ""},
        {"a brood pit grows", 2, 2, -1, 0, 0, 0, {0}, 0, "GROWING CHOIR GUARD 0%", kCyan, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Sim> sim = hud_sim();
        sim->people = {c.people, c.people};
        const uint16_t i = add_building(*sim, 0, c.kind, c.progress);
        Building& b = sim->buildings[i];
        b.collapse = c.collapse;
        b.walking = c.walking;
        // The loss is taken from whatever max_hp the building was given, so the row does not
        // depend on that number, and the heading below is built from the same two fields.
        b.hp = int16_t(b.max_hp - c.hp_missing);
        // The length is set along with the entries, because the queue is a fixed array and does
        // not know how many of them count.
        b.queue_len = uint8_t(c.queue.size());
        for (size_t q = 0; q < c.queue.size(); ++q) b.queue[q] = c.queue[q];
        b.production_progress = c.production;
        Client client = hud_client(1);
        client.selected_building = i;
        const std::vector<ColorVertex> list = bottom_of(*sim, client);
        EXPECT_TRUE(find_rect(list, 6, 372, 628, 102, kPanel));
        const std::string head = std::string(building_stats(c.people, c.kind).name) + "  HP " +
                                 std::to_string(b.hp) + "/" + std::to_string(b.max_hp);
        EXPECT_TRUE(has_text_at(list, head, kWhite, 14, 378, 3));
        EXPECT_TRUE(has_text_at(list, c.status, c.color, 14, 404, 3));
        // Checks both ways: the bar's background must be there when a fill is expected and absent
        // otherwise.
        EXPECT_EQ(find_rect(list, 440, 408, 120, 14, kBarBack).has_value(), c.fill >= 0);
        if (c.fill >= 0) {
            // Building and collapsing share one fill colour, production has another. At 0% the
            // fill is still in the list as a rectangle of zero width, which is why a fill of 0 is
            // searched for as well.
            const auto fill = find_rect(list, 442, 410, c.fill, 10, c.progress >= 0 || c.collapse ? 0xFF4CCCFFu
                                                                                                  : 0xFFFFE566u);
            EXPECT_TRUE(fill) << "fill " << c.fill;
        }
        const std::string letters = c.letters;
        for (size_t k = 0; k < 4; ++k) {
            const bool want = k < letters.size();
            const std::string letter = want ? letters.substr(k, 1) : "F";
            // The four letter slots start at x = 570, 584, 598 and 612, to the right of the bar
            // that ends at 560.
            const float x = 570.0f + 14.0f * float(k);
            EXPECT_EQ(has_text_at(list, letter, kGold, x, 408, 2), want) << k;
        }
    }
}

TEST(UnitPanel, OneWorkerShowsHitPointsAndCarriedOre) {
    std::unique_ptr<Sim> sim = hud_sim();
    const uint16_t mason = add_unit(*sim, 0, 2);
    sim->units[mason].carried_ore = 7;
    Client client = hud_client(1);
    client.selected[mason] = 1;
    const std::vector<ColorVertex> list = bottom_of(*sim, client);
    EXPECT_TRUE(find_rect(list, 6, 384, 628, 90, kPanel));
    EXPECT_TRUE(has_text_at(list, "SELECTED 1  1 MASON", kWhite, 14, 390, 3));
    EXPECT_TRUE(has_text_at(list, "HP 40/40  CARRY 7   RIGHT-CLICK:MOVE/ATTACK/MINE", kGold, 14, 416, 2));
}

TEST(UnitPanel, LineTwoByModeAndKind) {
    struct Case { uint8_t mode, kind; bool highlight; const char* line2; float y; };
    // Energy is set to 30 in all rows but shows only for kinds 3 and 4. A highlighted card button
    // changes the pad hints from opening the commands to picking one.
    const Case cases[] = {
        {0, 3, false, "HP 80/80  ENERGY 30   Y:COMMANDS  X:ORDER  B:CLEAR", 426},
        {0, 4, true, "HP 600/600  ENERGY 30   L1/R1:PICK  A:OK  Y/B:CLOSE", 426},
        {2, 0, false, "HP 100/100   HOLD OR 2-FINGER TAP:ORDER", 416},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line2);
        std::unique_ptr<Sim> sim = hud_sim();
        const uint16_t u = add_unit(*sim, 0, c.kind);
        sim->units[u].energy = 30;
        Client client = hud_client(c.mode);
        client.selected[u] = 1;
        if (c.highlight) client.card_highlight = 0;
        const std::vector<ColorVertex> list = bottom_of(*sim, client);
        EXPECT_TRUE(has_text_at(list, c.line2, kGold, 14, c.y, 2));
        // Both heights end at y = 474; the pad panel is shorter and starts lower, so its second
        // line moves down too.
        EXPECT_TRUE(find_rect(list, 6, c.mode == 0 ? 396 : 384, 628, c.mode == 0 ? 78 : 90, kPanel));
    }
}

TEST(UnitPanel, AWideSelectionDropsToTheSmallSize) {
    std::unique_ptr<Sim> sim = hud_sim();
    Client client = hud_client(1);
    // One living unit of each kind makes the ten that should be counted. The two units added after
    // the loop must change neither the total nor the 1 in front of ACOLYTE.
    for (uint8_t kind = 0; kind < kUnitKinds; ++kind) client.selected[add_unit(*sim, 1, kind)] = 1;
    const uint16_t dying = add_unit(*sim, 1, 0);
    sim->units[dying].state = kStateDying;
    client.selected[dying] = 1;
    const uint16_t twice = add_unit(*sim, 1, 0);
    client.selected[twice] = 2;   // only a flag of exactly 1 counts
    const std::vector<ColorVertex> list = bottom_of(*sim, client);
    const std::string line1 =
        "SELECTED 10  1 ACOLYTE  1 SUNSPEAR  1 MASON  1 SEER  1 HERO  1 BREAKER  1 JACKAL  1 BALLISTA  1 GLIDER  "
        "1 KA-UR";
    // Makes sure that the line is too wide at size 3. If the names became shorter, the check for
    // size 2 below would no longer test the switch.
    ASSERT_GT(text_width(line1, 3), 604.0f);
    EXPECT_TRUE(has_text_at(list, line1, kWhite, 14, 390, 2));
    EXPECT_TRUE(has_text_at(list, "RIGHT-CLICK:MOVE/ATTACK/MINE", kGold, 14, 416, 2)) << "no hit points for many";
}

TEST(InputHints, PerInputModeAndNeverWithAWinnerOrTheTacticalMap) {
    struct Case { uint8_t mode; float y, h; uint32_t back; const char* first; float y1; const char* second; float y2; };
    // The mouse hints are the exception in height: they end at y = 444, while the pad and touch
    // versions reach 474. The pad version also has a fainter background.
    const Case cases[] = {
        {0, 428, 46, 0x8C110A07u, "A:SELECT  HOLD A:PAINT  Y:BASE  X:ORDER  R1:ZOOM", 432,
         "D-PAD:ALERT IDLE BASE HERO  SEL:MAP  START:PAUSE", 452},
        {1, 396, 48, kPanel, "CLICK:SELECT  DRAG:BOX  RIGHT-CLICK:ORDER  P:PAUSE", 401,
         "CTRL+1-9:GROUP  I:IDLE  L:ARMY  N:MAP  H:BASE", 421},
        {2, 396, 78, kPanel, "TAP:SELECT  DRAG:BOX  HOLD OR 2-FINGER TAP:ORDER", 402, "2-FINGER DRAG:PAN  PINCH:ZOOM",
         422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        std::unique_ptr<Sim> sim = hud_sim();
        Client client = hud_client(c.mode);
        std::vector<ColorVertex> list = bottom_of(*sim, client);
        EXPECT_TRUE(find_rect(list, 6, c.y, 628, c.h, c.back));
        EXPECT_TRUE(has_text_at(list, c.first, 0xFFD2C8C8u, 14, c.y1, 2));
        EXPECT_TRUE(has_text_at(list, c.second, 0xFFD2C8C8u, 14, c.y2, 2));
        client.tactical_open = true;
        EXPECT_TRUE(bottom_of(*sim, client).empty());
        // Closed again before the winner is set, so that each of the two conditions is shown to
        // empty the panel by itself.
        client.tactical_open = false;
        sim->winner = kWinnerRed;
        EXPECT_TRUE(bottom_of(*sim, client).empty());
    }
}

TEST(BuildingPanel, PadCardHintsBesideTheCard) {
    // 0 ore: the MASON button is refused, AGE II and HERO too.
    struct Case { std::optional<uint8_t> highlight; const char* first; uint32_t color; const char* second; };
    // No highlight means that the card is closed, so the hint offers to open it. Button 0 shows
    // its refusal in place of the pick hint, while an index beyond the card has no refusal to show
    // and gets the ordinary hint.
    const Case cases[] = {
        {std::nullopt, "Y:COMMANDS", kGold, "L1:1ST X:2ND B:BACK"},
        {0, "NOT ENOUGH ORE", kRed, "L1/R1:PICK  Y:CLOSE"},
        {3, "L1/R1:PICK  A:OK", kGold, "Y/B:CLOSE"},    // RALLY can always be used
        {40, "L1/R1:PICK  A:OK", kGold, "Y/B:CLOSE"},   // beyond the card
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        std::unique_ptr<Sim> sim = hud_sim();
        sim->ore = {0, 0};
        Client client = hud_client(0);
        client.selected_building = add_building(*sim, 0, 0);
        client.card_highlight = c.highlight;
        const std::vector<ColorVertex> list = bottom_of(*sim, client);
        // With a pad the building panel starts 16 px lower than with a mouse, 388 against 372, and
        // the status line moves by the same amount, from 404 to 420.
        EXPECT_TRUE(find_rect(list, 6, 388, 628, 86, kPanel));
        EXPECT_TRUE(has_text_at(list, "IDLE", 0xFFB4AAAAu, 14, 420, 3));
        // Both hints are right-aligned to x = 628, so their left edge follows from the width of
        // the text.
        EXPECT_TRUE(has_text_at(list, c.first, c.color, 628 - text_width(c.first, 2), 390, 2));
        EXPECT_TRUE(has_text_at(list, c.second, kGold, 628 - text_width(c.second, 2), 408, 2));
    }
}
