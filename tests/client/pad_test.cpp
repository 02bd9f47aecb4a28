/*
 * Checks how a KeyState becomes a Pad and how two Pads become one. Table rows fill a KeyState or
 * spell pads as short strings, and the result is compared with the expected pad through pad_text,
 * so a mismatch prints the whole pad. Because those comparisons see only what pad_text writes, a
 * separate test pins its exact format.
 */
#include "client/pad.h"

#include <gtest/gtest.h>

#include <functional>

#include "pad_strings.h"

namespace {

// The cast keeps the index non-negative where char is signed. held stands for a key that is down,
// pressed for one that went down in this frame.
void hold(KeyState& k, char c) { k.held[static_cast<unsigned char>(c)] = 1; }
void press(KeyState& k, char c) { k.pressed[static_cast<unsigned char>(c)] = 1; }

struct KeyCase {
    const char* what;
    std::function<void(KeyState&)> keys;
    const char* want;   // the pad, as pad_of spells it
};

TEST(KeyboardPad, KeyTable) {
    const KeyCase cases[] = {
        {"nothing held", [](KeyState&) {}, ""},
        {"arrows drive the left stick", [](KeyState& k) { k.right = true; k.up = true; }, "lx=1 ly=-1"},
        {"left and down arrows", [](KeyState& k) { k.left = true; k.down = true; }, "lx=-1 ly=1"},
        {"d held pans right", [](KeyState& k) { hold(k, 'd'); }, "rx=1"},
        {"d pressed and released within the frame", [](KeyState& k) { press(k, 'd'); }, "rx=1"},
        {"a and d cancel", [](KeyState& k) { hold(k, 'a'); hold(k, 'd'); }, ""},
        {"w and s", [](KeyState& k) { hold(k, 'w'); }, "ry=-1"},
        {"s pressed", [](KeyState& k) { press(k, 's'); }, "ry=1"},
        {"Space held", [](KeyState& k) { k.space = true; }, "A"},
        {"Space pressed", [](KeyState& k) { k.space_pressed = true; }, "A"},
        {"primary button held", [](KeyState& k) { k.left_button = true; }, "A"},
        {"primary button clicked", [](KeyState& k) { k.left_click = true; }, "A"},
        {"x key", [](KeyState& k) { hold(k, 'x'); }, "X"},
        {"secondary button", [](KeyState& k) { k.right_click = true; }, "X"},
        {"b key", [](KeyState& k) { press(k, 'b'); }, "B"},
        {"Backspace", [](KeyState& k) { k.backspace = true; }, "B"},
        {"q", [](KeyState& k) { hold(k, 'q'); }, "L1"},
        {"l", [](KeyState& k) { press(k, 'l'); }, "L1"},
        {"e", [](KeyState& k) { hold(k, 'e'); }, "R1"},
        {"Tab pressed", [](KeyState& k) { k.tab_pressed = true; }, "R1"},
        {"y", [](KeyState& k) { hold(k, 'y'); }, "Y"},
        {"p", [](KeyState& k) { hold(k, 'p'); }, "START"},
        {"pointer moved", [](KeyState& k) { k.mouse_moved = true; k.mouse_x = 5; k.mouse_y = 6; }, "m=5,6"},
        {"pointer position without a move", [](KeyState& k) { k.mouse_x = 5; k.mouse_y = 6; }, ""},
        {"upper-case slots are not letters", [](KeyState& k) { hold(k, 'D'); hold(k, 'P'); }, ""},
        {"keys outside the table reach nothing",
         [](KeyState& k) { hold(k, 'z'); hold(k, 'r'); hold(k, '1'); hold(k, 'c'); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs its own KeyState, since keyboard_pad clears part of the one it is given.
        KeyState k;
        c.keys(k);
        EXPECT_EQ(pad_text(keyboard_pad(k)), pad_text(pad_of(c.want)));
    }
}

// The frame's presses are read once; held keys carry over to the next frame.
TEST(KeyboardPad, ClearsOnlyThisFramesParts) {
    KeyState k;
    press(k, 'x');
    hold(k, 'e');
    k.space_pressed = k.tab_pressed = k.backspace_pressed = true;
    k.left_click = k.right_click = true;
    k.mouse_moved = true;
    k.right = true;
    k.space = true;
    const Pad first = keyboard_pad(k);
    // B comes from backspace_pressed alone here, and the pointer is reported at its default
    // position because mouse_moved is set.
    EXPECT_TRUE(first.x && first.b && first.mouse.has_value());
    const Pad second = keyboard_pad(k);
    // What is left comes from lasting state: lx from the right arrow, A from Space still down, R1
    // from the held e. X, B and the pointer are gone.
    EXPECT_EQ(pad_text(second), pad_text(pad_of("lx=1 A R1")));
    EXPECT_EQ(k.held[static_cast<unsigned char>('e')], 1);
}

TEST(MergePads, AxesClampAndButtonsOr) {
    struct Case { const char* what; const char* first; const char* second; const char* want; };
    // Sums are cut to the range -1 to 1: 0.7 + 0.7 = 1.4 gives 1, and -1 - 0.5 = -1.5 gives -1.
    // The pointer cannot be added, so the first argument's wins; the keyboard pad therefore has to
    // be passed first.
    const Case cases[] = {
        {"axes add", "lx=0.25 ry=-0.5", "lx=0.5 ry=0.25", "lx=0.75 ry=-0.25"},
        {"sums clamp to the rim", "lx=0.7 ly=-1 rx=1", "lx=0.7 ly=-0.5 rx=1", "lx=1 ly=-1 rx=1"},
        {"opposite deflections cancel", "rx=-1", "rx=1", ""},
        {"the same button in both is held once", "A", "A", "A"},
        {"buttons from either pad", "A X L1 U", "B R2 SEL D", "A B X L1 R2 SEL U D"},
        {"the keyboard's pointer wins", "m=1,2", "m=3,4", "m=1,2"},
        {"the controller's pointer when the keyboard has none", "", "m=3,4", "m=3,4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pad_text(merge_pads(pad_of(c.first), pad_of(c.second))), pad_text(pad_of(c.want)));
    }
}

TEST(PadText, FieldOrder) {
    // Unnamed axes print as 0.0 and whole numbers keep one decimal. Buttons print in a fixed
    // order, whatever the order of the tokens, and R fills the fourth d-pad place.
    EXPECT_EQ(pad_text(pad_of("lx=0.5 ry=-1 A Y START R m=10,20.5")),
              "Pad { lx: 0.5, ly: 0.0, rx: 0.0, ry: -1.0, a: true, x: false, b: false, l1: false, "
              "r1: false, y: true, l2: false, r2: false, select: false, start: true, "
              "dpad: [false, false, false, true], mouse: Some((10.0, 20.5)) }");
    EXPECT_TRUE(pad_text(Pad{}).ends_with(", mouse: None }"));
}

}  // namespace
