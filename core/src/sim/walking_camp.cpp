#include "sim/walking_camp.h"

#include <array>

#include "base/invariant.h"
#include "path/flow.h"
#include "sim/place.h"
#include "sim/rules.h"

namespace {

int32_t sign(int32_t v) { return (v > 0) - (v < 0); }

void mark_footprint(Sim& sim, const Building& b, uint8_t value) {
    for (int32_t y = b.tile_y; y < b.tile_y + b.footprint; ++y)
        for (int32_t x = b.tile_x; x < b.tile_x + b.footprint; ++x) sim.grid[y * kMapSide + x] = value;
}

// Units caught under the camp's new footprint step off it.
void clear_units_from(Sim& sim, const Building& b) {
    for (Unit& u : sim.units) {
        if (u.alive == 0) continue;
        const int32_t ux = tile_of(u.x), uy = tile_of(u.y);
        if (ux < b.tile_x || ux >= b.tile_x + b.footprint || uy < b.tile_y || uy >= b.tile_y + b.footprint) continue;
        const TilePos to = nearest_free_tile(sim, ux, uy);
        u.x = u.prev_x = tile_centre(to.x);
        u.y = u.prev_y = tile_centre(to.y);
        u.stuck = 0;
        u.waypoint_count = u.waypoint_index = 0;
    }
}

}  // namespace

void walking_camp_step(Sim& sim, uint16_t index) {
    KALVO_INVARIANT(index < sim.buildings.size());
    Building& b = sim.buildings[index];
    const int32_t cx = b.tile_x, cy = b.tile_y, wx = b.walk_x, wy = b.walk_y;
    if (cx == wx && cy == wy) {
        b.walking = kWalkSettling;
        return;
    }
    const int32_t sx = sign(wx - cx), sy = sign(wy - cy);
    // Straight ahead first, then the sidesteps that still gain ground.
    std::array<TilePos, 5> tries;
    if (cx == wx) {
        tries = {{{cx, cy + sy}, {cx + 1, cy + sy}, {cx - 1, cy + sy}, {cx + 1, cy}, {cx - 1, cy}}};
    } else if (cy == wy) {
        tries = {{{cx + sx, cy}, {cx + sx, cy + 1}, {cx + sx, cy - 1}, {cx, cy + 1}, {cx, cy - 1}}};
    } else {
        tries = {{{cx + sx, cy + sy}, {cx + sx, cy}, {cx, cy + sy}, {cx + sx, cy - sy}, {cx - sx, cy + sy}}};
    }
    for (const TilePos& t : tries) {
        if (!can_relocate(sim, index, t.x, t.y)) continue;
        // The old and new squares overlap: clear first, then mark.
        mark_footprint(sim, b, kTileFree);
        b.tile_x = static_cast<int16_t>(t.x);
        b.tile_y = static_cast<int16_t>(t.y);
        b.centre_x = t.x * kTileUnits + b.footprint * 512;
        b.centre_y = t.y * kTileUnits + b.footprint * 512;
        mark_footprint(sim, b, kTileBuilding);
        clear_units_from(sim, b);
        flow_cache_clear(sim.flow_cache);
        return;
    }
    b.walking = kWalkSettling;   // blocked: settle where it stands
}
