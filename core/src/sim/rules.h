#pragma once
// The rule checks that stand between a request and the match, and the small
// read-only queries the checks, the tick, the computer opponent and the HUD share.
// A check answers nothing (allowed) or the short text the player sees; none of
// them changes the match, and the tick asks again when it applies an order.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "sim/sim.h"

// Marks "no ore node" in a byte answer; a unit stores none as -1.
constexpr uint8_t kNoOreNode = 255;

// The empty text means allowed.
std::string check_prerequisites(const Sim& sim, uint8_t team, uint8_t kind);
// (tx, ty) is the footprint's top-left tile.
std::optional<std::string> check_build_site(const Sim& sim, uint8_t team, uint8_t kind, int32_t tx, int32_t ty);
std::optional<std::string> check_train(const Sim& sim, uint8_t team, uint16_t building, uint8_t item);

struct Supply {
    uint32_t used = 0, cap = 0;
};
Supply supply_used_and_cap(const Sim& sim, uint8_t team);

// Which building kind trains which unit kind, per people.
bool trains_kind(uint8_t people, uint8_t building_kind, uint8_t unit_kind);
// "AGE II".."AGE IV" for age-ups, else the unit name a brood pit shows.
const char* kind_label(uint8_t item);

uint32_t count_units(const Sim& sim, uint8_t team, uint8_t kind);
uint32_t count_buildings(const Sim& sim, uint8_t team, uint8_t kind, bool finished_only);
uint32_t count_queued(std::span<const Building> buildings, uint8_t team, uint8_t kind);
uint32_t count_standing_buildings(const Sim& sim, uint8_t team);
bool research_in_progress(std::span<const Building> buildings, uint8_t team);
bool has_finished_building(const Sim& sim, uint8_t team, uint8_t kind);
std::optional<uint16_t> first_main_building(const Sim& sim, uint8_t team);
// The standing, finished building that can make the item with the shortest queue.
std::optional<uint16_t> best_producer(const Sim& sim, uint8_t team, uint8_t item);
// Nearest node worth mining from (x, y); kNoOreNode when there is none.
uint8_t nearest_ore_node(const Sim& sim, int32_t x, int32_t y);
// Nearest standing, finished main or supply building of the team, by its footprint edge.
std::optional<uint16_t> nearest_dropoff(const Sim& sim, uint8_t team, int32_t x, int32_t y);
// May the walking camp settle with its top-left at (tx, ty)?
bool can_relocate(const Sim& sim, uint16_t building, int32_t tx, int32_t ty);
