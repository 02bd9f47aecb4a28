#pragma once
// Small matches for client tests: an open floor with no units, marked as a full
// match or as the benchmark battle.
#include <memory>
#include <vector>

#include "sim/sim.h"

inline std::unique_ptr<Sim> open_sim(bool full_match) {
    std::vector<uint8_t> grid(kMapTiles, 0);
    auto sim = sim_alloc(grid, {}, 1);
    sim->full_match = full_match ? 1 : 0;
    sim->bounds = MapBounds{2, 2, 126, 126};
    return sim;
}

// A standing building of the given kind; finished unless `progress` says otherwise.
inline Building building_at(uint8_t team, uint8_t kind, int16_t tx, int16_t ty, int progress = -1) {
    Building b;
    b.team = team;
    b.people = 1;
    b.kind = kind;
    b.tile_x = tx;
    b.tile_y = ty;
    b.footprint = 3;
    b.centre_x = tx * 1024 + 3 * 512;
    b.centre_y = ty * 1024 + 3 * 512;
    b.hp = b.max_hp = 100;
    b.alive = 1;
    b.build_progress = progress >= 0 ? static_cast<uint16_t>(progress)
                                     : static_cast<uint16_t>(10u * building_stats(1, kind).build_time);
    return b;
}
