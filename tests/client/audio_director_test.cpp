/*
 * Checks which sounds and music mood audio_director derives from a Sim and a Client, by catching
 * its posts instead of playing them. A typical test runs one frame so the director takes the
 * current state, changes the Sim, the Client or the director's own fields, then runs another frame
 * or tick and compares the events in order. Message and marker cues take a second path: they wait
 * in the director's queue until the next frame. The audio switch, the mood, the sink and the
 * caught events are globals shared by the tests, so they have to be set and restored around each
 * one.
 */
#include "client/audio_director.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/shared_bytes.h"
#include "client/client.h"
#include "client/client_update.h"
#include "sim_fixture.h"

namespace {

std::vector<SoundEvent> g_posted;
void catch_post(SoundEvent e) { g_posted.push_back(e); }

// Positions are stored in 1024ths of a tile, so tile 64 becomes 65536.
Unit unit_at(uint8_t team, uint8_t kind, float tx, float ty) {
    Unit u;
    u.team = team;
    u.kind = kind;
    u.x = static_cast<int32_t>(tx * 1024.0f);
    u.y = static_cast<int32_t>(ty * 1024.0f);
    u.hp = 50;
    u.alive = 1;
    u.activity = 1;   // busy: not an idle worker
    return u;
}

// A small full match with audio on, blue's camera at (64, 64) and the director's
// posts caught; `frame` runs one director frame, `tick` advances the Sim's tick.
class Director : public ::testing::Test {
protected:
    std::unique_ptr<Sim> sim = open_sim(true);
    Client client = client_new(Vec2{64, 64}, 14);
    // The members above are built before this body runs. Audio must be on before the first frame,
    // since otherwise the director drops its queue and forgets its state. Mood 0 lets a test see
    // the director's first choice being stored.
    Director() {
        audio_enabled.store(1);
        music_mood.store(0);
        director_sound_sink = catch_post;
        g_posted.clear();
    }
    // The switch and the sink outlive the fixture, so leaving them changed would leak into
    // whichever test runs next.
    ~Director() override {
        audio_enabled.store(0);
        director_sound_sink = post_sound_event;
    }
    // Clearing first means the result holds the events of this one call; it is a copy, so a later
    // frame does not alter it.
    std::vector<SoundEvent> frame(float dt = 0.05f) {
        g_posted.clear();
        audio_director(client.director, *sim, client, dt);
        return g_posted;
    }
    std::vector<SoundEvent> tick(float dt = 0.05f) {
        ++sim->tick;
        return frame(dt);
    }
};

TEST_F(Director, FirstFrameTakesTheStateWithoutSounds) {
    sim->units = {unit_at(0, 0, 64, 64), unit_at(1, 3, 66, 64)};
    // The dying unit, the training count, the selection and the order are all set before the first
    // frame, so they form the starting state and are not news.
    sim->units[1].state = kStateDying;
    sim->stats[0].units_trained = 5;
    sim->tick = 40;
    client.selected[0] = 1;
    client.orders_issued = 3;
    client.last_order_text = "Move";
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(music_mood.load(), 1) << "the first mood, calm, is taken at once";
    EXPECT_TRUE(tick().empty()) << "nothing changed since";

    // After a pause of audio the director looks afresh, also at what changed meanwhile.
    audio_enabled.store(0);
    // The director learns of the pause from a frame run while audio is off. Without this call it
    // would compare against the state from before the pause and sound the changes below.
    frame();
    audio_enabled.store(1);
    sim->units[0].state = kStateDying;
    sim->stats[0].units_trained = 6;
    client.orders_issued = 4;
    EXPECT_TRUE(tick().empty());
}

TEST_F(Director, SelectionSounds) {
    sim->units = {unit_at(0, 4, 64, 64), unit_at(0, 0, 64, 65), unit_at(0, 2, 65, 64)};
    frame();
    client.selected[0] = 1;
    EXPECT_EQ(frame(), std::vector<SoundEvent>{sound_event(kSoundSelect, 4)});
    EXPECT_TRUE(frame().empty()) << "the same selection again";
    // Slot 0 (kind 4) stays selected and slot 1 (kind 0) joins it, so the parameter 0 shows which
    // of the two kinds answers.
    client.selected[1] = 1;
    EXPECT_EQ(frame(), std::vector<SoundEvent>{sound_event(kSoundSelect, 0)}) << "a fighter wins over the hero";
    client.selected[0] = client.selected[1] = 0;
    client.selected_building = 0;
    EXPECT_EQ(frame(), std::vector<SoundEvent>{sound_event(kSoundSelect, kSelectBuilding)});
    EXPECT_TRUE(frame().empty()) << "the building stays selected";
}

TEST_F(Director, OrderSounds) {
    sim->units = {unit_at(0, 5, 64, 64)};
    struct Case { const char* text; std::vector<SoundEvent> want; };
    const Case cases[] = {
        {"AttackMove", {sound_event(kSoundCommand, 5, 0.0f, true)}},
        {"Patrol", {sound_event(kSoundCommand, 5, 0.0f, true)}},
        {"Move", {sound_event(kSoundCommand, 5)}},
        {"Build", {sound_event(kSoundPlace, 2)}},
        {"Train Breaker", {sound_event(kSoundConfirm)}},
        {"Hold", {sound_event(kSoundConfirm)}},
        {"Ability", {sound_event(kSoundAbility, 0, 1.0f), sound_event(kSoundCommand, 5, 0.0f, true)}},
    };
    client.selected[0] = 1;
    // Takes the new selection first, so its select sound does not mix with the first order's
    // events.
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        client.last_order_text = c.text;
        // The counter is what marks a new order; the text then picks the sound.
        ++client.orders_issued;
        EXPECT_EQ(frame(), c.want);
    }
    client.selected[0] = 0;
    frame();
    client.last_order_text = "Move";
    ++client.orders_issued;
    EXPECT_EQ(frame(), std::vector<SoundEvent>{sound_event(kSoundCommand, 2)}) << "no unit selected: a mason's";
    // The counter has been raised eight times by now, so zero is a step back and must not be read
    // as new orders.
    client.orders_issued = 0;
    EXPECT_TRUE(frame().empty()) << "a counter that went down is only taken";
}

TEST_F(Director, QueuedCuesPassUnchangedAndAudioOffDropsThem) {
    frame();
    add_marker(client, 2, Vec2{10, 10});
    message_sound_cues(client.director, "not enough ore");
    // Events leave in the order they were queued: the marker's cue, then the two from the message.
    EXPECT_EQ(frame(), (std::vector<SoundEvent>{0x211, sound_event(kSoundError), sound_event(kSoundAnnounce, 6)}));
    add_marker(client, 0, Vec2{90, 90});
    audio_enabled.store(0);
    // This frame empties the queue while audio is off, so the marker's cue is not heard late once
    // audio returns.
    frame();
    audio_enabled.store(1);
    EXPECT_TRUE(frame().empty());
}

TEST_F(Director, MessageCues) {
    struct Case { const char* text; std::vector<SoundEvent> want; };
    const SoundEvent error = sound_event(kSoundError), click = sound_event(kSoundUiClick);
    // Upper and lower case match alike. NOT ENOUGH ENERGY stays silent although it starts like the
    // ore and aether messages, so the shared beginning alone must not trigger the error sound.
    const Case cases[] = {
        {"SUPPLY FULL", {error, sound_event(kSoundAnnounce, 5)}},
        {"NOT ENOUGH ORE", {error, sound_event(kSoundAnnounce, 6)}},
        {"Not enough aether", {error, sound_event(kSoundAnnounce, 7)}},
        {"QUEUE FULL", {error}},
        {"CANNOT BUILD THAT", {error}},
        {"CAMERA 2 SAVED", {click}},
        {"group 3 set", {click}},
        {"PING", {click}},
        {"NOT ENOUGH ENERGY", {}},
        {"COOLING DOWN", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No frame runs here to drain the queue, so without this the cues of earlier cases would
        // pile up.
        client.director.queue.clear();
        message_sound_cues(client.director, c.text);
        EXPECT_EQ(client.director.queue, c.want);
    }
}

TEST_F(Director, OnlyTheFiveLoudestPositionalSoundsPlay) {
    // 40 attackers at growing distances, then seven at one distance.
    for (int n : {40, 7}) {
        SCOPED_TRACE(n);
        sim = open_sim(true);
        client = client_new(Vec2{64, 64}, 14);
        for (int i = 0; i < n; ++i) {
            // Growing distances, or one distance with the slot told by the kind.
            sim->units.push_back(n == 40 ? unit_at(0, 0, 64.0f + 0.4f * i, 64) : unit_at(0, static_cast<uint8_t>(i), 67, 64));
        }
        frame();
        // The frame before took the old cooldowns; a cooldown that has risen since then counts as
        // an attack, so all n units strike in the same tick.
        for (Unit& u : sim->units) u.attack_cooldown = 10;
        const auto posted = tick();
        ASSERT_EQ(posted.size(), 5u);
        // 14 * 1.15 + 6 = 22.1 tiles, the distance at which the falloff reaches zero before the
        // 0.12 floor applies.
        const float radius = 14 * 1.15f + 6;
        for (size_t k = 0; k < 5; ++k) {
            // In the first round the nearest five stand 0 to 1.6 tiles away, and the fifth plays
            // at (1 - 1.6 / 22.1)^0.7, about 0.949. In the second all are 3 tiles away at about
            // 0.903, so the tie has to go to the lowest slots, seen as kinds 0 to 4.
            const float d = n == 40 ? 0.4f * static_cast<float>(k) : 3.0f;
            EXPECT_EQ(sound_kind(posted[k]), kSoundHit);
            EXPECT_EQ(sound_param(posted[k]), n == 40 ? 0u : k) << k;
            EXPECT_NEAR(sound_volume(posted[k]), std::max(std::pow(1.0f - d / radius, 0.7f), 0.12f), 1e-3) << k;
        }
    }
}

TEST_F(Director, DangerousEnemySightedOnce) {
    sim->buildings.push_back(building_at(0, 0, 40, 40));   // centre (41.5, 41.5)
    // The enemy stands 25 tiles from the building's centre along x.
    sim->units = {unit_at(1, 8, 41.5f + 25.0f, 41.5f)};
    frame();
    EXPECT_EQ(tick(), (std::vector<SoundEvent>{sound_event(kSoundAbility, 0, 0.9f), sound_event(kSoundAnnounce, 0)}));
    // Same kind, new unit: the warning belongs to the first sighting and is not repeated.
    sim->units.push_back(unit_at(1, 8, 70, 70));
    EXPECT_TRUE(tick().empty()) << "a second glider";
}

TEST_F(Director, IdleMasonReminder) {
    sim->units = {unit_at(0, 2, 20, 20)};
    sim->units[0].activity = 0;
    frame(0.0f);
    int reminders = 0, first = 0, second = 0;
    for (int check = 1; check <= 21 + 111; ++check) {
        // Each frame advances 1.01 s, so the first reminder comes after 21 checks (21.21 s) and
        // the second 111 checks later (112.11 s more). The loop ends exactly on the second.
        const auto posted = frame(1.01f);
        if (!posted.empty() && posted.back() == sound_event(kSoundAnnounce, 11)) {
            ++reminders;
            (first == 0 ? first : second) = check;
        }
    }
    EXPECT_EQ(first, 21);
    EXPECT_EQ(second, 21 + 111);
    EXPECT_EQ(reminders, 2);
    for (int check = 0; check < 20; ++check) frame(1.01f);
    sim->units[0].activity = 1;
    frame(1.01f);
    sim->units[0].activity = 0;
    for (int check = 0; check < 20; ++check) EXPECT_TRUE(frame(1.01f).empty()) << "the count restarted";
}

TEST_F(Director, MoodFollowsHeat) {
    frame();
    ASSERT_EQ(music_mood.load(), 1);
    // Writing the heat directly skips the fighting that would build it up.
    client.director.heat = 2.7f;
    frame();
    EXPECT_EQ(music_mood.load(), 3) << "battle at once";
    client.director.heat = 1.0f;
    // Eight seconds exceed the 7 s hold tested below, so it is the heat that keeps the battle mood
    // here.
    frame(8.0f);
    EXPECT_EQ(music_mood.load(), 3) << "battle holds above 0.9";
    client.director.heat = 0.9f;
    // An age of 6.9 s with a zero-length frame falls short of 7 s; the next 0.2 s brings it to 7.1
    // and lets the mood drop.
    client.director.mood_age = 6.9f;
    frame(0.0f);
    EXPECT_EQ(music_mood.load(), 3) << "not before 7 s";
    frame(0.2f);
    EXPECT_EQ(music_mood.load(), 2) << "heat 0.9 is still tension";
}

TEST_F(Director, WinnerPostedOnce) {
    struct Case { uint8_t winner; SoundEvent want; uint8_t mood; };
    const Case cases[] = {{kWinnerBlue, sound_event(kSoundVictory), 4}, {kWinnerRed, sound_event(kSoundDefeat), 5},
                          {kWinnerDraw, sound_event(kSoundDefeat), 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.winner});
        // Each outcome needs a new match and a new director, because the result is announced once
        // per match. A draw sounds like a defeat.
        sim = open_sim(true);
        client = client_new(Vec2{64, 64}, 14);
        frame();
        sim->winner = c.winner;
        EXPECT_EQ(tick(), std::vector<SoundEvent>{c.want});
        EXPECT_EQ(music_mood.load(), c.mood);
        // Well above the 2.7 that starts battle music in MoodFollowsHeat, so mood 3 would appear
        // here if heat still counted.
        client.director.heat = 5.0f;
        EXPECT_TRUE(tick().empty());
        EXPECT_EQ(music_mood.load(), c.mood) << "the mood stays after a winner";
    }
}

TEST_F(Director, TowerShotCountsAcrossTheWrap) {
    sim->buildings.push_back(building_at(0, 3, 63, 63));
    sim->buildings[0].shot_counter = 255;
    frame();
    // Going from 255 to 0 is one step of an 8-bit counter. A plain greater-than comparison would
    // miss this shot.
    sim->buildings[0].shot_counter = 0;
    const auto posted = tick();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(sound_kind(posted[0]), kSoundHit);
    EXPECT_EQ(sound_param(posted[0]), kHitByBuilding);
}

// With output off, or outside a full match, the queued cues go nowhere and the
// director must look afresh once sound comes back.
TEST(AudioDirector, OffOrNotAFullMatchDropsTheQueue) {
    struct Case { const char* what; uint8_t enabled; bool full_match; };
    const Case cases[] = {
        {"audio off, full match", 0, true},
        {"audio off, benchmark battle", 0, false},
        {"audio on, benchmark battle", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        audio_enabled.store(c.enabled);
        auto sim = open_sim(c.full_match);
        Client client = client_new(Vec2{64, 64}, 14);
        // Filling the queue and setting started imitates a director already at work, so both
        // resets are visible.
        client.director.queue = {7, 0x614};
        client.director.started = true;
        audio_director(client.director, *sim, client, 1.0f / 30.0f);
        EXPECT_TRUE(client.director.queue.empty());
        EXPECT_FALSE(client.director.started);
    }
    // These tests run without the fixture, so they switch audio off again themselves.
    audio_enabled.store(0);
}

TEST(AudioSubtitle, NoneWithoutAnEngine) {
    EXPECT_FALSE(audio_subtitle().has_value());
    // Turning the switch on does not by itself produce a subtitle.
    audio_enabled.store(1);
    EXPECT_FALSE(audio_subtitle().has_value());
    audio_enabled.store(0);
}

}  // namespace
