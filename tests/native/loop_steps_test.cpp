/*
 * Feeds hand-built numbers and SDL events to the helper functions of the frame loop and compares
 * the results with fixed expectations, without opening a window. The timing tests check how stored
 * time turns into ticks, and one carries the returned remainder into the next call as a running
 * loop would. The event tests apply events in sequence to a KeyState, so later checks can depend
 * on flags set by earlier events in the same test.
 */
#include "loop_steps.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// SDL_Event is a union, so type has to be SDL_KEYDOWN or SDL_KEYUP for the keysym member filled
// here to be the valid one.
SDL_Event key_event(uint32_t type, int32_t sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event mouse_button(uint32_t type, uint8_t button) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    return e;
}

}  // namespace

// A frame's accumulator before the take (already times speed), the cap, and what
// must come out.
struct TickCase {
    const char* what;
    double accumulator;
    uint32_t cap;
    uint32_t ticks;
    double left;
};

// The rows imply a tick of 0.1 s: 0.35 holds three whole ticks and leaves 0.05. Once the count
// reaches the cap the remainder is dropped as well, so 0.85 with a cap of 8 leaves 0.0, not 0.05,
// and a stall is not caught up over later frames.
TEST(TakeTicks, WholeTicksUpToTheCap) {
    const TickCase cases[] = {
        {"a 2 s stall runs the cap and drops the rest", 2.0, 8, 8, 0.0},
        {"0.35 s runs 3 ticks and keeps about 0.05 s", 0.35, 8, 3, 0.05},
        {"exactly 8 ticks drops a remainder below one tick too", 0.85, 8, 8, 0.0},
        {"less than a tick waits", 0.099, 8, 0, 0.099},
        {"a frame of 0.1 s at speed 2 runs two ticks", 0.2, 8, 2, 0.0},
        {"a cap of 0 runs nothing and clears the accumulator", 0.5, 0, 0, 0.0},
        {"an empty accumulator with a cap of 0 stays empty", 0.0, 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TickTake t = take_ticks(c.accumulator, c.cap);
        EXPECT_EQ(t.ticks, c.ticks);
        EXPECT_NEAR(t.accumulator, c.left, 1e-9);
        // The tolerance above would accept a tiny negative remainder left by rounding; this check
        // does not.
        EXPECT_GE(t.accumulator, 0.0);
    }
}

TEST(TakeTicks, SixtyFramesAtSpeedTwoRunAboutOneTickEveryThirdFrame) {
    double acc = 0.0;
    uint32_t total = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Each frame adds 2/60 s, a third of a tick, so 60 frames add 2.0 s or 20 ticks.
        // Accumulated rounding may leave the last tick just short, hence the bounds of 19 and 20
        // below.
        acc += 2.0 * 1.0 * (1.0 / 60.0);
        const TickTake t = take_ticks(acc, kDefaultTickCap);
        EXPECT_LE(t.ticks, 1u) << "never two ticks in one frame at this rate";
        total += t.ticks;
        acc = t.accumulator;
    }
    EXPECT_GE(total, 19u);
    EXPECT_LE(total, 20u);
}

// A limit counts only when it is above zero. NaN fails that comparison, so it falls in with 0 and
// -3. Reaching the limit exactly, 5.0 of 5.0, already ends the run.
TEST(TimeLimit, ZeroNegativeAndNotANumberMeanNone) {
    struct Case { const char* what; double limit, elapsed; bool ends; };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"no limit", 0.0, 1e9, false},
        {"a negative limit is none", -3.0, 1e9, false},
        {"NaN is none, not an end before the first frame", nan, 0.0, false},
        {"NaN is none later too", nan, 1e9, false},
        {"infinity never ends", inf, 1e300, false},
        {"before the limit", 5.0, 4.999, false},
        {"at the limit", 5.0, 5.0, true},
        {"after it", 5.0, 7.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(time_limit_reached(c.limit, c.elapsed), c.ends);
    }
}

TEST(StepTime, ClientStepNeverSeesMoreThanATick) {
    EXPECT_EQ(step_time(2.0f), 0.1f);
    EXPECT_EQ(step_time(0.016f), 0.016f);
    EXPECT_EQ(step_time(0.0f), 0.0f);
}

TEST(WindowEvents, KeysFillHeldAndWentDownParts) {
    struct KeyCase {
        const char* what;
        int32_t sym;
        size_t table;   // index into held/pressed, 0 = none
    };
    const KeyCase printable[] = {
        {"a letter", 'q', 'q'},
        {"a capital folds to lower case", 'Q', 'q'},
        {"the lowest printable code", '!', 33},
        {"the highest printable code", '~', 126},
        {"a digit", '4', '4'},
    };
    for (const auto& c : printable) {
        SCOPED_TRACE(c.what);
        // Each row needs a new state: 'q' and 'Q' share slot 113, and a key up leaves pressed set,
        // so a shared one would let the second row pass on the first row's flag.
        KeyState k;
        EXPECT_FALSE(apply_window_event(k, key_event(SDL_KEYDOWN, c.sym)));
        EXPECT_EQ(k.held[c.table], 1);
        EXPECT_EQ(k.pressed[c.table], 1);
        EXPECT_FALSE(apply_window_event(k, key_event(SDL_KEYUP, c.sym)));
        EXPECT_EQ(k.held[c.table], 0) << "key up clears held";
        EXPECT_EQ(k.pressed[c.table], 1) << "key up leaves went-down alone";
    }

    KeyState k;
    // 127 would still fit the 128-entry tables, but 200 and the F1 code would index past their
    // end, so the range has to be checked before the write.
    for (int32_t code : {127, 0x4000003A /* F1 */, 200}) apply_window_event(k, key_event(SDL_KEYDOWN, code));
    EXPECT_EQ(k.held, (std::array<uint8_t, 128>{})) << "codes outside 33..126 are ignored";
    EXPECT_EQ(k.pressed, (std::array<uint8_t, 128>{}));

    apply_window_event(k, key_event(SDL_KEYDOWN, kKeySpace));
    apply_window_event(k, key_event(SDL_KEYDOWN, kKeyTab));
    apply_window_event(k, key_event(SDL_KEYDOWN, kKeyBackspace));
    EXPECT_TRUE(k.space && k.space_pressed && k.tab && k.tab_pressed && k.backspace && k.backspace_pressed);
    EXPECT_EQ(k.held[32], 0) << "space has its own flags, not the table";
    apply_window_event(k, key_event(SDL_KEYUP, kKeySpace));
    EXPECT_FALSE(k.space);
    EXPECT_TRUE(k.space_pressed);

    apply_window_event(k, key_event(SDL_KEYDOWN, kKeyLeft));
    apply_window_event(k, key_event(SDL_KEYDOWN, kKeyUp));
    EXPECT_TRUE(k.left && k.up && !k.right && !k.down);
    apply_window_event(k, key_event(SDL_KEYUP, kKeyLeft));
    EXPECT_FALSE(k.left);
}

TEST(WindowEvents, QuitAndEscapeEndTheRun) {
    KeyState k;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(apply_window_event(k, quit));
    EXPECT_TRUE(apply_window_event(k, key_event(SDL_KEYDOWN, kKeyEscape)));
    EXPECT_FALSE(apply_window_event(k, key_event(SDL_KEYUP, kKeyEscape))) << "only the press quits";
    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(apply_window_event(k, other));
}

TEST(WindowEvents, PointerAndTwoButtons) {
    KeyState k;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 123;
    motion.motion.y = 456;
    apply_window_event(k, motion);
    EXPECT_TRUE(k.mouse_moved);
    EXPECT_EQ(k.mouse_x, 123.0f);
    EXPECT_EQ(k.mouse_y, 456.0f);

    apply_window_event(k, mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_TRUE(k.left_button && k.left_click);
    apply_window_event(k, mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    EXPECT_FALSE(k.left_button);
    EXPECT_TRUE(k.left_click) << "the click stays until the pad reads it";

    apply_window_event(k, mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(k.right_button && k.right_click);
    // k still carries the left click and the right button from above, so the middle button needs a
    // state of its own to show that it sets nothing.
    KeyState middle;
    apply_window_event(middle, mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE));
    EXPECT_FALSE(middle.left_button || middle.right_button || middle.left_click || middle.right_click);
}

TEST(StatusLine, FieldsAndWidths) {
    StatusFigures f;
    f.seconds = 3.4;
    f.frames = 412;
    f.frame_ms_avg = 2.5;
    f.sim_tick = 30;
    f.draws = 71;
    f.tris = 20480;
    f.blue = 65;
    f.red = 64;
    f.selected = 3;
    EXPECT_EQ(status_line(f),
              "t=   3s fps=  412 frame_ms_avg=  2.50 sim_tick=30 draws=71 tris=20480 blue=65 red=64 sel=3");
    f.seconds = 12345.6;
    f.frames = 123456;
    f.frame_ms_avg = 1234.567;
    // 42 characters reach the first letter of sim_tick, so the blank after the widened field is
    // covered too. 12345.6 prints as 12346: seconds are rounded, not cut.
    EXPECT_EQ(status_line(f).substr(0, 42), "t=12346s fps=123456 frame_ms_avg=1234.57 s")
        << "wide values push the field out rather than being cut";
}

TEST(StatusLine, MeanOfTheLastFrames) {
    const std::vector<double> s{100.0, 1.0, 2.0, 3.0};
    EXPECT_EQ(mean_of_last(s, 3), 2.0);
    // (100 + 1 + 2 + 3) / 4 = 26.5, while the call above leaves out the 100. A count of 0 or an
    // empty list gives 0.0 instead of dividing by zero.
    EXPECT_EQ(mean_of_last(s, 10), 26.5) << "fewer samples than asked: all of them";
    EXPECT_EQ(mean_of_last(s, 0), 0.0);
    EXPECT_EQ(mean_of_last({}, 5), 0.0);
}
