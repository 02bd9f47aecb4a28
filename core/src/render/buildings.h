#pragma once
// The buildings of a frame: which are drawn, the walking camp's glide, the model
// each one wears, its animation values, its blob shadow, its instances and, last,
// its marks.
#include <array>
#include <cstdint>

#include "client/client.h"
#include "client/vec2.h"
#include "render/frame_types.h"
#include "sim/sim.h"

struct Renderer;

// The values of one building's frame that its model and marks share.
struct BuildingLook {
    float collapse = 0.0f;     // 0 standing .. 1 fallen
    bool standing = false, finished = false, producing = false;
    float progress = 0.0f;     // whole percent / 100
    float wave = 0.0f;         // 0..1, per building
    float phase = 0.0f;
    float flash = 0.0f;
    float grow = 1.0f;         // footprint scale while built
    float shine = 0.0f;
};

// `alpha` is the tick interpolation factor, `time` the frame clock, `index` the slot.
BuildingLook building_look(const Building& b, uint16_t build_time, uint64_t index, float alpha, float time);

// The cut height of a rising building of height `height`; 1000 when nothing is cut.
float rise_height(const BuildingLook& look, float height);

struct Emission {
    std::array<float, 3> color{};
    float amp = 0.0f;
};
// The glow and pulse of a finished building of `kind`; nothing while unfinished.
Emission building_emission(const BuildingLook& look, uint8_t kind, uint64_t index, float time);

// The walking camp's shown position: a 1.6 s smooth glide that restarts from where
// it is shown whenever the Sim moves it to `p`.
Vec2 glide_position(BuildingCacheEntry& e, Vec2 p, float time);

// The crystal on top of a finished procedural building, in radians.
float crystal_angle(uint16_t spin, bool producing, float alpha);

// The pulse of any plain part of a finished brood: stronger as its unit nears done.
float brood_amp(const Building& b, uint8_t people, uint64_t index, float time);

// Everything one building shows this frame; `index` below the building count.
void build_world_overlay(Renderer& r, const Sim& sim, const Client& client, uint64_t index, float alpha,
                         float time);

// Every building that passes the fog filter and lies near the screen.
void build_building_pass(Renderer& r, const Sim& sim, const Client& client, float alpha, float time);
