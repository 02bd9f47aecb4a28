/*
 * Runs the music sequencer block by block and reads the engine's state to check step timing, mood
 * changes, layer levels and the reuse of voices. engine.step counts steps already played in the
 * current pattern, so it is 1 once step 0 has sounded. A step can begin partway through a block,
 * which is why the tests play until a count is reached instead of assuming a block number.
 */
#include "audio/music.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio_fixture.h"

namespace {

class Music : public AudioTest {
protected:
    std::array<float, kBlockLen> bus{};
    // The bus is cleared before each block, so after the call it holds the last block alone.
    void play(int blocks) {
        for (int i = 0; i < blocks; ++i) {
            bus.fill(0.0f);
            render_music(engine, bus);
        }
    }
    // Blocks until the sequencer has played `step` steps of its current pattern.
    void play_until_step(uint64_t step) {
        // It stops in the block that begins the last wanted step, and plays nothing if the count
        // is already there. The guard ends the loop if the sequencer never advances.
        for (int guard = 0; engine.step < step && guard < 100000; ++guard) play(1);
    }
};

TEST_F(Music, FirstBlockPlaysStepZeroOfTheMenuPattern) {
    play(1);
    EXPECT_EQ(engine.pattern, 0u);
    EXPECT_EQ(engine.step, 1u);
    EXPECT_EQ(engine.next_mallet, 1u);
    EXPECT_TRUE(engine.mallets[0].on);
    EXPECT_FLOAT_EQ(engine.mallets[0].length, 4.5f) << "587.32 Hz, upper timbre: 2400/f capped at 4 s";
    EXPECT_TRUE(engine.bass_on);
    // The factor is 2^(26/12), about 4.49, so the target is roughly 659.2 Hz.
    EXPECT_NEAR(engine.bass_target, 146.83f * std::exp2(26.0f / 12.0f), 0.01f);
    EXPECT_EQ(engine.bass_freq, engine.bass_target) << "after silence the bass starts at its pitch";
    for (const DrumVoice& d : engine.drums) EXPECT_FALSE(d.on);
    EXPECT_FLOAT_EQ(engine.level_tau, 1.2f) << "no pattern change from construction";
    for (int l = 0; l < 5; ++l) EXPECT_LT(engine.levels[l], 0.02f) << "the layers fade in from 0";
    EXPECT_GT(engine.levels[1], 0.0f);
    EXPECT_EQ(bus[0], 0.0f) << "every level starts at 0";
    EXPECT_NE(bus[255], 0.0f);
}

TEST_F(Music, SecondStepFallsAtSample10336) {
    // 10240 is still short of 10335.9375, so the second step has to wait for the next block.
    play(40);   // 10240 samples
    EXPECT_EQ(engine.step, 1u);
    play(1);
    EXPECT_EQ(engine.step, 2u);
    // The timer holds the samples left until the third step: 20671.875 - 10496 = 10175.875.
    EXPECT_EQ(engine.music_samples, 41u * 256u);
    // Steps of 10335.9375 samples at tempo 64; the second began 96 samples into block 41.
    EXPECT_NEAR(engine.step_timer, 2.0f * 10335.9375f - 10496.0f, 0.01f);
}

TEST_F(Music, MoodChangesWaitForTheirStep) {
    struct Case { const char* what; uint8_t to; uint64_t starts_after; uint64_t pattern; float tau; };
    const Case cases[] = {
        {"battle waits for the bar line", 3, 8, 2, 1.6f},
        {"victory comes at the next step", 4, 3, 3, 0.35f},
        {"defeat comes at the next step", 5, 3, 4, 0.35f},
        {"menu after calm restarts the pattern at the bar", 0, 8, 0, 1.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedBytes::reset();
        music_volume = 0;
        engine = built_engine();
        // Set before the first block, so calm is taken up at step 0 and the case starts from a
        // known mood.
        music_mood = 1;
        play(1);
        ASSERT_EQ(engine.current_mood, 1) << "calm takes over at the first step";
        ASSERT_FLOAT_EQ(engine.level_tau, 1.6f);
        play_until_step(3);
        ASSERT_EQ(engine.step, 3u);
        music_mood = c.to;
        // For victory and defeat the count is already 3, so this plays nothing and the next step
        // brings the change. Battle and menu have to play on to 8, the end of the bar.
        play_until_step(c.starts_after);
        EXPECT_EQ(engine.current_mood, 1) << "nothing changes before the step";
        while (engine.step >= c.starts_after) play(1);
        EXPECT_EQ(engine.current_mood, c.to);
        EXPECT_EQ(engine.pattern, c.pattern);
        // The switch restarts the count, which is also what ends the loop above.
        EXPECT_EQ(engine.step, 1u) << "the new pattern starts at its step 0";
        EXPECT_FLOAT_EQ(engine.level_tau, c.tau);
        EXPECT_EQ(engine.bass_freq, engine.bass_target) << "the bass restarts without a glide";
    }
}

TEST_F(Music, AMoodAboveFivePlaysAsMenu) {
    AudioEngine other = built_engine();
    music_mood = 9;
    std::array<float, kBlockLen> nine{}, zero{};
    for (int i = 0; i < 200; ++i) {
        nine.fill(0.0f);
        render_music(engine, nine);
        // Both engines read the same shared mood, so it is switched before each render call.
        music_mood = 0;
        zero.fill(0.0f);
        render_music(other, zero);
        music_mood = 9;
        ASSERT_EQ(nine, zero) << i;
    }
}

TEST_F(Music, SilentLayerKeepsItsStateFrozen) {
    play(1);
    engine.levels[4] = 0.0f;
    // The target must be zero as well, or the level would climb again and wake the layer.
    engine.level_targets[4] = 0.0f;
    engine.drums[1] = DrumVoice{0.25f, 0.5f, 0.5f, 62.0f, 0.99977326f, 0.99899268f, 0.5f, true};
    const DrumVoice before = engine.drums[1];
    play(5);
    EXPECT_EQ(engine.drums[1].phase, before.phase);
    EXPECT_EQ(engine.drums[1].amp, before.amp);
    EXPECT_TRUE(engine.drums[1].on);
    engine.level_targets[4] = 0.9f;   // a later mood raises the level: it sounds on from there
    play(1);
    // The amp decay is below 1, so a lower amp and a moved phase show the drum running again from
    // where it stopped.
    EXPECT_LT(engine.drums[1].amp, before.amp);
    EXPECT_NE(engine.drums[1].phase, before.phase);
}

TEST_F(Music, BusyVoicesAreRestartedInTurn) {
    music_mood = 3;
    play(1);   // battle starts at step 0 with a drum of type 3 and a low mallet
    ASSERT_EQ(engine.pattern, 2u);
    // Drums: all three busy and loud, so the next two hits both take drum 0.
    for (DrumVoice& d : engine.drums) d = DrumVoice{0.0f, 0.0f, 50.0f, 99.0f, 1.0f, 1.0f, 0.0f, true};
    play_until_step(3);   // step 2 strikes a drum of type 1
    // 99 marks a drum that has not been struck since the setup, as a strike writes its own
    // frequency.
    EXPECT_EQ(engine.drums[0].freq, 55.0f);
    EXPECT_EQ(engine.drums[1].freq, 99.0f);
    // The strike rewrote these values. Putting them back makes drum 0 as loud and lasting as the
    // other two before the next hit.
    engine.drums[0].amp = 50.0f;
    engine.drums[0].amp_decay = 1.0f;
    play_until_step(5);   // step 4 strikes a type 2
    EXPECT_EQ(engine.drums[0].freq, 62.0f);
    EXPECT_EQ(engine.drums[2].freq, 99.0f);

    // The seventh note (step 16) takes mallet 0 again while its first note (6 s long) sounds.
    play_until_step(16);
    ASSERT_EQ(engine.next_mallet, 0u);
    ASSERT_TRUE(engine.mallets[0].on);
    const float age = engine.mallets[0].time;
    EXPECT_GT(age, 3.0f);
    play_until_step(17);
    EXPECT_EQ(engine.next_mallet, 1u);
    // A time this short, after more than 3 s before, shows that the note was restarted and not
    // left to ring.
    EXPECT_LT(engine.mallets[0].time, 0.25f);
}

}  // namespace
