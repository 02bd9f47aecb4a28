#pragma once
// The bytes the game shares with the audio thread without the engine lock, and the
// calls through which the rest of the game reaches the sound engine. Each byte is
// written and read as one atomic access with no ordering against anything else.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "audio/sound_event.h"

// 0 sound on, anything else muted; the client's mute action inverts it.
extern std::atomic<uint8_t> audio_muted;
// 1 while the audio output runs: set by the run loop once the device is open.
extern std::atomic<uint8_t> audio_enabled;

// Posts one sound event; dropped while audio output is off. Never fails.
void post_sound_event(SoundEvent event);

struct Subtitle {
    std::string text;
    float opacity = 0.0f;   // 0..1
};

// The subtitle line to show now, if any; none while audio output is off.
std::optional<Subtitle> audio_subtitle();
