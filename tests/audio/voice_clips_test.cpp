/*
 * Drives the voice clips through install, levelling, playback, cooldowns, fades and subtitles.
 * Tests fill clip slots of the fixture's engine, ask for a clip by number or through a sound
 * event, and then read the engine's fields directly; time passes only when render() runs blocks of
 * 256 samples. Some tests set cooldowns, positions or the queue by hand so that a single rule
 * decides the outcome. The wrapping of subtitle text is tested apart, without an engine.
 */
#include "audio/voice_clips.h"

#include <gtest/gtest.h>

#include "audio/events.h"
#include "audio_fixture.h"

namespace {

using VoiceClips = AudioTest;

// Writes the low byte first: -32768 becomes 0x00, 0x80. The bytes therefore do not depend on the
// byte order of the machine running the test.
std::vector<uint8_t> pcm(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    for (int16_t s : samples) {
        bytes.push_back(static_cast<uint8_t>(s & 0xFF));
        bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return bytes;
}

}  // namespace

TEST_F(VoiceClips, InstallFindsTheClipByItsExactName) {
    struct Case { const char* name; std::vector<uint8_t> bytes; bool ok; uint64_t count; };
    const Case cases[] = {
        {"ann_victory", {0x01, 0x80, 0x7F}, true, 1},   // the odd last byte is ignored
        {"ann_victory", {0x01}, false, 0},
        {"ann_victory", {}, false, 0},
        {"ann_victoryx", {1, 2, 3, 4}, false, 0},
        {"Ann_victory", {1, 2, 3, 4}, false, 0},
        {"ann_victor", {1, 2, 3, 4}, false, 0},
        {"", {1, 2}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " with " << c.bytes.size() << " bytes");
        // A new copy for each case, so that a clip installed by one row cannot make a later
        // refusal look like a success.
        engine = built_engine();
        EXPECT_EQ(install_clip(engine, c.name, c.bytes), c.ok);
        EXPECT_EQ(engine.clips[12].samples.has_value(), c.ok);
        EXPECT_EQ(engine.clips[12].count, c.count);
        // A successful install fills slot 12 alone, and a refused one leaves all slots empty.
        for (uint8_t k = 0; k < kClipCount; ++k) {
            EXPECT_EQ(engine.clips[k].samples.has_value(), k == 12 && c.ok) << int(k);
        }
    }
    // Samples are little-endian signed 16-bit.
    ASSERT_TRUE(install_clip(engine, "volva_m04_open", pcm({-32768, -1, 0, 1, 32767})));
    EXPECT_EQ(*engine.clips[26].samples, (std::vector<int16_t>{-32768, -1, 0, 1, 32767}));
    // A later install replaces the samples and the gain.
    ASSERT_TRUE(install_clip(engine, "volva_m04_open", pcm({1000, 1000})));
    EXPECT_EQ(engine.clips[26].count, 2u);
    // The RMS of a steady 1000 is 1000 / 32768, and 0.085 divided by that is 2.785.
    EXPECT_NEAR(engine.clips[26].gain, 2.785f, 0.001f);
}

// The gain is 0.085 over the RMS, held between 0.3 and 3.0, and then lowered if the loudest sample
// would pass 0.95. The steady 30000 asks for about 0.093 and gets 0.3. The spike's RMS is about
// 0.01, which asks for about 8.5 and is held at 3.0, until the peak rule brings it down to just
// over 0.95.
TEST_F(VoiceClips, GainLevelsByRmsWithinItsRangeAndCapsThePeak) {
    std::vector<int16_t> spike(10000, 10);
    spike[5000] = 32767;
    std::vector<int16_t> loud(1000, 30000);
    std::vector<int16_t> edge(1000, 100);
    edge[3] = -32768;
    struct Case { const char* what; std::vector<int16_t> samples; float gain, tolerance; };
    const Case cases[] = {
        {"steady 1000: the RMS rule", std::vector<int16_t>(2000, 1000), 2.785f, 1e-3f},
        {"one full-scale spike in near-silence: the peak rule", spike, 0.95f * 32768.0f / 32767.0f, 1e-6f},
        {"-32768 counts as 32768", edge, 0.95f, 1e-6f},
        {"silence: the top of the range", std::vector<int16_t>(500, 0), 3.0f, 0.0f},
        {"steady 30000: the bottom of the range", loud, 0.3f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        normalise_clip(engine, 3, c.samples);
        // A tolerance of zero is right for the two ends of the range, where the limit itself is
        // the result.
        EXPECT_NEAR(engine.clips[3].gain, c.gain, c.tolerance);
        EXPECT_EQ(engine.clips[3].count, c.samples.size());
    }
}

TEST_F(VoiceClips, AnnouncerCooldownQueueAndCuts) {
    for (uint8_t c : {2, 3, 4, 12}) fill_clip(c, 3000);
    fill_clip(15, 3000);
    fill_clip(23, 3000);

    // "Victory." plays; 2, 3 and 4 arrive: the queue keeps the two newest.
    play_clip(engine, 12);
    EXPECT_TRUE(engine.clip_active);
    EXPECT_EQ(engine.clip_id, 12);
    // The queue has two places, so the arrival of 4 pushes out 2, the oldest.
    for (uint8_t c : {2, 3, 4}) play_clip(engine, c);
    EXPECT_EQ(engine.queue_len, 2u);
    EXPECT_EQ(engine.queue, (std::array<uint8_t, 2>{3, 4}));
    // Asked again within its cooldown, a clip neither plays nor waits twice.
    engine.clip_cooldown[3] = 0.0f;
    // With its cooldown cleared, only the fact that clip 3 is already waiting can keep it from
    // being queued again.
    play_clip(engine, 3);
    EXPECT_EQ(engine.queue, (std::array<uint8_t, 2>{3, 4}));
    play_clip(engine, 12);
    EXPECT_EQ(engine.queue, (std::array<uint8_t, 2>{3, 4}));

    // A narration cuts the announcer, which fades out; the queue waits behind it.
    engine.clip_pos = 700;
    // The position set by hand must move to the fade, so that the cut clip goes on from sample 700
    // while the narration starts at 0.
    play_narration(engine, 23);
    EXPECT_EQ(engine.clip_id, 23);
    EXPECT_EQ(engine.clip_pos, 0u);
    EXPECT_TRUE(engine.fade_active);
    EXPECT_EQ(engine.fade_id, 12);
    EXPECT_EQ(engine.fade_pos, 700u);
    EXPECT_EQ(engine.fade_len, 256u);
    EXPECT_EQ(engine.queue_len, 2u);
}

TEST_F(VoiceClips, SameAnnouncerWithinTwelveSecondsPlaysOnce) {
    fill_clip(5, 2000);
    play_clip(engine, 5);
    // 2000 samples fill fewer than 8 blocks, so the clip is over and the cooldown alone refuses
    // the next request.
    render(12);   // the clip ends
    ASSERT_FALSE(engine.clip_active);
    play_clip(engine, 5);
    EXPECT_FALSE(engine.clip_active);
    // A block lasts 256 / 22050 s, about 11.6 ms, and 12 s is 1033.6 blocks. This stops after 1033
    // in all, and the next block passes the 12 s. The refused requests must not restart the
    // cooldown, or the last one would fail too.
    render(int(12.0f / kBlockTime) - 12);   // the cooldown is not yet over
    play_clip(engine, 5);
    EXPECT_FALSE(engine.clip_active);
    render(1);
    play_clip(engine, 5);
    EXPECT_TRUE(engine.clip_active);
}

TEST_F(VoiceClips, MissingClipsAreRefusedWithoutCooldown) {
    play_clip(engine, 7);
    EXPECT_FALSE(engine.clip_active);
    // A cooldown set by a refusal would keep the clip silent for a while even after it had been
    // installed.
    EXPECT_EQ(engine.clip_cooldown[7], 0.0f);
    play_narration(engine, 24);
    EXPECT_FALSE(engine.clip_active);
    dispatch_sound_event(engine, sound_event(kSoundSelect, 0));
    EXPECT_FALSE(engine.clip_active);
    EXPECT_EQ(engine.line_cooldown[0], 0.0f);
}

TEST_F(VoiceClips, AnnouncerCutsAUnitLineWithA256SampleFade) {
    // Both clips hold steady samples, so each sounds at the levelled RMS of 0.085.
    SharedBytes::volumes(10, 0, 10);
    fill_clip(14, 5000);
    fill_clip(15, 5000);
    fill_clip(16, 5000);
    // The negative level makes the announcer sound at the opposite sign, so the two clips can be
    // told apart in the mixed block.
    fill_clip(0, 5000, -2000);
    dispatch_sound_event(engine, sound_event(kSoundSelect, 0));
    ASSERT_TRUE(engine.clip_active);
    // Clips 14, 15 and 16 can all answer this select, so the test notes which one was picked.
    const uint8_t line = engine.clip_id;
    render(2);
    play_clip(engine, 0);
    EXPECT_EQ(engine.clip_id, 0);
    EXPECT_EQ(engine.fade_id, line);
    EXPECT_EQ(engine.fade_pos, 512u);
    render(1);
    const float level = 2.2f * 0.085f;
    // The line falls linearly while the announcer is at full level from its first sample. With a
    // level of 0.187 the sum is 0 at k = 0, about -0.037 at k = 51 and about -0.186 at k = 255,
    // the last sample of the block.
    for (uint32_t k = 0; k < kBlockLen; k += 51) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(engine.block[k], level * (1.0f - k / 256.0f) - level, 2e-4f);
    }
    render(1);
    EXPECT_NEAR(engine.block[0], -level, 2e-4f);   // the line is gone
}

TEST_F(VoiceClips, UnitLinesWaitForSilenceAndNeverRepeat) {
    for (uint8_t c = 14; c <= 22; ++c) fill_clip(c, 100);
    fill_clip(2, 3000);

    // While a clip plays or waits, a select starts no line and sets no cooldown.
    play_clip(engine, 2);
    dispatch_sound_event(engine, sound_event(kSoundSelect, 0));
    EXPECT_EQ(engine.clip_id, 2);
    EXPECT_EQ(engine.line_cooldown[0], 0.0f);
    engine.clip_active = false;
    // Nothing is playing now, so the waiting clip alone must hold the line back.
    engine.queue = {2, kNoClip};
    engine.queue_len = 1;
    pick_voice_line(engine, 0);
    EXPECT_EQ(engine.line_cooldown[0], 0.0f);

    struct Case { uint8_t kind; std::vector<uint8_t> set; };
    // The sets overlap: 15, 16 and 17 each serve two kinds. A change to one of these clips can
    // therefore be heard from more than one kind of unit.
    const Case cases[] = {{0, {14, 15, 16}}, {2, {18, 19, 20, 21, 22}}, {5, {17, 15}}, {6, {16, 17}}, {7, {17}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        engine.queue_len = 0;
        uint8_t last = kNoClip;
        std::vector<int> seen(kClipCount, 0);
        for (int i = 0; i < 300; ++i) {
            // Clears the two things that would otherwise hold back the next pick, the playing clip
            // and the kind's cooldown.
            engine.clip_active = false;
            engine.line_cooldown[c.kind] = 0.0f;
            pick_voice_line(engine, c.kind);
            ASSERT_TRUE(engine.clip_active);
            const uint8_t got = engine.clip_id;
            ASSERT_NE(std::find(c.set.begin(), c.set.end(), got), c.set.end());
            // A set of one has nothing else to choose, so the rule against repeats applies only to
            // larger sets.
            if (c.set.size() > 1) {
                ASSERT_NE(got, last) << i;
            }
            EXPECT_EQ(engine.line_cooldown[c.kind], 6.0f);
            last = got;
            ++seen[got];
        }
        for (uint8_t s : c.set) EXPECT_GT(seen[s], 0) << int(s);
    }

    // The single line of unit kind 7 comes back once its 6 s have run out.
    engine = built_engine();
    fill_clip(17, 100);
    pick_voice_line(engine, 7);
    render(1);
    pick_voice_line(engine, 7);
    EXPECT_FALSE(engine.clip_active);
    // 6 s is 516.8 blocks: 516 have run after this line, and the 517th ends the cooldown. The
    // clip's 100 samples were over within the first block, so it is not what refuses the pick.
    render(int(6.0f / kBlockTime) - 1);
    pick_voice_line(engine, 7);
    EXPECT_FALSE(engine.clip_active);
    render(1);
    pick_voice_line(engine, 7);
    EXPECT_TRUE(engine.clip_active);
    EXPECT_EQ(engine.clip_id, 17);
}

TEST(WrapSubtitle, PiecesOfTheNarrations) {
    // With a width of 46, a piece takes words while it fits: the line ending in "listen to" is
    // exactly 46 bytes long. A sentence end closes a piece only beyond 23 bytes, so "Short." runs
    // on, while the 29 bytes of "Every ledger has two columns." stand alone.
    struct Case { const char* what; std::string text; std::vector<std::string> want; };
    const Case cases[] = {
        {"clip 23", std::string(kVoiceClips[23].subtitle),
         {"Stone remembers what hands forget.", "Lay your first stone, Artificer, and listen to", "what answers."}},
        {"clip 24", std::string(kVoiceClips[24].subtitle),
         {"A road is a promise between two places.", "Someone is asking you to break yours."}},
        {"clip 25", std::string(kVoiceClips[25].subtitle), {"Every ledger has two columns.", "You have only ever read one."}},
        {"clip 26", std::string(kVoiceClips[26].subtitle), {"Stone holds until it is asked to hold for", "someone else."}},
        {"a short line", std::string(kVoiceClips[22].subtitle), {"Aye, the weight is mine."}},
        {"runs of white space", "  a \t b\n\nc  ", {"a b c"}},
        {"a sentence ends a piece only past half width", "Short. Then a much longer sentence follows.",
         {"Short. Then a much longer sentence follows."}},
        {"a word longer than the width stands alone",
         "go " + std::string(50, 'x') + " on", {"go", std::string(50, 'x'), "on"}},
        {"nothing", "   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wrap_subtitle(c.text, 46), c.want);
    }
}

TEST_F(VoiceClips, SubtitleFollowsTheClipAndFades) {
    // Clip 23 in 93 samples' worth of seconds per piece byte: pieces of 34, 46 and 13 bytes.
    fill_clip(23, 22050);   // one second
    play_narration(engine, 23);
    // Each piece is shown for its share of the one second: the first until 34 / 93 s, the second
    // until 80 / 93 s. Opacity rises over the first 0.12 s, which makes 0.06 s the halfway point.
    // Past the end of the text the last piece stays while the clip is active.
    struct Case { float time; const char* text; float opacity; };
    const Case cases[] = {
        {0.0f, "Stone remembers what hands forget.", 0.0f},
        {0.06f, "Stone remembers what hands forget.", 0.5f},
        {34.0f / 93.0f - 0.001f, "Stone remembers what hands forget.", 1.0f},
        {34.0f / 93.0f + 0.001f, "Lay your first stone, Artificer, and listen to", 1.0f},
        {80.0f / 93.0f + 0.001f, "what answers.", 1.0f},
        {5.0f, "what answers.", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        engine.subtitle_time = c.time;
        const auto s = current_subtitle(engine);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->text, c.text);
        EXPECT_FLOAT_EQ(s->opacity, c.opacity);
    }

    // After the end it stays 0.45 s with falling opacity, then goes.
    engine = built_engine();
    fill_clip(22, 300);
    start_clip(engine, 22);
    // The 300 samples end inside the second block, where the closing fade begins.
    render(2);
    ASSERT_FALSE(engine.clip_active);
    float before = 1.0f;
    // 38 blocks last 0.441 s and 39 last 0.453 s, so the text survives this loop and is gone after
    // one more block.
    for (int b = 1; b < 39; ++b) {
        render(1);
        const auto s = current_subtitle(engine);
        ASSERT_TRUE(s.has_value()) << b;
        EXPECT_EQ(s->text, "Aye, the weight is mine.");
        EXPECT_LT(s->opacity, before);
        before = s->opacity;
    }
    render(1);
    EXPECT_FALSE(current_subtitle(engine).has_value());
}
