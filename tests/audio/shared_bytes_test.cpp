// The process-wide engine under two threads: a device thread pulling buffers while
// the main thread posts, installs, asks for subtitles and writes the shared bytes.
#include "audio/shared_bytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "audio_fixture.h"

TEST(SharedEngine, DeviceThreadAndMainThreadShareTheEngine) {
    SharedBytes bytes;
    audio_engine_init();
    audio_enabled = 1;

    // The device thread: one second of 1024-frame buffers at 48000 Hz, paced as a
    // device would ask for them.
    std::atomic<bool> done{false};
    std::atomic<bool> bad{false};
    std::thread device([&] {
        std::vector<float> buffer(1024);
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < 47; ++b) {
            audio_fill_device(buffer.data(), buffer.size(), 48000);
            for (float x : buffer) {
                if (!std::isfinite(x) || std::fabs(x) > 0.985f) bad = true;
            }
            std::this_thread::sleep_until(start + std::chrono::microseconds(21333 * (b + 1)));
        }
        done = true;
    });

    std::mt19937 rnd(5);
    auto pick = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rnd); };
    int subtitles = 0;
    while (!done) {
        switch (pick(5)) {
        case 0: {
            std::vector<uint8_t> clip(2 * (1000 + pick(20000)), static_cast<uint8_t>(pick(256)));
            EXPECT_TRUE(audio_load_clip(kVoiceClips[pick(kClipCount)].name, clip));
            break;
        }
        case 1:
            master_volume = static_cast<uint8_t>(pick(11));
            effects_volume = static_cast<uint8_t>(pick(11));
            voice_volume = static_cast<uint8_t>(pick(11));
            music_volume = static_cast<uint8_t>(pick(11));
            audio_muted = pick(4) == 0;
            subtitles_on = pick(8) != 0;
            break;
        case 2:
            subtitles += audio_subtitle().has_value() ? 1 : 0;
            break;
        default:
            post_sound_event(sound_event(static_cast<uint8_t>(pick(26)), static_cast<uint8_t>(pick(14)), 1.0f));
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    device.join();
    EXPECT_FALSE(bad);
    EXPECT_GT(subtitles, 0);
    EXPECT_EQ(audio_engine_builds(), 1u);
}
