#pragma once
// The Client's per-frame bookkeeping after the frame's events: zoom easing, the
// ageing of markers and timers, references the match made stale, enemy buildings
// seen, damage alerts once per tick, the audio cues and the hover refresh.
#include <cstdint>

#include "client/client.h"
#include "client/vec2.h"
#include "sim/sim.h"

constexpr float kOrderMarkerSeconds = 1.6f;
constexpr float kMarkerSeconds = 90.0f;
constexpr float kMarkerMergeSeconds = 10.0f;
constexpr float kMarkerMergeTiles = 12.0f;

void client_update(Client& client, const Sim& sim);
// An alert marker at a map point; alerts of one kind merge in space and time.
void add_marker(Client& client, uint8_t kind, Vec2 pos);
// A ping of the tactical map: always a new marker.
void ping_marker(Client& client, Vec2 pos);
