#pragma once
// The block mixer: effect voices, the clip channel with the short fade of an
// interrupted clip, the subtitle clock, music, ducking under speech, the mute fade,
// the four volumes and a soft limiter, 256 samples at 22050 Hz at a time; and the
// pull that hands those samples out at any device rate.
#include <cstdint>

#include "audio/engine.h"

// Renders the next block into `engine.block` and rewinds `block_read`.
void audio_render_block(AudioEngine& engine);

// Fills out[0..count) with the next output samples, at 22050 Hz for rate 22050 or 0,
// else linearly resampled (two engine samples behind). Renders exactly the blocks
// the count needs; the resampler state carries over so buffers join seamlessly.
void audio_pull(AudioEngine& engine, float* out, uint64_t count, uint32_t rate);

// The soft limiter: unchanged up to 0.6, then bending smoothly to a ceiling of 0.985.
float soft_limit(float x);
