#pragma once
// The per-unit half of a frame: which units are drawn and how, the clip and clip
// time of every skinned figure with its cross-fade, the dead kept lying as fade
// records, the nearest-first order, the levels of detail against the triangle
// budgets and the bone palettes of the skinned instances.
#include <cstdint>

#include "client/client.h"
#include "client/vec2.h"
#include "render/frame_types.h"
#include "render/render_options.h"
#include "render/unit_math.h"
#include "sim/sim.h"
#include "sim/tables.h"

struct Renderer;

struct ClipChoice {
    uint64_t clip = 0;
    float time = 0.0f;
};

// The clip a skinned unit plays and its time in seconds; `frame_time` is the frame clock.
ClipChoice choose_clip(const SkinnedModelGpu& model, const Unit& unit, const UnitStats& stats, uint64_t index,
                       float alpha, float frame_time);
// How fast the walk clip plays for a unit speed (1/1024 tile per tick) and the
// clip's natural speed (tiles per second): 0.5 .. 2.5.
float walk_rate(int32_t speed, float natural_speed);
// Whether an idle or attacking unit holds its attack clip; `cooldown` is its kind's.
bool attack_pose(const Unit& unit, uint8_t cooldown, float alpha);
// The attack clip time that puts its event frame on the hit, `since` seconds after
// the attack began.
float anchored_attack_time(const Clip& clip, uint8_t cooldown, int32_t range, float since);

struct BlendState {
    bool blending = false;
    uint64_t prev_clip = 0;
    float prev_time = 0.0f;
    float weight = 1.0f;      // of the new clip, eased
};
// One frame of a unit's clip state: a changed clip fades in over 0.16 s when the
// unit was drawn on the frame before; dt = 0 switches at once.
BlendState cross_fade(ClipState& state, uint64_t clip, float time, float dt, uint32_t frame_count);

// Whether a ground point is on screen (a margin around the 640 x 480 view).
bool unit_on_screen(Vec2 camera, float zoom, Vec2 p);

// Walks the units: fade hand-over, filters, markers and the draw choice of each.
void build_unit_pass(Renderer& r, const Sim& sim, const Client& client, float alpha, float time, float dt,
                     const RenderOptions& flags);
// Ages the fade records and makes their draw items and shadow requests.
void build_fade_items(Renderer& r, const Sim& sim, const Client& client, float dt);
// Sorts the draw items nearest first, chooses levels of detail, samples the bone
// palettes and emits the skinned and fallback instances.
void finish_skinned_items(Renderer& r, const Sim& sim, float alpha, float time);
// The level of an item against the running sums; `prev` is its key's last level.
uint8_t choose_lod(uint64_t l0, uint64_t l1, uint64_t s0, uint64_t ss, uint64_t b0, uint64_t bs, uint8_t prev,
                   float zoom);
// The blob shadow of every unit that may be seen, into the shadow vertex list.
void push_unit_shadows(Renderer& r, const Sim& sim, const Client& client, float alpha);
// A flat-colour figure for a unit, in the list of its kind.
void push_flat_unit(Renderer& r, const Unit& unit, uint64_t index, Vec2 p, float cos_yaw, float sin_yaw,
                    std::array<float, 3> color, bool carry_copy, float alpha, float time);
