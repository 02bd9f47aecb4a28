/*
 * Pins down the values a new Client starts with and how messages turn into sounds. set_toast
 * stores the text, restarts its timer and queues cues on the client's own director.
 * message_sound_cues is then run alone, with a fresh AudioDirector for each text, so a row's
 * expected queue holds only its own cues.
 */
#include "client/client.h"

#include <gtest/gtest.h>

namespace {

// The values other parts of the client treat as "nothing yet".
TEST(ClientNew, Defaults) {
    const Client c = client_new(Vec2{10, 20}, 18);
    EXPECT_EQ(c.camera, (Vec2{10, 20}));
    EXPECT_EQ(c.zoom, 18.0f);
    EXPECT_EQ(c.zoom_target, 18.0f);
    EXPECT_EQ(c.cursor, (Vec2{320, 240}));
    EXPECT_EQ(c.dt, 1.0f / 60.0f);
    EXPECT_EQ(c.idle_cursor, -1);
    EXPECT_EQ(c.alert_tick, -1);
    EXPECT_EQ(c.order_marker.kind, kOrderMarkNone);
    EXPECT_EQ(c.target_mode.kind, TargetKind::None);
    EXPECT_EQ(c.ui_scale, 1.0f);
    EXPECT_TRUE(c.minimap_shown);
    EXPECT_EQ(c.director.mood, kMoodNone);
    EXPECT_TRUE(c.director.queue.empty());
}

TEST(SetToast, ReplacesAndRestarts) {
    Client c = client_new(Vec2{64, 64}, 14);
    set_toast(c, "NOT ENOUGH ORE");
    // Uses up part of the 1.8 s, so that a timer left running would show 0.8 and fail the check
    // below.
    c.toast_timer -= 1.0f;
    set_toast(c, "QUEUE FULL");
    EXPECT_EQ(c.toast_text, "QUEUE FULL");
    EXPECT_EQ(c.toast_timer, 1.8f);
    // Cues add up across toasts: 7 and 0x614 come from the first text, the last 7 from the second.
    EXPECT_EQ(c.director.queue, (std::vector<SoundEvent>{7, 0x614, 7}));
}

// Status messages and the sounds they queue: error 7, click 0, announcer lines 0x..14.
TEST(MessageSoundCues, ByBeginning) {
    struct Case { const char* text; std::vector<SoundEvent> want; };
    // Case is ignored and longer texts may match by their beginning, but PING has to stand alone:
    // PINGED queues nothing.
    const Case cases[] = {
        {"NOT ENOUGH ORE", {7, 0x614}},
        {"not enough ore for that", {7, 0x614}},
        {"NOT ENOUGH AETHER", {7, 0x714}},
        {"SUPPLY BLOCKED", {7, 0x514}},
        {"GROUP 3 SET", {0}},
        {"GROUP 3 EMPTY", {7}},
        {"CAMERA 2 SAVED", {0}},
        {"CAMERA 2 EMPTY", {7}},
        {"PING", {0}},
        {"PINGED", {}},
        {"TOO FAR FROM YOUR BASE", {7}},
        {"NO WORKER SELECTED", {7}},
        {"NOTHING TO DO", {}},
        {"ONE HERO ONLY", {7}},
        {"VICTORY", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        AudioDirector d;
        message_sound_cues(d, c.text);
        EXPECT_EQ(d.queue, c.want);
    }
}

}  // namespace
