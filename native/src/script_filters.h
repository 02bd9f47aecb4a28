#pragma once
// Filters and counters over the match's units and buildings that script commands
// and report lines use.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/client.h"
#include "client/vec2.h"
#include "lib/game_map.h"
#include "sim/sim.h"

// At most `limit` live units of the team, in index order, whose kind matches the
// word: "all" every kind, "army" every kind but workers, else a unit kind word; a
// word that names no kind matches nothing.
std::vector<uint64_t> units_matching_word(const Sim& sim, uint8_t team, std::string_view word, uint64_t limit);

// The first standing building of the team and kind at or after `from`.
std::optional<uint64_t> next_building_of_kind(std::span<const Building> buildings, size_t from, uint8_t team,
                                              uint8_t kind);

// The first unit at or after `from` with its alive flag set in the given state
// (kind 0 only when fighters_only), of either team.
std::optional<uint64_t> next_unit_in_state(std::span<const Unit> units, size_t from, uint8_t state, bool fighters_only);

// The team's live workers with an octile estimate of their distance to (x, y) in
// 1/1024 tile, in index order (callers sort by distance, then index).
std::vector<std::pair<int32_t, uint64_t>> nearest_units(const Sim& sim, uint8_t team, float x, float y);

// Red's live units of one kind.
uint64_t count_alive_units(std::span<const Unit> units, uint8_t kind);
// Blue's standing buildings that are not finished yet.
uint64_t count_construction_sites(std::span<const Building> buildings);
// A unit's position in tiles.
Vec2 unit_tile_pos(std::span<const Unit> units, uint64_t index);
// Chebyshev tiles from `start` to the building's tile; 0 without a building.
int64_t unit_tile_distance(std::optional<uint64_t> building, std::span<const Building> buildings, TilePos start);
// Live units by activity: none, move, attack, auto, attack-move (4 and above).
std::array<uint64_t, 5> count_units_by_activity(std::span<const Unit> units);

// "Idle", "Move", "Attack", "Die".
const char* anim_state_name(uint8_t state);
// "None", "Place(2)", "AttackMove", "Rally(3)", "Ability", "Relocate(0)", "Patrol".
std::string target_mode_text(const TargetMode& mode);
// Units flagged in the Client's selection.
uint64_t selected_count(const Client& client);
