#include "audio/engine.h"

#include <cmath>

#include "audio/shared_bytes.h"
#include "audio/synth.h"

AudioEngine audio_engine_new() {
    AudioEngine e;
    e.effects = synthesize_bank();
    e.sine_table = make_sine_table();
    e.bass_table = make_bass_table();
    e.pad_table = make_pad_table();

    // The pad starts on the menu chord (D minor an octave up), each tone as a pair
    // detuned apart so it beats gently.
    constexpr int kChord[3] = {0, 3, 7};
    for (int c = 0; c < 3; ++c) {
        const float f = 146.83f * powf(2.0f, static_cast<float>(kChord[c] + 12) / 12.0f);
        e.pad_freq[2 * c] = f * 0.997f;
        e.pad_freq[2 * c + 1] = f * 1.003f;
    }
    e.pad_target = e.pad_freq;

    e.since_effect.fill(10.0f);   // longer than any minimum gap: nothing is refused at start
    e.last_line.fill(kNoClip);
    e.mute_gain = audio_muted.load(std::memory_order_relaxed) != 0 ? 0.0f : 1.0f;
    return e;
}
