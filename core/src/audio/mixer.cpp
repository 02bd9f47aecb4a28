/*
 * Renders sound in blocks of 256 samples and hands them out at the rate the device asks for. A
 * pull takes samples from the engine's block and renders a new one when the read index reaches its
 * end. Rendering fills separate buses for effects, speech and music, then joins them with volumes,
 * ducking and mute gain and limits the sum. The clip bus is mixed before the subtitle and the duck
 * target are updated, because both depend on whether speech sounded. Gap and cooldown timers move
 * once per block, after the mix.
 */
#include "audio/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/music.h"
#include "audio/shared_bytes.h"
#include "audio/voice_clips.h"
#include "base/invariant.h"

namespace {

using Bus = std::array<float, kBlockLen>;

constexpr float kDuckLevel = 0.398f;
constexpr float kDuckHold = 0.35f;
constexpr float kSubtitleFade = 0.45f;
// Both rates are worked out for one block of 256 samples, so a change of block length or sample
// rate needs new values here.
constexpr float kDuckDown = 0.135085583f;   // 1 - exp(-BT / 0.08)
constexpr float kDuckUp = 0.0229524374f;    // 1 - exp(-BT / 0.5)

// A stored 10 means full volume. The mixer squares the result, so a setting of 5 scales amplitude
// by 0.25.
float volume_of(const std::atomic<uint8_t>& byte) {
    return static_cast<float>(byte.load(std::memory_order_relaxed)) / 10.0f;
}

void mix_voices(AudioEngine& engine, Bus& bus) {
    for (SfxVoice& v : engine.voices) {
        if (v.effect == kFreeVoice) continue;
        KALVO_INVARIANT(v.effect < kEffectCount);
        const std::vector<int16_t>& s = engine.effects[v.effect];
        // Interpolation reads one sample ahead, so a voice ends at the last index: with 100
        // samples, position 98.5 still reads samples 98 and 99, and 99.0 frees the voice. The
        // signed cast makes an empty effect give -1, which frees its voice at once.
        const float last = static_cast<float>(static_cast<int64_t>(s.size()) - 1);
        v.age += kBlockTime;
        for (uint32_t i = 0; i < kBlockLen; ++i) {
            if (v.position >= last) {
                v.effect = kFreeVoice;
                break;
            }
            const size_t a = static_cast<size_t>(v.position);
            const float frac = v.position - static_cast<float>(a);
            const float x = static_cast<float>(s[a]) + frac * static_cast<float>(s[a + 1] - s[a]);
            v.position += v.step;
            bus[i] += v.gain * x / 32768.0f;
        }
    }
}

// Plays the clip channel into the bus, moving the queue up when a clip ends; returns
// whether a clip sounded (or ended) in this block.
bool mix_clip(AudioEngine& engine, Bus& bus) {
    // The fill index outlives each pass of the outer loop, so a queued clip starts on the very
    // sample where the previous one stopped.
    bool sounded = false;
    uint32_t i = 0;
    while (engine.clip_active) {
        KALVO_INVARIANT(engine.clip_id < kClipCount);
        const VoiceClip& slot = engine.clips[engine.clip_id];
        if (!slot.samples) {   // never installed: dropped without hold or subtitle change
            engine.clip_active = false;
            break;
        }
        const std::vector<int16_t>& s = *slot.samples;
        while (engine.clip_pos < slot.count && i < kBlockLen) {
            bus[i] += slot.gain * static_cast<float>(s[engine.clip_pos]) / 32768.0f;
            ++engine.clip_pos;
            ++i;
        }
        if (engine.clip_pos < slot.count) {   // the bus is full, the clip goes on
            sounded = true;
            break;
        }
        // The hold is set here and not while the clip plays, since `sounded` already keeps the
        // music down until this block.
        engine.clip_active = false;
        engine.duck_hold = kDuckHold;
        sounded = true;
        if (engine.queue_len == 0) {
            engine.subtitle_fade = kSubtitleFade;
            break;
        }
        const uint8_t next = engine.queue[0];
        engine.queue[0] = engine.queue[1];
        engine.queue[1] = kNoClip;
        --engine.queue_len;
        start_clip(engine, next);   // keeps filling this bus from where the last one ended
    }

    // An interrupted clip sounds in this one block only.
    const bool fading = engine.fade_active;
    // Clearing the flag before the checks ends the fade after one attempt, even when the slot has
    // no samples.
    engine.fade_active = false;
    if (fading) {
        KALVO_INVARIANT(engine.fade_id < kClipCount);
        const VoiceClip& slot = engine.clips[engine.fade_id];
        if (slot.samples) {
            const uint32_t len = std::min(engine.fade_len, kBlockLen);
            const float flen = static_cast<float>(engine.fade_len);
            for (uint32_t k = 0; k < len; ++k) {
                if (engine.fade_pos + k >= slot.count) break;
                const float x = static_cast<float>((*slot.samples)[engine.fade_pos + k]);
                // The weight falls linearly from 1: with a fade length of 200, sample 100 gets
                // 0.5. A length of 0 skips the loop, so the division never runs.
                bus[k] += slot.gain * x / 32768.0f * (1.0f - static_cast<float>(k) / flen);
            }
        }
    }
    return sounded;
}

// The time advances only in blocks with speech. Afterwards the fade counts down, and 0.45 s takes
// 39 blocks before the subtitle is switched off.
void advance_subtitle(AudioEngine& engine, bool sounded) {
    if (engine.subtitle_on == 0) return;
    if (sounded) {
        engine.subtitle_time += kBlockTime;
        return;
    }
    engine.subtitle_fade -= kBlockTime;
    if (engine.subtitle_fade <= 0.0f) engine.subtitle_on = 0;
}

}  // namespace

float soft_limit(float x) {
    const float mag = fabsf(x);
    // Written as a negation so that NaN is returned unchanged too.
    if (!(mag > 0.6f)) return x;
    const float z = std::min(2.5f * (mag - 0.6f), 4.0f);
    // A rational curve close to tanh, with slope 1 where it meets the straight part. For x = 1.0,
    // z is 1 and t is 28/36, giving about 0.911. It passes 1 for z above 3, hence the later clamp.
    const float t = z * (27.0f + z * z) / (27.0f + 9.0f * z * z);
    const float y = std::min(0.6f + 0.4f * std::min(t, 1.0f), 0.985f);
    return std::copysign(y, x);
}

void audio_render_block(AudioEngine& engine) {
    const float m = volume_of(master_volume), u = volume_of(music_volume);
    const float e = volume_of(effects_volume), v = volume_of(voice_volume);
    const bool muted = audio_muted.load(std::memory_order_relaxed) != 0;
    Bus effects{}, clip{}, music{};

    mix_voices(engine, effects);
    const bool sounded = mix_clip(engine, clip);
    advance_subtitle(engine, sounded);
    render_music(engine, music);

    // Speech ducks the music quickly and lets it back slowly; once per block,
    // interpolated across the block.
    const float target = (engine.duck_hold > 0.0f || sounded) ? kDuckLevel : 1.0f;
    // Lowered after the target is chosen, so a clip's 0.35 s hold keeps the target down for the
    // block it ended in and 30 more.
    engine.duck_hold = std::max(engine.duck_hold - kBlockTime, 0.0f);
    const float rate = target < engine.duck ? kDuckDown : kDuckUp;
    const float d0 = engine.duck;
    const float d1 = d0 + (target - d0) * rate;
    engine.duck = d1;

    const float mute_target = muted ? 0.0f : 1.0f;
    const float m2 = m * m, u2 = u * u, e2 = e * e, v2 = v * v;
    for (uint32_t i = 0; i < kBlockLen; ++i) {
        const float d = d0 + (static_cast<float>(i) / 256.0f) * (d1 - d0);
        // Mute moves per sample with a time constant of 250 samples, about 11 ms, which avoids a
        // click. Voices, clips and music go on advancing while muted.
        engine.mute_gain += 0.004f * (mute_target - engine.mute_gain);
        const float mu = d * u2 * 0.9f * music[i];
        const float x = engine.mute_gain * m2 * ((e2 * 1.25f * effects[i] + mu) + v2 * 2.2f * clip[i]);
        engine.block[i] = soft_limit(x);
    }

    // These count time since the last start upwards, while the two cooldowns below count remaining
    // time down to zero.
    for (float& t : engine.since_effect) t += kBlockTime;
    for (float& t : engine.clip_cooldown) t = std::max(t - kBlockTime, 0.0f);
    for (float& t : engine.line_cooldown) t = std::max(t - kBlockTime, 0.0f);
    engine.block_read = 0;
}

void audio_pull(AudioEngine& engine, float* out, uint64_t count, uint32_t rate) {
    if (rate == kAudioRate || rate == 0) {
        for (uint64_t k = 0; k < count; ++k) {
            if (engine.block_read >= kBlockLen) audio_render_block(engine);
            out[k] = engine.block[engine.block_read++];
        }
        return;
    }
    // Engine samples per output sample: 0.5 at 44100, so each pair of neighbours serves two
    // outputs.
    const float step = 22050.0f / static_cast<float>(rate);
    for (uint64_t k = 0; k < count; ++k) {
        // A loop, because at device rates below 22050 the step exceeds 1 and one output may
        // consume several engine samples.
        while (engine.resample_pos >= 1.0f) {
            engine.resample_prev = engine.resample_next;
            if (engine.block_read >= kBlockLen) audio_render_block(engine);
            engine.resample_next = engine.block[engine.block_read++];
            engine.resample_pos -= 1.0f;
        }
        out[k] = engine.resample_prev + engine.resample_pos * (engine.resample_next - engine.resample_prev);
        engine.resample_pos += step;
    }
}
