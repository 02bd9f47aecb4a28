#pragma once
// The sound device: SDL's callback that turns the engine's float samples into 16-bit
// frames, and the start and shut-down of the device in the window modes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdl_api.h"

// What the callback works with; written only before the device is unpaused.
struct AudioCallbackState {
    std::vector<float> scratch;   // grows to the largest buffer asked for, never shrinks
    uint64_t channels = 1;        // at least 1
    int32_t rate = 22050;
};

// `count` mono frames as 16-bit little-endian samples, the same on every channel:
// x * 32767 truncated toward zero and clamped, NaN giving 0.
void frames_to_s16(const float* frames, uint64_t count, uint64_t channels, Uint8* stream);

// SDL's audio callback: `len` bytes of interleaved signed 16-bit samples, the mono
// engine output on every channel. A tail shorter than a whole frame is left as given.
void audio_callback(void* state, Uint8* stream, int len);

// The open device, or none (device 0) when audio is off or unavailable.
struct AudioOut {
    SDL_AudioDeviceID device = 0;
    std::unique_ptr<AudioCallbackState> state;
};

// Starts sound for a window mode: opens the device, loads the voice clips, enables
// posting and prints the AUDIO line (or the line saying why there is no sound).
// `audio_env` is KALVO_AUDIO's value (null when unset).
AudioOut start_audio(const SdlApi& sdl, const char* audio_env);

// Disables posting, closes the device, then releases the callback state.
void stop_audio(const SdlApi& sdl, AudioOut& out);
