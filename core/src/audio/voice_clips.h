#pragma once
// Spoken lines, the only recorded sound of the game and optional: 14 announcer
// lines, 9 unit acknowledgements and 4 mission narrations, each with its subtitle.
// Announcer clips have a cooldown and a queue of two; unit lines a cooldown per
// unit kind and no immediate repeat; a narration interrupts whatever speaks.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/engine.h"

struct VoiceClipRow {
    std::string_view name;       // also the clip file's name
    std::string_view subtitle;
};
extern const std::array<VoiceClipRow, kClipCount> kVoiceClips;

// Installs the clip named `name` from raw little-endian 16-bit mono samples at 22050
// Hz (an odd last byte is ignored). False for a name not in the table or fewer than
// two bytes; nothing changes then.
bool install_clip(AudioEngine& engine, std::string_view name, std::span<const uint8_t> bytes);
// Levels a clip to an RMS of 0.085 within gains 0.3..3, never letting its peak pass
// 0.95, and stores it in slot `clip`.
void normalise_clip(AudioEngine& engine, uint8_t clip, std::vector<int16_t> samples);

void start_clip(AudioEngine& engine, uint8_t clip);
// The playing clip sounds one more block from where it stopped, fading out.
void interrupt_clip(AudioEngine& engine);
// An announcer clip 0..13: cut a unit line, or wait behind an announcer or narration.
void play_clip(AudioEngine& engine, uint8_t clip);
// A narration 23..26 cuts whatever plays; the queue waits behind it.
void play_narration(AudioEngine& engine, uint8_t clip);
// A unit line for unit kind `kind`, when nothing speaks or waits and its cooldown ran out.
void pick_voice_line(AudioEngine& engine, uint8_t kind);

// The pieces a subtitle is shown in, one after another: lines of at most `width`
// bytes (a longer word stands alone), broken after a sentence once past half width.
std::vector<std::string> wrap_subtitle(std::string_view text, size_t width);

struct Subtitle {
    std::string text;
    float opacity;   // 0..1
};
// The piece of the current subtitle the clip has reached and its opacity: a fade-in
// over 0.12 s while the clip plays, a fade-out over 0.45 s after it.
std::optional<Subtitle> current_subtitle(const AudioEngine& engine);
