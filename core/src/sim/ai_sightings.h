#pragma once
// What a computer-played team remembers of the enemy: the top-left tiles of up to
// 24 enemy buildings it has seen. Lives in the match state and enters its hash;
// the opponent fills it (ai/ai_memory.h).
#include <array>
#include <cstdint>

constexpr int32_t kAiSightings = 24;
constexpr uint8_t kAiSightingEmpty = 255;

struct AiSighting {
    int16_t x = 0, y = 0;              // top-left tile of the building's footprint
    uint8_t kind = kAiSightingEmpty;   // building kind, kAiSightingEmpty for an unused entry
    uint8_t spare = 0;
};

struct AiMemory {
    std::array<AiSighting, kAiSightings> sightings{};
};

// Every entry unused.
inline void ai_memory_clear(AiMemory& memory) {
    for (AiSighting& s : memory.sightings) s = AiSighting{};
}
