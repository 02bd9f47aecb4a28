/*
 * Turns clip files into levelled samples and decides which voice may speak. The engine holds one
 * active clip, one fading clip and a queue of two announcements. Narration cuts off whatever is
 * playing; an announcement cuts off a unit line but waits behind other speech; a unit line starts
 * only when nothing plays or waits. Accepted requests end in start_clip, which also restarts the
 * subtitle that current_subtitle later splits and times.
 */
#include "audio/voice_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/invariant.h"

// A row's position is its clip id. The lists in unit_lines, the range in is_unit_line and the
// lower bound in play_narration depend on this order, so a row inserted in the middle needs all of
// them adjusted.
const std::array<VoiceClipRow, kClipCount> kVoiceClips = {{
    {"ann_base_attack", "Base under attack."},
    {"ann_workers_attack", "Workers under attack."},
    {"ann_production_done", "Production complete."},
    {"ann_building_done", "Building complete."},
    {"ann_research_done", "Research complete."},
    {"ann_supply_blocked", "Supply blocked."},
    {"ann_need_ore", "Not enough Ore."},
    {"ann_need_aether", "Not enough Aether."},
    {"ann_echo_attuned", "Echo Site attuned."},
    {"ann_echo_lost", "Echo Site lost."},
    {"ann_hero_fallen", "Hero fallen."},
    {"ann_idle_mason", "Idle Mason."},
    {"ann_victory", "Victory."},
    {"ann_defeat", "Defeat."},
    {"hesh_acolyte_shield_up", "Shield up."},
    {"hesh_acolyte_we_hold", "We hold."},
    {"hesh_acolyte_weighed_ready", "Weighed and ready."},
    {"hesh_acolyte_break_it", "Break it."},
    {"hesh_mason_stone_patient", "The stone is patient."},
    {"hesh_mason_mined_measured", "Mined and measured."},
    {"hesh_mason_weighed_ready", "Weighed and ready."},
    {"hesh_mason_back_quarry", "Back to the quarry."},
    {"hesh_mason_weight_mine", "Aye, the weight is mine."},
    {"volva_m01_open",
     "Stone remembers what hands forget. Lay your first stone, Artificer, and listen to what answers."},
    {"volva_m02_open", "A road is a promise between two places. Someone is asking you to break yours."},
    {"volva_m03_open", "Every ledger has two columns. You have only ever read one."},
    {"volva_m04_open", "Stone holds until it is asked to hold for someone else."},
}};

namespace {

constexpr float kClipCooldown = 12.0f;
constexpr float kLineCooldown = 6.0f;
constexpr size_t kSubtitleWidth = 46;

// Unit lines by unit kind, in the order the no-repeat rule walks them.
std::span<const uint8_t> unit_lines(uint8_t kind) {
    // These are clip ids, and sets may share them: clip 17 belongs to three kinds.
    static constexpr uint8_t kAcolyte[] = {14, 15, 16};
    static constexpr uint8_t kMason[] = {18, 19, 20, 21, 22};
    static constexpr uint8_t kBreaker[] = {17, 15};
    static constexpr uint8_t kJackal[] = {16, 17};
    static constexpr uint8_t kBallista[] = {17};
    switch (kind) {
    case 0: return kAcolyte;
    case 2: return kMason;
    case 5: return kBreaker;
    case 6: return kJackal;
    case 7: return kBallista;
    default: return {};
    }
}

bool installed(const AudioEngine& engine, uint8_t clip) {
    KALVO_INVARIANT(clip < kClipCount);
    return engine.clips[clip].samples.has_value();
}

bool is_unit_line(uint8_t clip) { return clip >= kAnnouncerClips && clip < 23; }

}  // namespace

bool install_clip(AudioEngine& engine, std::string_view name, std::span<const uint8_t> bytes) {
    const auto row = std::find_if(kVoiceClips.begin(), kVoiceClips.end(),
                                  [&](const VoiceClipRow& r) { return r.name == name; });
    if (row == kVoiceClips.end() || bytes.size() < 2) return false;
    // Integer division drops an odd last byte: 5 bytes give 2 samples.
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t j = 0; j < samples.size(); ++j) {
        // The low byte comes first. Bytes 0x00 and 0x80 form 0x8000, which the signed cast turns
        // into -32768.
        samples[j] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * j] | (bytes[2 * j + 1] << 8)));
    }
    normalise_clip(engine, static_cast<uint8_t>(row - kVoiceClips.begin()), std::move(samples));
    return true;
}

// Leaves the samples as they are and stores a gain beside them, aiming at an RMS of 0.085 without
// letting the peak pass 0.95. An RMS of 0.02 with a peak of 0.5 asks for 4.25, is clamped to 3,
// and the peak rule lowers it to 1.9.
void normalise_clip(AudioEngine& engine, uint8_t clip, std::vector<int16_t> samples) {
    KALVO_INVARIANT(clip < kClipCount);
    double sum = 0.0;
    int32_t largest = 1;
    for (int16_t s : samples) {
        const double x = s / 32768.0;
        sum += x * x;
        largest = std::max(largest, std::abs(int32_t{s}));
    }
    const float rms = static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<size_t>(samples.size(), 1))));
    const float peak = static_cast<float>(largest) / 32768.0f;
    float gain = std::clamp(0.085f / std::max(rms, 0.0001f), 0.3f, 3.0f);
    gain = std::min(gain, 0.95f / std::max(peak, 0.0001f));   // the peak rule may go below 0.3

    VoiceClip& slot = engine.clips[clip];
    // Read before the move below, which empties the vector.
    slot.count = samples.size();
    slot.samples = std::move(samples);
    slot.gain = gain;
}

// Replaces the active clip without a check, so its callers apply the rules on who may speak. To
// fade the old clip, interrupt_clip must run first, since the id and position it copies are
// overwritten here.
void start_clip(AudioEngine& engine, uint8_t clip) {
    KALVO_INVARIANT(clip < kClipCount);
    engine.clip_id = clip;
    engine.clip_active = true;
    engine.clip_pos = 0;
    engine.subtitle_on = 1;
    engine.subtitle_clip = clip;
    engine.subtitle_time = 0.0f;
    engine.subtitle_fade = 0.0f;
}

// There is a single fade slot, so a second interruption during a fade replaces the clip that was
// fading.
void interrupt_clip(AudioEngine& engine) {
    engine.fade_active = true;
    engine.fade_pos = engine.clip_pos;
    engine.fade_id = engine.clip_id;
    engine.fade_len = kBlockLen;
}

void play_clip(AudioEngine& engine, uint8_t clip) {
    KALVO_INVARIANT(clip < kAnnouncerClips);
    // A refused request leaves the cooldown as it was, so a clip that is not installed never
    // starts one.
    if (engine.clip_cooldown[clip] > 0.0f || !installed(engine, clip)) return;
    engine.clip_cooldown[clip] = kClipCooldown;   // runs while the clip waits, too
    if (!engine.clip_active) {
        start_clip(engine, clip);
        return;
    }
    if (is_unit_line(engine.clip_id)) {
        interrupt_clip(engine);
        start_clip(engine, clip);
        return;
    }
    // An announcer or narration speaks: wait, keeping the two newest requests.
    auto& q = engine.queue;
    if (engine.queue_len == 0) {
        q[0] = clip;
        engine.queue_len = 1;
    } else if (q[0] == clip || (engine.queue_len == 2 && q[1] == clip)) {
        // already waiting
    } else if (engine.queue_len == 1) {
        q[1] = clip;
        engine.queue_len = 2;
    } else {
        // The older request is dropped: with 3 and 5 waiting, clip 7 leaves 5 and 7. Clip 3 keeps
        // the cooldown it was given when requested.
        q[0] = q[1];
        q[1] = clip;
    }
}

void play_narration(AudioEngine& engine, uint8_t clip) {
    KALVO_INVARIANT(clip >= 23 && clip < kClipCount);
    if (!installed(engine, clip)) return;
    // The queue is left alone, so announcements already waiting stay there behind the narration.
    if (engine.clip_active) interrupt_clip(engine);
    start_clip(engine, clip);
}

void pick_voice_line(AudioEngine& engine, uint8_t kind) {
    const std::span<const uint8_t> set = unit_lines(kind);
    // Kinds without lines leave here, before kind is used as an index into the per-kind arrays.
    if (set.empty()) return;
    if (engine.line_cooldown[kind] > 0.0f || engine.clip_active || engine.queue_len > 0) return;
    size_t index = xorshift32(engine.rng) % set.size();
    // Steps to the next line when the draw repeats the last one: for kind 2 after clip 22, index 4
    // wraps to 0 and gives clip 18. A set of one has to repeat.
    if (set.size() > 1 && set[index] == engine.last_line[kind]) index = (index + 1) % set.size();
    const uint8_t clip = set[index];
    if (!installed(engine, clip)) return;
    engine.line_cooldown[kind] = kLineCooldown;
    engine.last_line[kind] = clip;
    start_clip(engine, clip);
}

std::vector<std::string> wrap_subtitle(std::string_view text, size_t width) {
    std::vector<std::string> pieces;
    std::string line;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && space(text[i])) ++i;
        if (i == text.size()) break;
        size_t end = i;
        while (end < text.size() && !space(text[end])) ++end;
        const std::string_view word = text.substr(i, end - i);
        i = end;
        if (!line.empty()) {
            // The 1 counts the joining space. Words are not split, so one longer than the width
            // gets an overlong line to itself.
            if (line.size() + 1 + word.size() > width) {
                pieces.push_back(std::move(line));
                line.clear();
            } else {
                line += ' ';
            }
        }
        line += word;
        // Breaks early after a sentence once the line is over half full. At width 46, "Stone
        // remembers what hands forget." has 34 characters and ends its piece, while an
        // 18-character sentence would let the next one join it.
        if (word.ends_with('.') && line.size() > width / 2) {
            pieces.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty()) pieces.push_back(std::move(line));
    return pieces;
}

std::optional<Subtitle> current_subtitle(const AudioEngine& engine) {
    if (engine.subtitle_on == 0) return std::nullopt;
    const uint8_t c = engine.subtitle_clip;
    if (!installed(engine, c)) return std::nullopt;
    const std::vector<std::string> pieces = wrap_subtitle(kVoiceClips[c].subtitle, kSubtitleWidth);
    size_t total = 0;
    for (const std::string& p : pieces) total += p.size();
    total = std::max<size_t>(total, 1);

    const float seconds = static_cast<float>(engine.clips[c].count) / 22050.0f;
    // Staying below 1 guarantees that the last piece, whose running share is exactly 1, passes the
    // test in the loop.
    const float progress = std::clamp(engine.subtitle_time / std::max(seconds, 0.1f), 0.0f, 0.999f);
    std::string text = pieces.empty() ? std::string() : pieces.back();
    size_t running = 0;
    for (const std::string& p : pieces) {
        running += p.size();
        // Each piece is shown for its share of the characters. Pieces of 29 and 28 characters
        // switch at 29/57, about 51 % of the clip.
        if (static_cast<float>(running) / static_cast<float>(total) > progress) {
            text = p;
            break;
        }
    }
    // While the clip plays, the text fades in over 0.12 s; afterwards the opacity follows
    // subtitle_fade, full at 0.45 or more and gone at 0.
    const float opacity = engine.clip_active ? std::min(engine.subtitle_time / 0.12f, 1.0f)
                                             : std::clamp(engine.subtitle_fade / 0.45f, 0.0f, 1.0f);
    return Subtitle{std::move(text), opacity};
}
