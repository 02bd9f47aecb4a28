#pragma once
// One running match as the rest of the program sees it: the match state, the local
// player's Client, this frame's input events and the pad mapper's memory. The
// match advances only in the run loop's fixed ticks; the Scene step is the client
// frame in between.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "client/client.h"
#include "client/input_event.h"
#include "client/pad.h"
#include "client/pad_mapper.h"
#include "sim/sim.h"

constexpr Vec2 kFallbackCamera{52.0f, 31.0f};   // tiles, when there is no finished blue base
constexpr float kBenchZoom = 18.0f;
constexpr float kMatchZoom = 14.0f;

struct Scene {
    std::unique_ptr<Sim> sim;
    Client client;
    std::vector<InputEvent> events;   // this frame's, emptied at the start of every step
    PadMapper pad_mapper;
};

// The benchmark battle of `units` units (at most 512), the camera over blue's army.
Scene scene_new_bench(uint64_t units);

// Oru against oru on the proto map, red played by the computer at EASY, fog on,
// 300 ore each; the camera on blue's main building. A missing proto map stops.
Scene scene_new_default();

// A Scene around a match built elsewhere (match launch, attract match, scripts):
// the camera on blue's first standing, finished main building, else (52, 31).
Scene scene_from_sim(std::unique_ptr<Sim> sim);

// The centre of blue's first standing, finished main building, in tiles.
std::optional<Vec2> blue_base_centre(const Sim& sim);

// One client frame: the pad's events, then the caller's extra events, each handed
// to the Client's dispatcher, then the Client's per-frame update. Never advances
// the match: orders become due on the next tick.
void scene_step(Scene& scene, const Pad& pad, std::span<const InputEvent> extra, float dt);
