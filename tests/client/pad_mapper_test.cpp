#include "client/pad_mapper.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pad_strings.h"

namespace {

struct Frame {
    const char* pad;
    float dt;
};

// Runs the frames through a fresh mapper; each frame's events, frames joined by " | ".
std::string run(std::initializer_list<Frame> frames) {
    PadMapper mapper;
    std::string out;
    bool first = true;
    for (const Frame& f : frames) {
        std::vector<InputEvent> events;
        pad_to_events(mapper, pad_of(f.pad), events, f.dt);
        if (!first) out += " | ";
        out += events_text(events);
        first = false;
    }
    return out;
}

struct SeqCase {
    const char* what;
    std::initializer_list<Frame> frames;
    const char* want;
};

constexpr float kF = 1.0f / 60.0f;

TEST(PadToEvents, FrameSequences) {
    const SeqCase cases[] = {
        // Sticks: dead zone 0.18, rescaled so the rim is length 1.
        {"stick at the dead zone is silent", {{"lx=0.18", kF}}, ""},
        {"stick at the rim has length 1", {{"lx=1", kF}}, "CursorStick(1.00,0.00)"},
        {"stick at 0.59 has length 0.5", {{"lx=0.59", kF}}, "CursorStick(0.50,0.00)"},
        {"diagonal keeps its direction", {{"lx=0.6 ly=0.8", kF}}, "CursorStick(0.60,0.80)"},
        {"a corner past the rim is cut to length 1", {{"lx=1 ly=1", kF}}, "CursorStick(0.71,0.71)"},
        {"right stick pans", {{"rx=-1", kF}, {"rx=-1", kF}}, "PanStick(-1.00,0.00) | PanStick(-1.00,0.00)"},
        {"pointer moves only in frames that carry it", {{"m=10,20", kF}, {"", kF}}, "PointerMove(10.00,20.00) | "},
        // SELECT: a tap steps the card on release; a long hold opens the tactical map.
        {"short SELECT is a tap on release",
         {{"SEL", 0.1f}, {"SEL", 0.1f}, {"", 0.1f}},
         " |  | CardNext"},
        {"long SELECT opens once and closes on release without a tap",
         {{"SEL", 0.2f}, {"SEL", 0.2f}, {"SEL", 0.2f}, {"SEL", 0.2f}, {"", 0.2f}},
         " |  | Tactical 1 |  | Tactical 0"},
        {"SELECT held exactly 0.3 s opens the map",
         {{"SEL", 0.15f}, {"SEL", 0.15f}, {"SEL", 0.15f}, {"", 0.15f}},
         " |  | Tactical 1 | Tactical 0"},
        {"a SELECT press counts its hold from the next frame, however long the first",
         {{"SEL", 0.5f}, {"", 0.5f}},
         " | CardNext"},
        {"SELECT keeps its tap inside the L2 layer", {{"L2 SEL", kF}, {"L2", kF}}, " | CardNext"},
        {"the hold restarts with each press",
         {{"SEL", 0.2f}, {"SEL", 0.2f}, {"", 0.2f}, {"SEL", 0.2f}, {"SEL", 0.2f}, {"", 0.2f}},
         " |  | CardNext |  |  | CardNext"},
        // The queue modifier is sent only when it changes, and is off inside the L2 layer.
        {"R2 sends the modifier once",
         {{"R2", kF}, {"R2", kF}, {"R2", kF}, {"", kF}},
         "QueueModifier 1 |  |  | QueueModifier 0"},
        {"L2 under a held R2 drops the modifier and sets groups",
         {{"R2", kF}, {"R2 L2", kF}, {"R2 L2 A", kF}, {"R2", kF}, {"", kF}},
         "QueueModifier 1 | QueueModifier 0 | GroupSet 0 | QueueModifier 1 | QueueModifier 0"},
        {"R2 and L2 together from rest send no modifier", {{"R2 L2 B X Y", kF}}, "GroupSet 1, GroupSet 2, GroupSet 3"},
        // The L2 layer: face buttons and d-pad recall groups; A in the layer sends no tap.
        {"L2 and A recall group 0 without a tap",
         {{"L2", kF}, {"L2 A", kF}, {"L2", kF}, {"", kF}},
         " | GroupRecall 0 |  | "},
        {"A released after L2 still sends no tap",
         {{"L2 A", kF}, {"A", kF}, {"A", kF}, {"", kF}},
         "GroupRecall 0 |  |  | "},
        {"d-pad slots 4 to 7 in the layer", {{"L2 U D L R", kF}},
         "GroupRecall 4, GroupRecall 5, GroupRecall 6, GroupRecall 7"},
        {"nothing else in the layer", {{"L2 X B L1 Y R1 START", kF}},
         "Menu, GroupRecall 1, GroupRecall 2, GroupRecall 3"},
        {"a tap after the layer counts again",
         {{"L2 A", kF}, {"", kF}, {"A", kF}, {"", kF}},
         "GroupRecall 0 |  |  | Confirm"},
        // A: a tap confirms on release; a hold of 0.25 s paints.
        {"A tap", {{"A", 0.1f}, {"", 0.1f}}, " | Confirm"},
        {"A held 0.25 s starts painting and sends no tap",
         {{"A", 0.1f}, {"A", 0.1f}, {"A", 0.1f}, {"A", 0.1f}, {"", 0.1f}},
         " |  | Paint+ | Paint= | Paint-"},
        {"A held exactly 0.25 s paints",
         {{"A", 0.125f}, {"A", 0.125f}, {"", 0.125f}},
         " | Paint+ | Paint-"},
        {"a one-frame press just under 0.25 s is a tap",
         {{"A", 0.24f}, {"", 0.24f}},
         " | Confirm"},
        {"press and release within one long frame",
         {{"A", 0.3f}, {"", 0.3f}},
         "Paint+ | Paint-"},
        {"L2 during a stroke ends it",
         {{"A", 0.3f}, {"A L2", kF}, {"A", kF}, {"", kF}},
         "Paint+ | Paint- |  | "},
        // Edge-triggered buttons outside the layer, in their order.
        {"each button once, in order",
         {{"X B L1 Y R1 U D L R", kF}, {"X B L1 Y R1 U D L R", kF}},
         "Order, Cancel, CardPrev, CardOrBase, CardNext, NextAlert, NextIdleWorker, SelectBase, SelectHero | "},
        {"START asks for the menu once", {{"START", kF}, {"START", kF}}, "Menu | "},
        {"order of the groups within one frame",
         {{"lx=1 rx=1 m=1,2 START R2 X", kF}},
         "CursorStick(1.00,0.00), PanStick(1.00,0.00), PointerMove(1.00,2.00), Menu, QueueModifier 1, Order"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.frames), c.want);
    }
}

// The stick vector keeps its direction and reaches length 1 only at the rim.
TEST(PadToEvents, StickLengthFollowsTheRescale) {
    for (float m = 0.2f; m <= 1.0f; m += 0.05f) {
        PadMapper mapper;
        std::vector<InputEvent> events;
        Pad pad;
        pad.lx = m * 0.6f;
        pad.ly = -m * 0.8f;
        pad_to_events(mapper, pad, events, kF);
        ASSERT_EQ(events.size(), 1u);
        const float len = std::sqrt(events[0].x * events[0].x + events[0].y * events[0].y);
        EXPECT_NEAR(len, std::min((m - 0.18f) / 0.82f, 1.0f), 1e-5f) << m;
        EXPECT_NEAR(events[0].x * 0.8f + events[0].y * 0.6f, 0.0f, 1e-6f);
    }
}

// A broken stick reading (NaN) sends nothing rather than a cursor jump to nowhere.
TEST(PadToEvents, NanStickIsCentred) {
    PadMapper mapper;
    std::vector<InputEvent> events;
    Pad pad;
    pad.lx = std::nanf("");
    pad_to_events(mapper, pad, events, kF);
    EXPECT_TRUE(events.empty());
}

}  // namespace
