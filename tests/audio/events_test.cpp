/*
 * Feeds sound events to a newly built engine and checks what dispatch_sound_event leaves behind:
 * the voice it started, the random state, the hit toggle, the gap timers and the spoken clip.
 * Dispatching alone produces no audio, so a new voice still stands at position and age zero, and
 * started() finds it by that. Rendering moves the voice on, so tests look before they render.
 * Table tests rebuild the engine per case, which keeps the gaps and random draws of one case out
 * of the next.
 */
#include "audio/events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "audio_fixture.h"

namespace {

class SoundEvents : public AudioTest {
protected:
    // The voice the last dispatch started, or nullptr when it started none.
    const SfxVoice* started() const {
        // The first match wins, so a test that starts several effects in a row has to clear the
        // voices in between or it would read an older start.
        for (const SfxVoice& v : engine.voices) {
            if (v.effect != kFreeVoice && v.position == 0.0f && v.age == 0.0f) return &v;
        }
        return nullptr;
    }
    // Position 10 keeps a prepared voice from passing for a new one in started(), even when its
    // age is 0.
    void busy(size_t voice, uint8_t effect, uint8_t priority, float age) {
        engine.voices[voice].effect = effect;
        engine.voices[voice].priority = priority;
        engine.voices[voice].age = age;
        engine.voices[voice].position = 10.0f;
    }
};

}  // namespace

TEST_F(SoundEvents, KindsStartTheirEffectAtTheirVolumeAndPitch) {
    struct Case { const char* what; SoundEvent ev; uint8_t effect; float gain; float pitch; };
    // Gains are written as products so the volume part stays visible. A hit at volume 0.5 with
    // base 0.6 gives 0.3, while the death at volume 2.0 expects 0.7, the same as at 1.0, because
    // volume is capped at 1.
    const Case cases[] = {
        {"ui_click ignores a volume", sound_event(kSoundUiClick, 0, 0.1f), 2, 0.6f, 1.0f},
        {"ui_back", sound_event(kSoundUiBack), 2, 0.8f * 0.6f, 0.78f},
        {"ui_move", sound_event(kSoundUiMove), 1, 0.6f * 0.35f, 1.0f},
        {"select of a building", sound_event(kSoundSelect, kSelectBuilding), 0, 0.9f * 0.55f, 0.7f},
        {"select of unit kind 2", sound_event(kSoundSelect, 2), 0, 0.9f * 0.55f, 1.12f},
        {"select of unit kind 9", sound_event(kSoundSelect, 9), 0, 0.9f * 0.55f, 0.62f},
        {"select of an unknown kind", sound_event(kSoundSelect, 40), 0, 0.9f * 0.55f, 1.0f},
        {"attack command", sound_event(kSoundCommand, 0, 0.0f, true), 3, 0.8f * 0.55f, 0.84f},
        {"move command", sound_event(kSoundCommand, 0), 3, 0.8f * 0.55f, 1.0f},
        {"place", sound_event(kSoundPlace, 2), 5, 0.7f, 1.0f},
        {"confirm", sound_event(kSoundConfirm), 3, 0.7f * 0.55f, 1.0f},
        {"error", sound_event(kSoundError), 4, 0.6f, 1.0f},
        {"hit by a hero", sound_event(kSoundHit, 4, 1.0f), 14, 0.85f * 0.7f, 0.85f},
        {"hit by a worker", sound_event(kSoundHit, 2, 1.0f), 10, 0.5f * 0.6f, 1.25f},
        {"hit by a building", sound_event(kSoundHit, kHitByBuilding, 0.5f), 13, 0.5f * 0.6f, 1.0f},
        {"death of a kaur", sound_event(kSoundDeath, 9, 0.5f), 16, 0.5f * 0.7f, 0.5f},
        {"death of a worker", sound_event(kSoundDeath, 2, 2.0f), 16, 0.7f, 1.15f},
        {"death of an unknown kind", sound_event(kSoundDeath, 1, 1.0f), 16, 0.7f, 1.0f},
        {"work, first tool", sound_event(kSoundWork, 2, 1.0f), 6, 0.55f, 1.0f},
        {"work, second tool", sound_event(kSoundWork, 3, 1.0f), 7, 0.5f, 1.0f},
        {"build complete", sound_event(kSoundBuildComplete), 20, 0.7f, 1.0f},
        {"train complete", sound_event(kSoundTrainComplete), 21, 0.65f, 1.0f},
        {"collapse", sound_event(kSoundCollapse, 0, 1.0f), 15, 0.85f, 1.0f},
        {"bellows", sound_event(kSoundBellows, 0, 0.5f), 8, 0.5f * 0.45f, 1.0f},
        {"ability", sound_event(kSoundAbility, 0, 1.0f), 22, 0.55f, 1.0f},
        {"ping", sound_event(kSoundPing), 19, 0.6f, 1.0f},
        {"age", sound_event(kSoundAge), 18, 0.9f, 1.0f},
        {"kind 25 as a click", sound_event(kSoundClickAlt), 2, 0.6f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Four select cases in a row use effect 0. Without a new engine the second would fall
        // inside the gap of the first and be refused.
        engine = built_engine();
        dispatch_sound_event(engine, c.ev);
        const SfxVoice* v = started();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->effect, c.effect);
        EXPECT_FLOAT_EQ(v->gain, c.gain);
        EXPECT_EQ(v->priority, kEffectSpecs[c.effect].priority);
        // The step is the pitch times a random factor from 0.965 up to 1.035, so pitch 0.7 must
        // land between 0.6755 and 0.7245.
        EXPECT_GE(v->step, 0.965f * c.pitch);
        EXPECT_LT(v->step, 1.035f * c.pitch);
    }
}

TEST_F(SoundEvents, FootstepDrawsItsPitchBeforeTheJitter) {
    // The copy holds the same random state, so drawing from it foretells the two numbers the
    // dispatch will use without disturbing the real engine.
    AudioEngine twin = engine;
    const float r = engine_random(twin);
    const float jitter = engine_random(twin);
    dispatch_sound_event(engine, sound_event(kSoundFootstep, 0, 1.0f));
    ASSERT_NE(started(), nullptr);
    // The first draw sets a pitch from 0.9 to 1.1 and the second the usual jitter. Swapping the
    // draws would change the result: r = 0.5 and jitter = 0.5 give exactly 1.0, but unequal draws
    // do not commute.
    EXPECT_FLOAT_EQ(started()->step, ((jitter - 0.5f) * 0.07f + 1.0f) * (0.9f + 0.2f * r));
    // Equal states prove that exactly two numbers were drawn, which keeps later random choices in
    // step.
    EXPECT_EQ(engine.rng, twin.rng);
}

TEST_F(SoundEvents, MinimumGapCountsRenderedAudio) {
    // Effect 2's gap is 0.04 s: three blocks (0.035 s) are too few, four (0.046 s) enough.
    struct Case { int blocks; bool second_plays; };
    for (const Case c : {Case{0, false}, Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE(c.blocks);
        engine = built_engine();
        dispatch_sound_event(engine, sound_event(kSoundUiClick));
        render(c.blocks);
        // Taken after the first click has made its draw, so a later difference can come only from
        // the second.
        const uint32_t rng = engine.rng;
        dispatch_sound_event(engine, sound_event(kSoundUiClick));
        int playing = 0;
        // Voices are counted by effect because started() could not tell the clicks apart: with
        // zero blocks rendered, the first one is also still at position and age zero.
        for (const SfxVoice& v : engine.voices) playing += v.effect == 2 ? 1 : 0;
        EXPECT_EQ(playing, c.second_plays ? 2 : 1);
        EXPECT_EQ(engine.rng != rng, c.second_plays);   // a refusal draws nothing
    }
}

TEST_F(SoundEvents, VolumeFloor) {
    struct Case { float volume; bool plays; };
    // The floor is inclusive: 0.02 plays and 0.0199 does not.
    for (const Case c : {Case{0.02f, true}, Case{0.0199f, false}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.volume);
        engine = built_engine();
        dispatch_sound_event(engine, sound_event(kSoundDeath, 3, c.volume));
        EXPECT_EQ(started() != nullptr, c.plays);
        // A start resets the effect's timer to 0. A refused event leaves the 10 s a built engine
        // begins with, so it does not hold back the next audible one.
        EXPECT_EQ(engine.since_effect[16], c.plays ? 0.0f : 10.0f);
    }
}

TEST_F(SoundEvents, VoiceStealingByPriorityThenWholeSeconds) {
    // Effect 9 (a hit) has priority 2.
    struct Busy { size_t voice; uint8_t priority; float age; };
    struct Case { const char* what; std::vector<Busy> busy; int want; };   // want -1: refused
    std::vector<Busy> all_age;
    for (size_t i = 0; i < 12; ++i) all_age.push_back({i, 7, 1.0f});
    std::vector<Busy> eleven;
    // Voice 7 is left free while the others have priority 1, below the hit's 2, and could be
    // stolen. The free one must still be taken.
    for (size_t i = 0; i < 12; ++i) if (i != 7) eleven.push_back({i, 1, 3.0f});
    std::vector<Busy> equal;
    for (size_t i = 0; i < 12; ++i) equal.push_back({i, 3, 0.5f});
    // These two voices share the hit's own priority 2, so they may be replaced, while the ten at
    // priority 3 may not.
    equal[4] = {4, 2, 1.9f};
    equal[9] = {9, 2, 1.2f};
    std::vector<Busy> older = equal;
    older[9] = {9, 2, 2.0f};
    // Copied after the edits to voices 4 and 9, so voice 10 at priority 1 and age 0 competes with
    // a priority 2 voice aged 1.9 s. It loses its place although it is the youngest, because
    // priority is compared before age.
    std::vector<Busy> lower = equal;
    lower[10] = {10, 1, 0.0f};
    const Case cases[] = {
        {"every voice on the age fanfare", all_age, -1},
        {"a free voice wins over lower priorities", eleven, 7},
        {"1.9 s and 1.2 s are both one whole second", equal, 4},
        {"two whole seconds are older", older, 9},
        {"a lower priority goes first", lower, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine = built_engine();
        for (const Busy& b : c.busy) busy(b.voice, b.priority == 7 ? 18 : 0, b.priority, b.age);
        dispatch_sound_event(engine, sound_event(kSoundHit, 0, 1.0f));
        int got = -1;
        for (size_t i = 0; i < 12; ++i) if (engine.voices[i].effect == 9) got = int(i);
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(SoundEvents, PitchJitterStaysWithinThreePointFivePercent) {
    std::mt19937 pick(7);
    float lo = 2.0f, hi = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        // Powers of two keep the quotient exact.
        const float pitch = std::ldexp(1.0f, std::uniform_int_distribution<int>(-2, 2)(pick));
        // No audio is rendered in this loop, so the timer would stay at 0 after the first start
        // and refuse the rest. Setting it by hand lets all 20000 through.
        engine.since_effect[3] = 10.0f;
        start_sfx(engine, 3, 1.0f, pitch);
        const float ratio = started()->step / pitch;
        lo = std::min(lo, ratio);
        hi = std::max(hi, ratio);
        // Replacing just the voices frees them but lets the random state run on. A whole new
        // engine would repeat the same draw 20000 times.
        engine.voices = built_engine().voices;
    }
    // The top draw rounds to the float nearest 1.035, which lies just below it.
    EXPECT_GE(lo, 0.965f);
    // The comparison is made in double because a top draw equals 1.035f, which is not less than
    // itself in float but is less than the double 1.035.
    EXPECT_LT(double{hi}, 1.035);
    EXPECT_LT(lo, 0.967f);   // the range is used, not a narrow part of it
    EXPECT_GT(hi, 1.033f);
}

TEST_F(SoundEvents, HitsAlternateAndAnotherHitShiftsTheAlternation) {
    struct Case { const char* what; std::vector<uint8_t> params; std::vector<uint8_t> effects; };
    // The toggle flips on a heavy hit too. In the second row the hits see 0, 1, 0, 1, 0, so the
    // param 5 hit uses up a turn and the next light hit gets 10 again instead of 9.
    const Case cases[] = {
        {"same attacker", {0, 0, 0, 0}, {9, 10, 9, 10}},
        {"a heavy hit in between", {0, 0, 5, 0, 0}, {9, 10, 14, 10, 9}},
        {"a hero alternates too", {4, 4}, {14, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine = built_engine();
        for (size_t i = 0; i < c.params.size(); ++i) {
            dispatch_sound_event(engine, sound_event(kSoundHit, c.params[i], 1.0f));
            ASSERT_NE(started(), nullptr);
            EXPECT_EQ(started()->effect, c.effects[i]) << i;
            render(13);   // past every hit effect's gap
            // The toggle and timers must survive from hit to hit, so the voices are cleared and
            // the rest of the engine is kept.
            engine.voices = built_engine().voices;
        }
    }
}

TEST_F(SoundEvents, RefusedHitStillFlipsTheToggle) {
    // Volume 0.01 is under the 0.02 floor, so the effect is refused, yet the flip from 0 to 1 has
    // already happened.
    dispatch_sound_event(engine, sound_event(kSoundHit, 0, 0.01f));
    EXPECT_EQ(started(), nullptr);
    EXPECT_EQ(engine.hit_toggle, 1);
}

TEST_F(SoundEvents, AlertsByMarkerKind) {
    struct Case { uint8_t param; float pitch; int clip; };   // clip -1: none
    const Case cases[] = {{0, 0.8f, 0}, {1, 0.8f, -1}, {2, 0.8f, 1}, {3, 1.0f, -1}, {9, 0.8f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.param));
        engine = built_engine();
        // Filled after the rebuild, since assigning a new engine would throw the samples away.
        fill_clip(0, 1000);
        fill_clip(1, 1000);
        dispatch_sound_event(engine, sound_event(kSoundAlert, c.param));
        ASSERT_NE(started(), nullptr);
        EXPECT_EQ(started()->effect, 19);
        EXPECT_GE(started()->step, 0.965f * c.pitch);
        EXPECT_LT(started()->step, 1.035f * c.pitch);
        EXPECT_EQ(engine.clip_active, c.clip >= 0);
        if (c.clip >= 0) {
            EXPECT_EQ(engine.clip_id, c.clip);
        }
    }
}

TEST_F(SoundEvents, MoodOnlyStoresTheSharedByte) {
    dispatch_sound_event(engine, sound_event(kSoundMood, 7));
    EXPECT_EQ(music_mood.load(), 7);
    // A newly built engine has a fixed random state, so equality shows that the event drew
    // nothing.
    EXPECT_EQ(engine.rng, built_engine().rng);
    EXPECT_EQ(started(), nullptr);
    // Kinds no poster builds are ignored.
    dispatch_sound_event(engine, sound_event(26));
    dispatch_sound_event(engine, sound_event(255, 3, 1.0f));
    EXPECT_EQ(started(), nullptr);
    EXPECT_EQ(engine.rng, built_engine().rng);
}

TEST_F(SoundEvents, SelectAsksForAUnitLineEvenWhenTheClickIsRefused) {
    fill_clip(14, 500);
    fill_clip(15, 500);
    fill_clip(16, 500);
    engine.since_effect[0] = 0.0f;   // the click is within its gap
    dispatch_sound_event(engine, sound_event(kSoundSelect, 0));
    EXPECT_EQ(started(), nullptr);
    EXPECT_TRUE(engine.clip_active);
    // The line is picked at random among clips 14 to 16, so the test accepts the whole range.
    EXPECT_GE(engine.clip_id, 14);
    EXPECT_LE(engine.clip_id, 16);

    // Unit kind 9 has no lines.
    engine = built_engine();
    dispatch_sound_event(engine, sound_event(kSoundSelect, 9));
    EXPECT_FALSE(engine.clip_active);
    // A kind without lines must not start a cooldown either.
    EXPECT_EQ(engine.line_cooldown[9], 0.0f);
}
