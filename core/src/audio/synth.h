#pragma once
// The effect bank and the music's wavetables, synthesized from formulas when an
// engine is built: nothing of the game's effects or music is stored as audio.
#include <array>
#include <cstdint>
#include <vector>

#include "audio/engine.h"

struct SynthesizedEffect {
    std::vector<int16_t> samples;   // mono at 22050 Hz, peaking at +-29490, ending in 0
    uint64_t noise_draws = 0;       // values drawn from the effect's noise generator
};

// One effect by its recipe, with the end faded and the peak set to 0.9 of full scale.
// The noise seed depends only on the id, so every run gives the same samples.
SynthesizedEffect synthesize_effect(uint8_t id);

// All 23 effects, as synthesize_effect gives them; built on a few threads side by
// side, since construction is on the game's start-up path.
std::array<std::vector<int16_t>, kEffectCount> synthesize_bank();

// The single-cycle tables of the music, each divided by its peak.
std::array<float, kTableLen> make_sine_table();
std::array<float, kTableLen> make_bass_table();
std::array<float, kTableLen> make_pad_table();
