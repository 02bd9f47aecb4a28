/*
 * Finds clips by exact name and computes the pose of a clip at a given time. Lookup yields an
 * index, which sample_clip then uses with the same clip list. Sampling turns seconds into a
 * fractional frame number, picks two frames and mixes their floats one by one.
 */
#include "assets/clips.h"

#include "base/invariant.h"
#include "base/saturate.h"

#include <cmath>

std::variant<size_t, std::string> find_clip(std::span<const Clip> clips, std::string_view name,
                                            std::string_view asset_name) {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return i;
    return std::string(asset_name) + ": asset has no '" + std::string(name) + "' clip";
}

std::optional<size_t> find_clip_opt(std::span<const Clip> clips, std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return i;
    return std::nullopt;
}

void sample_clip(std::span<const Clip> clips, uint64_t clip, std::span<float> out, float t) {
    KALVO_INVARIANT(clip < clips.size());
    KALVO_INVARIANT(out.size() >= kFloatsPerFrame);
    const Clip& c = clips[clip];
    const uint64_t frames = c.frame_count;
    // A clip without frames never comes from the reader; leave the output alone.
    if (frames == 0) return;
    KALVO_INVARIANT(c.frames.size() / kFloatsPerFrame >= frames);

    float b = t * c.fps;
    if (!(b > 0.0f)) b = 0.0f;  // negative times and NaN start at the first frame
    const float whole = floorf(b);
    // An absurd time saturates to a frame index instead of overflowing one.
    uint64_t i0 = saturate_cast<uint64_t>(whole);
    // Infinity minus infinity would be NaN and spread through the whole pose.
    float f = std::isfinite(b) ? b - whole : 0.0f;
    uint64_t i1 = 0;
    // With 10 frames at 10 fps, t = 0.95 gives frame 9 and f = 0.5: a looping clip mixes frames 9
    // and 0, any other shows frame 9. The early return for zero frames keeps the modulo and frames
    // - 1 valid.
    if (c.loops) {
        i0 = i0 % frames;
        i1 = (i0 + 1) % frames;
    } else if (i0 < frames - 1) {
        i1 = i0 + 1;
    } else {
        i0 = i1 = frames - 1;
        f = 0.0f;
    }
    const float* a = c.frames.data() + i0 * kFloatsPerFrame;
    const float* n = c.frames.data() + i1 * kFloatsPerFrame;
    for (size_t k = 0; k < kFloatsPerFrame; ++k) {
        const float d = n[k] - a[k];
        const float p = f * d;
        out[k] = a[k] + p;
    }
}

void sample_clip(const SkinnedAsset& asset, uint64_t clip, std::span<float> out, float t) {
    sample_clip(std::span<const Clip>(asset.clips), clip, out, t);
}
