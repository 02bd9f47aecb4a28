#pragma once
// Engines for the audio tests: one synthesized bank copied per test (building one
// takes a few tens of milliseconds), and the shared bytes at their start values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/engine.h"
#include "audio/mixer.h"
#include "audio/shared_bytes.h"
#include "audio/voice_clips.h"

inline const AudioEngine& built_engine() {
    static const AudioEngine e = audio_engine_new();
    return e;
}

// Puts the eight shared bytes at their start values, and back again afterwards.
struct SharedBytes {
    SharedBytes() { reset(); }
    ~SharedBytes() { reset(); }
    static void reset() {
        subtitles_on = 1;
        master_volume = 8;
        music_volume = 6;
        effects_volume = 8;
        voice_volume = 8;
        music_mood = 0;
        audio_muted = 0;
        audio_enabled = 0;
    }
    static void volumes(uint8_t master, uint8_t effects, uint8_t voice) {
        master_volume = master;
        effects_volume = effects;
        voice_volume = voice;
    }
};

class AudioTest : public ::testing::Test {
protected:
    AudioTest() { music_volume = 0; }   // effects and clips are heard without the music
    SharedBytes bytes;
    AudioEngine engine = built_engine();

    void render(int blocks) {
        for (int i = 0; i < blocks; ++i) audio_render_block(engine);
    }
    // A clip slot filled with `count` samples of one value (gain from the levelling rule).
    void fill_clip(uint8_t clip, size_t count, int16_t value = 1000) {
        normalise_clip(engine, clip, std::vector<int16_t>(count, value));
    }
};

// Blocks rendered since the engine was built, read from a timer every block advances.
inline int blocks_rendered(const AudioEngine& e) {
    return static_cast<int>(std::lround((e.since_effect[0] - 10.0f) / kBlockTime));
}
