/*
 * Guards the one engine behind two steps that the entry points share: engine() builds it on first
 * use, then g_lock is held while the engine's own functions work on it. Requests that need no
 * engine return before either step. The shared bytes stay outside the lock, so a menu can change a
 * volume while the audio thread is filling a buffer.
 */
#include "audio/shared_bytes.h"

#include <mutex>

#include "audio/engine.h"
#include "audio/events.h"
#include "audio/mixer.h"

std::atomic<uint8_t> subtitles_on{1};
std::atomic<uint8_t> master_volume{8};
std::atomic<uint8_t> music_volume{6};
std::atomic<uint8_t> effects_volume{8};
std::atomic<uint8_t> voice_volume{8};
std::atomic<uint8_t> music_mood{0};
std::atomic<uint8_t> audio_muted{0};
std::atomic<uint8_t> audio_enabled{0};

namespace {

// Filled once and never dropped: the audio thread may still be pulling at exit.
std::once_flag g_once;
std::mutex g_lock;
AudioEngine* g_engine = nullptr;
std::atomic<uint32_t> g_builds{0};

AudioEngine& engine() {
    // When call_once returns, the build has completed and is visible to the caller, so g_engine
    // can be a plain pointer read without g_lock.
    std::call_once(g_once, [] {
        g_engine = new AudioEngine(audio_engine_new());
        g_builds.fetch_add(1, std::memory_order_relaxed);
    });
    return *g_engine;
}

bool on(const std::atomic<uint8_t>& byte) { return byte.load(std::memory_order_relaxed) != 0; }

}  // namespace

void audio_engine_init() { engine(); }

void post_sound_event(SoundEvent event) {
    // Handled before the enabled check, so a mood chosen while audio is off is already in place
    // when it starts.
    if (sound_kind(event) == kSoundMood) {
        music_mood.store(sound_param(event), std::memory_order_relaxed);
        return;
    }
    if (!on(audio_enabled)) return;
    AudioEngine& e = engine();
    const std::lock_guard hold(g_lock);
    dispatch_sound_event(e, event);
}

bool audio_load_clip(std::string_view name, std::span<const uint8_t> bytes) {
    AudioEngine& e = engine();
    const std::lock_guard hold(g_lock);
    return install_clip(e, name, bytes);
}

void audio_fill_device(float* out, uint64_t count, uint32_t rate) {
    AudioEngine& e = engine();
    const std::lock_guard hold(g_lock);
    audio_pull(e, out, count, rate);
}

std::optional<Subtitle> audio_subtitle() {
    if (!on(audio_enabled) || !on(subtitles_on)) return std::nullopt;
    AudioEngine& e = engine();
    const std::lock_guard hold(g_lock);
    return current_subtitle(e);
}

uint32_t audio_engine_builds() { return g_builds.load(std::memory_order_relaxed); }
