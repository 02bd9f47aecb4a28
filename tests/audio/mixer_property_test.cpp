// Seeded random runs of events, clip installs and pulls over thousands of blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "audio/events.h"
#include "audio_fixture.h"

namespace {

// One generator drives the events, clip bytes, settings and buffer sizes, so a failing run can be
// repeated from its seed. Tests that use it reseed it first.
class MixerProperty : public AudioTest {
protected:
    std::mt19937 rnd;

    uint32_t pick(uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rnd); }

    SoundEvent random_event() {
        // The range runs past the kinds that posters build, so ignored kinds are mixed in. A
        // quarter of the params span the whole byte and the rest stay within 0 to 9, where most
        // tables have entries. Volumes reach 2.5 to exercise the cap at 1.
        const uint8_t kind = static_cast<uint8_t>(pick(0, 27));
        const uint8_t param = pick(0, 3) == 0 ? static_cast<uint8_t>(pick(0, 255)) : static_cast<uint8_t>(pick(0, 9));
        const float volume = std::uniform_real_distribution<float>(0.0f, 2.5f)(rnd);
        return sound_event(kind, param, volume, pick(0, 1) == 1);
    }
    std::vector<uint8_t> random_clip_bytes() {
        // Lengths may be zero or odd, so empty clips and a dangling last byte are tried as well.
        std::vector<uint8_t> bytes(pick(0, 12000));
        const uint32_t style = pick(0, 2);   // noise, full scale, near silence
        // Read as 16-bit samples, two 0x7F bytes make 32639, and the quiet style never exceeds
        // 0x0101, which is 257.
        for (auto& b : bytes) b = static_cast<uint8_t>(style == 0 ? pick(0, 255) : style == 1 ? 0x7F : pick(0, 1));
        return bytes;
    }
    // One random step of the game around the mixer; returns the samples pulled.
    std::vector<float> step() {
        // Of ten equally likely values, one installs a clip, one changes settings, three dispatch
        // an event and five pull audio. The steps that pull nothing return an empty vector.
        switch (pick(0, 9)) {
        case 0: {
            const auto& row = kVoiceClips[pick(0, kClipCount - 1)];
            install_clip(engine, row.name, random_clip_bytes());
            return {};
        }
        case 1:
            master_volume = static_cast<uint8_t>(pick(0, 10));
            effects_volume = static_cast<uint8_t>(pick(0, 10));
            voice_volume = static_cast<uint8_t>(pick(0, 10));
            audio_muted = pick(0, 5) == 0 ? 1 : 0;
            return {};
        case 2:
        case 3:
        case 4:
            dispatch_sound_event(engine, random_event());
            return {};
        default: {
            // Rate 0 is handled like the engine's own 22050, and 8000 makes the resampler skip
            // through samples faster than it writes them.
            static constexpr uint32_t kRates[] = {22050, 48000, 44100, 0, 8000};
            std::vector<float> out(pick(0, 4096));
            audio_pull(engine, out.data(), out.size(), kRates[pick(0, 4)]);
            return out;
        }
        }
    }
    // An ASSERT leaves just this helper, not the test that called it, so a long-running caller has
    // to check for a fatal failure itself.
    static void expect_bounded(const std::vector<float>& out) {
        for (float x : out) {
            ASSERT_TRUE(std::isfinite(x));
            ASSERT_LE(std::fabs(x), 0.985f);
        }
    }
};

}  // namespace

TEST_F(MixerProperty, OutputStaysFiniteAndWithinTheCeiling) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        rnd.seed(seed);
        engine = built_engine();
        uint64_t pulled = 0;
        // The limit is 768000 output samples. Steps without output add nothing, so the number of
        // events and installs between pulls varies freely.
        while (pulled < 256 * 3000) {
            const std::vector<float> out = step();
            expect_bounded(out);
            if (HasFatalFailure()) return;
            pulled += out.size();
        }
    }
}

TEST_F(MixerProperty, ExtremesStayWithinTheCeiling) {
    // Every volume at 10, twelve voices on the age fanfare at full gain and a full-
    // scale clip at the top gain of 3.
    master_volume = 10;
    music_volume = 10;
    effects_volume = 10;
    voice_volume = 10;
    for (size_t v = 0; v < kSfxVoices; ++v) {
        // Different start positions and steps from 1.00 to 1.11 keep the twelve copies from moving
        // in lockstep.
        engine.voices[v] = {static_cast<float>(v * 997), 1.0f + 0.01f * v, 1.0f, 0.0f, 18, 7};
    }
    std::vector<int16_t> loud(40000);
    // A square wave that changes sign after seven samples, so it sits at full scale all the time.
    for (size_t i = 0; i < loud.size(); ++i) loud[i] = (i / 7) % 2 == 0 ? 32767 : -32768;
    normalise_clip(engine, 23, loud);
    // Set after normalise_clip so that this value is the one in force when the clip plays.
    engine.clips[23].gain = 3.0f;
    play_narration(engine, 23);
    std::vector<float> out(22050 * 4);
    audio_pull(engine, out.data(), out.size(), 48000);
    expect_bounded(out);
    float peak = 0.0f;
    for (float x : out) peak = std::max(peak, std::fabs(x));
    // The bound alone would also hold for silence. Reaching exactly 0.985 shows that the mix was
    // driven into the ceiling.
    EXPECT_EQ(peak, 0.985f);
}

TEST_F(MixerProperty, PullInRandomPiecesEqualsOnePull) {
    for (uint32_t rate : {22050u, 48000u}) {
        for (uint32_t seed : {11u, 12u}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, seed " << seed);
            rnd.seed(seed);
            engine = built_engine();
            for (uint8_t c : {0, 12, 14, 15, 16, 23}) install_clip(engine, kVoiceClips[c].name, random_clip_bytes());
            for (int i = 0; i < 40; ++i) dispatch_sound_event(engine, random_event());
            // Copied once all clips and events are in place and before any pull, so both engines
            // begin from the same state.
            AudioEngine twin = engine;
            // The extra 77 samples make the total end inside a block at 22050 Hz.
            const size_t total = 256 * 400 + 77;
            std::vector<float> whole(total), pieces(total);
            audio_pull(engine, whole.data(), total, rate);
            for (size_t at = 0; at < total;) {
                // A piece may be empty, and such a pull must not advance anything. The pieces
                // ignore block borders, so leftover samples and the resampler position have to
                // carry over between calls.
                const size_t n = std::min<size_t>(pick(0, 3000), total - at);
                audio_pull(twin, pieces.data() + at, n, rate);
                at += n;
            }
            // The match is exact, with no tolerance, since splitting a pull must not change any
            // rounding.
            ASSERT_EQ(whole, pieces);
        }
    }
}

TEST_F(MixerProperty, SilenceIsExactlyZero) {
    // Nothing playing: every sample is 0.0 at any volume.
    for (uint32_t rate : {22050u, 48000u}) {
        engine = built_engine();
        master_volume = 10;
        voice_volume = 10;
        std::vector<float> out(256 * 50);
        audio_pull(engine, out.data(), out.size(), rate);
        for (float x : out) ASSERT_EQ(x, 0.0f);
    }
    // All volumes at 0: every sample is 0.0 whatever plays.
    rnd.seed(21);
    engine = built_engine();
    // Every clip is installed so that events asking for speech have something to play, which makes
    // the zero volumes the reason for the silence.
    for (uint8_t c = 0; c < kClipCount; ++c) install_clip(engine, kVoiceClips[c].name, random_clip_bytes());
    master_volume = 0;
    music_volume = 0;
    effects_volume = 0;
    voice_volume = 0;
    for (int i = 0; i < 2000; ++i) {
        dispatch_sound_event(engine, random_event());
        std::vector<float> out(pick(0, 600));
        audio_pull(engine, out.data(), out.size(), 48000);
        // Exact zero is required, so even a tiny residue from a fade or the limiter would fail.
        for (float x : out) ASSERT_EQ(x, 0.0f);
    }
}
