#pragma once
// Units drawn with baked static models and moved by instance values: the catalogue
// peoples' unit models in up to three named parts, and the hesh jackal, ballista,
// glider and ka-ur. Each bobs, steps, lunges, hovers or recoils by its kind's table.
#include <cstdint>

#include "client/vec2.h"
#include "render/frame_types.h"
#include "sim/sim.h"

struct Renderer;

// Ticks since the unit's current attack began, 99 when its attack is ready.
float ticks_since_attack(const Unit& unit, uint8_t cooldown, float alpha);

// Draws the unit with a static model when it has one (with its team ring, and the
// ka-ur's footsteps) and answers whether it did.
bool push_static_unit(Renderer& r, const Sim& sim, const Unit& unit, uint64_t index, Vec2 p, float yaw, float alpha,
                      float time);

// The instance of a hesh static unit (kinds 6..9) at p with its yaw; the ballista's
// recoil moves it back along its facing.
StaticInstance hesh_static_instance(const Unit& unit, uint64_t index, Vec2 p, float yaw, float since_attack,
                                    float alpha, float time, const std::array<float, 3>& team);

// The instances of a catalogue unit model's parts, in part order.
struct PartMotion {
    float phase = 0.0f, amplitude = 0.0f, height = 0.0f;
    float legs0 = 0.0f, legs1 = 0.0f, lunge = 0.0f;
    std::array<float, 3> em{};
};
PartMotion catalogue_motion(const Unit& unit, uint64_t index, float since_attack, float alpha, float time);
