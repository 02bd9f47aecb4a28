#pragma once
// What one think pass works with from its first step to its last: the local copy
// of the ore, the counts taken once, the tuning rows and the saving flags. The
// economy half fills it; the army half reads it on. Nothing of it outlives the pass.
#include <cstdint>

#include "ai/ai_profile.h"
#include "lib/game_map.h"

struct Sim;

struct AiPass {
    uint8_t team = 0, enemy = 1;
    uint8_t level = 0;                  // clamped to 0..3
    uint8_t people = 0;
    const AiProfile* profile = nullptr;
    const AiPeopleTuning* tuning = nullptr;
    // Orders written in this pass charge this copy; the match is charged when
    // the tick applies them.
    int64_t ore = 0;
    int64_t workers = 0;                // W
    int64_t supply_used = 0, supply_cap = 0;   // U, C
    int64_t pending = 0;                // P: unfinished buildings
    int64_t barracks = 0;               // B
    int64_t towers = 0;                 // T
    int64_t supply_buildings = 0;       // F
    int64_t workshops = 0;              // K, hesh only
    int64_t army = 0;                   // A: live units that are not workers
    bool saving = false;
    bool hero_saving = false;
};

inline bool ai_normal_or_hard(const AiPass& p) { return p.level == kAiNormal || p.level == kAiHard; }

// The team's gathering point: 13 tiles from its start's centre toward the middle.
TilePos ai_rally_tile(const Sim& sim, uint8_t team);
