/*
 * Checks the conversion of float samples to 16-bit WAV, the level verdicts on measured audio, a
 * memory limit and the table of named sound events. The WAV tests go from a single sample to the
 * whole byte image and then to a failed write. The verdict test puts samples through
 * measure_samples first and judges that one result by three separate rules, so a row shows where
 * the rules differ.
 */
#include "audio_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

TEST(WriteWav, SampleRounding) {
    struct Case { float x; int16_t want; };
    // Scaling is by 32767 with rounding: 0.25 gives 8191.75 and so 8192, where truncation would
    // give 8191. Values beyond 1.0 in magnitude are clamped, and NaN becomes 0.
    const Case cases[] = {{1.0f, 32767},  {-1.0f, -32767}, {0.25f, 8192}, {2.0f, 32767},
                          {-2.0f, -32767}, {std::numeric_limits<float>::quiet_NaN(), 0},
                          {-0.25f, -8192}, {0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(wav_sample(c.x), c.want);
        const std::vector<uint8_t> b = wav_bytes(std::vector<float>{c.x});
        ASSERT_EQ(b.size(), 46u);
        EXPECT_EQ(static_cast<int16_t>(b[44] | (b[45] << 8)), c.want);
    }
}

TEST(WriteWav, Header) {
    const std::vector<uint8_t> b = wav_bytes(std::vector<float>(3, 0.0f));
    // Three 16-bit samples take 6 bytes after a 44-byte header, 50 in all. The RIFF size at offset
    // 4 leaves out the first 8 bytes, hence 42.
    ASSERT_EQ(b.size(), 50u);
    auto u32 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
    auto u16 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; };
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(u32(4), 42u);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1u);
    EXPECT_EQ(u16(22), 1u);
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u32(28), 44100u);
    EXPECT_EQ(u16(32), 2u);
    EXPECT_EQ(u16(34), 16u);
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(u32(40), 6u);
}

TEST(WriteWav, UnwritablePathGivesTheSystemsError) {
    const auto error = write_wav("/nonexistent-kalvo-dir/x.wav", std::vector<float>{0.5f});
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "No such file or directory");
}

TEST(AudioTestVerdicts, Table) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* what; std::vector<float> s; const char* event, *music, *stress; };
    const Case cases[] = {
        {"a plain tone", {0.5f, -0.5f}, "ok", "ok", "ok"},
        {"too quiet for an event", {0.019f, -0.019f}, "FAIL", "ok", "FAIL"},
        {"just loud enough", {0.02f, 0.0f}, "ok", "ok", "FAIL"},
        {"a peak of 0.99", {0.99f, 0.0f}, "FAIL", "FAIL", "FAIL"},
        {"a NaN, otherwise fine", {0.5f, nan, -0.5f}, "FAIL", "FAIL", "FAIL"},
        {"an infinity", {0.5f, inf}, "FAIL", "FAIL", "FAIL"},
        {"music too soft", {0.011f, 0.0f, 0.0f, 0.0f}, "FAIL", "FAIL", "FAIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AudioTestResult r = measure_samples(c.s);
        EXPECT_EQ(event_verdict(r), c.event);
        EXPECT_EQ(music_verdict(r), c.music);
        EXPECT_EQ(stress_verdict(r), c.stress);
    }
    const AudioTestResult r = measure_samples(std::vector<float>{0.5f, nan, -0.9999f});
    // The NaN sets non_finite without spoiling the peak, and -0.9999 counts by its magnitude.
    EXPECT_FLOAT_EQ(r.peak, 0.9999f);
    EXPECT_EQ(r.clipped, 1u);
    EXPECT_TRUE(r.non_finite);
}

TEST(AudioTestMemory, BudgetIsStrict) {
    // The limit itself is already over budget.
    EXPECT_FALSE(memory_within_budget(8388608));
    EXPECT_TRUE(memory_within_budget(8388606));
}

TEST(NamedSoundEvents, Rows) {
    const auto rows = named_sound_events();
    // Stops here on a wrong size, because the fixed indices below reach row 47.
    ASSERT_EQ(rows.size(), 48u);
    EXPECT_EQ(rows[8].name, "command_attack");
    EXPECT_TRUE(sound_attack(rows[8].event));
    EXPECT_EQ(sound_param(rows[26].event), 100);
    EXPECT_EQ(sound_volume(rows[26].event), 1.0f);
    EXPECT_EQ(rows[47].name, "defeat");
    EXPECT_EQ(sound_kind(rows[47].event), 23);
}

}  // namespace
