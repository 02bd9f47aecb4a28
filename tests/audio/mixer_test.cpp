/*
 * Places voices and clips in an engine by hand, renders blocks and compares the output with
 * numbers worked out in advance. The tests follow a sample from its voice or clip through gain,
 * mute and limiter into engine.block, and then through audio_pull's rate conversion. Most set the
 * shared volumes to 10 first, which gives effects a known factor of 1.25. Levels are often kept
 * below 0.6, where the limiter changes nothing and the earlier stages can be checked alone.
 */
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/events.h"
#include "audio_fixture.h"

namespace {

class Mixer : public AudioTest {
protected:
    // Voice 0 plays effect `id` with the given samples at gain 1 and step 1.
    void voice_on(uint8_t id, std::vector<int16_t> samples, float gain = 1.0f) {
        engine.effects[id] = std::move(samples);
        engine.voices[0] = {0.0f, 1.0f, gain, 0.0f, id, 1};
    }
};

}  // namespace

TEST(SoftLimit, PassesUpToPointSixThenBendsToTheCeiling) {
    struct Case { float in, out; };
    // The values between the knee and the ceiling match 0.6 + 0.4 * x(27 + x²) / (27 + 9x²) with x
    // = (in - 0.6) / 0.4. For 1.0, x is 1 and 28/36 of 0.4 is added, giving 0.911111. Negative
    // input mirrors positive.
    const Case cases[] = {{0.0f, 0.0f},      {0.3f, 0.3f},     {0.6f, 0.6f},    {0.8f, 0.786325f},
                          {1.0f, 0.911111f}, {1.294f, 0.985f}, {2.0f, 0.985f},  {1e30f, 0.985f},
                          {-0.8f, -0.786325f}, {-1.0f, -0.911111f}, {-5.0f, -0.985f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_NEAR(soft_limit(c.in), c.out, 1e-6f);
    }
    // The curve gives about 0.9834 here, so the ceiling is met between 1.28 and 1.294 and not
    // earlier.
    EXPECT_LT(soft_limit(1.28f), 0.985f);
}

TEST_F(Mixer, FullScaleVoiceMeetsTheLimiterAtFullVolumes) {
    // At every volume 10 a voice of gain 1 comes out as 1.25 x sample / 32768 before limiting.
    SharedBytes::volumes(10, 10, 10);
    // The trailing zeros let the voice run out inside this block, since it is freed on reaching
    // its last sample without playing it.
    voice_on(0, {32767, 26214, 19661, 13107, -32767, -26214, 0, 0});
    render(1);
    const float want[] = {0.979511f, 0.911104f, 0.744037f, 0.499992f, -0.979511f, -0.911104f, 0.0f};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(engine.block[i], want[i], 2e-6f) << i;
    EXPECT_EQ(engine.voices[0].effect, kFreeVoice);
    // Two such voices pass 1.294 and stop at the ceiling.
    engine = built_engine();
    voice_on(0, {32767, -32767, 0, 0});
    // The copy plays the same effect in phase, so the first sum is about 2.5 and goes well past
    // the limiter's range.
    engine.voices[1] = engine.voices[0];
    render(1);
    EXPECT_EQ(engine.block[0], 0.985f);
    EXPECT_EQ(engine.block[1], -0.985f);
}

TEST_F(Mixer, VoicesInterpolateAndFreeAtTheirLastSample) {
    SharedBytes::volumes(10, 10, 10);
    struct Case { const char* what; std::vector<int16_t> samples; float step; int sounding; };
    // A voice sounds while a next sample exists to interpolate towards. Three samples at step 0.5
    // give positions 0, 0.5, 1 and 1.5, then position 2 is the last sample and the voice is freed,
    // which makes four outputs.
    const Case cases[] = {
        {"one sample: freed without sounding", {20000}, 1.0f, 0},
        {"no sample", {}, 1.0f, 0},
        {"two samples: one output", {8000, 16000}, 1.0f, 1},
        {"half speed: interpolated", {0, 16000, 0}, 0.5f, 4},
        {"a long effect outlasts the block", std::vector<int16_t>(1000, 4000), 1.0f, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine = built_engine();
        voice_on(0, c.samples);
        engine.voices[0].step = c.step;
        render(1);
        int sounding = 0;
        for (float x : engine.block) sounding += x != 0.0f ? 1 : 0;
        if (c.step == 0.5f) sounding += 1;   // the first output lands on sample 0
        EXPECT_EQ(sounding, c.sounding);
        EXPECT_EQ(engine.voices[0].effect == kFreeVoice, c.sounding < 256);
        // Age moves on by a whole block even when the voice was freed partway or never sounded.
        EXPECT_FLOAT_EQ(engine.voices[0].age, kBlockTime);
    }
    engine = built_engine();
    voice_on(0, {0, 12000, 0});
    engine.voices[0].step = 0.5f;
    render(1);
    // Position 0.5 lies halfway between 0 and 12000, hence 6000.
    EXPECT_NEAR(engine.block[1], 1.25f * 6000 / 32768, 1e-6f);
    EXPECT_NEAR(engine.block[2], 1.25f * 12000 / 32768, 1e-6f);
    EXPECT_NEAR(engine.block[3], 1.25f * 6000 / 32768, 1e-6f);
}

TEST_F(Mixer, MuteFadesPerSampleBothWays) {
    SharedBytes::volumes(10, 10, 10);
    // Ten blocks are rendered in all, 2560 samples, so the voice outlasts the test and a fall in
    // level can come only from the mute.
    voice_on(0, std::vector<int16_t>(5000, 8000));
    const float level = 1.25f * 8000 / 32768;
    audio_muted = 1;
    render(1);
    // The gain is stepped before it is applied, so the very first sample is already reduced.
    EXPECT_NEAR(engine.block[0], level * 0.996f, 1e-6f);
    EXPECT_NEAR(engine.mute_gain, std::pow(0.996f, 256.0f), 1e-4f);   // about 0.36
    EXPECT_NEAR(engine.block[255], level * std::pow(0.996f, 256.0f), 1e-4f);
    render(8);
    EXPECT_LT(engine.mute_gain, 1e-3f);
    audio_muted = 0;
    const float g0 = engine.mute_gain;
    render(1);
    // Unmuting closes the distance to 1 by the same factor: after one block about 0.36 of the gap
    // is left.
    EXPECT_NEAR(engine.mute_gain, 1.0f - (1.0f - g0) * std::pow(0.996f, 256.0f), 1e-4f);
}

TEST_F(Mixer, DuckFallsUnderSpeechHoldsThenRecovers) {
    fill_clip(12, 256 * 10);
    start_clip(engine, 12);
    float duck = 1.0f;
    int block = 0;
    for (; engine.clip_active || block < 10; ++block) {   // ten blocks of speech
        render(1);
        // The expected value is tracked separately with the same recurrence. The first block takes
        // it from 1 to about 0.919.
        duck += (0.398f - duck) * 0.135085583f;
        ASSERT_NEAR(engine.duck, duck, 1e-5f) << block;
    }
    // The hold is set to 0.35 s when the clip ends and that same block is already deducted from
    // it.
    EXPECT_FLOAT_EQ(engine.duck_hold, 0.35f - kBlockTime);
    // Held down while the 0.35 s run out, 30 more blocks, then up by 2.3 % of the gap per block.
    for (int b = 0; b < 30; ++b) {
        render(1);
        duck += (0.398f - duck) * 0.135085583f;
        ASSERT_NEAR(engine.duck, duck, 1e-5f) << b;
    }
    // A block lasts about 0.01161 s, so 30 deductions leave 0.0017 s and the 31st would go below
    // zero. It stops at exactly 0, and the duck still falls in that block.
    EXPECT_EQ(engine.duck_hold, 0.0f);
    for (int b = 0; b < 100; ++b) {
        render(1);
        duck += (1.0f - duck) * 0.0229524374f;
        ASSERT_NEAR(engine.duck, duck, 1e-5f) << b;
    }
}

TEST_F(Mixer, ClipEndingMidBlockLeavesSilenceHoldAndFade) {
    SharedBytes::volumes(10, 10, 10);
    fill_clip(3, 300);
    start_clip(engine, 3);
    render(2);
    EXPECT_FALSE(engine.clip_active);
    // The second block has 300 - 256 = 44 clip samples, so index 43 is the last one with sound.
    EXPECT_NE(engine.block[43], 0.0f);
    for (uint32_t i = 44; i < kBlockLen; ++i) ASSERT_EQ(engine.block[i], 0.0f) << i;
    EXPECT_FLOAT_EQ(engine.duck_hold, 0.35f - kBlockTime);
    EXPECT_EQ(engine.subtitle_fade, 0.45f);
    EXPECT_FLOAT_EQ(engine.subtitle_time, 2 * kBlockTime);
    int off_after = 0;
    while (engine.subtitle_on != 0 && off_after < 100) {
        render(1);
        ++off_after;
    }
    // The fade starts whole at 0.45 s, and 0.45 / 0.01161 is 38.8, so the subtitle goes off in the
    // 39th block.
    EXPECT_EQ(off_after, 39);
}

TEST_F(Mixer, ClipEndingAtTheBusEndStartsTheQueuedClipInTheSameBlock) {
    SharedBytes::volumes(10, 10, 10);
    // Opposite signs show which clip a sample came from.
    fill_clip(12, 256, 1000);
    fill_clip(3, 1000, -1000);
    play_clip(engine, 12);
    play_clip(engine, 3);
    ASSERT_EQ(engine.queue_len, 1u);
    render(1);
    EXPECT_TRUE(engine.clip_active);
    EXPECT_EQ(engine.clip_id, 3);
    // The new clip is started with no room left in the block, so it has played nothing yet,
    // although its subtitle time already counts the block.
    EXPECT_EQ(engine.clip_pos, 0u);
    EXPECT_EQ(engine.queue_len, 0u);
    EXPECT_EQ(engine.subtitle_clip, 3);
    EXPECT_EQ(engine.subtitle_time, kBlockTime);
    EXPECT_GT(engine.block[255], 0.0f);
    render(1);
    EXPECT_LT(engine.block[0], 0.0f);
    EXPECT_EQ(engine.clip_pos, 256u);

    // Ending mid-block, the queued clip follows on at the next sample.
    engine = built_engine();
    fill_clip(12, 100, 1000);
    fill_clip(3, 50, -1000);
    fill_clip(4, 1000, 1000);
    play_clip(engine, 12);
    play_clip(engine, 3);
    play_clip(engine, 4);
    render(1);
    EXPECT_GT(engine.block[99], 0.0f);
    EXPECT_LT(engine.block[100], 0.0f);
    EXPECT_LT(engine.block[149], 0.0f);
    EXPECT_GT(engine.block[150], 0.0f);
    EXPECT_EQ(engine.clip_id, 4);
    // The first two clips use 150 samples, which leaves 256 - 150 = 106 for the third.
    EXPECT_EQ(engine.clip_pos, 106u);
}

TEST_F(Mixer, UninstalledClipIsDroppedSilently) {
    start_clip(engine, 9);
    render(1);
    EXPECT_FALSE(engine.clip_active);
    EXPECT_EQ(engine.duck_hold, 0.0f);
    // A clip without samples is dropped before it counts as speech, so other sound is not lowered
    // for it.
    EXPECT_EQ(engine.duck, 1.0f);
    EXPECT_FALSE(current_subtitle(engine).has_value());
}

TEST_F(Mixer, PullAt44100LagsTwoSamplesAndInterpolatesEveryOther) {
    SharedBytes::volumes(10, 10, 10);
    std::vector<int16_t> ramp(2000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>((i * 37) % 9000);
    voice_on(0, ramp, 0.5f);
    // Both pulls must start from the same voice position, so the copy is made before either.
    AudioEngine twin = engine;
    std::vector<float> plain(600), fast(1200), copy(600);
    audio_pull(engine, plain.data(), plain.size(), 22050);
    audio_pull(twin, fast.data(), fast.size(), 44100);
    EXPECT_EQ(fast[0], 0.0f);
    EXPECT_EQ(fast[1], 0.0f);
    EXPECT_EQ(fast[2], 0.0f);
    // Output 2k falls on a source sample and 2k + 1 halfway to the next. The delay of two means
    // output 4 is the first to equal plain[0].
    for (size_t k = 2; k < 600; ++k) {
        ASSERT_EQ(fast[2 * k], plain[k - 2]) << k;
        ASSERT_FLOAT_EQ(fast[2 * k + 1], plain[k - 2] + 0.5f * (plain[k - 1] - plain[k - 2])) << k;
    }
    // Rate 0 copies as 22050 does.
    AudioEngine third = built_engine();
    // voice_on() works on the fixture's engine, so this one is set up by hand with the same
    // values.
    third.effects[0] = ramp;
    third.voices[0] = {0.0f, 1.0f, 0.5f, 0.0f, 0, 1};
    audio_pull(third, copy.data(), copy.size(), 0);
    EXPECT_EQ(copy, plain);
}

TEST_F(Mixer, PullRendersOnlyTheBlocksItsCountNeeds) {
    struct Case { uint64_t count; uint32_t rate; int blocks; };
    // The delay lets the first outputs at 48000 Hz come from the initial silence. The source
    // advances 0.459 per output, so three outputs stay below position 1 and need no block, while
    // the fourth at 1.378 needs one.
    const Case cases[] = {{0, 22050, 0},   {1, 22050, 1},    {256, 22050, 1}, {257, 22050, 2},
                          {1000, 0, 4},    {0, 48000, 0},    {3, 48000, 0},   {4, 48000, 1},
                          {1024, 48000, 2}, {1024, 44100, 2}, {4096, 11025, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " at " << c.rate);
        engine = built_engine();
        // The extra element holds a value the mixer cannot produce, so a write past the count
        // would show.
        std::vector<float> out(c.count + 1, 7.0f);
        audio_pull(engine, out.data(), c.count, c.rate);
        EXPECT_EQ(blocks_rendered(engine), c.blocks);
        EXPECT_EQ(out[c.count], 7.0f);
    }
}
