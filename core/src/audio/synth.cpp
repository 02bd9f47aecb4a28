/*
 * Builds effects and wavetables by evaluating decaying sines, filtered noise and bell partials at
 * 22050 samples a second. An effect's buffer is sized from kEffectSpecs, recipe writes it in
 * place, and finish fades, levels and converts it to 16 bits. synthesize_bank spreads this work
 * over threads that take jobs from one atomic counter; a job writes only its own buffer or slice
 * and draws noise only from its own generator, so the result does not depend on scheduling.
 * Finishing starts after the threads have joined. The wavetables go through make_table instead.
 */
#include "audio/synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "base/invariant.h"
#include "base/saturate.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kPi = 3.14159265f;

// Angular speed of a tone, rounded once to single precision.
float w(double hz) { return static_cast<float>(kTwoPi * hz); }
// expf, skipping the call where the result is 0 anyway (below about -103.97 it
// rounds to zero): most envelopes have died long before an effect ends.
float exp_or_zero(float x) { return x < -104.0f ? 0.0f : expf(x); }
// Decay with time constant tau seconds.
float E(float t, float tau) { return exp_or_zero(t / -tau); }
float S(float t, float wt) { return sinf(t * wt); }
// Linear attack over a seconds.
float A(float t, float a) { return std::min(t / a, 1.0f); }

// A parabolic sine of a phase in cycles: within 0.1 % of full scale of a true sine,
// at the cost of two multiplies.
float psin(float x) {
    // Only the fraction of x counts, so a phase may grow without being wrapped. Over one cycle s
    // falls from 1 to -1.
    const float s = 1.0f - 2.0f * (x - floorf(x));
    const float y = 4.0f * s * (1.0f - fabsf(s));
    // The second term bends the parabola toward a sine. A twelfth of a cycle gives s = 0.833 and y
    // = 0.556, and the blend 0.431 + 0.069 = 0.5, as sin 30 degrees; at a quarter cycle y is 1 and
    // so is the result.
    return 0.775f * y + 0.225f * y * fabsf(y);
}

// Each effect has its own generator seeded from its id, so effects do not depend
// on the order they are built in. Draws are counted for the tests of the recipes.
struct Noise {
    uint32_t s;
    uint64_t draws = 0;
    // Clearing the low bit and then flipping it with an odd constant leaves the seed odd for any
    // id. It is therefore never 0, the one state an xorshift generator cannot leave.
    explicit Noise(uint8_t id) : s(((uint32_t{id} * 0x9E3779B1u) & ~1u) ^ 0x9E3779B1u) {}
    float next() {
        ++draws;
        xorshift32(s);
        // The top 24 bits fit a float exactly: 0 to 16777215 divided by 8388608 gives 0 up to just
        // under 2, so the result lies in -1 to just under 1.
        return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
};

// State-variable filter; F = 2 sin(pi fc / 22050).
struct Svf {
    float low = 0.0f, band = 0.0f, high = 0.0f;
    void run(float v, float f, float q) {
        // The three updates feed each other: high uses the previous low and band, band the new
        // high, low the new band. Reordering them changes the response. A larger q damps the
        // resonance more.
        high = v - low - q * band;
        band = band + f * high;
        low = low + f * band;
    }
};
// The filter coefficient of a moving cut-off, kept below the filter's unstable range.
float moving_f(float fc) { return std::min(2.0f * sinf(kPi * fc / 22050.0f), 1.2f); }

// Four inharmonic partials with decays that shorten up the series.
float bell(double hz, float decay, float u) {
    static constexpr double kRatio[4] = {1.0, 2.01, 2.76, 4.07};
    static constexpr float kAmp[4] = {1.0f, 0.55f, 0.38f, 0.22f};
    static constexpr float kDiv[4] = {1.0f, 1.7f, 2.4f, 3.1f};
    float sum = 0.0f;
    // A decay of 1.4 s becomes about 1.4, 0.82, 0.58 and 0.45 s for the four partials, so the
    // strike starts bright and ends on its fundamental. u must not be negative, or the envelopes
    // would grow instead of dying; callers test the strike time first.
    for (int k = 0; k < 4; ++k) sum += kAmp[k] * S(u, w(kRatio[k] * hz)) * E(u, decay / kDiv[k]);
    return sum;
}

template <class F>
void fill(std::vector<float>& x, F sample) {
    // Samples are made once each in rising order. The recipes rely on this, because their lambdas
    // carry filter state, running phases and the noise generator from one call to the next.
    for (size_t i = 0; i < x.size(); ++i) x[i] = sample(static_cast<float>(i) / 22050.0f);
}

// The age fanfare, a swelling drone chord and then bells. It keeps no state from
// sample to sample, so the bank builds it in pieces side by side.
void fanfare(std::vector<float>& x, size_t from, size_t to) {
    struct Chord { float amp; double f1, f2, f3; };
    static constexpr Chord kChord[5] = {{0.5f, 73.42, 146.84, 220.26},
                                        {0.4f, 110.0, 220.0, 330.0},
                                        {0.333333343f, 146.83, 293.66, 440.49},
                                        {0.285714298f, 185.0, 370.0, 555.0},
                                        {0.25f, 220.0, 440.0, 660.0}};
    std::array<std::array<float, 3>, 5> ws;
    for (int c = 0; c < 5; ++c) ws[c] = {w(kChord[c].f1), w(kChord[c].f2), w(kChord[c].f3)};
    for (size_t i = from; i < to; ++i) {
        const float t = static_cast<float>(i) / 22050.0f;
        // The swell rises as a square and reaches 1 at 1.4 s, where the exponential also starts at
        // 1, so the two halves meet without a step.
        const float g = t < 1.4f ? (t / 1.4f) * (t / 1.4f) : expf((t - 1.4f) / -1.1f);
        float d = 0.0f;
        for (int c = 0; c < 5; ++c) {
            d += kChord[c].amp * (S(t, ws[c][0]) + 0.4f * S(t, ws[c][1]) + 0.2f * S(t, ws[c][2]));
        }
        // The 0.7 Hz sine is used by its absolute value, so the 880 Hz tone pulses 1.4 times a
        // second.
        const float shimmer = 0.05f * S(t, w(880)) * fabsf(S(t, w(0.7)));
        float b = 0.0f;
        if (t >= 1.4f) {
            // The bells get a clock of their own that starts at the peak of the swell.
            const float u = t - 1.4f;
            b = 0.5f * bell(293.66, 1.4f, u) + 0.2f * bell(587.30, 0.9f, u);
        }
        x[i] = A(t, 0.01f) * (g * 0.45f * d + b + g * shimmer);
    }
}

// Fills x without changing its length, so the caller must size it first. The samples depend on the
// order and number of n.next() calls as well as on the formulas; adding or moving a draw changes
// the noise that follows.
void recipe(uint8_t id, std::vector<float>& x, Noise& n) {
    switch (id) {
    case 0:
        fill(x, [&](float t) {
            return A(t, 0.0004f) *
                   (0.6f * S(t, w(1500)) * E(t, 0.012f) + 0.25f * S(t, w(2250)) * E(t, 0.008f) +
                    0.3f * n.next() * E(t, 0.0015f));
        });
        break;
    case 1:
        fill(x, [&](float t) { return A(t, 0.0003f) * 0.7f * S(t, w(2400)) * E(t, 0.006f); });
        break;
    case 2:
        fill(x, [&](float t) {
            return A(t, 0.0004f) *
                   (0.7f * S(t, w(1050)) * E(t, 0.014f) + 0.3f * S(t, w(1580)) * E(t, 0.01f) +
                    0.25f * n.next() * E(t, 0.002f));
        });
        break;
    case 3:   // two rising notes
        fill(x, [&](float t) {
            const bool first = t < 0.075f;
            const double f = first ? 660.0 : 990.0;
            // The second note restarts both its envelope and its phase, so it begins from zero
            // level.
            const float u = first ? t : t - 0.075f;
            return A(u, 0.003f) * E(u, 0.05f) * (0.7f * S(u, w(f)) + 0.18f * S(u, w(2.0 * f)));
        });
        break;
    case 4:   // two low buzzes with a gap; the tones run on, only the envelope restarts
        fill(x, [&](float t) {
            double f;
            float u;
            if (t < 0.12f) {
                f = 170.0;
                u = t;
            } else if (t < 0.14f) {
                return 0.0f;
            } else {
                f = 140.0;
                u = t - 0.14f;
            }
            return A(u, 0.004f) * E(u, 0.07f) * 0.55f *
                   (S(t, w(f)) + 0.5f * S(t, w(2.0 * f)) + 0.33f * S(t, w(3.0 * f)));
        });
        break;
    case 5:
        // The body's pitch starts at 1.4 * 125 = 175 Hz and drops. The changing frequency
        // multiplies t instead of being summed per sample, so the pitch dips a little below 125 Hz
        // before it settles there.
        fill(x, [&](float t) {
            return A(t, 0.001f) * (0.12f * S(t, w(880)) * E(t, 0.1f) +
                                   0.8f * sinf(w(125) * (1.0f + 0.4f * E(t, 0.03f)) * t) * E(t, 0.07f) +
                                   0.35f * n.next() * E(t, 0.05f) * (1.0f - E(t, 0.002f)));
        });
        break;
    case 6: {
        Svf f;
        // The filter runs on every sample, while the envelopes outside it shape the level. The
        // coefficient is constant here, so it is written out and not computed per sample.
        fill(x, [&](float t) {
            f.run(n.next(), 0.880581975f, 0.9f);   // 3200 Hz
            return A(t, 0.0003f) * (f.band * E(t, 0.004f) + 0.55f * S(t, w(520)) * E(t, 0.09f) +
                                    0.35f * S(t, w(1380)) * E(t, 0.05f) + 0.2f * S(t, w(2210)) * E(t, 0.03f));
        });
        break;
    }
    case 7: {   // a tool striking twice
        Svf f;
        auto click = [](float u) {
            return A(u, 0.0003f) * (0.4f * S(u, w(2400)) * E(u, 0.03f) + 0.25f * S(u, w(3700)) * E(u, 0.02f));
        };
        fill(x, [&](float t) {
            f.run(n.next(), 1.2f, 0.8f);
            const float u = t - 0.07f;
            float v = click(t);
            // Before the second strike u is negative and its decays would be growing exponentials:
            // at t = 0 the noise envelope below would be e^35. Hence both additions wait for 0.07
            // s.
            if (u >= 0.0f) v += 0.8f * click(u);
            float env = E(t, 0.002f);
            if (t >= 0.07f) env += E(u, 0.002f);
            return v + 0.35f * f.high * env;
        });
        break;
    }
    case 8: {   // filtered breath that swells and sinks
        Svf f;
        fill(x, [&](float t) {
            const float p = std::min(t / 1.1f, 1.0f);
            // The half sine is 0 at the start and nearly 0 at the end, and the power narrows the
            // swell. It drives loudness and cut-off together: at 0.55 s sw is 1 and the cut-off
            // peaks at 780 Hz.
            const float sw = powf(sinf(kPi * p), 1.5f);
            const float fc = 260.0f + 520.0f * sw;
            f.run(n.next(), moving_f(fc), 0.6f);
            return 1.4f * sw * (0.9f * f.band + 0.8f * f.low) + 0.1f * S(t, w(88)) * sw;
        });
        break;
    }
    case 9: {
        Svf f;
        fill(x, [&](float t) {
            f.run(n.next(), 0.724046111f, 0.7f);   // 2600 Hz
            return A(t, 0.0003f) * (0.9f * f.band * E(t, 0.02f) + 0.35f * S(t, w(1700)) * E(t, 0.08f) +
                                    0.25f * S(t, w(2650)) * E(t, 0.06f) + 0.15f * S(t, w(3400)) * E(t, 0.04f) +
                                    0.4f * S(t, w(180)) * E(t, 0.03f));
        });
        break;
    }
    case 10: {
        Svf f;
        fill(x, [&](float t) {
            f.run(n.next(), 0.424181312f, 0.8f);   // 1500 Hz
            return A(t, 0.0004f) * (0.8f * sinf(w(220) * (1.0f + 0.5f * E(t, 0.04f)) * t) * E(t, 0.06f) +
                                    0.6f * f.low * E(t, 0.04f) + 0.25f * S(t, w(900)) * E(t, 0.07f));
        });
        break;
    }
    case 11: {   // a rising whoosh, then a thud
        Svf f;
        fill(x, [&](float t) {
            const float p = std::min(t / 0.22f, 1.0f);
            const float fc = 700.0f + 2100.0f * p;
            f.run(n.next(), moving_f(fc), 0.7f);
            // The sine term opens the whoosh and the power term closes it to exactly 0 at p = 1,
            // just where the thud takes over. The cut-off has climbed from 700 to 2800 Hz by then.
            float v = 1.6f * f.band * sinf(kPi * p / 2.0f) * powf(std::max(1.0f - p, 0.0f), 0.6f);
            if (t > 0.22f) {
                const float u = t - 0.22f;
                v += 0.6f * S(u, w(160)) * E(u, 0.03f);
            }
            return v;
        });
        break;
    }
    case 12: {
        float ph = 0.0f;
        fill(x, [&](float t) {
            // Summing the frequency sample by sample keeps the phase continuous while the pitch
            // falls from about 1630 Hz toward 380. ph counts cycles, as psin expects, not radians.
            ph += (380.0f + 1250.0f * E(t, 0.07f)) / 22050.0f;
            return A(t, 0.002f) * E(t, 0.12f) *
                       (0.6f * psin(ph) + 0.2f * (1.0f + psin(38.0f * t)) * psin(2.01f * ph)) +
                   0.15f * n.next() * E(t, 0.012f);
        });
        break;
    }
    case 13: {
        float ph = 0.0f;
        fill(x, [&](float t) {
            // The same running phase as in the case above, here falling from about 940 Hz toward
            // 140.
            ph += (140.0f + 800.0f * E(t, 0.06f)) / 22050.0f;
            return 0.7f * psin(ph) * E(t, 0.16f) + 0.5f * S(t, w(70)) * E(t, 0.1f) + 0.5f * n.next() * E(t, 0.008f);
        });
        break;
    }
    case 14: {
        float ph = 0.0f;
        Svf f1, f2;
        fill(x, [&](float t) {
            ph += (45.0f + 60.0f * E(t, 0.07f)) / 22050.0f;
            // Both filters draw from the one generator, so each gets every other value; swapping
            // these two lines would give different samples.
            f1.run(n.next(), 0.199135706f, 0.7f);   // 700 Hz
            f2.run(n.next(), 0.589510381f, 0.8f);   // 2100 Hz
            return A(t, 0.0005f) *
                   (0.7f * f1.low * E(t, 0.12f) + 0.9f * psin(ph) * E(t, 0.18f) + 0.6f * f2.band * E(t, 0.015f));
        });
        break;
    }
    case 15: {   // a building's collapse: rumble with cracks
        static constexpr float kCracks[] = {0.0553318225f, 0.282211632f, 0.452686816f, 0.490989625f, 1.05896354f,
                                            0.497237086f,  0.673482597f, 0.431477427f, 0.444835395f};
        Svf f;
        fill(x, [&](float t) {
            // The cut-off sinks from 1240 Hz toward 140, so the rumble grows darker as it fades.
            const float fc = 140.0f + 1100.0f * E(t, 0.6f);
            const float F = moving_f(fc);
            // Drawn before the cracks, as the filter's input, because the number of draws that
            // follow varies with time.
            const float n0 = n.next();
            float k = 0.0f;
            for (float c : kCracks) {
                // A crack that has begun takes a draw per sample for the rest of the effect, even
                // once its envelope is 0. A sample thus costs between 1 and 10 draws, and skipping
                // the silent ones would change the noise.
                if (t >= c) k += 0.25f * n.next() * exp_or_zero((t - c) / -0.012f);
            }
            f.run(n0, F, 0.8f);
            const float rumble = 2.2f * f.low * (1.0f - E(t, 0.05f)) * E(t, 0.65f);
            const float tone = 0.4f * (S(t, w(52)) + 0.7f * S(t, w(73))) * E(t, 0.7f);
            return (1.0f - E(t, 0.003f)) * ((1.0f - E(t, 0.04f)) * tone + rumble + k);
        });
        break;
    }
    case 16: {
        Svf f;
        fill(x, [&](float t) {
            f.run(n.next(), 0.113918997f, 0.9f);   // 400 Hz
            // The factor goes from 1 toward 0.5, so the thump slides from 110 Hz toward 55.
            return A(t, 0.001f) * (0.9f * sinf(w(110) * (1.0f - 0.5f * (1.0f - E(t, 0.1f))) * t) * E(t, 0.09f) +
                                   0.6f * f.low * E(t, 0.06f));
        });
        break;
    }
    case 17: {
        Svf f;
        fill(x, [&](float t) {
            f.run(n.next(), 0.184953973f, 0.9f);   // 650 Hz
            return A(t, 0.001f) * (0.5f * S(t, w(95)) * E(t, 0.03f) + 0.9f * f.low * E(t, 0.02f));
        });
        break;
    }
    case 18:
        fanfare(x, 0, x.size());
        break;
    case 19:
        fill(x, [&](float t) {
            float v = 0.5f * bell(1175, 0.18f, t);
            // The second strike is added while the first still rings; its own clock starts at 0.13
            // s.
            if (t >= 0.13f) v += 0.45f * bell(1568, 0.22f, t - 0.13f);
            return A(t, 0.0008f) * v;
        });
        break;
    case 20:
        fill(x, [&](float t) {
            float v = 0.5f * bell(293.66, 0.55f, t);
            if (t >= 0.09f) v += 0.4f * bell(440, 0.5f, t - 0.09f);
            if (t >= 0.18f) v += 0.35f * bell(587.33, 0.6f, t - 0.18f);
            return A(t, 0.001f) * v;
        });
        break;
    case 21:
        fill(x, [&](float t) {
            const float u = t - 0.12f;
            float v = 0.5f * A(t, 0.006f) * E(t, 0.16f) *
                      (S(t, w(587.33)) + 0.12f * S(t, w(1174.66)) + 0.3f * S(t, w(1761.99)));
            // Until 0.12 s the second note is left out, since with a negative u its attack would
            // be negative and its decay above 1.
            if (u >= 0.0f) {
                v += 0.45f * A(u, 0.006f) * E(u, 0.16f) *
                     (S(u, w(880)) + 0.3f * S(u, w(2640)) + 0.12f * S(u, w(1760)));
            }
            return 0.9f * v;
        });
        break;
    case 22: {   // a rising, wavering call
        float ph = 0.0f;
        fill(x, [&](float t) {
            const float p = std::min(t / 0.6f, 1.0f);
            // The square makes the glide start slowly: 260 Hz at first, 485 Hz at 0.3 s, 1160 Hz
            // from 0.6 s on.
            ph += (260.0f + 900.0f * p * p) / 22050.0f;
            // The release factor stays at 1 until 0.55 s and only then decays, while p * (1 - 0.2
            // p) swells to 0.8.
            return A(t, 0.01f) * expf(std::max(t - 0.55f, 0.0f) / -0.12f) * p * (1.0f - 0.2f * p) *
                   (0.5f * psin(ph) + 0.25f * (1.0f + 0.5f * psin(24.0f * t)) * psin(1.5f * ph));
        });
        break;
    }
    default:
        KALVO_INVARIANT(id < kEffectCount);
    }
}

// Every effect ends the same way: a short fade to an exact 0, then levelled to 0.9
// of full scale, so loudness between effects comes from the effect table and the
// event volumes alone.
std::vector<int16_t> finish(std::vector<float>& x) {
    const size_t n = x.size();
    // The last 88 samples, about 4 ms, are scaled from 87/88 down to 0. The size test keeps the
    // unsigned subtraction from wrapping for a shorter buffer, which is then faded over its whole
    // length.
    for (size_t i = n >= 88 ? n - 88 : 0; i < n; ++i) x[i] *= static_cast<float>(n - 1 - i) / 88.0f;
    // Measured after the fade, so a peak inside the faded end cannot leave the effect quieter than
    // intended. The small floor avoids a division by zero for silence.
    float peak = 1e-6f;
    for (float v : x) peak = std::max(peak, fabsf(v));
    const float scale = 0.9f / peak;
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        const float y = std::clamp(roundf(x[i] * scale * 32767.0f), -32767.0f, 32767.0f);
        out[i] = saturate_cast<int16_t>(y);
    }
    return out;
}

// Sum of harmonics k with the amplitudes given (k = 1..6), sampled at 1025 points
// of one cycle, then divided by its peak.
std::array<float, kTableLen> make_table(const std::array<float, 6>& amp) {
    constexpr float kTwoPiF = static_cast<float>(kTwoPi);
    std::array<float, kTableLen> table{};
    for (uint32_t i = 0; i < kTableLen; ++i) {
        float v = 0.0f;
        for (int k = 1; k <= 6; ++k) {
            if (amp[k - 1] == 0.0f) continue;
            const float wk = static_cast<float>(k) * kTwoPiF;
            // The last index, 1024, is one full cycle on, so its value repeats that of index 0 up
            // to rounding.
            const float h = sinf((static_cast<float>(i) * wk) * (1.0f / 1024.0f));
            v = k == 1 ? amp[0] * h : v + amp[k - 1] * h;
        }
        table[i] = v;
    }
    // The floor keeps an all-zero table at zero instead of dividing by zero.
    float peak = 1e-6f;
    for (float v : table) peak = std::max(peak, fabsf(v));
    for (float& v : table) v /= peak;
    return table;
}

}  // namespace

// The row number is the id that recipe switches on, so rows and cases must move together. The
// first value is the length in seconds. Recipes place their events at absolute times, so a shorter
// length cuts the tail off and does not speed the effect up.
const std::array<EffectSpec, kEffectCount> kEffectSpecs = {{
    {0.07f, 0.05f, 1, 0.55f},  // 0 select
    {0.04f, 0.03f, 1, 0.35f},  // 1 ui_move
    {0.07f, 0.04f, 2, 0.6f},   // 2 ui_click, ui_back
    {0.2f, 0.05f, 3, 0.55f},   // 3 command, confirm
    {0.26f, 0.12f, 4, 0.6f},   // 4 error
    {0.34f, 0.1f, 4, 0.7f},    // 5 place
    {0.36f, 0.14f, 2, 0.55f},  // 6 work, first tool
    {0.22f, 0.14f, 2, 0.5f},   // 7 work, second tool
    {1.1f, 1.0f, 1, 0.45f},    // 8 bellows
    {0.3f, 0.07f, 2, 0.6f},    // 9 hit
    {0.26f, 0.07f, 2, 0.6f},   // 10 hit
    {0.32f, 0.09f, 2, 0.5f},   // 11 hit
    {0.36f, 0.09f, 2, 0.5f},   // 12 hit
    {0.5f, 0.12f, 3, 0.6f},    // 13 hit by a building
    {0.55f, 0.12f, 3, 0.7f},   // 14 heavy hit
    {1.9f, 0.4f, 4, 0.85f},    // 15 collapse
    {0.42f, 0.08f, 3, 0.7f},   // 16 death
    {0.13f, 0.12f, 1, 0.3f},   // 17 footstep
    {4.2f, 1.0f, 7, 0.9f},     // 18 age
    {0.7f, 0.2f, 6, 0.6f},     // 19 alert, ping
    {1.2f, 0.3f, 5, 0.7f},     // 20 build complete
    {0.6f, 0.3f, 5, 0.65f},    // 21 train complete
    {0.8f, 0.2f, 3, 0.55f},    // 22 ability
}};

uint32_t effect_sample_count(uint8_t effect) {
    KALVO_INVARIANT(effect < kEffectCount);
    // Half a second, for example, gives 11025 samples.
    return saturate_cast<uint32_t>(kEffectSpecs[effect].seconds * 22050.0f);
}

std::array<std::vector<int16_t>, kEffectCount> synthesize_bank() {
    std::array<std::vector<float>, kEffectCount> raw;
    // The buffers get their full size before a thread starts. Jobs write through references into
    // them, so resizing one later would pull the memory from under a running job.
    for (uint8_t id = 0; id < kEffectCount; ++id) raw[id].resize(effect_sample_count(id));

    // Longest first: the fanfare in four pieces, then the rest by cost.
    std::vector<std::function<void()>> jobs;
    constexpr size_t kPieces = 4;
    // Each piece ends where the next begins, also when the length does not divide by four: 10
    // samples would split at 0, 2, 5, 7 and 10.
    const size_t n18 = raw[18].size();
    for (size_t p = 0; p < kPieces; ++p) {
        jobs.push_back([&raw, p, n18] { fanfare(raw[18], n18 * p / kPieces, n18 * (p + 1) / kPieces); });
    }
    // Must name each id except 18 exactly once. A missing id would leave its effect silent, and a
    // repeated one would let two threads write the same buffer.
    for (uint8_t id : {15, 20, 19, 8, 21, 13, 5, 14, 6, 9, 22, 12, 16, 10, 7, 4, 11, 3, 0, 17, 2, 1}) {
        jobs.push_back([&raw, id] {
            Noise n(id);
            recipe(id, raw[id], n);
        });
    }
    // fetch_add gives each job index to one thread only. The job list itself is no longer changed
    // once the threads run, so it needs no lock.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t j = next.fetch_add(1); j < jobs.size(); j = next.fetch_add(1)) jobs[j]();
    };
    // The calling thread works too, so eight cores give three helpers. hardware_concurrency may
    // return 0 when the count is unknown; the clamp turns that into no helpers, and the caller
    // does all the jobs.
    const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u) - 1;
    std::vector<std::thread> pool;
    for (unsigned h = 0; h < helpers; ++h) pool.emplace_back(work);
    work();
    // finish needs the peak of a whole effect, so all four fanfare pieces must be written before
    // it runs.
    for (std::thread& t : pool) t.join();

    std::array<std::vector<int16_t>, kEffectCount> bank;
    for (uint8_t id = 0; id < kEffectCount; ++id) bank[id] = finish(raw[id]);
    return bank;
}

SynthesizedEffect synthesize_effect(uint8_t id) {
    KALVO_INVARIANT(id < kEffectCount);
    std::vector<float> x(effect_sample_count(id));
    Noise n(id);
    // For id 18 this runs the fanfare in one piece. The samples match the bank's four pieces
    // because each depends on its index alone.
    recipe(id, x, n);
    return {finish(x), n.draws};
}

std::array<float, kTableLen> make_sine_table() { return make_table({1.0f, 0, 0, 0, 0, 0}); }
std::array<float, kTableLen> make_bass_table() { return make_table({1.0f, 0.38f, 0.17f, 0, 0.06f, 0}); }
std::array<float, kTableLen> make_pad_table() { return make_table({1.0f, 0.55f, 0.7f, 0.5f, 0.22f, 0.1f}); }
