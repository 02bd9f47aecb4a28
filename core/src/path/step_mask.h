#pragma once
// Per-tile masks of the steps a unit may take: bit d is set when the step in
// direction d stays on the grid, lands on a free tile and cuts no corner. Both the
// A* search and the flow-field builder read them instead of testing the grid eight
// times per tile; they are rebuilt only when the grid they were made from changes.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "lib/game_map.h"

// The tile grid as the path code reads it: 0 is free floor, anything else blocks.
using GridView = std::span<const uint8_t, kMapTiles>;

struct StepMasks {
    std::vector<uint8_t> mask = std::vector<uint8_t>(kMapTiles);       // open steps per tile
    std::vector<uint8_t> made_from = std::vector<uint8_t>(kMapTiles);  // the grid they describe
    bool valid = false;
    uint32_t version = 0;   // grows with every rebuild, so users of the masks can see one
};

// The masks for this grid: the kept ones when the grid is unchanged, else rebuilt.
const uint8_t* step_masks(StepMasks& masks, GridView grid);

// Index offsets of the eight steps in a 128-wide grid.
inline constexpr int32_t kStepOffset[8] = {1, 129, 128, 127, -1, -129, -128, -127};

// Runs f.template operator()<d>() for the eight directions d = 0..7 in order, each
// with its direction as a constant so that every step compiles to its own code.
template <class F>
inline void each_step(F&& f) {
    [&]<uint32_t... d>(std::integer_sequence<uint32_t, d...>) {
        (f.template operator()<d>(), ...);
    }(std::make_integer_sequence<uint32_t, 8>{});
}
// The same while f answers true; answers whether every step did.
template <class F>
inline bool each_step_while(F&& f) {
    return [&]<uint32_t... d>(std::integer_sequence<uint32_t, d...>) {
        return (f.template operator()<d>() && ...);
    }(std::make_integer_sequence<uint32_t, 8>{});
}
