#pragma once
// The generated music: five step patterns of 32 half-beat steps, chosen by the shared
// mood byte, played by five layers (a drone, resonator mallets, a bass line, a pad
// chord and drums), each at a level gliding toward its mood's target. Mood changes
// wait for the next bar line; victory and defeat come in at the next step.
#include <array>
#include <cstdint>

#include "audio/engine.h"

constexpr int8_t kRest = -99;   // melody: no note; bass: the note stops
constexpr int8_t kHold = -98;   // bass: the note goes on (melody: a rest)

struct MusicPattern {
    std::array<int8_t, 32> melody;   // semitones above the base pitch
    std::array<int8_t, 32> bass;
    std::array<uint8_t, 32> drums;   // 0 none, 1..3 drum type
    float tempo;                     // beats a minute
    std::array<int8_t, 12> chords;   // four bars of three semitone offsets
    float vibrato_depth;             // relative pitch swing of the bass
};
extern const std::array<MusicPattern, 5> kMusicPatterns;

// The next 256 samples of music added into `bus`; reads the mood byte once.
void render_music(AudioEngine& engine, std::array<float, kBlockLen>& bus);
