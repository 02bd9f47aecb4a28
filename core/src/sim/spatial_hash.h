#pragma once
// The spatial hash of the unit pass: 64 x 64 cells of 2 x 2 tiles, rebuilt once a
// tick before the pass from the live units and not re-sorted while they move. Each
// team's units lie in one array ordered by cell, so the cells of one row of a
// search window are one run of entries, and an entry holds what the scans test; a
// unit's entry follows its position through the pass. The scans' answers never
// depend on the order within a cell (sums, or the smallest distance then index).
#include <algorithm>
#include <array>
#include <cstdint>

#include "base/tile_units.h"

constexpr int32_t kHashSide = 64;
constexpr int32_t kHashCells = kHashSide * kHashSide;
constexpr int32_t kHashCellUnits = 2 * kTileUnits;
constexpr int32_t kHashMaxUnits = 512;
constexpr uint16_t kNotHashed = 0xFFFF;

// The hash cell column (or row) of a position, clamped to the grid of cells.
constexpr int32_t hash_cell_of(int32_t pos) { return std::clamp(pos >> 11, 0, kHashSide - 1); }

struct HashEntry {
    int32_t x = 0, y = 0;   // the unit's current position
    uint16_t unit = 0;
    uint8_t kind = 0;
};

struct HashRuns {                                     // one team's units
    std::array<HashEntry, kHashMaxUnits> entries{};
    std::array<uint16_t, kHashCells + 1> start{};     // cell c holds entries start[c] .. start[c + 1] - 1
};

struct SpatialHash {
    std::array<HashRuns, 2> team{};
    std::array<uint16_t, kHashMaxUnits> entry_of{};             // each unit's entry in its team's runs, or kNotHashed
};

// Calls f(entry) for every unit of the runs listed in the cells within reach cells
// of (x, y)'s cell, row by row.
template <class F>
inline void for_hash_cells(const HashRuns& runs, int32_t x, int32_t y, int32_t reach, F&& f) {
    const int32_t cx = hash_cell_of(x), cy = hash_cell_of(y);
    const int32_t x0 = std::max(cx - reach, 0), x1 = std::min(cx + reach, kHashSide - 1);
    for (int32_t gy = std::max(cy - reach, 0); gy <= std::min(cy + reach, kHashSide - 1); ++gy) {
        const uint32_t from = runs.start[static_cast<size_t>(gy * kHashSide + x0)];
        const uint32_t to = runs.start[static_cast<size_t>(gy * kHashSide + x1 + 1)];
        for (uint32_t i = from; i < to; ++i) f(runs.entries[i]);
    }
}
