#include "audio/shared_bytes.h"

std::atomic<uint8_t> audio_muted{0};
std::atomic<uint8_t> audio_enabled{0};

// No engine is built yet: with output on or off, the event has nowhere to go.
void post_sound_event(SoundEvent event) {
    if (audio_enabled.load(std::memory_order_relaxed) == 0) return;
    (void)event;
}

std::optional<Subtitle> audio_subtitle() {
    return std::nullopt;
}
