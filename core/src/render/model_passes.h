#pragma once
// The draw passes of the model instance lists and the animation vectors of the
// flat-colour unit figures. The frame fills the lists and sets blending, depth
// writes and culling; these passes only bind programs, buffers, textures and
// attribute arrays, set uniforms and draw one call per instance.
#include <array>
#include <cstdint>

#include "render/frame_types.h"
#include "sim/sim.h"

struct Renderer;

struct UnitAnim {
    std::array<float, 4> b{}, c{};
    float alpha = 1.0f;
};

// Walk, idle, attack lunge and flash, death topple and fade, and the kind's scale
// of one unit for the unit program, at `alpha` between ticks and `time` seconds.
UnitAnim unit_anim_uniforms(const Unit& unit, uint64_t index, float alpha, float time);

// The level of detail of a static model: the last one when zoomed out past 22 tiles
// or behind the menus, else the first.
size_t static_lod_index(size_t lod_count, float zoom, bool menu_view);

// The flat-colour meshes (unit, static_colour or building program) and installed
// static parts (baked program); `fading` picks the translucent set.
void draw_model_instances(Renderer& r, const float (&vp)[16], bool fading, DrawCounts& counts);
// The baked static models of static_instances.
void draw_static_instances(Renderer& r, const float (&vp)[16], DrawCounts& counts);
// The skinned characters with their chosen tools; `translucent` picks the fading set.
void draw_skinned_instances(Renderer& r, const float (&vp)[16], DrawCounts& counts, bool translucent);
// The showcase model after the opaque models: skinned at its pose (else the idle
// clip at `time`), static part by part; each at its level of detail, capped by the
// model's own.
void draw_showcase(Renderer& r, const float (&vp)[16], float time, DrawCounts& counts);
