/*
 * Tests sound output without a real device: sample conversion and the callback work directly on
 * byte buffers, while start_audio and stop_audio run against a fake SDL function table. The fake
 * answers from the global g_audio and records there the calls, the wanted format and the state
 * seen at unpause and close. Those two moments carry the order rules: the obtained format must be
 * stored before unpausing, and audio_enabled cleared before closing.
 */
#include "audio_out.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "audio/shared_bytes.h"
#include "child_run.h"

namespace {

// Joins two bytes low first, whatever the host's order: FF 7F gives 0x7FFF, which is 32767.
int16_t sample_at(const std::vector<Uint8>& b, size_t i) {
    return static_cast<int16_t>(static_cast<uint16_t>(b[2 * i] | (b[2 * i + 1] << 8)));
}

TEST(FramesToS16, TruncatesClampsAndZeroesNan) {
    struct Case { float x; int16_t want; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The scale is 32767 and the fraction is cut towards zero: 0.5 gives 16383.5, so 16383. The
    // clamp is on the integer range, not on -1 to 1, so -2 reaches -32768 although -1 gives
    // -32767. NaN needs its own rule because converting it to an integer is undefined.
    const Case cases[] = {{1.0f, 32767}, {-1.0f, -32767}, {0.5f, 16383}, {-0.5f, -16383},
                          {0.985f, 32275}, {2.0f, 32767}, {-2.0f, -32768}, {nan, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // One frame for two channels fills the four bytes; the AA pattern would show a sample left
        // unwritten.
        std::vector<Uint8> b(4, 0xAA);
        frames_to_s16(&c.x, 1, 2, b.data());
        EXPECT_EQ(sample_at(b, 0), c.want);
        EXPECT_EQ(sample_at(b, 1), c.want);
    }
}

// A stereo device asking for 4096 bytes gets 1024 frames, left equal to right; a
// tail shorter than a frame keeps the device's bytes.
TEST(AudioCallback, StereoFramesAndTail) {
    AudioCallbackState state;
    state.channels = 2;
    state.rate = 48000;
    std::vector<Uint8> b(4096 + 3, 0xAB);
    audio_callback(&state, b.data(), 4096 + 3);
    // 4099 / (2 channels * 2 bytes) is 1024 with 3 bytes over; scratch has one entry per frame,
    // not one per channel.
    EXPECT_EQ(state.scratch.size(), 1024u);
    for (size_t f = 0; f < 1024; ++f) ASSERT_EQ(sample_at(b, 2 * f), sample_at(b, 2 * f + 1)) << f;
    EXPECT_EQ(b[4096], 0xAB);
    EXPECT_EQ(b[4097], 0xAB);
    EXPECT_EQ(b[4098], 0xAB);

    // A smaller buffer afterwards keeps the scratch; a negative length writes nothing.
    audio_callback(&state, b.data(), 400);
    EXPECT_EQ(state.scratch.size(), 1024u);
    std::vector<Uint8> untouched(8, 0x11);
    audio_callback(&state, untouched.data(), -8);
    EXPECT_EQ(untouched, std::vector<Uint8>(8, 0x11));
}

// A fake SDL audio side that logs each call and answers as the case says.
struct FakeAudio {
    std::vector<std::string> log;
    int init_answer = 0;
    SDL_AudioDeviceID open_answer = 7;
    SDL_AudioSpec want{};
    // Differs from the 22050 Hz mono that start_audio asks for, so storing the wanted format
    // instead of the obtained one would show.
    int obtained_freq = 48000;
    Uint8 obtained_channels = 2;
    AudioCallbackState* state_at_unpause = nullptr;
    uint64_t channels_at_unpause = 0;
    int32_t rate_at_unpause = 0;
    // 9 is neither off nor on, so a close that never happened cannot pass for one with the flag
    // cleared.
    uint8_t enabled_at_close = 9;
};
FakeAudio g_audio;

SdlApi fake_audio_api() {
    SdlApi s;
    s.SDL_GetError = [] { return "no such thing"; };
    s.SDL_InitSubSystem = [](Uint32 flags) {
        g_audio.log.push_back("InitSubSystem " + std::to_string(flags));
        return g_audio.init_answer;
    };
    s.SDL_OpenAudioDevice = [](const char* name, int capture, const SDL_AudioSpec* want, SDL_AudioSpec* got,
                               int allowed) -> SDL_AudioDeviceID {
        g_audio.log.push_back(std::string("OpenAudioDevice ") + (name ? name : "null") + " " +
                              std::to_string(capture) + " " + std::to_string(allowed));
        g_audio.want = *want;
        *got = *want;
        got->freq = g_audio.obtained_freq;
        got->channels = g_audio.obtained_channels;
        return g_audio.open_answer;
    };
    s.SDL_PauseAudioDevice = [](SDL_AudioDeviceID dev, int pause) {
        g_audio.log.push_back("PauseAudioDevice " + std::to_string(dev) + " " + std::to_string(pause));
        // Once unpaused, SDL may run the callback on its audio thread, so the state is read at
        // this moment to prove that channels and rate were already set.
        auto* st = static_cast<AudioCallbackState*>(g_audio.want.userdata);
        g_audio.channels_at_unpause = st->channels;
        g_audio.rate_at_unpause = st->rate;
    };
    s.SDL_CloseAudioDevice = [](SDL_AudioDeviceID dev) {
        g_audio.log.push_back("CloseAudioDevice " + std::to_string(dev));
        g_audio.enabled_at_close = audio_enabled.load();
    };
    s.SDL_GetCurrentAudioDriver = [] { return "fake"; };
    return s;
}

TEST(StartAudio, OpensStoresFormatBeforeUnpauseAndShutsDownInOrder) {
    const ChildRun run = run_child([] {
        // Folders that do not exist keep local sound files out, which gives the "0/27 from none"
        // expected below.
        setenv("KALVO_AUDIO_DIR", "/nonexistent-kalvo-dir", 1);
        setenv("KALVO_ASSET_DIR", "/nonexistent-kalvo-dir", 1);
        g_audio = FakeAudio{};
        const SdlApi sdl = fake_audio_api();
        AudioOut out = start_audio(sdl, nullptr);
        if (out.device != 7 || audio_enabled.load() != 1) return 10;
        const SDL_AudioSpec& w = g_audio.want;
        if (w.freq != 22050 || w.format != AUDIO_S16LSB || w.channels != 1 || w.samples != 1024 ||
            w.callback != audio_callback)
            return 11;
        if (g_audio.channels_at_unpause != 2 || g_audio.rate_at_unpause != 48000) return 12;
        stop_audio(sdl, out);
        if (g_audio.enabled_at_close != 0 || out.state) return 13;
        for (const std::string& l : g_audio.log) std::printf("%s\n", l.c_str());
        return 0;
    });
    ASSERT_EQ(run.status, 0);
    // 16 is SDL_INIT_AUDIO. The allowed-changes value 5 is frequency (1) plus channels (4), so the
    // device may alter those two but not the sample format. Pause with 0 starts playback.
    const std::vector<std::string> want = {
        "AUDIO driver=fake rate=48000 channels=2 voice_clips=0/27 from none",
        "InitSubSystem 16", "OpenAudioDevice null 0 5", "PauseAudioDevice 7 0", "CloseAudioDevice 7"};
    // The AUDIO line is printed as the start finishes, the log after shut-down.
    ASSERT_EQ(run.lines.size(), want.size());
    EXPECT_EQ(run.lines[0], want[0]);
    for (size_t i = 1; i < want.size(); ++i) EXPECT_EQ(run.lines[i], want[i]);
}

TEST(StartAudio, FailuresAndOff) {
    struct Case { const char* what; int init; SDL_AudioDeviceID dev; const char* env; const char* line; };
    // The env column is the second argument of start_audio: null and "00" play, "0" switches off.
    // The off row has a working fake, so its silence comes from the setting.
    const Case cases[] = {
        {"audio subsystem fails", -1, 7, nullptr, "AUDIO unavailable: SDL audio init: no such thing"},
        {"no device", 0, 0, nullptr, "AUDIO unavailable: SDL_OpenAudioDevice: no such thing"},
        {"switched off", 0, 7, "0", "AUDIO off (KALVO_AUDIO=0)"},
        {"any other value plays", 0, 7, "00", "AUDIO driver=fake rate=48000 channels=2 voice_clips=0/27 from none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildRun run = run_child([&c] {
            setenv("KALVO_AUDIO_DIR", "/nonexistent-kalvo-dir", 1);
            setenv("KALVO_ASSET_DIR", "/nonexistent-kalvo-dir", 1);
            g_audio = FakeAudio{};
            g_audio.init_answer = c.init;
            g_audio.open_answer = c.dev;
            const SdlApi sdl = fake_audio_api();
            AudioOut out = start_audio(sdl, c.env);
            const bool on = out.device != 0;
            if (on != (audio_enabled.load() == 1)) return 20;
            // Also runs where no device was opened; it must then print nothing, or the line count
            // below would be wrong.
            stop_audio(sdl, out);
            return 0;
        });
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_EQ(run.lines[0], c.line);
    }
}

}  // namespace
