#pragma once
// Bounded A* over the 128x128 tile grid for units that move alone or in small
// groups. The work is capped (expansions, open entries, look-ahead when pulling
// the path straight) so a search always fits inside a tick on any machine.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "path/step_mask.h"

constexpr int32_t kPathMaxExpansions = 6000;   // tiles expanded before a search gives up
constexpr uint32_t kPathHeapCap = 2048;        // open entries before a search gives up
constexpr int32_t kPathLookAhead = 48;         // path tiles one pulled leg may skip
constexpr int32_t kPathWaypointCap = 16;       // waypoints a unit carries
constexpr int32_t kUnitHalfSize = 200;         // half the side of the standard unit box, 1/1024 tile
constexpr uint32_t kPathLevels = 32;           // groups of the open list, by f mod 32
constexpr uint32_t kPathClosed = 8;            // tile mark: expanded this search
constexpr uint32_t kPathMarkStampShift = 21;   // tile mark: where the search's stamp starts
constexpr uint32_t kPathMarkStampMax = 2047;   // stamps before the marks are cleared
constexpr uint32_t kPathMarkCostLimit = 1u << 17;

// The eight steps, shared with the flow fields. Odd indices are diagonals.
struct Direction {
    int8_t dx, dy;
    uint8_t cost;
};
inline constexpr std::array<Direction, 8> kDirections{{
    {1, 0, 10}, {1, 1, 14}, {0, 1, 10}, {-1, 1, 14},
    {-1, 0, 10}, {-1, -1, 14}, {0, -1, 10}, {1, -1, 14},
}};

// Work buffers of the search, made once with the match and reused by every search.
//
// Each tile keeps one word: the stamp of the search that last reached it in bits
// 21..31, and below it the best cost from the start (g, bits 4..20), the expanded
// flag (bit 3) and the direction it was last reached by (bits 0..2). A tile whose
// stamp is not the current one is untouched this search, so a new search needs no
// clearing, and one read tells all a step needs to know. The stamps run 1..2047;
// the words are cleared when they run out (and when the generation wraps). Costs
// stay below 2^17: every tile reached is one step from a tile expanded before it,
// so its cost is at most 14 times 6001.
//
// The open list hands out the smallest key (f, then h, then the tile) like one heap
// would, but keeps its entries grouped by f: a step never raises f by more than 28,
// so every open entry lies within 28 of the smallest f and 32 groups, indexed by
// f mod 32, hold them all. A group is sorted once when the search reaches its f,
// after the keys of tiles expanded meanwhile through cheaper keys are set aside.
// Steps that keep f unchanged move toward the goal (h falls by the step's cost), so
// they come before everything else still open and go on a stack instead.
struct PathScratch {
    std::vector<uint32_t> mark = std::vector<uint32_t>(kMapTiles);          // per tile, as above
    uint32_t mark_stamp = 0;    // stamp of the last search
    std::vector<uint32_t> level = std::vector<uint32_t>(kPathLevels * kPathHeapCap);   // open keys by f
    std::array<uint32_t, kPathLevels> level_len{};
    std::vector<uint32_t> near = std::vector<uint32_t>(kPathHeapCap);       // keys at the current f
    std::vector<uint32_t> stale = std::vector<uint32_t>(kPathHeapCap);      // keys set aside at the current f
    uint32_t open_len = 0;      // open entries when the last search ended, stale keys included
    std::vector<uint16_t> path = std::vector<uint16_t>(kMapTiles);           // start..goal tile indices
    uint32_t generation = 0;
    uint32_t expansions = 0;    // tiles expanded by the last search that ran (for benchmarks)
    StepMasks steps;            // open steps per tile of the grid last searched
};

// All buffers zeroed, generation 0, open list empty.
PathScratch path_scratch_new();

struct PathResult {
    bool ok = false;
    uint8_t count = 0;   // waypoints written
};

// Searches from tile (sx, sy) to tile (gx, gy) and writes up to 16 pulled waypoints
// (tile indices y * 128 + x; the start is never one). On failure the waypoints are
// left untouched and the answer is (false, 0).
PathResult find_path(PathScratch& scratch, GridView grid, int32_t sx, int32_t sy, int32_t gx, int32_t gy,
                     std::span<uint16_t, kPathWaypointCap> waypoints);

// Order of open entries that share f: the smaller h first, then the smaller tile.
constexpr uint32_t path_level_key(uint32_t h, uint32_t tile) { return (h << 14) | (tile & 0x3FFFu); }
// Octile distance with step costs 10 and 14.
int32_t path_heuristic(int32_t ax, int32_t ay, int32_t bx, int32_t by);

// The standard unit box around (x, y) (1/1024 tile) lies on free tiles only.
bool point_walkable(GridView grid, int32_t x, int32_t y);
// Every sample from just past (x0, y0) up to and including (x1, y1) is walkable.
bool line_walkable(GridView grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
