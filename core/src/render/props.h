#pragma once
// The map's props: rocks and shining crystals on their baked models, a turret that
// turns toward the nearest unit, and the sentinel, a skinned creature that wakes
// when units come near and otherwise turns its back to the crystal it guards.
#include <cstdint>
#include <optional>

#include "client/client.h"
#include "client/vec2.h"
#include "render/frame_types.h"
#include "sim/sim.h"

struct Renderer;

constexpr size_t kMaxDrawnProps = 160;
constexpr uint64_t kPropKeyBase = 512;       // draw keys of the sentinels: 512 + prop index

// A prop's resting yaw from its tile: the same tile always faces the same way.
float prop_yaw(int16_t x, int16_t y);

// Rebuilds the props' states (resting yaws, no alert) when the prop count changed.
void refresh_prop_cache(Renderer& r, const Sim& sim);

// The nearest unit a prop at `c` watches: alive, not dying, its current position
// less than sqrt(`radius_sq`) tiles away and, with fog on, of the Client's team or
// on a tile it sees. The lower slot wins a tie.
std::optional<uint64_t> nearest_watched_unit(const Sim& sim, const Client& client, Vec2 c, float radius_sq);

// `yaw` turned toward `target` by at most `max_step` radians the short way round;
// `dt` = 0 takes the target at once.
float turn_toward(float yaw, float target, float max_step, float dt);

// What a sentinel looks at this frame: a unit (alert 1) or, away from it, a crystal.
struct SentinelTarget {
    bool any = false;
    float alert = 0.0f;        // 1 for a unit, 0 otherwise
    float facing = 0.0f;       // radians
};
SentinelTarget sentinel_target(const Sim& sim, const Client& client, Vec2 c, bool seen);

// One frame of a sentinel's state: alert rises at 3/s and falls at 0.7/s, the idle
// clip runs at the alert's pace, and it turns faster the more alert it is.
void sentinel_step(PropState& s, const SentinelTarget& t, float dt);

// The alpha byte of the ring under a sentinel: a faint glow that pulses with alert.
uint8_t sentinel_ring_alpha(float alert, uint64_t index, float time);

// Every prop the Client's team has explored near the screen: instances, shadows,
// rings and the sentinels' draw items (before the depth sort).
void build_props(Renderer& r, const Sim& sim, const Client& client, float time, float dt);
