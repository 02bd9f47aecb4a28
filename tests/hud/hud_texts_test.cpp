/*
 * Draws the alert line, the toast, the subtitle with the banner and the end word into a plain
 * vertex list, then searches that list for the expected text and rectangles. Each test sets the
 * few client or sim fields that matter, calls one draw function and checks place, size and packed
 * colour, with the layout centred on x = 320. The list is passed in by reference and is cleared
 * before it is used again, so quads from an earlier draw cannot answer for a later one. An empty
 * list is the proof that nothing was drawn.
 */
#include "hud/hud_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "hud_fixture.h"

namespace {

// Colours are packed with alpha in the top byte and red in the lowest: 0xFF6478FF is an opaque
// red, and the 0xC8 of the back is an alpha of 200.
constexpr uint32_t kAlertText = 0xFF6478FFu, kAlertBack = 0xC808083Cu;

// Left edge that puts the middle of the text on x = 320, taking the text's width at pixel size p.
float centred(const char* text, float p) { return 320.0f - text_width(text, p) / 2.0f; }

// Takes the markers by value and moves them in, so a test can pass a braced list or a copy from
// its case table.
Client with_markers(std::vector<Marker> markers) {
    Client c = hud_client();
    c.markers = std::move(markers);
    return c;
}

}  // namespace

// The line is lit while trunc(3 * age) is even, and the ages tell the rules apart. In the first
// case the base alert at 2.0 s gives 6, lit, while the ping at 1.0 s gives 3 and would be dark. In
// the second the older alert at 3.0 s gives 9, dark, so the newer one must be in use. At 6.0 s the
// value 18 is even, so only the age limit keeps the line away.
TEST(AlertLine, NewestAlertBlinksAndPingsNeverShow) {
    // A marker lists its position, its age in seconds and its kind: 0 to 2 are alerts, 3 is a
    // ping. A null want means an empty list.
    struct Case { const char* what; std::vector<Marker> markers; bool tactical; const char* want; };
    const Case cases[] = {
        {"a newer ping does not hide the base alert", {{{10, 10}, 2.0f, 0}, {{10, 10}, 1.0f, 3}}, false,
         "BASE UNDER ATTACK!"},
        {"the newest alert wins", {{{10, 10}, 3.0f, 0}, {{10, 10}, 0.1f, 2}}, false, "MASONS UNDER ATTACK!"},
        {"5.5 s: trunc(16.5) is even, lit", {{{10, 10}, 5.5f, 1}}, false, "ARMY UNDER ATTACK!"},
        {"5.8 s: trunc(17.4) is odd, dark", {{{10, 10}, 5.8f, 1}}, false, nullptr},
        {"6 s and older: never", {{{10, 10}, 6.0f, 1}}, false, nullptr},
        {"only a ping", {{{10, 10}, 0.0f, 3}}, false, nullptr},
        {"under the tactical map", {{{10, 10}, 0.0f, 0}}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Client client = with_markers(c.markers);
        client.tactical_open = c.tactical;
        std::vector<ColorVertex> list;
        draw_alert_line(list, client);
        if (!c.want) {
            EXPECT_TRUE(list.empty());
            continue;
        }
        const float x = centred(c.want, 3);
        EXPECT_TRUE(has_text_at(list, c.want, kAlertText, x, 68, 3));
        EXPECT_TRUE(find_rect(list, x - 10, 62, text_width(c.want, 3) + 20, 30, kAlertBack));
    }
}

// Rows are peoples and columns are marker kinds. The age of 0.2 s gives trunc(0.6) = 0, a lit
// moment; in a dark one there would be no text to find.
TEST(AlertLine, EachPeopleNamesItsOwnBaseArmyAndWorkers) {
    const char* const texts[3][3] = {
        {"BASE UNDER ATTACK!", "ARMY UNDER ATTACK!", "MASONS UNDER ATTACK!"},
        {"THE CAMP IS UNDER ATTACK!", "THE CARAVAN IS UNDER ATTACK!", "TINKERS UNDER ATTACK!"},
        {"THE ALTAR IS UNDER ATTACK!", "THE CHOIR IS UNDER ATTACK!", "HAULERS UNDER ATTACK!"},
    };
    for (uint8_t people = 0; people < 3; ++people) {
        for (uint8_t kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(texts[people][kind]);
            Client client = with_markers({{{10, 10}, 0.2f, kind}});
            client.people = people;
            std::vector<ColorVertex> list;
            draw_alert_line(list, client);
            EXPECT_TRUE(find_text(list, texts[people][kind], 3));
        }
    }
}

TEST(Toast, ShownWhileItsTimerRuns) {
    Client client = hud_client();
    client.toast_text = "QUEUE FULL";
    client.toast_timer = 0.5f;
    std::vector<ColorVertex> list;
    draw_toast(list, client);
    const float x = centred("QUEUE FULL", 3);
    EXPECT_TRUE(has_text_at(list, "QUEUE FULL", 0xFF78E6FFu, x, 297, 3));
    EXPECT_TRUE(find_rect(list, x - 10, 290, text_width("QUEUE FULL", 3) + 20, 34, 0xAF120A08u));
    // The text stays set on purpose, so the timer alone decides.
    client.toast_timer = 0.0f;
    list.clear();
    draw_toast(list, client);
    EXPECT_TRUE(list.empty()) << "an expired toast is gone whatever its text";
}

TEST(SubtitleAndBanner, ThreeLinesShownAndTheSubtitleLifted) {
    const std::string word(40, 'W');
    Client client = hud_client();
    // Two of the 40-letter words and a space need 81 characters, so each word gets a line of its
    // own.
    client.banner_text = word + " " + word + " " + word + " LAST" + word;   // four lines of at most 50
    client.banner_timer = 2.0f;
    const Subtitle sub{"HEAR ME", 1.0f};
    const float sx = centred("HEAR ME", 2);
    std::vector<ColorVertex> list;
    draw_subtitle_and_banner(list, client, sub);
    EXPECT_TRUE(has_text_at(list, "HEAR ME", 0xFFD6F4FFu, sx, 344 - 68, 2)) << "lifted by 18 * 3 + 14";
    // The lifted box spans 272 to 296 and so ends ten above the banner panel at 306.
    EXPECT_TRUE(find_rect(list, sx - 10, 272, text_width("HEAR ME", 2) + 20, 24, 0xCD1E0E0Au));
    EXPECT_TRUE(find_rect(list, 20, 306, 600, 64, 0xD71E0E0Au));
    EXPECT_TRUE(find_rect(list, 20, 306, 600, 2, 0xFF5AD6FFu));
    EXPECT_EQ(find_texts(list, word, 2).size(), 3u);
    // Third line: the text starts 7 below the panel's top and the lines are 18 apart, giving 306 +
    // 7 + 36 = 349.
    EXPECT_TRUE(has_text_at(list, word, 0xFFD6F4FFu, 30, 306 + 7 + 36, 2));
    EXPECT_FALSE(find_text(list, "LAST" + word, 2)) << "the fourth line is not shown";

    client.tactical_open = true;   // no panel under the tactical map: the subtitle sits low
    list.clear();
    draw_subtitle_and_banner(list, client, sub);
    EXPECT_TRUE(has_text_at(list, "HEAR ME", 0xFFD6F4FFu, sx, 344, 2));
    EXPECT_FALSE(find_rect(list, 20, 306, 600, 64, 0xD71E0E0Au));
}

// The second field of Subtitle scales alpha: 1 gave 0xCD and 0xFF in the test above, 0 gives 0x00
// with the other bytes unchanged. The quads are still emitted, unlike with std::nullopt.
TEST(SubtitleAndBanner, AnInvisibleSubtitleIsStillDrawn) {
    std::vector<ColorVertex> list;
    draw_subtitle_and_banner(list, hud_client(), Subtitle{"GONE", 0.0f});
    const float x = centred("GONE", 2);
    EXPECT_TRUE(find_rect(list, x - 10, 340, text_width("GONE", 2) + 20, 24, 0x001E0E0Au));
    EXPECT_TRUE(has_text_at(list, "GONE", 0x00D6F4FFu, x, 344, 2));
    list.clear();
    draw_subtitle_and_banner(list, hud_client(), std::nullopt);
    EXPECT_TRUE(list.empty());
}

TEST(EndWord, WordColourAndTheWayOn) {
    // Mode 0 is the pad and names a button to press; modes 1 and 2 get the reload hint.
    struct Case { uint8_t winner, mode; const char* word; uint32_t color; const char* second; };
    const Case cases[] = {
        {kWinnerBlue, 1, "VICTORY!", 0xFF96FF82u, "RELOAD TO REPLAY"},
        {kWinnerRed, 0, "DEFEAT", 0xFF646EFFu, "START: QUIT"},
        {kWinnerDraw, 2, "DRAW", 0xFFFFFFFFu, "RELOAD TO REPLAY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        std::unique_ptr<Sim> sim = hud_sim();
        sim->winner = c.winner;
        std::vector<ColorVertex> list;
        draw_end_word(list, *sim, hud_client(c.mode));
        const float x = centred(c.word, 7);
        EXPECT_TRUE(has_text_at(list, c.word, c.color, x, 158, 7));
        EXPECT_TRUE(find_rect(list, x - 24, 140, text_width(c.word, 7) + 48, 128, 0xD10F0705u));
        EXPECT_TRUE(has_text_at(list, c.second, 0xFFFFFFFFu, centred(c.second, 3), 226, 3));
    }
    std::unique_ptr<Sim> sim = hud_sim();
    sim->winner = kWinnerBlue;
    std::vector<ColorVertex> list;
    draw_end_word(list, *sim, hud_client());
    // The loop takes its widths from text_width, so this box in plain numbers also pins that
    // function: 320 - 329 / 2 - 24 = 131.5, and 329 + 48 = 377.
    EXPECT_TRUE(find_rect(list, 131.5f, 140, 377, 128, 0xD10F0705u)) << "VICTORY! is 329 wide";
    sim->winner = kWinnerNone;
    list.clear();
    draw_end_word(list, *sim, hud_client());
    EXPECT_TRUE(list.empty());
}
