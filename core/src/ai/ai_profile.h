#pragma once
// How the computer opponent plays at each difficulty and with each people: the
// constant tables every think pass is tuned by.
#include <array>
#include <cstdint>

// Difficulty rows; a team's AI level picks min(level, 3).
constexpr uint8_t kAiEasy = 0, kAiNormal = 1, kAiHard = 2, kAiChill = 3;

struct AiProfile {
    uint64_t worker_target;
    uint64_t workers_before_barracks;   // workers before the first barracks
    uint64_t barracks_wanted;
    uint64_t towers_wanted;
    uint64_t workers_per_construction;
    uint64_t army_for_age2;
    uint64_t caster_cap;                // unit kind 3
    uint64_t breaker_cap;               // unit kind 5
    uint64_t workshops_wanted;          // WEIGHT WORKS
    uint64_t jackal_cap;                // unit kind 6
    uint64_t ballista_cap;              // unit kind 7
    uint64_t glider_cap;                // unit kind 8
    uint64_t kaur_cap;                  // unit kind 9
    uint64_t army_for_age3;
    uint64_t army_for_age4;
    uint64_t base_wave_size;
    uint64_t wave_growth;
    uint64_t wave_size_cap;
    uint32_t think_interval;            // in think slots of ten ticks (seconds)
    uint32_t attack_tick;
    uint8_t queue_limit;
    uint8_t counter_play;
    uint8_t heroes;
    uint8_t abilities;                  // gates a step this opponent does not run
    uint8_t repairs;
    uint8_t retreats;                   // gates a step this opponent does not run
    uint8_t spare[2];
};

struct AiPeopleTuning {
    std::array<uint64_t, 4> ranged_share_pct;   // by level 0..3
    std::array<int32_t, 4> wave_size_delta;     // by level 0..3
    uint64_t extra_barracks_counter;            // extra barracks with counter-play
    uint64_t spare;
    uint64_t breaker_cap_pct;
    uint8_t spare_byte;
    uint8_t relocation;                         // the walking camp may move
};

inline uint8_t ai_level_index(uint8_t level) { return level < 3 ? level : 3; }

// The row of the clamped level.
const AiProfile& ai_profile(uint8_t level);
// Any people above 2 reads the hesh row, as the rule tables do.
const AiPeopleTuning& ai_people_tuning(uint8_t people);
