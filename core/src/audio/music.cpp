/*
 * Plays step-sequenced patterns and synthesizes five layers: drone, mallets, bass, pad and drums.
 * The renderer cuts a block into chunks that end where the next step falls. A step may switch
 * mood, then strikes mallets and drums and sets the targets for bass and pad; the layer functions
 * then add their samples to the bus. All state lives in the engine and carries over between chunks
 * and blocks. Mallet velocity and both noise sources draw from one generator, so the order of
 * steps and layers affects the exact output.
 */
#include "audio/music.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/shared_bytes.h"

namespace {

// For the bass a rest releases the note and a hold lets it sound on. For the melody both simply
// mean no strike, since a mallet rings out by itself.
constexpr int8_t r = kRest, h = kHold;
constexpr float kRate = 22050.0f;
constexpr float kBasePitch = 146.83f;

}  // namespace

// Notes are semitones above the base pitch, so 12 is 293.66 Hz. A pattern loops after 32 steps of
// half a beat, or 15 seconds at tempo 64. The twelve chord values are four triples, each lasting
// eight steps, and an empty drum row is all zeros, meaning no hits.
const std::array<MusicPattern, 5> kMusicPatterns = {{
    {{24, r, r, r, 22, r, 19, r, 20, r, r, r, 24, r, 22, r, 17, r, 20, r, 24, r, r, r, 22, r, r, r, 19, r, r, r},
     {26, h, h, h, h, h, 24, h, 24, h, h, h, h, h, h, r, 22, h, h, h, 20, h, h, h, 26, h, h, h, h, h, h, r},
     {},
     64.0f,
     {0, 3, 7, -4, 0, 3, -7, -4, 0, -5, -2, 2},
     0.004f},
    {{0, r, r, r, r, r, r, r, 0, r, r, r, 18, r, r, r, 0, r, r, r, r, r, r, r, 0, r, r, r, r, r, 25, r},
     {25, h, h, h, h, h, h, h, 24, h, h, h, h, h, h, h, 25, h, h, h, h, h, h, r, r, r, r, r, r, r, r, r},
     {1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 2, 0},
     76.0f,
     {0, 1, 7, -2, 0, 6, 0, 1, 7, -4, 1, 5},
     0.012f},
    {{0, r, r, 12, r, r, 0, r, 0, r, r, 12, r, r, 0, r, -4, r, r, 8, r, r, -4, r, -2, r, r, 10, r, r, -2, r},
     {24, 26, 27, 26, 24, 22, 24, r, 24, 26, 27, 26, 24, 22, 19, r,
      20, 22, 24, 22, 20, 19, 20, r, 22, 24, 26, 27, 26, 24, 22, 19},
     {3, 0, 1, 0, 2, 0, 1, 1, 3, 0, 1, 0, 2, 0, 2, 1, 3, 0, 1, 0, 2, 0, 1, 1, 3, 1, 1, 1, 2, 0, 3, 3},
     124.0f,
     {0, 7, 12, 0, 7, 12, -4, 3, 8, -2, 5, 10},
     0.006f},
    {{12, r, 16, r, 19, r, 24, r, 17, r, 21, r, 24, r, 29, r, 19, r, 23, r, 26, r, 31, r, 24, r, r, r, 28, r, r, r},
     {24, h, 28, h, 31, h, h, h, 29, h, h, h, 26, h, h, h, 28, h, h, h, 31, h, h, h, 28, h, h, h, 24, h, h, r},
     {2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0, 3, 0, 0, 0},
     100.0f,
     {0, 4, 7, 5, 9, 12, -1, 2, 7, 0, 4, 7},
     0.005f},
    {{0, r, r, r, 19, r, r, r, -4, r, r, r, 15, r, r, r, -7, r, r, r, 12, r, r, r, 0, r, r, r, r, r, r, r},
     {26, h, h, h, 24, h, h, h, 22, h, h, h, 20, h, h, h, 19, h, h, h, 17, h, h, h, 15, h, h, h, h, h, h, r},
     {},
     52.0f,
     {0, 3, 7, -4, 0, 3, -7, -4, 0, 0, 3, 7},
     0.007f},
}};

namespace {

using Bus = std::array<float, kBlockLen>;
using Table = std::array<float, kTableLen>;

// Mood to pattern and the five layer levels (drone, mallets, bass, pad, drums).
constexpr uint8_t kMoodPattern[6] = {0, 0, 1, 2, 3, 4};
// Moods 0 and 1 share a pattern and differ just in these levels. The moods with drum level 0 are
// those whose patterns have no drum hits.
constexpr float kMoodLevels[6][5] = {
    {0.5f, 0.8f, 0.5f, 0.7f, 0.0f},   {0.5f, 0.7f, 0.45f, 0.55f, 0.0f}, {0.75f, 0.5f, 0.45f, 0.5f, 0.35f},
    {0.35f, 0.9f, 0.7f, 0.35f, 0.9f}, {0.4f, 0.9f, 0.8f, 0.8f, 0.4f},   {0.6f, 0.8f, 0.5f, 0.45f, 0.0f},
};
struct DrumType {
    float level, freq;
};
// Indexed by the pattern's drum value minus 1, since 0 there means no hit.
constexpr DrumType kDrumTypes[3] = {{0.35f, 55.0f}, {0.6f, 62.0f}, {0.95f, 62.0f}};

// These two moods cut in on any step and fade their levels faster than the others.
bool is_final_mood(uint8_t mood) { return mood == 4 || mood == 5; }

float velocity_draw(AudioEngine& e) { return static_cast<float>(xorshift32(e.music_rng) >> 8) / 16777216.0f; }
// The 24-bit draw divided by 2^23 lies in [0, 2), so the noise lies in [-1, 1).
float noise_draw(AudioEngine& e) { return static_cast<float>(xorshift32(e.music_rng) >> 8) / 8388608.0f - 1.0f; }

float lookup(const Table& t, float p) {
    const float x = p * 1024.0f;
    const uint32_t j = static_cast<uint32_t>(x);   // 0 <= p < 1
    // Index 1024 is the guard point, which lets the last cell interpolate like the rest. The
    // clamps keep both indices inside the table should p reach 1.
    const uint32_t i0 = std::min(j, 1023u), i1 = std::min(j + 1, 1024u);
    return t[i0] + (x - static_cast<float>(j)) * (t[i1] - t[i0]);
}

// One subtraction is enough only while the increment stays below a full cycle, that is, for
// frequencies under the sample rate.
void advance(float& p, float inc) {
    p += inc;
    if (p >= 1.0f) p -= 1.0f;
}

float frac(float s) { return s - std::floor(s); }

// A soft triangle between -1 and 1 over one cycle of s.
float swell(float s) {
    // Worked through: s = 0.75 gives i = 0.5, p = 1 and a result of 1; s = 0.25 gives -1; s = 0
    // and s = 0.5 give 0.
    const float i = 2.0f * frac(s) - 1.0f;
    const float p = 4.0f * i * (1.0f - std::fabs(i));
    return 0.775f * p + 0.225f * p * std::fabs(p);
}

float note_freq(float semitones) { return kBasePitch * std::exp2(semitones / 12.0f); }

// Voices are taken in rotation, so a seventh strike replaces the first even if it still rings.
void strike_mallet(AudioEngine& e, int8_t n) {
    MalletVoice& m = e.mallets[e.next_mallet];
    e.next_mallet = (e.next_mallet + 1) % 6;
    const float vel = 0.9f + 0.2f * velocity_draw(e);
    const float f = note_freq(static_cast<float>(n));
    static constexpr float kLowRatio[4] = {1.0f, 1.52f, 2.0f, 2.72f}, kLowAmp[4] = {1.0f, 0.7f, 0.5f, 0.3f};
    static constexpr float kHighRatio[4] = {1.0f, 2.01f, 2.76f, 4.07f}, kHighAmp[4] = {1.0f, 0.55f, 0.38f, 0.22f};
    static constexpr float kDecayDiv[4] = {1.0f, 1.8f, 2.6f, 3.4f};
    const bool low = n < 7;
    const float* ratio = low ? kLowRatio : kHighRatio;
    const float* amp = low ? kLowAmp : kHighAmp;
    // Higher notes ring for a shorter time, within 0.9 to 4 seconds: note 31 is about 880 Hz and
    // gets 2.7 s, while note 24 would get 4.09 s and is held at 4.
    const float decay = low ? 5.5f : std::min(std::max(2400.0f / f, 0.9f), 4.0f);
    const float gain = low ? 0.9f : 0.55f;
    for (int k = 0; k < 4; ++k) {
        const float dk = decay / kDecayDiv[k];
        // 6.9078 is ln 1000, so the partial drops by 60 dB in dk seconds. Higher partials have
        // larger divisors and die away sooner.
        const float rk = std::exp(-6.9078f / (dk * kRate));
        const float wk = 2.0f * std::numbers::pi_v<float> * f * ratio[k] / kRate;
        m.a1[k] = 2.0f * rk * std::cos(wk);
        m.a2[k] = rk * rk;
        m.y1[k] = 0.0f;
        // The two past outputs are seeded as if a decaying sine had just crossed zero. The
        // resonator then needs no input, and the note begins without a jump.
        m.y2[k] = -0.5f * vel * gain * amp[k] * std::sin(wk) / rk;
    }
    m.time = 0.0f;
    m.length = decay + 0.5f;
    m.on = true;
}

void play_step(AudioEngine& e, uint8_t mood) {
    // An ordinary mood waits for a step divisible by 8, where the chords change; a final one does
    // not. Restarting at step 0 makes the chord and notes below come from the new pattern at once,
    // and releasing the bass keeps its first note from gliding out of the old one.
    if (mood != e.current_mood && (is_final_mood(mood) || e.step % 8 == 0)) {
        e.pattern = kMoodPattern[mood];
        e.current_mood = mood;
        e.step = 0;
        std::copy(std::begin(kMoodLevels[mood]), std::end(kMoodLevels[mood]), e.level_targets.begin());
        e.level_tau = is_final_mood(mood) ? 0.35f : 1.6f;
        e.bass_on = false;
    }
    const MusicPattern& p = kMusicPatterns[e.pattern];
    const uint64_t s = e.step % 32;
    if (s % 8 == 0) {
        for (int i = 0; i < 3; ++i) {
            // Steps 0, 8, 16 and 24 pick the triples starting at 0, 3, 6 and 9, raised an octave.
            // The pair of tones lies 0.6 % apart, so at 293.66 Hz it beats about 1.8 times a
            // second.
            const float base = note_freq(static_cast<float>(p.chords[3 * (s / 8) + i] + 12));
            e.pad_target[2 * i] = base * 0.997f;
            e.pad_target[2 * i + 1] = base * 1.003f;
        }
    }
    const int8_t n = p.melody[s];
    if (n != kRest && n != kHold) strike_mallet(e, n);
    const int8_t b = p.bass[s];
    if (b == kRest) {
        e.bass_on = false;
    } else if (b != kHold) {
        // If a note is already sounding, only the target moves, and the bass glides there over the
        // next chunks.
        e.bass_target = note_freq(static_cast<float>(b));
        if (!e.bass_on) {   // after silence: at its pitch with a fresh noise burst, no glide
            e.bass_freq = e.bass_target;
            e.bass_noise_env = 1.0f;
        }
        e.bass_on = true;
    }
    const uint8_t d = p.drums[s];
    if (d != 0) {
        auto free = std::find_if(e.drums.begin(), e.drums.end(), [](const DrumVoice& v) { return !v.on; });
        // With all three voices busy the first one is cut off and reused.
        DrumVoice& v = free == e.drums.end() ? e.drums[0] : *free;
        // The values follow the field order of DrumVoice. The per-sample decays give time
        // constants of about 0.2 s for the amplitude and 0.045 s for the pitch.
        v = DrumVoice{0.0f, 1.0f, kDrumTypes[d - 1].level, kDrumTypes[d - 1].freq, 0.99977326f, 0.99899268f, 1.0f, true};
    }
    // Added rather than assigned, so the fraction left by the rounded-up chunk carries over and
    // the tempo does not drift. At tempo 124 a step is about 5334.7 samples.
    e.step_timer += 0.5f * kRate * 60.0f / p.tempo;
    e.step += 1;
}

// A layer's gain over a chunk: from `from` at its first sample by `by` per sample.
struct Ramp {
    float from, by;
    float at(uint32_t i) const { return from + static_cast<float>(i) * by; }
};

void drone(AudioEngine& e, float* out, uint32_t n, Ramp l) {
    e.swell_phase += static_cast<float>(n) * 0.11f / kRate;
    // The swell is taken once per chunk and moves this gain between 0.385 and 0.55.
    const float g = (0.85f - 0.15f * swell(e.swell_phase)) * 0.55f;
    for (uint32_t i = 0; i < n; ++i) {
        advance(e.drone_phase[0], 73.42f / kRate);
        advance(e.drone_phase[1], 110.0f / kRate);
        out[i] += l.at(i) * g *
                  (0.62f * lookup(e.sine_table, e.drone_phase[0]) + 0.34f * lookup(e.sine_table, e.drone_phase[1]));
    }
}

void mallets(AudioEngine& e, float* out, uint32_t n, Ramp l) {
    for (MalletVoice& m : e.mallets) {
        if (!m.on) continue;
        m.time += static_cast<float>(n) / kRate;
        if (m.time > m.length) {
            m.on = false;
            continue;
        }
        for (uint32_t i = 0; i < n; ++i) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Each partial continues from its last two outputs alone, so the older value must
                // be shifted before the newer one is overwritten.
                const float y = m.a1[k] * m.y1[k] - m.a2[k] * m.y2[k];
                m.y2[k] = m.y1[k];
                m.y1[k] = y;
                sum += y;
            }
            out[i] += l.at(i) * 0.5f * sum;
        }
    }
}

void bass(AudioEngine& e, float* out, uint32_t n, Ramp l) {
    const float target = e.bass_on ? 1.0f : 0.0f;
    const float rate = e.bass_on ? 0.0008f : 0.0004f;
    // Once the release has faded out, the envelope is set to exactly zero and the layer does no
    // more work until the next note.
    if (e.bass_env <= 0.0005f && !e.bass_on) {
        e.bass_env = 0.0f;
        return;
    }
    const float fn = static_cast<float>(n);
    e.vibrato_phase = frac(e.vibrato_phase + fn * 5.1f / kRate);
    // The glide moves once per chunk by a share of the remaining distance: 0.384 for a full 256
    // samples.
    e.bass_freq += std::min(0.0015f * fn, 0.5f) * (e.bass_target - e.bass_freq);
    const float depth = kMusicPatterns[e.pattern].vibrato_depth;
    const float inc = e.bass_freq * (1.0f - depth * swell(e.vibrato_phase)) / kRate;
    const bool noisy = e.bass_noise_env > 0.03f;
    const float c = e.bass_noise_coeff;
    for (uint32_t i = 0; i < n; ++i) {
        advance(e.bass_phase, inc);
        float tone = lookup(e.bass_table, e.bass_phase) * 0.32f;
        if (noisy) {
            const float u = noise_draw(e);
            // A two-state band-pass filter on the noise. The position uses the velocity just
            // updated, so these two lines cannot be swapped without changing the filter.
            e.bass_noise_vel += c * (u - e.bass_noise_pos - 0.8f * e.bass_noise_vel);
            e.bass_noise_pos += c * e.bass_noise_vel;
            e.bass_noise_env *= 0.99992f;
            tone += e.bass_noise_env * e.bass_noise_env * e.bass_noise_vel * 0.3f;
        }
        e.bass_env += rate * (target - e.bass_env);
        out[i] += l.at(i) * tone * e.bass_env;
    }
}

void pad(AudioEngine& e, float* out, uint32_t n, Ramp l) {
    for (int k = 0; k < 6; ++k) {
        // Only the frequency glides and the phases run on, so a chord change makes no jump in the
        // waveform.
        e.pad_freq[k] += std::min(0.0004f * static_cast<float>(n), 0.5f) * (e.pad_target[k] - e.pad_freq[k]);
    }
    const float g = 0.8f - 0.2f * swell(static_cast<float>(e.music_samples) * 0.17f / kRate);
    for (uint32_t i = 0; i < n; ++i) {
        float sum = 0.0f;
        for (int k = 0; k < 6; ++k) {
            advance(e.pad_phase[k], e.pad_freq[k] / kRate);
            sum += lookup(e.pad_table, e.pad_phase[k]);
        }
        out[i] += l.at(i) * g * 0.07f * sum;
    }
}

void drums(AudioEngine& e, float* out, uint32_t n, Ramp l) {
    for (DrumVoice& d : e.drums) {
        if (!d.on) continue;
        for (uint32_t i = 0; i < n; ++i) {
            d.pitch_env *= d.pitch_decay;
            d.amp *= d.amp_decay;
            // The pitch starts near 2.6 times the drum's base frequency and falls back to it, for
            // instance from about 143 Hz to 55 Hz.
            advance(d.phase, d.freq * (1.0f + 1.6f * d.pitch_env) / kRate);
            float x = lookup(e.sine_table, d.phase) * d.amp * 0.95f;
            if (d.noise_env > 0.05f) {
                const float u = noise_draw(e);
                d.noise_env *= 0.9985f;
                x += d.amp * d.noise_env * d.noise_env * u * 0.12f;
            }
            out[i] += l.at(i) * x * 0.8f;
        }
        // Tested once per chunk; clearing the flag makes the voice available to the next drum
        // step.
        if (d.amp < 0.01f) d.on = false;
    }
}

}  // namespace

void render_music(AudioEngine& e, Bus& bus) {
    uint8_t mood = music_mood.load(std::memory_order_relaxed);
    // Keeps the mood within the six rows of the mood tables that a step indexes.
    if (mood > 5) mood = 0;
    using Layer = void (*)(AudioEngine&, float*, uint32_t, Ramp);
    static constexpr Layer kLayers[5] = {drone, mallets, bass, pad, drums};
    uint32_t done = 0;
    while (done < kBlockLen) {
        if (e.step_timer <= 0.0f) play_step(e, mood);
        // Chunks end exactly where the next step falls.
        const float ceiling = std::ceil(std::max(e.step_timer, 0.0f));
        // With 100.4 samples to the next step and a whole block free, the chunk is 101 long, the
        // timer ends at -0.6 and the step plays at sample 101. Comparing as floats first caps the
        // count at the space left.
        uint32_t n = ceiling >= static_cast<float>(kBlockLen - done) ? kBlockLen - done : static_cast<uint32_t>(ceiling);
        // A chunk of at least one sample guarantees that the loop advances.
        if (n == 0) n = 1;
        // The exponential depends on the chunk length, so a level follows the same curve however
        // the block is cut.
        const float k = std::exp(-static_cast<float>(n) / (e.level_tau * kRate));
        for (int layer = 0; layer < 5; ++layer) {
            const float old = e.levels[layer];
            const float now = e.level_targets[layer] + (old - e.level_targets[layer]) * k;
            e.levels[layer] = now;
            if (old <= 0.001f && now <= 0.001f) continue;   // silent: its state waits
            kLayers[layer](e, bus.data() + done, n, Ramp{old, (now - old) / static_cast<float>(n)});
        }
        // Advanced after the layers, because the pad takes its swell from the time at the start of
        // the chunk.
        e.music_samples += n;
        e.step_timer -= static_cast<float>(n);
        done += n;
    }
}
