#pragma once
// Sound events become effect starts, unit lines, announcer or narrator clips or a
// music mood; effects go onto the twelve voices with a minimum gap per effect, a
// volume floor, stealing by priority and age, and a small pitch jitter.
#include <cstdint>

#include "audio/engine.h"
#include "audio/sound_event.h"

// Applies one event as its kind says; kinds above 25 are ignored. A refused effect
// or clip leaves no trace besides the generator and toggle steps it already made.
void dispatch_sound_event(AudioEngine& engine, SoundEvent event);

// Starts effect `effect` at `volume` (1 = the effect's full gain) and `pitch` (2 = an
// octave up and twice as fast) on a voice, or refuses it silently.
void start_sfx(AudioEngine& engine, uint8_t effect, float volume, float pitch);

// Pitch of the select click by unit kind (0xFF a building), of a death by unit kind.
float select_pitch(uint8_t param);
float death_pitch(uint8_t param);

// The effect, volume factor and pitch of a hit by attacker kind (100 a building's
// shot) for the alternation toggle read.
struct HitSound {
    uint8_t effect;
    float volume;
    float pitch;
};
HitSound hit_sound(uint8_t param, uint8_t toggle);
