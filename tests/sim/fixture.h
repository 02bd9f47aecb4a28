#pragma once
// Small matches for the simulation tests: open floor inside the playable square,
// void around it, no ore, starts far apart.
#include <memory>

#include "lib/game_map.h"
#include "sim/sim.h"

inline GameMap open_map() {
    GameMap map;
    map.name = "TEST FLOOR";
    map.code = "map:test";
    map.grid.assign(kMapTiles, static_cast<uint8_t>(TileClass::Void));
    for (int y = 2; y < 126; ++y)
        for (int x = 2; x < 126; ++x) map.grid[y * kMapSide + x] = static_cast<uint8_t>(TileClass::Floor);
    map.starts = {{10, 10}, {110, 110}};
    map.bounds = {2, 2, 126, 126};
    return map;
}

// An empty (not full-match) Sim whose whole grid is free floor.
inline std::unique_ptr<Sim> empty_sim() {
    TileGrid grid{};
    return sim_alloc(grid, {}, 0);
}

inline void set_tile(Sim& sim, int x, int y, uint8_t v) { sim.grid[y * kMapSide + x] = v; }
