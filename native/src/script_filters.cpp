/*
 * Answers questions about the match by walking its unit and building arrays from front to back,
 * without changing them. Units and buildings are named by their array index, which callers use to
 * flag a selection, follow a unit or resume a search. Positions are integers in 1/1024 tile and
 * become floats only for display or input. Most counts leave out dying units, but the search by
 * state does not, so it can find them too.
 */
#include "script_filters.h"

#include <algorithm>
#include <cstdlib>

#include "base/invariant.h"
#include "base/saturate.h"
#include "script_args.h"
#include "sim/tables.h"

std::vector<uint64_t> units_matching_word(const Sim& sim, uint8_t team, std::string_view word, uint64_t limit) {
    std::optional<uint8_t> kind;
    const bool any = word == "all", army = word == "army";
    if (!any && !army) {
        const auto parsed = parse_unit_kind(word);
        if (const uint8_t* k = std::get_if<uint8_t>(&parsed)) kind = *k;
        else return {};
    }
    std::vector<uint64_t> found;
    found.reserve(4);
    // The limit falls only on a match, so skipped units don't use it up; a limit of 0 gives an
    // empty list.
    for (size_t i = 0; i < sim.units.size() && limit > 0; ++i) {
        const Unit& u = sim.units[i];
        if (u.team != team || u.alive != 1 || u.state == kStateDying) continue;
        // For "all" and "army" `kind` stays empty, so the last test can't match by accident.
        const bool match = any || (army && u.kind != kUnitWorker) || (kind && u.kind == *kind);
        if (!match) continue;
        found.push_back(i);
        --limit;
    }
    return found;
}

// `from` itself is tested, so a caller that wants the next match passes the last index plus one. A
// `from` past the end finds nothing.
std::optional<uint64_t> next_building_of_kind(std::span<const Building> buildings, size_t from, uint8_t team,
                                              uint8_t kind) {
    for (size_t i = from; i < buildings.size(); ++i) {
        const Building& b = buildings[i];
        if (b.team == team && b.kind == kind && building_standing(b)) return i;
    }
    return std::nullopt;
}

std::optional<uint64_t> next_unit_in_state(std::span<const Unit> units, size_t from, uint8_t state, bool fighters_only) {
    for (size_t i = from; i < units.size(); ++i) {
        const Unit& u = units[i];
        if (u.alive == 1 && u.state == state && (!fighters_only || u.kind == 0)) return i;
    }
    return std::nullopt;
}

std::vector<std::pair<int32_t, uint64_t>> nearest_units(const Sim& sim, uint8_t team, float x, float y) {
    // Tile 2.5 becomes 2560. The cast saturates for points far off the map, and the 64-bit type
    // keeps the subtractions below from overflowing.
    const int64_t px = saturate_cast<int32_t>(x * 1024.0f);
    const int64_t py = saturate_cast<int32_t>(y * 1024.0f);
    std::vector<std::pair<int32_t, uint64_t>> found;
    for (size_t i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        if (u.team != team || u.kind != kUnitWorker || u.alive != 1 || u.state == kStateDying) continue;
        const int64_t dx = std::llabs(u.x - px), dy = std::llabs(u.y - py);
        const int64_t hi = std::max(dx, dy), lo = std::min(dx, dy);
        // Avoids a square root. For 3 by 4 tiles, hi = 4096 and lo = 3072 give 4096 + 1536 - 256 =
        // 5376, or 5.25 tiles against a true 5. Good for ranking, not as an exact distance. The
        // distance comes first in the pair, so a plain sort breaks ties by index.
        found.emplace_back(clamp_cast<int32_t>(hi + lo / 2 - hi / 16), i);
    }
    return found;
}

uint64_t count_alive_units(std::span<const Unit> units, uint8_t kind) {
    uint64_t n = 0;
    for (const Unit& u : units) n += u.team == 1 && u.kind == kind && (u.alive & 1) != 0 && u.state != kStateDying;
    return n;
}

uint64_t count_construction_sites(std::span<const Building> buildings) {
    uint64_t n = 0;
    for (const Building& b : buildings) {
        KALVO_INVARIANT(b.kind <= 4);
        // Dead, collapsing and zero-hp buildings are passed over before the finished test, so a
        // site that is being destroyed doesn't count.
        if (b.team != 0 || b.alive == 0 || b.collapse != 0 || b.hp < 1) continue;
        n += !building_finished(b);
    }
    return n;
}

Vec2 unit_tile_pos(std::span<const Unit> units, uint64_t index) {
    KALVO_INVARIANT(index < units.size());
    const Unit& u = units[index];
    return {static_cast<float>(u.x) / 1024.0f, static_cast<float>(u.y) / 1024.0f};
}

// The larger of the two axis differences: 3 tiles across and 5 down give 5. A building on the
// start tile also gives 0, so the result alone doesn't tell that from no building.
int64_t unit_tile_distance(std::optional<uint64_t> building, std::span<const Building> buildings, TilePos start) {
    if (!building) return 0;
    KALVO_INVARIANT(*building < buildings.size());
    const Building& b = buildings[*building];
    return std::max(std::llabs(int64_t{b.tile_x} - start.x), std::llabs(int64_t{b.tile_y} - start.y));
}

std::array<uint64_t, 5> count_units_by_activity(std::span<const Unit> units) {
    std::array<uint64_t, 5> counts{};
    for (const Unit& u : units) {
        if (u.alive != 1 || u.state == kStateDying) continue;
        // The cap keeps the index inside the array: activity 7 is counted in slot 4.
        ++counts[std::min<uint8_t>(u.activity, 4)];
    }
    return counts;
}

const char* anim_state_name(uint8_t state) {
    switch (state) {
        case kStateIdle: return "Idle";
        case kStateMoving: return "Move";
        case kStateActing: return "Attack";
        // Takes every other value, not just the dying state.
        default: return "Die";
    }
}

std::string target_mode_text(const TargetMode& mode) {
    const std::string payload = "(" + std::to_string(mode.payload) + ")";
    switch (mode.kind) {
        case TargetKind::None: return "None";
        case TargetKind::Place: return "Place" + payload;
        case TargetKind::AttackMove: return "AttackMove";
        case TargetKind::Rally: return "Rally" + payload;
        case TargetKind::Ability: return "Ability";
        case TargetKind::Relocate: return "Relocate" + payload;
        case TargetKind::Patrol: return "Patrol";
    }
    return "None";
}

uint64_t selected_count(const Client& client) {
    uint64_t n = 0;
    // Only the low bit counts, so a flag byte adds at most 1.
    for (uint8_t flag : client.selected) n += flag & 1;
    return n;
}
