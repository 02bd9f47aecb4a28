/*
 * Turns one sound event into effect starts, clip or unit-line requests, or a new music mood. The
 * dispatcher splits the event into kind, parameter and volume, and small tables map a unit kind to
 * a pitch or a hit variant. An effect start tests volume and repeat gap, picks a voice and fills
 * it in; the mixer later plays that voice and moves its age and the gap time forward. A mood is
 * just stored in a shared atomic, which the music reads when it renders a block.
 */
#include "audio/events.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/shared_bytes.h"
#include "audio/voice_clips.h"
#include "base/invariant.h"

float select_pitch(uint8_t param) {
    // Indexed by parameter + 1, so the building value 0xFF comes first.
    static constexpr std::array<float, 11> kPitch = {0.7f, 1.0f, 1.0f, 1.12f, 1.0f, 0.8f,
                                                     0.88f, 1.08f, 0.8f, 1.2f, 0.62f};
    // The narrowing cast wraps: 0xFF becomes index 0 and gives 0.7, while kind 2 becomes index 3
    // and gives 1.12. Kinds 10 to 254 fall past the table and get 1.0.
    const uint8_t i = static_cast<uint8_t>(param + 1);
    return i < kPitch.size() ? kPitch[i] : 1.0f;
}

float death_pitch(uint8_t param) {
    static constexpr std::array<float, 8> kPitch = {1.15f, 1.0f, 0.7f, 1.0f, 1.0f, 0.7f, 1.15f, 0.5f};
    // Kinds 0 and 1 wrap to 254 and 255, so they miss the table just as kinds above 9 do and get
    // 1.0; kind 9 reads index 7, which is 0.5.
    const uint8_t i = static_cast<uint8_t>(param - 2);
    return i < kPitch.size() ? kPitch[i] : 1.0f;
}

// Rows with two different effects alternate between hits: kind 0 gives effect 9 while the toggle
// is 0 and effect 10 otherwise, at the same volume and pitch.
HitSound hit_sound(uint8_t param, uint8_t toggle) {
    struct Row { uint8_t first, second; float volume, pitch; };
    Row r;
    switch (param) {
    case 0: r = {9, 10, 1.0f, 1.0f}; break;
    case 1: r = {11, 11, 1.0f, 1.0f}; break;
    case 3: r = {12, 12, 1.0f, 1.0f}; break;
    case 4: r = {14, 9, 0.85f, 0.85f}; break;
    case 5: r = {14, 14, 1.0f, 1.0f}; break;
    case 6: r = {9, 11, 0.9f, 1.1f}; break;
    case 7: r = {14, 14, 1.0f, 0.78f}; break;
    case 8: r = {11, 11, 0.8f, 1.25f}; break;
    case 9: r = {14, 12, 1.0f, 0.6f}; break;
    case kHitByBuilding: r = {13, 13, 1.0f, 1.0f}; break;
    default: r = {10, 10, 0.5f, 1.25f}; break;   // the worker among them
    }
    return {toggle == 0 ? r.first : r.second, r.volume, r.pitch};
}

void start_sfx(AudioEngine& engine, uint8_t effect, float volume, float pitch) {
    KALVO_INVARIANT(effect < kEffectCount);
    const EffectSpec& effect_row = kEffectSpecs[effect];
    // The floor, gap and voice checks all come before any state changes, so a refused start
    // neither draws a random number nor restarts the gap.
    if (volume < 0.02f) return;
    if (engine.since_effect[effect] < effect_row.min_gap) return;

    // The first free voice wins; otherwise the lowest priority not above ours, and
    // among equals the one older by whole seconds (ties keep the earlier voice).
    SfxVoice* chosen = nullptr;
    SfxVoice* candidate = nullptr;
    for (SfxVoice& v : engine.voices) {
        if (v.effect == kFreeVoice) {
            chosen = &v;
            break;
        }
        // A voice of equal priority may be taken over, a higher one may not. Ages 1.9 and 1.2 both
        // truncate to 1, so the earlier voice stays the candidate, while 2.0 beats 1.9.
        if (v.priority > effect_row.priority) continue;
        if (candidate == nullptr || v.priority < candidate->priority ||
            (v.priority == candidate->priority && std::trunc(v.age) > std::trunc(candidate->age))) {
            candidate = &v;
        }
    }
    if (chosen == nullptr) chosen = candidate;
    if (chosen == nullptr) return;

    const float r = engine_random(engine);
    chosen->position = 0.0f;
    chosen->age = 0.0f;
    chosen->effect = effect;
    chosen->priority = effect_row.priority;
    // The draw is in [0, 1), so the jitter factor runs from 0.965 to just under 1.035 before the
    // caller's pitch scales it.
    chosen->step = ((r - 0.5f) * 0.07f + 1.0f) * pitch;
    chosen->gain = std::min(volume, 1.0f) * effect_row.gain;
    engine.since_effect[effect] = 0.0f;
}

void dispatch_sound_event(AudioEngine& engine, SoundEvent event) {
    const uint8_t param = sound_param(event);
    const float v = sound_volume(event);
    switch (sound_kind(event)) {
    case kSoundUiClick:
    case kSoundClickAlt: start_sfx(engine, 2, 1.0f, 1.0f); break;
    case kSoundUiBack: start_sfx(engine, 2, 0.8f, 0.78f); break;
    case kSoundUiMove: start_sfx(engine, 1, 0.6f, 1.0f); break;
    case kSoundSelect:
        start_sfx(engine, 0, 0.9f, select_pitch(param));
        pick_voice_line(engine, param);
        break;
    case kSoundCommand:
        start_sfx(engine, 3, 0.8f, sound_attack(event) ? 0.84f : 1.0f);
        pick_voice_line(engine, param);
        break;
    case kSoundPlace:
        start_sfx(engine, 5, 1.0f, 1.0f);
        pick_voice_line(engine, param);
        break;
    case kSoundConfirm: start_sfx(engine, 3, 0.7f, 1.0f); break;
    case kSoundError: start_sfx(engine, 4, 1.0f, 1.0f); break;
    case kSoundHit: {
        const uint8_t toggle = engine.hit_toggle;
        engine.hit_toggle ^= 1;   // flips on every hit, also a refused one
        const HitSound h = hit_sound(param, toggle);
        start_sfx(engine, h.effect, h.volume * v, h.pitch);
        break;
    }
    case kSoundDeath: start_sfx(engine, 16, v, death_pitch(param)); break;
    case kSoundWork: start_sfx(engine, (param & 1) != 0 ? 7 : 6, v, 1.0f); break;
    case kSoundBuildComplete: start_sfx(engine, 20, 1.0f, 1.0f); break;
    case kSoundTrainComplete: start_sfx(engine, 21, 1.0f, 1.0f); break;
    case kSoundCollapse: start_sfx(engine, 15, v, 1.0f); break;
    case kSoundBellows: start_sfx(engine, 8, v, 1.0f); break;
    case kSoundFootstep: {
        const float r = engine_random(engine);   // drawn before the start's jitter
        // A pitch from 0.9 to just under 1.1, on top of the jitter of the start itself.
        start_sfx(engine, 17, v, 0.9f + 0.2f * r);
        break;
    }
    case kSoundAbility: start_sfx(engine, 22, v, 1.0f); break;
    case kSoundAlert:
        // Parameters are the Client's marker kinds: 0 base, 1 army, 2 workers, 3 ping.
        if (param == 3) {
            start_sfx(engine, 19, 1.0f, 1.0f);
        } else {
            start_sfx(engine, 19, 1.0f, 0.8f);
            if (param == 0) play_clip(engine, 0);
            if (param == 2) play_clip(engine, 1);
        }
        break;
    case kSoundPing: start_sfx(engine, 19, 1.0f, 1.0f); break;
    case kSoundAge: start_sfx(engine, 18, 1.0f, 1.0f); break;
    case kSoundAnnounce:
        // The bound keeps a parameter of 14 or more from reaching the unit lines and narrations
        // that follow in the clip table.
        if (param < kAnnouncerClips) play_clip(engine, param);
        break;
    // The clamp keeps the clip within 23 to 26: parameter 1 plays 24, and 7 plays 26.
    case kSoundNarrator: play_narration(engine, static_cast<uint8_t>(23 + std::min<uint8_t>(param, 3))); break;
    case kSoundVictory: play_clip(engine, 12); break;
    case kSoundDefeat: play_clip(engine, 13); break;
    case kSoundMood: music_mood.store(param, std::memory_order_relaxed); break;
    default: break;   // not a kind any poster builds
    }
}
