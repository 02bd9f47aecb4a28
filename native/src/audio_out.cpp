/*
 * Feeds the engine's mono float output to an SDL sound device. Starting allocates the callback
 * state, opens the device, records the channels and rate SDL granted, and unpauses it; from then
 * on SDL calls the callback, which pulls floats into the scratch buffer and writes them out as
 * 16-bit frames. Stopping undoes this in reverse, because the callback holds a raw pointer to the
 * state.
 */
#include "audio_out.h"

#include <cmath>
#include <optional>

#include "audio/shared_bytes.h"
#include "audio/voice_clips.h"
#include "base/invariant.h"
#include "base/report.h"
#include "base/saturate.h"
#include "clip_files.h"
#include "sdl_text.h"

void frames_to_s16(const float* frames, uint64_t count, uint64_t channels, Uint8* stream) {
    for (uint64_t f = 0; f < count; ++f) {
        // Truncated toward zero; the engine stays within +-0.985, so the clamp is a guard.
        const int16_t v = saturate_cast<int16_t>(std::trunc(frames[f] * 32767.0f));
        // Going through uint16_t gives the two's complement bits: -1.0 becomes -32767, or 0x8001,
        // stored as 01 80. Writing single bytes keeps the order little-endian on any host.
        const uint8_t lo = static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
        const uint8_t hi = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
        for (uint64_t c = 0; c < channels; ++c) {
            // Byte offset of the sample: in stereo, frame 1 on channel 1 starts at 2 * (1 * 2 + 1)
            // = 6.
            const uint64_t at = 2 * (f * channels + c);
            stream[at] = lo;
            stream[at + 1] = hi;
        }
    }
}

void audio_callback(void* user, Uint8* stream, int len) {
    AudioCallbackState& state = *static_cast<AudioCallbackState*>(user);
    KALVO_INVARIANT(state.channels >= 1);
    // A stereo buffer of 4096 bytes holds 2048 samples, which is 1024 frames.
    const uint64_t samples = static_cast<uint64_t>(len > 0 ? len : 0) / 2;
    const uint64_t frames = samples / state.channels;
    if (state.scratch.size() < frames) state.scratch.resize(frames, 0.0f);
    audio_fill_device(state.scratch.data(), frames, static_cast<uint32_t>(state.rate));
    frames_to_s16(state.scratch.data(), frames, state.channels, stream);
}

namespace {

std::string sdl_error(const SdlApi& sdl) { return utf8_lossy(sdl.SDL_GetError()); }

}  // namespace

AudioOut start_audio(const SdlApi& sdl, const char* audio_env) {
    AudioOut out;
    // Just the exact text "0" turns sound off; an unset variable or another value goes on.
    if (audio_env && std::string_view(audio_env) == "0") {
        print_line("AUDIO off (KALVO_AUDIO=0)");
        return out;
    }
    audio_engine_init();
    // On the heap because SDL keeps this address as userdata; moving the pointer into the result
    // leaves the address unchanged.
    auto state = std::make_unique<AudioCallbackState>();
    std::optional<std::string> reason;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec obtained{};
    if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = "SDL audio init: " + sdl_error(sdl);
    } else {
        SDL_AudioSpec want{};
        want.freq = 22050;
        want.format = AUDIO_S16LSB;
        want.channels = 1;
        want.samples = 1024;
        want.callback = audio_callback;
        want.userdata = state.get();
        // Rate and channel count may differ from the request, but not the format, so SDL converts
        // if needed and the callback can count on 16-bit little-endian samples.
        device = sdl.SDL_OpenAudioDevice(nullptr, 0, &want, &obtained,
                                         SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device == 0) reason = "SDL_OpenAudioDevice: " + sdl_error(sdl);
    }
    if (reason) {
        print_line("AUDIO unavailable: " + *reason);
        return out;
    }
    // SDL opens the device paused, so these fields are in place before the callback first reads
    // them.
    state->channels = obtained.channels > 0 ? obtained.channels : 1;
    state->rate = obtained.freq;
    sdl.SDL_PauseAudioDevice(device, 0);
    const std::string driver = utf8_lossy(sdl.SDL_GetCurrentAudioDriver());

    uint32_t loaded = 0;
    const std::optional<FoundClips> found = find_voice_clips();
    if (found) {
        for (const ClipFile& clip : found->clips) {
            KALVO_INVARIANT(clip.first < kClipCount);
            loaded += audio_load_clip(kVoiceClips[clip.first].name, clip.second) ? 1 : 0;
        }
    }
    // Set after the clips are loaded, although the device is already running by then.
    audio_enabled.store(1, std::memory_order_relaxed);
    print_line("AUDIO driver=" + driver + " rate=" + std::to_string(state->rate) +
               " channels=" + std::to_string(state->channels) + " voice_clips=" + std::to_string(loaded) + "/" +
               std::to_string(kClipCount) + " from " + (found ? utf8_lossy(found->dir) : std::string("none")));
    out.device = device;
    out.state = std::move(state);
    return out;
}

void stop_audio(const SdlApi& sdl, AudioOut& out) {
    // Makes a second stop, or a stop without a device, do nothing.
    if (out.device == 0) return;
    audio_enabled.store(0, std::memory_order_relaxed);
    // Once this returns SDL no longer runs the callback, so the state can be released; the other
    // order would leave it a dangling pointer.
    sdl.SDL_CloseAudioDevice(out.device);
    out.device = 0;
    out.state.reset();
}
