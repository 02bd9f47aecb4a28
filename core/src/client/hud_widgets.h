#pragma once
// The HUD's clickable parts as the pointer finds them. The HUD drawing and the
// dispatcher build the same widget list, so what is drawn is what is hit.
#include <cstdint>

#include "client/client.h"
#include "client/vec2.h"
#include "sim/sim.h"

// Widget action kinds; kWidgetNone is "nothing under the point".
constexpr uint8_t kWidgetCard = 0, kWidgetBase = 1, kWidgetAll = 2, kWidgetClear = 3, kWidgetIdle = 4,
                  kWidgetArmy = 5, kWidgetMap = 6, kWidgetPause = 7, kWidgetNone = 255;

struct WidgetHit {
    uint8_t kind = kWidgetNone;
    uint8_t param = 0;   // the card slot for kWidgetCard; meaningless for kWidgetNone
};

// The first widget whose rectangle holds the screen point.
WidgetHit hud_hit_test(const Sim& sim, const Client& client, Vec2 point);
