/*
 * Finds free tiles on the map grid and puts units and buildings on it. nearest_free_tile is the
 * base: spawning, clearing a footprint and the fallbacks for exits and rally points all go through
 * it. The grid marks buildings only, so several units may be given the same tile. When a building
 * is added, its tiles must be marked before units are moved off them, and the flow cache cleared
 * afterwards; place_finished_building does all three, while callers of place_building do the last
 * two themselves.
 */
#include "sim/place.h"

#include <algorithm>
#include <cstdlib>

#include "base/invariant.h"
#include "base/saturate.h"
#include "sim/dist.h"

namespace {

bool tile_free(const Sim& sim, int32_t x, int32_t y) {
    return x >= 0 && x < kMapSide && y >= 0 && y < kMapSide && sim.grid[y * kMapSide + x] == kTileFree;
}

// Among equally good tiles prefer the column nearest the centre line, then the smaller row.
int64_t centre_bias(int32_t x, int32_t y) { return int64_t{std::abs(2 * x - 127)} * 128 + y; }

}  // namespace

// Searches square rings outward and stops at the first ring with a free tile, comparing distances
// only within that ring. A corner of ring 5 (squared distance 50) therefore wins over a side tile
// of ring 6 (36).
TilePos nearest_free_tile(const Sim& sim, int32_t x, int32_t y) {
    x = std::clamp(x, 0, kMapSide - 1);
    y = std::clamp(y, 0, kMapSide - 1);
    if (tile_free(sim, x, y)) return {x, y};
    for (int32_t r = 1; r <= 63; ++r) {
        bool found = false;
        int64_t best_key = 0;
        TilePos best{};
        for (int32_t dy = -r; dy <= r; ++dy) {
            // Inner rows of the ring hold only its two side tiles.
            const int32_t step = (dy == -r || dy == r) ? 1 : 2 * r;
            for (int32_t dx = -r; dx <= r; dx += step) {
                const int32_t cx = x + dx, cy = y + dy;
                if (!tile_free(sim, cx, cy)) continue;
                // Around x = 40 the tiles 39 and 41 are equally far. Their column terms are |78 -
                // 127| = 49 and |82 - 127| = 45, so 41 wins.
                const int64_t key = int64_t{dx * dx + dy * dy} * 65536 + centre_bias(cx, cy);
                if (!found || key < best_key) {
                    found = true;
                    best_key = key;
                    best = {cx, cy};
                }
            }
        }
        if (found) return best;
    }
    // Nothing was free within 63 rings, so the clamped tile comes back although it is occupied.
    return {x, y};
}

// Takes the first dead slot before growing the list, so an index can come to name a different unit
// later. At kMaxUnits with no dead slot it returns false and changes nothing.
SpawnResult spawn_unit(Sim& sim, uint8_t team, uint8_t kind, int32_t tx, int32_t ty) {
    const UnitStats& row = unit_stats(sim.people[team & 1], kind);
    const TilePos at = nearest_free_tile(sim, tx, ty);

    size_t slot = 0;
    while (slot < sim.units.size() && sim.units[slot].alive != 0) ++slot;
    if (slot == sim.units.size()) {
        if (sim.units.size() >= static_cast<size_t>(kMaxUnits))
            return {false, static_cast<uint16_t>(sim.units.size())};
        sim.units.emplace_back();
    }

    Unit u;   // every field not named below starts at its empty value
    u.x = u.prev_x = tile_centre(at.x);
    u.y = u.prev_y = tile_centre(at.y);
    u.hp = clamp_cast<int16_t>(row.hit_points);
    u.target = kNoTarget;
    u.attack_move_x = u.attack_move_y = -1;
    u.task_building = -1;
    u.patrol_x = u.patrol_y = -1;
    u.facing = u.prev_facing = team == 0 ? 0 : 128;
    u.team = team;
    u.kind = kind;
    u.ore_node = -1;
    u.energy = (kind == kUnitCaster || kind == kUnitHero) ? 50 : 0;
    u.alive = 1;

    if (kind == kUnitWorker) {
        int64_t best = 0;
        for (size_t i = 0; i < sim.ore_nodes.size(); ++i) {
            const OreNode& n = sim.ore_nodes[i];
            // Kelp nodes nearly mined out are left to regrow.
            if (n.amount <= 0 || (n.amount <= 23 && n.kelp_link != 0)) continue;
            const int64_t d = dist_estimate(int64_t{tile_centre(n.x)} - u.x, int64_t{tile_centre(n.y)} - u.y);
            // A negative ore_node means no candidate yet. The strict comparison keeps the lower
            // index on a tie, and the field stays -1 if no node qualifies.
            if (u.ore_node < 0 || d < best) {
                best = d;
                u.ore_node = static_cast<int8_t>(i);
            }
        }
    }
    sim.units[slot] = u;
    return {true, static_cast<uint16_t>(slot)};
}

void mark_footprint(Sim& sim, const Building& b, uint8_t value) {
    for (int32_t y = b.tile_y; y < b.tile_y + b.footprint; ++y)
        for (int32_t x = b.tile_x; x < b.tile_x + b.footprint; ++x) sim.grid[y * kMapSide + x] = value;
}

void move_units_off_footprint(Sim& sim, const Building& b) {
    for (Unit& u : sim.units) {
        if (u.alive == 0) continue;
        const int32_t ux = tile_of(u.x), uy = tile_of(u.y);
        if (ux < b.tile_x || ux >= b.tile_x + b.footprint || uy < b.tile_y || uy >= b.tile_y + b.footprint) continue;
        const TilePos to = nearest_free_tile(sim, ux, uy);
        u.x = u.prev_x = tile_centre(to.x);
        // The previous position moves along with the current one, so the jump leaves no distance
        // between the two.
        u.y = u.prev_y = tile_centre(to.y);
        u.stuck = 0;
        u.waypoint_count = u.waypoint_index = 0;
    }
}

// The caller must already have checked that the site is inside the map and the list has room; both
// are only asserted here. Buildings are always appended, so existing indices keep their meaning.
uint16_t place_building(Sim& sim, uint8_t team, uint8_t kind, int32_t tx, int32_t ty, bool finished) {
    const uint8_t people = sim.people[team & 1];
    const BuildingStats& row = building_stats(people, kind);
    const int32_t f = row.footprint;
    KALVO_INVARIANT(sim.buildings.size() < static_cast<size_t>(kMaxBuildings));
    KALVO_INVARIANT(tx >= 0 && ty >= 0 && tx + f <= kMapSide && ty + f <= kMapSide);
    for (int32_t y = ty; y < ty + f; ++y)
        for (int32_t x = tx; x < tx + f; ++x) sim.grid[y * kMapSide + x] = kTileBuilding;

    Building b;
    b.centre_x = footprint_centre(tx, f);
    b.centre_y = footprint_centre(ty, f);
    b.tile_x = static_cast<int16_t>(tx);
    b.tile_y = static_cast<int16_t>(ty);
    b.max_hp = clamp_cast<int16_t>(row.hit_points);
    if (finished) {
        b.hp = b.max_hp;
        b.build_progress = static_cast<uint16_t>(10 * row.build_time);
    } else {
        // A new site starts with a tenth of its hit points but at least 1, since building_usable
        // rejects a building with 0.
        b.hp = std::max<int16_t>(b.max_hp / 10, 1);
        b.build_progress = 0;
    }
    b.team = team;
    b.people = people;
    b.kind = kind;
    b.footprint = static_cast<uint8_t>(f);
    b.alive = 1;
    sim.buildings.push_back(b);
    return static_cast<uint16_t>(sim.buildings.size() - 1);
}

uint16_t place_finished_building(Sim& sim, uint8_t team, uint8_t kind, int32_t tx, int32_t ty) {
    const uint16_t index = place_building(sim, team, kind, tx, ty, true);
    const Building& b = sim.buildings[index];
    if (b.kind == kBuildingSupply && b.people == kPeopleThalm &&
        sim.ore_nodes.size() < static_cast<size_t>(kMaxOreNodes)) {
        // The index is stored plus one, so building 0 gives 1 and 0 is left to mean a node without
        // a building.
        sim.ore_nodes.push_back({80, 150, b.tile_x, b.tile_y, static_cast<uint16_t>(index + 1)});
    }
    move_units_off_footprint(sim, b);
    flow_cache_clear(sim.flow_cache);
    return index;
}

TilePos exit_tile(const Sim& sim, uint16_t building, int32_t px, int32_t py) {
    KALVO_INVARIANT(building < sim.buildings.size());
    const Building& b = sim.buildings[building];
    const int32_t tx = b.tile_x, ty = b.tile_y, f = b.footprint;
    bool found = false;
    int64_t best_key = 0;
    TilePos best{};
    for (int32_t y = ty - 1; y <= ty + f; ++y) {
        const bool edge_row = y == ty - 1 || y == ty + f;
        // Inner rows visit only the two side columns: with tx = 10 and f = 3, x takes 9 and then
        // 13.
        for (int32_t x = tx - 1; x <= tx + f; x += edge_row ? 1 : f + 1) {
            if (!tile_free(sim, x, y)) continue;
            const int64_t d = dist_estimate(int64_t{tile_centre(x)} - px, int64_t{tile_centre(y)} - py);
            const int64_t key = d * 65536 + centre_bias(x, y);
            if (!found || key < best_key) {
                found = true;
                best_key = key;
                best = {x, y};
            }
        }
    }
    if (found) return best;
    // The whole border is blocked, so the search widens from the building's middle tile.
    return nearest_free_tile(sim, tx + f / 2, ty + f / 2);
}

std::optional<TilePos> rally_tile(const Sim& sim, uint16_t building, bool for_worker) {
    KALVO_INVARIANT(building < sim.buildings.size());
    const Building& b = sim.buildings[building];
    // A rally point that was set is returned as it is, without checking that its tile is free.
    if (b.rally_x >= 0) return TilePos{b.rally_x, b.rally_y};
    if (for_worker) return std::nullopt;
    const int32_t h = b.footprint / 2;
    // The default point lies toward the middle of the map, five tiles beyond half the footprint.
    // For a footprint of 4 at tile_x 10, h is 2 and x is 10 + 2 + 7 = 19.
    int32_t x = b.centre_x < 65536 ? b.tile_x + h + (h + 5) : b.tile_x + h - (h + 5);
    x = std::clamp(x, 2, 125);
    return nearest_free_tile(sim, x, b.tile_y + h);
}
