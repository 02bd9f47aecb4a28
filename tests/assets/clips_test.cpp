/*
 * Pins down how a clip is found by name and how it is sampled into 288 floats. Sampling takes a
 * clip index and a time in seconds, turns the time into two neighbouring frames and a fraction,
 * and blends them. The blend tests recompute the expected values from the clips' own frames and
 * compare exactly, so a change in rounding fails as surely as a wrong frame.
 */
#include "asset_fixtures.h"

#include "assets/clips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The tests refer to these clips by position, so the order matters: idle is 0, the nameless clip
// 1, the two walks 2 and 3, die 4. The second walk makes the first-match rule visible, and die
// runs at 1 frame per second, so a time in seconds reads directly as a frame position.
std::vector<Clip> walk_set() {
    std::vector<Clip> c;
    c.push_back(fixture_clip("idle", 4, 20.0f, true));
    c.push_back(fixture_clip("", 2, 20.0f, true));
    c.push_back(fixture_clip("walk", 32, 30.0f, true, -1, 1.3f));
    c.push_back(fixture_clip("walk", 5, 30.0f, true));
    c.push_back(fixture_clip("die", 4, 1.0f, false));
    return c;
}

}  // namespace

TEST(FindClip, FirstExactNameOrAnErrorNamingFileAndClip) {
    const auto clips = walk_set();
    struct Case { const char* name; std::optional<size_t> want; };
    const Case cases[] = {
        {"idle", 0}, {"walk", 2}, {"die", 4}, {"ability", std::nullopt}, {"Walk", std::nullopt},
        {"walk ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole name and its case must match: "walk" gives 2 and not the later 3, while "Walk"
        // and "walk " with a trailing space give an error.
        const auto r = find_clip(clips, c.name, "hesh_seer.bin");
        if (c.want) {
            ASSERT_TRUE(std::holds_alternative<size_t>(r));
            EXPECT_EQ(std::get<size_t>(r), *c.want);
            EXPECT_EQ(find_clip_opt(clips, c.name), c.want);
        } else {
            EXPECT_EQ(std::get<std::string>(r), "hesh_seer.bin: asset has no '" + std::string(c.name) + "' clip");
            EXPECT_FALSE(find_clip_opt(clips, c.name).has_value());
        }
    }
    // A clip with an empty name is never found by the optional search.
    EXPECT_FALSE(find_clip_opt(clips, "").has_value());
}

TEST(SampleClip, FramesAndBlend) {
    const auto clips = walk_set();
    const float inf = std::numeric_limits<float>::infinity();
    // want_a, want_b: the frames blended; f: how far from a to b.
    struct Case { const char* what; size_t clip; float t; uint64_t a, b; float f; };
    const Case cases[] = {
        {"looping walk at 1.1 s is frame 33, wrapped to 1", 2, 1.1f, 1, 2, 0.0f},
        {"looping walk at its start", 2, 0.0f, 0, 1, 0.0f},
        {"looping clip blends its last frame into its first", 0, 0.1875f, 3, 0, 0.75f},
        {"looping clip at exactly one cycle", 0, 0.2f, 0, 1, 0.0f},
        {"negative time gives the first frame", 2, -3.0f, 0, 1, 0.0f},
        {"NaN time gives the first frame", 2, std::nanf(""), 0, 1, 0.0f},
        {"a quarter of the way from frame 2 to 3", 4, 2.25f, 2, 3, 0.25f},
        {"non-looping clip in its last interval holds the last frame", 4, 3.5f, 3, 3, 0.0f},
        {"non-looping clip past its end holds the last frame", 4, 100.0f, 3, 3, 0.0f},
        {"non-looping clip at a negative time", 4, -1.0f, 0, 1, 0.0f},
        {"non-looping clip at infinity", 4, inf, 3, 3, 0.0f},
        {"non-looping clip at a huge time", 4, 1e30f, 3, 3, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> out(288, -1.0f);
        // At 20 frames per second, 0.1875 s is position 3.75 in idle's four frames, so the loop
        // blends frame 3 into frame 0 by 0.75. For die, 3.5 lies beyond its last frame, 3, and
        // without a loop both ends of the blend are frame 3.
        sample_clip(std::span<const Clip>(clips), c.clip, out, c.t);
        const std::vector<float>& fr = clips[c.clip].frames;
        for (size_t k = 0; k < 288; ++k) {
            const float a = fr[c.a * 288 + k], b = fr[c.b * 288 + k];
            const float d = b - a;
            const float p = c.f * d;
            ASSERT_EQ(out[k], a + p) << "entry " << k;
        }
    }
}

// Entries whose blend rounds differently in every other order: the difference, then
// the product, then the sum, each in single precision. A blend written as
// (1 - f) * A + f * B, or fused into one multiply-add, misses on some of them.
TEST(SampleClip, BlendKeepsItsWrittenOrder) {
    // At 1 frame per second a time of 0.3 makes the blend fraction exactly 0.3f, the value used
    // again below.
    std::vector<Clip> clips(1, fixture_clip("swing", 2, 1.0f, false));
    std::vector<float>& fr = clips[0].frames;
    for (size_t k = 0; k < 288; ++k) {
        fr[k] = 0.1f * float(k) - 7.3f;
        fr[288 + k] = 3.3f - 0.7f * float(k);
    }
    std::vector<float> out(288);
    sample_clip(std::span<const Clip>(clips), 0, out, 0.3f);
    const float f = 0.3f;
    int lerp_misses = 0, fused_misses = 0;
    for (size_t k = 0; k < 288; ++k) {
        const float a = fr[k], b = fr[288 + k];
        const float d = b - a;
        const float p = f * d;
        const float want = a + p;
        ASSERT_EQ(out[k], want) << "entry " << k;
        const float one_minus = 1.0f - f;
        const float wa = one_minus * a, wb = f * b;
        if (wa + wb != want) ++lerp_misses;
        if (std::fmaf(f, d, a) != want) ++fused_misses;
    }
    // The data tell the orders apart, so the checks above have teeth.
    EXPECT_GT(lerp_misses, 0);
    EXPECT_GT(fused_misses, 0);
}

TEST(SampleClip, AbsurdTimesOnALoopStayFinite) {
    const auto clips = walk_set();
    for (const float t : {std::numeric_limits<float>::infinity(), 1e30f, 3e9f}) {
        SCOPED_TRACE(t);
        std::vector<float> out(288);
        sample_clip(std::span<const Clip>(clips), 2, out, t);
        for (const float v : out) ASSERT_TRUE(std::isfinite(v));
        // Whole-frame times: the result is one of the clip's frames exactly.
        const uint64_t frame = static_cast<uint64_t>(out[0] / 1000.0f);
        // Checked before the lookup below, since a frame of 32 or more would index past the clip's
        // data.
        ASSERT_LT(frame, 32u);
        EXPECT_EQ(out[287], clips[2].frames[frame * 288 + 287]);
    }
}

TEST(SampleClip, WritesOnly288EntriesAndReadsTheAssetsClips) {
    SkinnedAsset a = fixture_skinned();
    std::vector<float> out(300, 7.0f);
    sample_clip(a, 2, out, 0.02f);  // "die" at 25 fps: half way from frame 0 to frame 1
    // The expected values fit frames whose entry k is 1000 * frame + k: (0 + 1000) / 2 is 500 and
    // (287 + 1287) / 2 is 787.
    EXPECT_EQ(out[0], 500.0f);
    EXPECT_EQ(out[287], 787.0f);
    for (size_t k = 288; k < 300; ++k) EXPECT_EQ(out[k], 7.0f);
}

TEST(SampleClip, ClipWithoutFramesLeavesOutputAlone) {
    std::vector<Clip> clips(1);
    clips[0].name = "empty";
    clips[0].fps = 20.0f;
    std::vector<float> out(288, 3.0f);
    sample_clip(std::span<const Clip>(clips), 0, out, 1.0f);
    for (const float v : out) EXPECT_EQ(v, 3.0f);
}

TEST(SampleClipDeath, IndexPastTheClipsStops) {
    const auto clips = walk_set();
    std::vector<float> out(288);
    // An index equal to the clip count is the first one out of range. The call has to end the
    // process with "invariant" on standard error; returning normally fails the test.
    EXPECT_DEATH(sample_clip(std::span<const Clip>(clips), clips.size(), out, 0.0f), "invariant");
}
