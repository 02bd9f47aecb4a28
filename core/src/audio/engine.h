#pragma once
// The one record all of the game's sound comes out of: the synthesized effect bank
// and wavetables, the twelve effect voices, the voice-clip slots with the clip
// channel, its queue and subtitle state, the music state and the mixer's output.
// A plain record: the audio files read and write its fields directly.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

constexpr uint32_t kAudioRate = 22050;
constexpr uint32_t kBlockLen = 256;
constexpr float kBlockTime = 256.0f / 22050.0f;   // 0.0116099771 s

constexpr uint32_t kEffectCount = 23;
constexpr uint32_t kSfxVoices = 12;
constexpr uint32_t kClipCount = 27;
constexpr uint32_t kAnnouncerClips = 14;   // clips 0..13; unit lines 14..22; narrations 23..26
constexpr uint32_t kLineKinds = 12;        // unit-line cooldowns by unit kind
constexpr uint32_t kTableLen = 1025;       // one cycle of 1024 points plus the guard point
constexpr uint8_t kFreeVoice = 0xFF;
constexpr uint8_t kNoClip = 0xFF;

struct SfxVoice {
    float position = 0.0f;   // samples into the effect
    float step = 1.0f;       // samples advanced per output sample
    float gain = 0.0f;
    float age = 0.0f;        // seconds since start
    uint8_t effect = kFreeVoice;
    uint8_t priority = 0;
};

struct VoiceClip {
    std::optional<std::vector<int16_t>> samples;   // absent while no clip file was installed
    uint64_t count = 0;
    float gain = 0.0f;
};

// Four resonator partials of one melody note.
struct MalletVoice {
    std::array<float, 4> y1{}, y2{}, a1{}, a2{};
    float time = 0.0f, length = 0.0f;
    bool on = false;
};

struct DrumVoice {
    float phase = 0.0f, pitch_env = 0.0f, amp = 0.0f, freq = 0.0f;
    float amp_decay = 0.0f, pitch_decay = 0.0f, noise_env = 0.0f;
    bool on = false;
};

// One row of the effect table: when a start is refused for the gap, who may steal
// whose voice, and the voice gain at volume 1.
struct EffectSpec {
    float seconds;
    float min_gap;
    uint8_t priority;
    float gain;
};
extern const std::array<EffectSpec, kEffectCount> kEffectSpecs;
// The integer part of the effect's length times 22050, in single precision.
uint32_t effect_sample_count(uint8_t effect);

struct AudioEngine {
    // Clip channel and the interrupted clip that sounds for one more block.
    bool clip_active = false;
    uint64_t clip_pos = 0;
    uint8_t clip_id = 0;
    bool fade_active = false;
    uint64_t fade_pos = 0;
    uint8_t fade_id = 0;
    uint32_t fade_len = 0;

    // Effect bank and wavetables; never change after construction.
    std::array<std::vector<int16_t>, kEffectCount> effects;
    std::array<float, kTableLen> sine_table{};
    std::array<float, kTableLen> bass_table{};
    std::array<float, kTableLen> pad_table{};

    // Music state.
    std::array<DrumVoice, 3> drums{};
    std::array<MalletVoice, 6> mallets{};
    uint64_t pattern = 0;
    uint64_t step = 0;
    uint64_t next_mallet = 0;
    float bass_noise_pos = 0.0f, bass_noise_vel = 0.0f;
    std::array<float, 6> pad_freq{};
    std::array<float, 6> pad_target{};
    std::array<float, 6> pad_phase{};
    uint64_t music_samples = 0;
    uint32_t music_rng = 0x00C0FFEF;
    float step_timer = 0.0f;
    std::array<float, 5> levels{};                                      // drone, mallets, bass, pad, drums
    std::array<float, 5> level_targets{0.5f, 0.8f, 0.5f, 0.7f, 0.0f};   // the menu mood's levels
    float level_tau = 1.2f;
    float bass_phase = 0.0f;
    float bass_freq = 440.0f;
    float bass_target = 440.0f;
    float bass_env = 0.0f;
    float bass_noise_env = 0.0f;
    float vibrato_phase = 0.0f;
    std::array<float, 2> drone_phase{};
    float swell_phase = 0.0f;
    float bass_noise_coeff = 0.6166788f;   // 2 sin(pi 2200 / 22050)
    bool bass_on = false;
    uint8_t current_mood = 0;

    // Voice clips, their queue, cooldowns and the subtitle.
    std::array<VoiceClip, kClipCount> clips{};
    uint64_t queue_len = 0;
    std::array<uint8_t, 2> queue{kNoClip, kNoClip};
    std::array<float, kAnnouncerClips> clip_cooldown{};
    std::array<float, kLineKinds> line_cooldown{};
    std::array<uint8_t, kLineKinds> last_line{};
    uint32_t subtitle_on = 0;   // a subtitle is shown (a 32-bit flag)
    uint8_t subtitle_clip = 0;
    float subtitle_time = 0.0f;
    float subtitle_fade = 0.0f;

    // Effect voices.
    std::array<SfxVoice, kSfxVoices> voices{};
    std::array<float, kEffectCount> since_effect{};
    uint8_t hit_toggle = 0;
    uint32_t rng = 0xABCD1235;   // pitch jitter, footstep pitch and unit-line choice

    // Output.
    std::array<float, kBlockLen> block{};
    uint64_t block_read = kBlockLen;   // used up, so the first pull renders
    float duck = 1.0f;
    float duck_hold = 0.0f;
    float mute_gain = 1.0f;
    float resample_pos = 0.0f;
    float resample_prev = 0.0f, resample_next = 0.0f;
};

// A complete engine: the 23 effects synthesized, the three tables built and every
// other field at its start value. Reads the shared mute byte once, so an engine
// built while muted starts silent.
AudioEngine audio_engine_new();

// One xorshift32 step (shifts 13, 17, 5); returns the new state.
constexpr uint32_t xorshift32(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
// The engine's random draw: a value in [0, 1) from the top 24 bits of the new state.
inline float engine_random(AudioEngine& engine) {
    return static_cast<float>(xorshift32(engine.rng) >> 8) / 16777216.0f;
}
