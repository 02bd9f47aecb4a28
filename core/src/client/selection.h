#pragma once
// What the player points at and what the player has selected: the three pick tests
// (unit, building, ore node under a screen point), the hover state the HUD shows,
// and every way the selection changes. All of it only reads the match.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "client/client.h"
#include "client/vec2.h"
#include "sim/sim.h"

constexpr float kDoubleClickSeconds = 0.4f;
constexpr float kDoubleClickPixels = 10.0f;
constexpr float kDoubleTapSeconds = 0.6f;
constexpr float kBrushTiles = 1.8f;

// Map positions in tiles of a unit and of a building's centre.
Vec2 unit_tiles(const Unit& unit);
Vec2 building_tiles(const Building& building);

// Does the index name a standing building of the list?
bool standing_at(std::span<const Building> buildings, size_t index);
// Is the tile in the map and seen now by the team?
bool tile_visible(const Sim& sim, uint8_t team, int32_t tx, int32_t ty);
// Does any footprint tile inside the map lie in the team's sight?
bool footprint_visible(const Sim& sim, uint8_t team, const Building& building);
// An enemy building once seen stays pickable; past the list's end counts as not seen.
bool building_seen(const Client& client, size_t index);

// The nearest candidate within its pick radius of the screen point; the lower
// index on equal distance. With team_only, only that team's.
std::optional<uint16_t> unit_under_cursor(const Client& client, const Sim& sim, Vec2 point, bool team_only,
                                          uint8_t team);
std::optional<uint16_t> pick_building(const Client& client, const Sim& sim, Vec2 point, bool team_only,
                                      uint8_t team);
std::optional<uint16_t> ore_under_cursor(const Client& client, const Sim& sim, Vec2 point);
// Refreshes the hovered unit, building and ore node at the cursor.
void hover_pick(Client& client, const Sim& sim);

// The selected slots that hold a live unit of the Client's team, in index order:
// the unit list of every order.
std::vector<uint16_t> selected_units(const Client& client, std::span<const Unit> units);
// The team's live workers with nothing to do, in index order.
std::vector<uint16_t> idle_workers(const Client& client, const Sim& sim);
// The team's standing buildings, finished or not, in index order.
std::vector<uint16_t> team_buildings(std::span<const Building> buildings, uint8_t team);

// Clears every selection flag and the selected building.
void clear_selection(Client& client);

void click_select(Client& client, const Sim& sim, bool additive);
void box_select(Client& client, const Sim& sim, Vec2 a, Vec2 b, bool additive);
void brush_select(Client& client, std::span<const Unit> units);
void same_kind_on_screen(Client& client, std::span<const Unit> units, bool use_kind, uint8_t kind);
void next_idle_worker(Client& client, const Sim& sim);
void select_base(Client& client, std::span<const Building> buildings);
void cycle_buildings(Client& client, const Sim& sim);
void select_army_or_hero(Client& client, std::span<const Unit> units, bool hero);
void control_group(Client& client, std::span<const Unit> units, uint8_t group, bool add);
void recall_control_group(Client& client, std::span<const Unit> units, uint8_t group);
