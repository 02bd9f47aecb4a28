#pragma once
// The marks one building adds after its model: scaffolding and worker dust while it
// is built, the decoration of its kind once finished, the selection or hover ring,
// the rally flag, and the health and production bars. Shapes go into the world list
// in tiles; the two bars into the HUD list in clip space. Nothing is kept between
// frames: every motion comes from the frame clock.
#include <cstdint>
#include <vector>

#include "client/client.h"
#include "client/vec2.h"
#include "render/buildings.h"
#include "sim/sim.h"
#include "text/overlay.h"

struct Renderer;

// Where one building stands this frame and how it is turned and sized.
struct BuildingPlace {
    Vec2 p;                       // tiles; glided for the walking camp
    float footprint = 0.0f;       // tiles
    float height = 0.0f;          // tiles
    float cos_yaw = 1.0f, sin_yaw = 0.0f;
};

// The scaffolding of a building under construction: four poles, four braces and
// two bands; `progress` is 0..1.
void push_scaffolding(std::vector<ColorVertex>& list, const BuildingPlace& at, float progress);

// Dust over a building site while a worker of its team builds or repairs it.
bool workers_on_site(const Sim& sim, uint64_t index);
void push_worker_dust(std::vector<ColorVertex>& list, const BuildingPlace& at, float time);

// The decoration of a finished building of `kind` (the same for every people).
void push_kind_decoration(std::vector<ColorVertex>& list, const BuildingPlace& at, uint8_t kind,
                          const BuildingLook& look, uint32_t team_word, uint64_t index, float time);

// Ticks the first queued item takes: the age-ups 600, 750 and 900, a unit its train
// time in the table of `people`; never below 1. An item that is neither stops.
uint16_t production_total(uint8_t item, uint8_t people);

// Every mark of one building, the last step of its frame.
void push_building_marks(Renderer& r, const Sim& sim, const Client& client, uint64_t index,
                         const BuildingLook& look, const BuildingPlace& at, float time);
