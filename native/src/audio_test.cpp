/*
 * Renders sounds without a device, measures the samples, prints a verdict for each render and
 * writes WAV files to listen to. One blank engine is built after the volumes are set, and the
 * renders work on copies of it, so no sound leaks from one into the next. Events come first, then
 * the six moods, then a battle mix and the memory total, all feeding one pass flag. Volumes, mute
 * and mood are process-wide atomics outside the engines, so the order of the stores matters. A
 * file that cannot be written is reported but does not change the verdict.
 */
#include "audio_test.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "audio/engine.h"
#include "audio/events.h"
#include "audio/mixer.h"
#include "audio/shared_bytes.h"
#include "audio/voice_clips.h"
#include "base/report.h"
#include "base/saturate.h"
#include "bench_report.h"
#include "clip_files.h"
#include "process.h"
#include "sdl_text.h"

namespace {

// A name also becomes part of a file name, so a duplicate would overwrite the earlier event's WAV.
constexpr NamedSoundEvent kNamedEvents[] = {
    {"ui_click", sound_event(0)},
    {"ui_back", sound_event(1)},
    {"ui_move", sound_event(2)},
    {"select_mason", sound_event(3, 2)},
    {"select_acolyte", sound_event(3, 0)},
    {"select_breaker", sound_event(3, 5)},
    {"select_building", sound_event(3, 255)},
    {"command_move", sound_event(4, 2)},
    {"command_attack", sound_event(4, 0, 0.0f, true)},
    {"place", sound_event(5, 2)},
    {"confirm", sound_event(6)},
    {"error", sound_event(7)},
    {"hit_acolyte", sound_event(8, 0, 1.0f)},
    {"hit_sunspear", sound_event(8, 1, 1.0f)},
    {"hit_seer", sound_event(8, 3, 1.0f)},
    {"hit_breaker", sound_event(8, 5, 1.0f)},
    {"hit_hero", sound_event(8, 4, 1.0f)},
    {"select_jackal", sound_event(3, 6)},
    {"select_ballista", sound_event(3, 7)},
    {"select_glider", sound_event(3, 8)},
    {"select_kaur", sound_event(3, 9)},
    {"hit_jackal", sound_event(8, 6, 1.0f)},
    {"hit_ballista", sound_event(8, 7, 1.0f)},
    {"hit_glider", sound_event(8, 8, 1.0f)},
    {"hit_kaur", sound_event(8, 9, 1.0f)},
    {"death_kaur", sound_event(9, 9, 1.0f)},
    {"hit_tower", sound_event(8, 100, 1.0f)},
    {"death", sound_event(9, 0, 1.0f)},
    {"death_hero", sound_event(9, 4, 1.0f)},
    {"work_hammer", sound_event(10, 0, 1.0f)},
    {"work_chisel", sound_event(10, 1, 1.0f)},
    {"build_complete", sound_event(11)},
    {"train_complete", sound_event(12)},
    {"collapse", sound_event(13, 0, 1.0f)},
    {"bellows", sound_event(14, 0, 1.0f)},
    {"footstep", sound_event(15, 0, 1.0f)},
    {"ability", sound_event(16, 0, 1.0f)},
    {"alert_base", sound_event(17, 0)},
    {"alert_army", sound_event(17, 1)},
    {"alert_workers", sound_event(17, 2)},
    {"ping", sound_event(18)},
    {"age", sound_event(19)},
    {"announce_need_ore", sound_event(20, 6)},
    {"announce_supply", sound_event(20, 5)},
    {"narrator_m1", sound_event(21, 0)},
    {"narrator_m4", sound_event(21, 3)},
    {"victory", sound_event(22)},
    {"defeat", sound_event(23)},
};
static_assert(std::size(kNamedEvents) == 48);

constexpr uint64_t kMusicSamples = 705600;   // 32 s
// 200 slices of 2205 samples make 441000 samples, or 20 s.
constexpr uint64_t kStressSlices = 200;
constexpr uint64_t kStressSlice = 2205;      // 0.1 s
constexpr uint64_t kMemoryBudget = 8388608;
// Indexed by the mood number stored in music_mood; the stress mix uses number 3, battle.
constexpr const char* kMoodNames[] = {"menu", "calm", "tension", "battle", "victory", "defeat"};

// Sample counts for the render that is judged and for the one saved to a file.
struct RenderLength {
    uint64_t measured, written;
};
// At 22050 samples a second the narrator gets 9 s for parameter 0 and 6 s otherwise, and the
// remaining kinds 2.5 s. The age event is judged over 4.5 s but saved at 6 s.
RenderLength render_length(SoundEvent e) {
    if (sound_kind(e) == kSoundNarrator) return sound_param(e) == 0 ? RenderLength{198450, 198450}
                                                                    : RenderLength{132300, 132300};
    if (sound_kind(e) == kSoundAge) return {99225, 132300};
    return {55125, 55125};
}

// The voice a clip slot has when no clip file exists: one second of a 175.5 Hz tone.
std::vector<int16_t> synthetic_clip() {
    // The amplitude of 9000 is about 0.27 of full scale, so the conversion does not clamp.
    std::vector<int16_t> s(22050);
    for (uint32_t n = 0; n < s.size(); ++n) {
        s[n] = saturate_cast<int16_t>(std::trunc(9000.0f * std::sin(0.05f * static_cast<float>(n))));
    }
    return s;
}

// Engines start from one built engine: a copy is the same as a fresh build, and
// building the effect bank a hundred times would dominate the test's time.
AudioEngine engine_with(const AudioEngine& blank, const std::vector<ClipSamples>* clips) {
    // Clips are put into the copy, which leaves the blank engine unchanged for the next render. A
    // null list adds none.
    AudioEngine e = blank;
    if (clips) {
        for (const ClipSamples& c : *clips) normalise_clip(e, static_cast<uint8_t>(c.first), c.second);
    }
    return e;
}

// The first `count` samples of the engine's continuous output, in whole blocks.
void render_into(AudioEngine& e, uint64_t count, std::vector<float>& out) {
    uint64_t done = 0;
    while (done < count) {
        audio_render_block(e);
        // The last block is cut to fit and its remainder dropped. A second call would continue
        // after the dropped samples, so a render that must be seamless needs one call, or a count
        // that is a multiple of kBlockLen.
        const uint64_t take = std::min<uint64_t>(kBlockLen, count - done);
        out.insert(out.end(), e.block.begin(), e.block.begin() + static_cast<ptrdiff_t>(take));
        done += take;
    }
}

// One named event alone, with the music held silent, for `count` samples.
std::vector<float> render_event(const AudioEngine& blank, const std::vector<ClipSamples>& clips, SoundEvent ev,
                                uint64_t count) {
    AudioEngine e = engine_with(blank, &clips);
    dispatch_sound_event(e, ev);
    // The volume is shared by the whole process, so the old value is kept and put back after the
    // render; otherwise the music renders that follow would be silent.
    const uint8_t music = music_volume.exchange(0, std::memory_order_relaxed);
    std::vector<float> out;
    out.reserve(count);
    render_into(e, count, out);
    music_volume.store(music, std::memory_order_relaxed);
    return out;
}

std::string padded(std::string_view s, size_t width) {
    // Pads only; a longer text is kept whole and pushes its line out of column.
    std::string out(s);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

void write_or_say(const std::filesystem::path& dir, const std::string& name, std::span<const float> samples) {
    const std::string path = (dir / name).string();
    if (auto error = write_wav(path, samples)) print_error_line("audio test: cannot write " + utf8_lossy(path) + ": " + *error);
}

uint64_t clip_bytes(const AudioEngine& e) {
    uint64_t n = 0;
    // Two bytes a sample; a slot without samples counts as 0.
    for (const VoiceClip& c : e.clips) n += c.samples ? 2 * c.samples->size() : 0;
    return n;
}

uint64_t effect_bytes(const AudioEngine& e) {
    uint64_t n = 0;
    for (const auto& fx : e.effects) n += 2 * fx.size();
    return n;
}

std::vector<ClipSamples> clip_samples(const FoundClips& found) {
    std::vector<ClipSamples> out;
    for (const ClipFile& f : found.clips) {
        // An odd last byte is dropped by the division.
        std::vector<int16_t> s(f.second.size() / 2);
        for (size_t j = 0; j < s.size(); ++j) {
            // The low byte comes first, and the step through uint16_t restores the sign: 01 80 is
            // 0x8001, which gives -32767.
            s[j] = static_cast<int16_t>(static_cast<uint16_t>(f.second[2 * j] | (f.second[2 * j + 1] << 8)));
        }
        out.emplace_back(f.first, std::move(s));
    }
    return out;
}

}  // namespace

std::span<const NamedSoundEvent> named_sound_events() { return kNamedEvents; }

AudioTestResult measure_samples(std::span<const float> samples) {
    AudioTestResult r;
    double sum = 0.0;
    for (float x : samples) {
        // An infinity sets the peak to infinity and counts as clipped. A NaN changes neither,
        // since comparisons with it are false, so this flag is what reveals it.
        if (!std::isfinite(x)) r.non_finite = true;
        if (!std::isnan(x)) r.peak = std::max(r.peak, std::fabs(x));
        if (std::fabs(x) >= 0.9999f) ++r.clipped;
        // Summed in double because a music render adds 705600 squares, where a float total would
        // lose the small ones.
        sum += static_cast<double>(x) * static_cast<double>(x);
    }
    // An empty render gets 0 instead of a division by zero, and then fails the verdicts as too
    // quiet.
    r.rms = samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
    return r;
}

// Fails silence as well as overload: an event has to peak at 0.02 or more and stay below 0.99.
std::string_view event_verdict(const AudioTestResult& r) {
    return (r.non_finite || r.peak < 0.02f || r.peak >= 0.99f || r.clipped > 0) ? "FAIL" : "ok";
}

// Judged by rms rather than peak at the low end, so a single click in otherwise silent music does
// not pass. Clipped samples need no test of their own, as they put the peak above 0.99. A NaN
// makes rms NaN, which passes the comparison, hence the non_finite test.
std::string_view music_verdict(const AudioTestResult& r) {
    return (r.non_finite || r.rms < 0.01f || r.peak >= 0.99f) ? "FAIL" : "ok";
}

// The mix has to reach a peak of 0.1, five times what a single event needs.
std::string_view stress_verdict(const AudioTestResult& r) {
    // Also a non-finite sample: the peak ignores it, so it would pass unseen.
    return (r.non_finite || r.peak >= 0.99f || r.clipped > 0 || r.peak < 0.1f) ? "FAIL" : "ok";
}

bool memory_within_budget(uint64_t bytes) { return bytes < kMemoryBudget; }

int16_t wav_sample(float x) {
    const int16_t v = saturate_cast<int16_t>(std::round(x * 32767.0f));
    // The saturating cast can give -32768; raising it to -32767 keeps the range symmetric.
    return std::max<int16_t>(v, -32767);
}

std::vector<uint8_t> wav_bytes(std::span<const float> samples) {
    const uint32_t data = static_cast<uint32_t>(2 * samples.size());
    // Sized in full beforehand, because put and tag write by index and do not grow the vector. A
    // music file takes 44 + 1411200 bytes.
    std::vector<uint8_t> b(44 + size_t{data});
    size_t at = 0;
    // Writes the lowest byte first, as WAV requires: put(16, 4) gives 10 00 00 00.
    auto put = [&b, &at](uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) b[at++] = static_cast<uint8_t>(v >> (8 * k));
    };
    auto tag = [&b, &at](const char* t) {
        for (int k = 0; k < 4; ++k) b[at++] = static_cast<uint8_t>(t[k]);
    };
    tag("RIFF");
    // RIFF counts the bytes after this field: the remaining 36 of the header plus the samples.
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    // Length of the format fields that follow, up to the data tag.
    put(16, 4);
    put(1, 2);   // PCM
    put(1, 2);   // mono
    put(kAudioRate, 4);
    // Bytes per second, then bytes per frame and bits per sample. All three follow from mono
    // 16-bit samples and must change together with the sample format.
    put(2 * kAudioRate, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(data, 4);
    for (float x : samples) put(static_cast<uint16_t>(wav_sample(x)), 2);
    return b;
}

std::optional<std::string> write_wav(const std::string& path, std::span<const float> samples) {
    return write_file(path, wav_bytes(samples));
}

namespace {

// Results keep the table's order. Each event gets its own engine copy, so a long tail cannot raise
// the level of the next one.
std::vector<AudioTestResult> render_results(const AudioEngine& blank, const std::vector<ClipSamples>& clips) {
    std::vector<AudioTestResult> out;
    for (const NamedSoundEvent& n : kNamedEvents) {
        const std::vector<float> s = render_event(blank, clips, n.event, render_length(n.event).measured);
        AudioTestResult r = measure_samples(s);
        r.name = n.name;
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

// Renders at the volumes in force when it is called, apart from the music, which render_event
// silences.
std::vector<AudioTestResult> audio_test_render(const std::vector<ClipSamples>& clips) {
    return render_results(audio_engine_new(), clips);
}

bool audio_test(const std::string& out_dir) {
    const std::filesystem::path dir(out_dir);
    std::error_code ec;
    // The error_code form reports failure instead of throwing, and the test goes on, since
    // measuring needs no directory.
    std::filesystem::create_directories(dir, ec);
    if (ec) print_error_line("audio test: cannot create " + utf8_lossy(out_dir) + ": " + ec.message());

    const std::optional<FoundClips> found = find_voice_clips();
    std::vector<ClipSamples> clips;
    if (!found) {
        print_line("AUDIOTEST no baked voice clips found: voice events use a synthetic tone");
        const std::vector<int16_t> tone = synthetic_clip();
        // Fills all the slots with the same tone, so voice events still sound and can be judged.
        for (uint64_t i = 0; i < kClipCount; ++i) clips.emplace_back(i, tone);
    } else {
        print_line("AUDIOTEST voice clips from " + utf8_lossy(found->dir));
        clips = clip_samples(*found);
    }

    // Fixed settings make the figures independent of what the process had set before. They are not
    // put back at the end.
    master_volume.store(8);
    music_volume.store(6);
    effects_volume.store(8);
    voice_volume.store(8);
    audio_muted.store(0);
    const AudioEngine blank = audio_engine_new();   // after the mute byte is cleared

    // Events: every line first, then the files (each render again at its file length;
    // the measured render is the start of the same stream).
    const std::vector<AudioTestResult> results = render_results(blank, clips);
    // Not rendered from; it holds the effects and clips whose sizes are added up for the memory
    // line.
    const AudioEngine counted = engine_with(blank, &clips);
    bool pass = true;
    for (const AudioTestResult& r : results) {
        const std::string_view verdict = event_verdict(r);
        // Accumulates rather than returning, so a failure early on still leaves the later lines
        // and files to be produced.
        pass &= verdict == "ok";
        print_line("AUDIOTEST event " + padded(r.name, 20) + " peak=" + fmt_fixed(r.peak, 3) +
                   " rms=" + fmt_fixed(r.rms, 4) + " clipped=" + std::to_string(r.clipped) + " " + std::string(verdict));
    }
    for (const NamedSoundEvent& n : kNamedEvents) {
        const std::vector<float> s = render_event(blank, clips, n.event, render_length(n.event).written);
        write_or_say(dir, "event_" + std::string(n.name) + ".wav", s);
    }

    for (uint8_t mood = 0; mood < 6; ++mood) {
        // Copied from the blank engine without clips, as no voice event is dispatched here.
        AudioEngine e = blank;
        music_mood.store(mood);
        std::vector<float> s;
        // Reserving here keeps the growth of the buffer out of the time measured below; measuring
        // and writing the file also fall outside it.
        s.reserve(kMusicSamples);
        const uint64_t t0 = monotonic_ns();
        render_into(e, kMusicSamples, s);
        const double ms = span_ms(t0, monotonic_ns());
        const AudioTestResult r = measure_samples(s);
        const std::string_view verdict = music_verdict(r);
        pass &= verdict == "ok";
        print_line("AUDIOTEST music " + padded(kMoodNames[mood], 8) + " peak=" + fmt_fixed(r.peak, 3) +
                   " rms=" + fmt_fixed(r.rms, 4) + " render_ms_per_32s=" + fmt_fixed(ms, 1) + " " +
                   std::string(verdict));
        write_or_say(dir, "music_" + std::string(kMoodNames[mood]) + ".wav", s);
    }
    music_mood.store(0);

    {
        AudioEngine e = engine_with(blank, &clips);
        music_mood.store(3);
        std::vector<float> s;
        s.reserve(kStressSlices * kStressSlice);
        for (uint64_t i = 0; i < kStressSlices; ++i) {
            // Hits cycle through parameters 0 to 5, one for each slice of 0.1 s.
            dispatch_sound_event(e, sound_event(kSoundHit, static_cast<uint8_t>(i % 6), 1.0f));
            // Every 2.5 s an alert and a narrator line start together. The narrator parameter
            // steps through 0, 1, 2, 3 and repeats, so i = 100 gives 0 again.
            if (i % 25 == 0) {
                dispatch_sound_event(e, sound_event(kSoundAlert, 0));
                dispatch_sound_event(e, sound_event(kSoundNarrator, static_cast<uint8_t>((i / 25) % 4)));
            }
            // Every 0.7 s a death and a collapse join in; at i = 0 and i = 175 they coincide with
            // the alert and narrator as well.
            if (i % 7 == 0) {
                dispatch_sound_event(e, sound_event(kSoundDeath, 0, 1.0f));
                dispatch_sound_event(e, sound_event(kSoundCollapse, 0, 1.0f));
            }
            // Slices continue one stream: a block left over from one slice starts the next.
            s.resize(s.size() + kStressSlice);
            // Fills the 2205 samples just appended. The pointer is taken after the resize, which
            // could otherwise move the buffer.
            audio_pull(e, s.data() + s.size() - kStressSlice, kStressSlice, kAudioRate);
        }
        const AudioTestResult r = measure_samples(s);
        const std::string_view verdict = stress_verdict(r);
        pass &= verdict == "ok";
        const uint64_t kb = (effect_bytes(e) + clip_bytes(e)) / 1024;
        print_line("AUDIOTEST stress  peak=" + fmt_fixed(r.peak, 3) + " clipped=" + std::to_string(r.clipped) +
                   " voices_peak_mem_kb=" + std::to_string(kb) + " " + std::string(verdict));
        write_or_say(dir, "stress_battle.wav", s);
    }

    // The verdict compares bytes, while the line shows whole kilobytes rounded down: 8388607 bytes
    // print as 8191 KB and pass, one more prints 8192 KB and fails.
    const uint64_t bytes = effect_bytes(counted) + clip_bytes(counted);
    print_line("AUDIOTEST memory sfx+voice = " + std::to_string(bytes / 1024) +
               " KB (budget 8192 KB) real_voice_clips=" + (found ? "true" : "false"));
    pass &= memory_within_budget(bytes);
    print_line(std::string("AUDIOTEST ") + (pass ? "PASS" : "FAIL"));
    return pass;
}
