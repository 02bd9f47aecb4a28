// The process-wide engine from its first use on: this executable runs in a process
// of its own, so no other test has built the engine before these run.
#include "audio/shared_bytes.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> victory_clip() { return std::vector<uint8_t>(4000, 0x10); }

TEST(AudioCell, FirstUseBuildsTheEngineOnceAndGatesEvents) {
    ASSERT_EQ(audio_engine_builds(), 0u) << "run this test in a process of its own";

    // Before the device runs: no subtitle and no engine, mood events still land.
    EXPECT_FALSE(audio_subtitle().has_value());
    subtitles_on = 0;
    audio_enabled = 1;
    EXPECT_FALSE(audio_subtitle().has_value());
    audio_enabled = 0;
    subtitles_on = 1;
    post_sound_event(sound_event(kSoundMood, 3));
    EXPECT_EQ(music_mood.load(), 3);
    post_sound_event(sound_event(kSoundMood, 7));   // stored as given; the music plays it as menu
    EXPECT_EQ(music_mood.load(), 7);
    post_sound_event(sound_event(kSoundVictory));
    post_sound_event(sound_event(kSoundUiClick));
    EXPECT_EQ(audio_engine_builds(), 0u);

    // Concurrent first calls from several threads build it once.
    std::vector<std::thread> threads;
    std::vector<uint8_t> loaded(8);   // one byte per thread: no shared words
    for (size_t i = 0; i < loaded.size(); ++i) {
        threads.emplace_back([i, &loaded] {
            if (i % 2 == 0) audio_engine_init();
            loaded[i] = audio_load_clip(i % 2 == 0 ? "ann_victory" : "ann_victory ", victory_clip());
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(audio_engine_builds(), 1u);
    for (size_t i = 0; i < loaded.size(); ++i) EXPECT_EQ(loaded[i] != 0, i % 2 == 0) << i;

    // The victory posted while audio was off was dropped; posted now, it speaks.
    audio_enabled = 1;
    EXPECT_FALSE(audio_subtitle().has_value());
    post_sound_event(sound_event(kSoundVictory));
    const auto s = audio_subtitle();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->text, "Victory.");
    EXPECT_EQ(s->opacity, 0.0f);
    std::vector<float> out(2048);
    audio_fill_device(out.data(), out.size(), 48000);
    EXPECT_GT(audio_subtitle()->opacity, 0.0f);
    subtitles_on = 0;
    EXPECT_FALSE(audio_subtitle().has_value());
    subtitles_on = 1;
    audio_enabled = 0;
    EXPECT_EQ(audio_engine_builds(), 1u);
}

TEST(AudioCell, UnknownClipNameIsRefused) {
    EXPECT_FALSE(audio_load_clip("ann_victory_2", victory_clip()));
    EXPECT_FALSE(audio_load_clip("ANN_VICTORY", victory_clip()));
    EXPECT_EQ(audio_engine_builds(), 1u);
}

}  // namespace
