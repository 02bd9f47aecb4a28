/*
 * Moves a building one tile per call: it tries five neighbouring positions in order of preference
 * and takes the first that can_relocate accepts. Position, centre, map marks, nearby units and the
 * flow cache are then brought into line within the same call.
 */
#include "sim/walking_camp.h"

#include <array>

#include "base/invariant.h"
#include "path/flow.h"
#include "sim/place.h"
#include "sim/rules.h"

namespace {

int32_t sign(int32_t v) { return (v > 0) - (v < 0); }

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
        // From (10, 10) to (13, 8), sx is 1 and sy is -1, so the tries are (11, 9), (11, 10), (10,
        // 9), (11, 11) and (9, 9).
        tries = {{{cx + sx, cy + sy}, {cx + sx, cy}, {cx, cy + sy}, {cx + sx, cy - sy}, {cx - sx, cy + sy}}};
    }
    for (const TilePos& t : tries) {
        if (!can_relocate(sim, index, t.x, t.y)) continue;
        // The old and new squares overlap: clear first, then mark.
        mark_footprint(sim, b, kTileFree);
        b.tile_x = static_cast<int16_t>(t.x);
        b.tile_y = static_cast<int16_t>(t.y);
        b.centre_x = footprint_centre(t.x, b.footprint);
        b.centre_y = footprint_centre(t.y, b.footprint);
        mark_footprint(sim, b, kTileBuilding);
        move_units_off_footprint(sim, b);
        flow_cache_clear(sim.flow_cache);
        // A sidestep may bring the camp no nearer, so the step limit ends a walk that keeps
        // dodging.
        if (++b.walk_steps >= kMaxWalkSteps) b.walking = kWalkSettling;
        return;
    }
    b.walking = kWalkSettling;   // blocked: settle where it stands
}
