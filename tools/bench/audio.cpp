// Cost of the sound engine: building one engine (the effect bank and tables), one
// 256-sample block with every voice busy, a clip speaking and an interrupted clip
// fading, and one 1024-frame device buffer at 48000 Hz from the same state.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "audio/engine.h"
#include "audio/mixer.h"
#include "audio/shared_bytes.h"
#include "audio/voice_clips.h"

namespace {

// Twelve voices on long effects at uneven speeds, a ten-second clip playing and
// another fading: as busy as the mixer gets.
AudioEngine busy_engine() {
    AudioEngine e = audio_engine_new();
    std::vector<int16_t> speech(22050 * 10);
    for (size_t i = 0; i < speech.size(); ++i) speech[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
    normalise_clip(e, 23, speech);
    normalise_clip(e, 14, speech);
    start_clip(e, 23);
    const uint8_t effects[] = {18, 15, 8, 20};
    for (uint32_t v = 0; v < kSfxVoices; ++v) {
        e.voices[v] = {0.0f, 0.97f + 0.005f * v, 0.6f, 0.0f, effects[v % 4], 3};
    }
    return e;
}

// Keeps everything sounding: restarts voices and the clip before they run out.
void keep_busy(AudioEngine& e) {
    for (SfxVoice& v : e.voices) {
        if (v.effect == kFreeVoice || v.position > 20000.0f) {
            v.effect = 8;
            v.position = 0.0f;
        }
    }
    if (!e.clip_active || e.clip_pos > 22050 * 9) start_clip(e, 23);
    e.fade_active = true;
    e.fade_id = 14;
    e.fade_pos = 1000;
    e.fade_len = 256;
}

// Wall time since `start` as a percentage of the seconds of sound produced.
double percent_of_play(std::chrono::steady_clock::time_point start, double play_seconds) {
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * spent / play_seconds;
}

}  // namespace

static void BM_AudioEngineNew(benchmark::State& state) {
    for (auto _ : state) {
        AudioEngine e = audio_engine_new();
        benchmark::DoNotOptimize(e.effects[18].data());
    }
}
BENCHMARK(BM_AudioEngineNew)->Unit(benchmark::kMillisecond)->UseRealTime();

// Busy blocks under the music of `mood`; rendering time as a percentage of the
// 11.6 ms each block plays for.
static void render_busy_blocks(benchmark::State& state, uint8_t mood) {
    AudioEngine e = busy_engine();
    music_mood.store(mood);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        keep_busy(e);
        audio_render_block(e);
        benchmark::DoNotOptimize(e.block.data());
    }
    state.counters["pct_of_play"] = percent_of_play(start, double(state.iterations()) * kBlockTime);
    music_mood.store(0);
}

static void BM_AudioRenderBlockBusy(benchmark::State& state) { render_busy_blocks(state, 0); }
BENCHMARK(BM_AudioRenderBlockBusy)->Unit(benchmark::kMicrosecond);

// The battle music's drums and fast steps under the same busy voices.
static void BM_AudioRenderBlockBusyBattle(benchmark::State& state) { render_busy_blocks(state, 3); }
BENCHMARK(BM_AudioRenderBlockBusyBattle)->Unit(benchmark::kMicrosecond);

static void BM_AudioPull1024At48000(benchmark::State& state) {
    AudioEngine e = busy_engine();
    std::vector<float> out(1024);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        keep_busy(e);
        audio_pull(e, out.data(), out.size(), 48000);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["pct_of_play"] = percent_of_play(start, double(state.iterations()) * 1024.0 / 48000.0);
}
BENCHMARK(BM_AudioPull1024At48000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
