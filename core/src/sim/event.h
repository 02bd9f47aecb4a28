#pragma once
// Happenings the tick records for drawing effects (shots, dust, rings). Kept for
// 8 ticks; the list holds at most 192 and a push beyond that is dropped.
#include <cstdint>

constexpr int32_t kMaxEvents = 192;
constexpr uint32_t kEventLifeTicks = 8;

// Event kinds 0, 1 and 6 are unit shots (1 also a heal transfer), chosen by the
// combat code; shots carry the flags below on top of their kind.
constexpr uint8_t kEventDust = 3, kEventRing = 4, kEventTowerShot = 5;
constexpr uint8_t kEventFromFlier = 32, kEventAtGlider = 64;

struct SimEvent {
    int32_t x = 0, y = 0;     // where it starts, 1/1024 tile
    int32_t x2 = 0, y2 = 0;   // where it ends, or a radius and a flavour
    uint32_t tick = 0;        // when it was pushed
    uint8_t kind = 0;
    uint8_t param = 0;        // team of the unit or building that caused it
};
