// Whole matches on proto with the computer on both sides, watched tick by tick.
#include <gtest/gtest.h>

#include "ai/ai_profile.h"
#include "sim/hash.h"
#include "sim/proto_game.h"
#include "sim/rules.h"
#include "sim/tick.h"

namespace {

constexpr uint64_t kSeed = 0x9b47c2e81d3f6a05ull;
// Upper bound for play(). The end page counts 600 ticks to the minute, so 24000 ticks are 40
// minutes of match time.
constexpr uint32_t kMatchTicks = 24000;

// ai_mask holds one bit per team, so 3 hands both sides to the computer. Both sides also get the
// same people, which leaves the levels as the only difference between them.
std::unique_ptr<Sim> match(uint8_t blue_level, uint8_t red_level, uint8_t people) {
    GameSetup setup;
    setup.ai_level = {blue_level, red_level};
    setup.people = {people, people};
    setup.ai_mask = 3;
    return game_on_proto_map(kSeed, setup);
}

// Counts heroes still in a training queue as well as those on the field, so a zero means none was
// even ordered.
uint32_t heroes(const Sim& sim, uint8_t team) {
    return count_units(sim, team, kUnitHero) + count_queued(sim.buildings, team, kUnitHero);
}

struct Watch {
    uint8_t highest_age = 1;
    uint32_t most_heroes = 0;
    uint32_t most_workers = 0;
};

// Samples one team after each tick and keeps the peaks, so a hero that dies later still counts. It
// stops at the first winner or at kMatchTicks.
Watch play(Sim& sim, uint8_t team) {
    Watch w;
    while (sim.tick < kMatchTicks && sim.winner == kWinnerNone) {
        sim_tick(sim);
        w.highest_age = std::max(w.highest_age, sim.age[team]);
        w.most_heroes = std::max(w.most_heroes, heroes(sim, team));
        w.most_workers = std::max(w.most_workers, count_units(sim, team, kUnitWorker));
    }
    return w;
}

}  // namespace

TEST(AiPlay, WhatEachLevelDoesOverAWholeMatch) {
    struct Case { const char* what; uint8_t level; uint8_t people; bool ages; bool heroes; };
    const Case cases[] = {
        {"EASY hesh", kAiEasy, kPeopleHesh, false, false},
        {"NORMAL thalm", kAiNormal, kPeopleThalm, true, false},
        {"HARD hesh", kAiHard, kPeopleHesh, true, true},
        {"CHILL oru", kAiChill, kPeopleOru, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The level under test plays red, team 1, against a NORMAL blue. That is why play() and
        // waves_sent both use index 1.
        std::unique_ptr<Sim> sim = match(kAiNormal, c.level, c.people);
        const Watch w = play(*sim, 1);
        if (c.ages) {
            EXPECT_GE(w.highest_age, 2);
        } else {
            EXPECT_EQ(w.highest_age, 1) << "this level never researches an age";
        }
        if (c.heroes) {
            EXPECT_GE(w.most_heroes, 1u);
        } else {
            EXPECT_EQ(w.most_heroes, 0u) << "heroes only on HARD";
        }
        EXPECT_LE(w.most_workers, ai_profile(c.level).worker_target);
        EXPECT_GT(sim->waves_sent[1], 0) << "every level attacks at some point";
    }
}

// Two NORMAL sides must fight it out: both attack and the match ends.
TEST(AiPlay, NormalAgainstNormalEnds) {
    std::unique_ptr<Sim> sim = match(kAiNormal, kAiNormal, kPeopleHesh);
    play(*sim, 1);
    EXPECT_NE(sim->winner, kWinnerNone);
    // Stricter than the winner check alone: a win on the very last tick allowed would pass that
    // one and fail here.
    EXPECT_LT(sim->tick, kMatchTicks);
    EXPECT_GT(sim->waves_sent[0], 0);
    EXPECT_GT(sim->waves_sent[1], 0);
}

TEST(AiPlay, SameMatchTwiceSameHashes) {
    std::unique_ptr<Sim> a = match(kAiHard, kAiNormal, kPeopleOru);
    std::unique_ptr<Sim> b = match(kAiHard, kAiNormal, kPeopleOru);
    for (int i = 0; i < 6000; ++i) {
        sim_tick(*a);
        sim_tick(*b);
    }
    // Two empty optionals compare equal, so the hash has to exist before its comparison proves
    // anything.
    ASSERT_TRUE(a->hash_at_3000.has_value());
    EXPECT_EQ(a->hash_at_600, b->hash_at_600);
    EXPECT_EQ(a->hash_at_3000, b->hash_at_3000);
    EXPECT_EQ(state_hash(*a), state_hash(*b));
}
