#pragma once
// The audio self-test (--audio-test): every named sound event, the music of each
// mood and a battle stress mix rendered on private engines without a device,
// measured, written as WAV files, and judged.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/sound_event.h"

struct NamedSoundEvent {
    std::string_view name;
    SoundEvent event;
};
// The 48 events the test plays, in the order it prints them.
std::span<const NamedSoundEvent> named_sound_events();

using ClipSamples = std::pair<uint64_t, std::vector<int16_t>>;   // clip index, samples

struct AudioTestResult {
    std::string name;
    uint64_t clipped = 0;
    float peak = 0.0f;
    float rms = 0.0f;
    bool non_finite = false;
};

// Level figures of a render: peak over the finite samples, rms in double precision,
// samples at 0.9999 or beyond, and whether any sample is not finite.
AudioTestResult measure_samples(std::span<const float> samples);

// One result per named event, each played alone on a fresh engine with the clips.
std::vector<AudioTestResult> audio_test_render(const std::vector<ClipSamples>& clips);

// The verdicts: "ok" or "FAIL".
std::string_view event_verdict(const AudioTestResult& r);
std::string_view music_verdict(const AudioTestResult& r);
std::string_view stress_verdict(const AudioTestResult& r);
// Effect and clip sample memory must stay strictly below 8192 KB.
bool memory_within_budget(uint64_t bytes);

// A WAV sample: x * 32767 rounded half away from zero, within +-32767; NaN gives 0.
int16_t wav_sample(float x);
// The whole file: the 44-byte mono 16-bit 22050 Hz header, then the samples.
std::vector<uint8_t> wav_bytes(std::span<const float> samples);
// Creates or replaces the file in one write; the system's error text on failure.
std::optional<std::string> write_wav(const std::string& path, std::span<const float> samples);

// The whole test with its lines on standard output; true for PASS.
bool audio_test(const std::string& out_dir);
