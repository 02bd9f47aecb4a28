// Menu input: stick repeat, cursor moves, pointer press and release, and the
// seed-code editor's two faces.
#include "app/menu_input.h"

#include <gtest/gtest.h>

#include <string>

#include "app/menu_rows.h"
#include "app_fixture.h"

namespace {

// The custom-map page with its editor open on the typed text, nothing confirmed.
void type_code(TestApp& t, const std::string& text) {
    // Sends the whole text in a single frame, as a paste would arrive, and leaves it unconfirmed
    // so that each test chooses how to submit it.
    go_to_screen(t.shell(), Screen::CustomMap);
    open_seed_editor(t.shell());
    std::vector<InputEvent> events;
    // The cast to uint8_t stops a negative char from turning into a huge code when it is widened
    // to 32 bits.
    for (const char c : text) events.push_back(text_event(static_cast<uint8_t>(c)));
    t.frame(Pad{}, 1.0f / 60.0f, events);
}

}  // namespace

TEST(MenuInput, HeldStickStepsSixTimesInTheFirstSecond) {
    TestApp t;
    t.to_main_menu();
    Pad down;
    down.ly = 1.0f;
    uint64_t steps = 0, last = t.shell().cursor;
    // 60 frames of 1/60 s make one second with the stick never let go. The menu has six rows, so
    // six steps end where they began; counting the changes frame by frame shows them where
    // comparing start and end would not.
    for (int i = 0; i < 60; ++i) {
        t.frame(down);
        if (t.shell().cursor != last) ++steps;
        last = t.shell().cursor;
    }
    EXPECT_EQ(steps, 6u);
}

TEST(MenuInput, UpAndDownInOneFrameLeaveTheCursor) {
    TestApp t;
    t.to_main_menu();
    t.press_dir(kDpadUp);
    EXPECT_EQ(t.shell().cursor, 5u) << "up on the first row wraps to the last";
    t.press_dir(kDpadDown);
    EXPECT_EQ(t.shell().cursor, 0u);
    Pad both;
    // Both directions are new presses here, since press_dir released its button. They must cancel
    // out, not let the one handled last win.
    both.dpad[kDpadUp] = both.dpad[kDpadDown] = true;
    t.frame(both);
    EXPECT_EQ(t.shell().cursor, 0u);
}

TEST(MenuInput, PressAndReleaseOnRows) {
    TestApp t;
    t.to_main_menu();
    go_to_screen(t.shell(), Screen::SettingsMenu);
    const RowGeometry g = row_geometry(Screen::SettingsMenu);
    // Five units below the top of row i, which keeps the pointer inside the row without fixed
    // coordinates.
    auto row_y = [&](int i) { return g.top + g.pitch * static_cast<float>(i) + 5.0f; };
    // Press and release go in separate frames, each with its own position, so a click can begin on
    // one row and end on another.
    auto click = [&](float x0, int r0, float x1, int r1) {
        t.frame(Pad{}, 1.0f / 60.0f, {pointer_event(InputTag::PointerDown, x0, row_y(r0))});
        t.frame(Pad{}, 1.0f / 60.0f, {pointer_event(InputTag::PointerUp, x1, row_y(r1))});
    };
    click(300, 3, 300, 4);
    EXPECT_EQ(t.shell().settings.voice, 8) << "press on row 3, release on row 4: nothing";
    EXPECT_EQ(t.shell().settings.sfx, 8);
    // One unit on either side of the 140 limit: 139 takes master from 8 to 7, and 141 brings it
    // back to 8.
    click(g.left + 139, 0, g.left + 139, 0);
    EXPECT_EQ(t.shell().settings.master, 7) << "the left 140 units decrease";
    click(g.left + 141, 0, g.left + 141, 0);
    EXPECT_EQ(t.shell().settings.master, 8) << "the rest steps forward";
    click(300, 11, 300, 11);
    EXPECT_EQ(t.shell().screen, Screen::KeyBindings) << "a plain row activates";
}

TEST(MenuInput, RightPressOverAValueRowDecreases) {
    TestApp t;
    t.to_main_menu();
    go_to_screen(t.shell(), Screen::SettingsMenu);
    // Hovering alone moves the cursor to the row under the pointer and changes no value.
    t.frame(Pad{}, 1.0f / 60.0f, {pointer_event(InputTag::PointerMove, 300, 75)});
    EXPECT_EQ(t.shell().cursor, 0u);
    // The last argument, 1, marks the right button. The value drops on the press itself, with no
    // release needed.
    t.frame(Pad{}, 1.0f / 60.0f, {pointer_event(InputTag::PointerDown, 300, 75, 1)});
    EXPECT_EQ(t.shell().settings.master, 7);
}

TEST(MenuInput, PointerGivenToTheClientIsClamped) {
    TestApp t;
    t.to_main_menu();
    // 900 becomes 639, the last column of the 640 wide screen, and -40 becomes 0.
    t.frame(Pad{}, 1.0f / 60.0f, {pointer_event(InputTag::PointerMove, 900, -40)});
    EXPECT_EQ(t.app.scene.client.cursor.x, 639.0f);
    EXPECT_EQ(t.app.scene.client.cursor.y, 0.0f);
}

TEST(SeedEditor, PasteOpensTheEditorWithTheText) {
    TestApp t;
    t.to_main_menu();
    go_to_screen(t.shell(), Screen::CustomMap);
    // No editor is open when these characters arrive. The first one has to open it and still be
    // kept, and lower case turns into capitals.
    std::vector<InputEvent> events;
    for (const char c : std::string("kalvo-g1")) events.push_back(text_event(static_cast<uint8_t>(c)));
    t.frame(Pad{}, 1.0f / 60.0f, events);
    ASSERT_TRUE(t.shell().editor);
    EXPECT_EQ(t.shell().editor->text, "KALVO-G1");
}

TEST(SeedEditor, BadCodesKeepTheTextAndShowTheError) {
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"XALVO-G1-DU-M2-28T5-CY4T", "CODE MUST START WITH KALVO"},
        {"KALVO-G1-DU-M2-28T5", "WRONG LENGTH"},
        {"KALVO-G1-DU-S3-28T5-CY4T", "PLAYER COUNT NOT SUPPORTED FOR THAT SIZE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestApp t;
        t.to_main_menu();
        type_code(t, c.text);
        // Key 42 submits the text. A refused code leaves the editor open with what was typed, so
        // the player can correct it.
        t.frame(Pad{}, 1.0f / 60.0f, {key_event(42)});
        ASSERT_TRUE(t.shell().editor);
        EXPECT_EQ(t.shell().editor->text, c.text);
        EXPECT_EQ(t.shell().editor->error, c.error);
        EXPECT_FALSE(t.shell().settings_dirty);
    }
}

TEST(SeedEditor, GoodCodeLoadsIntoTheSettings) {
    TestApp t;
    t.to_main_menu();
    // Lower case and spaces are accepted in place of capitals and dashes. RU gives style 2, L4
    // gives size 2 with four players, and the last two groups give seed 1.
    type_code(t, "kalvo g1 ru l4 0000 0001");
    t.press(&Pad::a);
    EXPECT_FALSE(t.shell().editor);
    EXPECT_EQ(t.shell().settings.cu_style, 2);
    EXPECT_EQ(t.shell().settings.cu_size, 2);
    EXPECT_EQ(t.shell().settings.cu_players, 4);
    EXPECT_EQ(t.shell().settings.cu_seed, 1u);
    EXPECT_EQ(t.shell().screen, Screen::CustomMap) << "loading starts nothing";
}

TEST(SeedEditor, DigitFace) {
    TestApp t;
    t.to_main_menu();
    // Seed 0 makes every digit 0, so the wraps below start from known values.
    t.shell().settings.cu_seed = 0;
    go_to_screen(t.shell(), Screen::CustomMap);
    open_seed_editor(t.shell());
    // Left from the first digit wraps round to the eighth, index 7.
    t.press_dir(kDpadLeft);
    EXPECT_EQ(t.shell().editor->digit_cursor, 7u);
    // Down from 0 wraps to 31, the highest digit.
    t.press_dir(kDpadDown);
    EXPECT_EQ(t.shell().editor->digits[7], 31);
    t.press(&Pad::a);
    EXPECT_FALSE(t.shell().editor);
    // The eighth digit is the lowest of the seed, so 31 there with zeros before it is the seed 31.
    EXPECT_EQ(t.shell().settings.cu_seed, 31u);
    EXPECT_TRUE(t.shell().settings_dirty);
    // Typing switches faces; erasing the last character switches back.
    open_seed_editor(t.shell());
    // Only the letter is kept, as a capital; the space and the underscore add nothing to the text.
    t.frame(Pad{}, 1.0f / 60.0f, {text_event('a'), text_event(' '), text_event('_')});
    EXPECT_EQ(t.shell().editor->text, "A");
    // Key 43 erases one character. The second press finds the text already empty and must change
    // nothing.
    t.frame(Pad{}, 1.0f / 60.0f, {key_event(43), key_event(43)});
    EXPECT_EQ(t.shell().editor->text, "");
}
