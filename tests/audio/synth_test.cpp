/*
 * Pins the effects, the wavetables and a new engine's fields to exact figures. A table gives the
 * length and noise use of the effects, and the first test compares it with what synthesize_effect
 * returns; two helpers work out the draws of effect 15 and measure a tone's pitch from the samples
 * alone. Most tests read the engine that built_engine() hands out, and one builds a second engine
 * to show that synthesis gives the same bytes again.
 */
#include "audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio_fixture.h"

namespace {

// Noise draws per sample of each effect's recipe; -1: effect 15, whose cracks add
// one draw each once they have begun.
struct EffectCase { uint8_t id; uint32_t samples; int draws_per_sample; };
// Lengths are whole samples at 22050 Hz: 882 is 0.04 s, 4410 is 0.2 s and 41895 is 1.9 s. A recipe
// that changes its duration or its noise use needs its row changed too.
constexpr EffectCase kEffects[] = {
    {0, 1543, 1},   {1, 882, 0},     {2, 1543, 1},   {3, 4410, 0},   {4, 5733, 0},   {5, 7497, 1},
    {6, 7938, 1},   {7, 4851, 1},    {8, 24255, 1},  {9, 6615, 1},   {10, 5733, 1},  {11, 7056, 1},
    {12, 7938, 1},  {13, 11025, 1},  {14, 12127, 2}, {15, 41895, -1}, {16, 9261, 1}, {17, 2866, 1},
    {18, 92609, 0}, {19, 15435, 0},  {20, 26460, 0}, {21, 13230, 0}, {22, 17640, 0},
};

// Counts one draw per sample plus one for each crack whose start time has been reached. The
// earliest starts near 0.0553 s, so sample 1220 counts one draw and sample 1221 counts two; past
// 1.059 s all nine have begun and a sample counts ten. The order of the times does not matter.
uint64_t collapse_draws(uint32_t n) {
    const float cracks[] = {0.0553318225f, 0.282211632f, 0.452686816f, 0.490989625f, 1.05896354f,
                            0.497237086f,  0.673482597f, 0.431477427f, 0.444835395f};
    uint64_t draws = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / 22050.0f;
        draws += 1;
        for (float c : cracks) draws += t >= c ? 1 : 0;
    }
    return draws;
}

// Tone frequency from the sign changes of the samples in [from, to).
double crossing_hz(const std::vector<int16_t>& s, size_t from, size_t to) {
    int sign = 0;
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = from; i < to; ++i) {
        const int sg = s[i] > 0 ? 1 : (s[i] < 0 ? -1 : 0);
        // A zero keeps the previous sign, so 5, 0, -5 counts as one crossing, placed at the -5.
        if (sg == 0) continue;
        if (sign != 0 && sg != sign) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
        sign = sg;
    }
    // A single crossing leaves last equal to first, which would make the division below one by
    // zero.
    if (crossings < 2) return 0.0;
    // Two crossings make a cycle, so the span from first to last holds (crossings - 1) / 2 cycles.
    // Three crossings spread over 9 samples give 1 / (9 / 22050) = 2450 Hz; a longer range shrinks
    // the error of whole-sample positions.
    return (static_cast<double>(crossings - 1) / 2.0) / (static_cast<double>(last - first) / 22050.0);
}

}  // namespace

TEST(Synthesis, EveryEffectHasItsLengthPeakEndAndNoiseDraws) {
    for (const EffectCase& c : kEffects) {
        SCOPED_TRACE(testing::Message() << "effect " << int(c.id));
        EXPECT_EQ(effect_sample_count(c.id), c.samples);
        const SynthesizedEffect e = synthesize_effect(c.id);
        // Stops here on a wrong length, since back() on an empty vector is undefined.
        ASSERT_EQ(e.samples.size(), c.samples);
        EXPECT_EQ(e.samples.back(), 0);
        int peak = 0;
        for (int16_t s : e.samples) peak = std::max(peak, std::abs(int{s}));
        // The shared peak is 0.9 of 32767, which is 29490.3, cut to a whole number.
        EXPECT_EQ(peak, 29490);
        const uint64_t want = c.draws_per_sample >= 0 ? uint64_t(c.draws_per_sample) * c.samples
                                                      : collapse_draws(c.samples);
        EXPECT_EQ(e.noise_draws, want);
    }
}

TEST(Synthesis, TwoEnginesAreByteIdentical) {
    const AudioEngine& a = built_engine();
    const AudioEngine b = audio_engine_new();
    for (uint32_t id = 0; id < kEffectCount; ++id) {
        ASSERT_EQ(a.effects[id].size(), b.effects[id].size());
        // memcmp counts bytes, two to a sample; the size check before it keeps the read inside
        // both buffers.
        EXPECT_EQ(0, std::memcmp(a.effects[id].data(), b.effects[id].data(), a.effects[id].size() * 2)) << id;
    }
    EXPECT_EQ(0, std::memcmp(a.sine_table.data(), b.sine_table.data(), sizeof a.sine_table));
    EXPECT_EQ(0, std::memcmp(a.bass_table.data(), b.bass_table.data(), sizeof a.bass_table));
    EXPECT_EQ(0, std::memcmp(a.pad_table.data(), b.pad_table.data(), sizeof a.pad_table));
}

// The gap is 0.02 s long: 0.12 s is sample 2646 and 0.14 s is sample 3087, so 441 samples must be
// exactly zero.
TEST(Synthesis, ErrorBuzzIsSilentBetweenItsTwoNotes) {
    const std::vector<int16_t>& s = built_engine().effects[4];
    EXPECT_NE(s[2645], 0);
    for (size_t i = 2646; i <= 3086; ++i) ASSERT_EQ(s[i], 0) << i;
    EXPECT_EQ(s[3087], 0);   // the second note's attack starts from 0
    EXPECT_NE(s[3088], 0);
}

TEST(Synthesis, TonesSoundAtTheirFrequencies) {
    struct Case { const char* what; uint8_t id; size_t from, to; double hz; };
    // The ranges stay within one note, because a change of pitch inside a range would blur the
    // measured frequency. The last 88 samples, about 4 ms, are left out where a range would reach
    // the effect's end.
    const Case cases[] = {
        {"move tick", 1, 0, 882 - 88, 2400.0},
        {"command, first note", 3, 0, 1653, 660.0},
        {"command, second note", 3, 1654, 4410 - 88, 990.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(crossing_hz(built_engine().effects[c.id], c.from, c.to), c.hz, c.hz * 0.01);
    }
}

TEST(Synthesis, WavetablesHoldOneCycleWithPeakOne) {
    const AudioEngine& e = built_engine();
    EXPECT_EQ(e.sine_table[0], 0.0f);
    EXPECT_EQ(e.sine_table[256], 1.0f);
    // Entry 1024 is the start of the next cycle. In single precision two pi is slightly off, and
    // its sine is about 1.7e-7 instead of 0.
    EXPECT_NEAR(e.sine_table[1024], 0.0f, 2e-7f);

    // Against the harmonic sums worked in double precision.
    struct Case { const char* what; const std::array<float, kTableLen>* table; std::array<double, 6> amp; };
    const Case cases[] = {
        {"sine", &e.sine_table, {1, 0, 0, 0, 0, 0}},
        {"bass", &e.bass_table, {1, 0.38, 0.17, 0, 0.06, 0}},
        {"pad", &e.pad_table, {1, 0.55, 0.7, 0.5, 0.22, 0.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<double, kTableLen> want{};
        double peak = 0.0;
        for (uint32_t i = 0; i < kTableLen; ++i) {
            // amp[k - 1] weights harmonic k. The peak is taken over the table entries, not the
            // continuous wave, because the scaling has to bring the largest entry to one.
            for (int k = 1; k <= 6; ++k) want[i] += c.amp[k - 1] * std::sin(2.0 * M_PI * k * i / 1024.0);
            peak = std::max(peak, std::fabs(want[i]));
        }
        float got_peak = 0.0f;
        for (uint32_t i = 0; i < kTableLen; ++i) {
            EXPECT_NEAR((*c.table)[i], want[i] / peak, 2e-5) << i;
            got_peak = std::max(got_peak, std::fabs((*c.table)[i]));
        }
        EXPECT_EQ(got_peak, 1.0f);
        EXPECT_EQ((*c.table)[0], 0.0f);
        EXPECT_NEAR((*c.table)[1024], 0.0f, 2e-6f);
    }
}

TEST(Synthesis, NewEngineStartValues) {
    SharedBytes bytes;
    const AudioEngine& e = built_engine();
    EXPECT_EQ(e.block_read, 256u);
    for (const SfxVoice& v : e.voices) {
        EXPECT_EQ(v.effect, kFreeVoice);
        EXPECT_EQ(v.step, 1.0f);
        EXPECT_EQ(v.gain, 0.0f);
    }
    for (const VoiceClip& c : e.clips) EXPECT_FALSE(c.samples.has_value());
    EXPECT_EQ(e.queue, (std::array<uint8_t, 2>{0xFF, 0xFF}));
    EXPECT_EQ(e.queue_len, 0u);
    for (uint8_t l : e.last_line) EXPECT_EQ(l, 0xFF);
    for (float s : e.since_effect) EXPECT_EQ(s, 10.0f);
    EXPECT_EQ(e.rng, 0xABCD1235u);
    EXPECT_EQ(e.hit_toggle, 0);
    EXPECT_FALSE(e.clip_active);
    EXPECT_EQ(e.subtitle_on, 0u);
    EXPECT_EQ(e.duck, 1.0f);
    EXPECT_EQ(e.mute_gain, 1.0f);
    EXPECT_EQ(e.resample_pos, 0.0f);

    EXPECT_EQ(e.music_rng, 0x00C0FFEFu);
    EXPECT_EQ(e.level_targets, (std::array<float, 5>{0.5f, 0.8f, 0.5f, 0.7f, 0.0f}));
    EXPECT_EQ(e.level_tau, 1.2f);
    EXPECT_EQ(e.bass_freq, 440.0f);
    EXPECT_EQ(e.bass_target, 440.0f);
    EXPECT_EQ(e.bass_noise_coeff, 0.6166788f);
    // Three pairs, each lying just below and just above one pitch: 438.673 and 441.313 straddle
    // 440.
    const float pads[6] = {292.779f, 294.541f, 348.175f, 350.270f, 438.673f, 441.313f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(e.pad_freq[i], pads[i], 2e-3f) << i;
        EXPECT_EQ(e.pad_target[i], e.pad_freq[i]) << i;
    }
    for (const MalletVoice& m : e.mallets) EXPECT_FALSE(m.on);
    for (const DrumVoice& d : e.drums) EXPECT_FALSE(d.on);
}

TEST(Synthesis, EngineBuiltWhileMutedStartsSilent) {
    SharedBytes bytes;
    // Set before the engine is built, since the starting gain is taken from it during
    // construction; unmuted, the gain starts at 1.
    audio_muted = 1;
    EXPECT_EQ(audio_engine_new().mute_gain, 0.0f);
}
