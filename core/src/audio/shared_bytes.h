#pragma once
// The process-wide audio engine, shared by the main thread and the audio device's
// thread behind one lock, and the eight bytes the game and the mixer share without
// it (each written and read as one relaxed atomic byte: a change reaches the mixer
// at its next block).
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "audio/sound_event.h"
#include "audio/voice_clips.h"

extern std::atomic<uint8_t> subtitles_on;     // 1: show subtitles
extern std::atomic<uint8_t> master_volume;    // 0..10
extern std::atomic<uint8_t> music_volume;     // 0..10
extern std::atomic<uint8_t> effects_volume;   // 0..10
extern std::atomic<uint8_t> voice_volume;     // 0..10
extern std::atomic<uint8_t> music_mood;       // 0 menu, 1 calm, 2 tension, 3 battle, 4 victory, 5 defeat
extern std::atomic<uint8_t> audio_muted;      // non-zero: fade the output out
extern std::atomic<uint8_t> audio_enabled;    // 1 while the device runs with the clips loaded

// Builds the engine if no caller has yet; a caller arriving during the build waits
// for it. Every operation below does the same on entry.
void audio_engine_init();

// Applies one sound event before returning. A mood event only stores its mood (also
// while audio is off); any other event is dropped while `audio_enabled` is 0.
void post_sound_event(SoundEvent event);

// Installs a voice clip file's bytes under its clip name; false when the name is not
// a clip's or the file holds no sample.
bool audio_load_clip(std::string_view name, std::span<const uint8_t> bytes);

// The device callback's one call: the next `count` samples at `rate`.
void audio_fill_device(float* out, uint64_t count, uint32_t rate);

// The subtitle to show and its opacity; none while audio is off or subtitles are
// switched off, then without touching (or building) the engine.
std::optional<Subtitle> audio_subtitle();

// How many times the process built its engine (0 before first use, then 1).
uint32_t audio_engine_builds();
