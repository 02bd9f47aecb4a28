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
// Stamps equal to the generation mark tiles touched by the current search, so a new
// search needs no clearing.
struct PathScratch {
    std::vector<uint32_t> g = std::vector<uint32_t>(kMapTiles);              // best cost from the start
    std::vector<uint32_t> open_stamp = std::vector<uint32_t>(kMapTiles);     // g is valid this search
    std::vector<uint32_t> closed_stamp = std::vector<uint32_t>(kMapTiles);   // expanded this search
    std::vector<uint8_t> came_from = std::vector<uint8_t>(kMapTiles);        // direction last reached by
    std::vector<uint64_t> heap = std::vector<uint64_t>(kPathHeapCap + 1);    // min-heap of keys
    uint32_t heap_len = 0;
    std::vector<uint16_t> path = std::vector<uint16_t>(kMapTiles);           // start..goal tile indices
    uint32_t generation = 0;
    uint32_t expansions = 0;    // tiles expanded by the last search that ran (for benchmarks)
    StepMasks steps;            // open steps per tile of the grid last searched
};

// All buffers zeroed, generation 0, heap empty.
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

// Heap key: f in bits 32..63, h in bits 16..31, the tile in bits 0..15.
constexpr uint64_t path_key(uint32_t f, uint32_t h, uint32_t tile) {
    return (static_cast<uint64_t>(f) << 32) | (static_cast<uint64_t>(h & 0xFFFFu) << 16) | (tile & 0xFFFFu);
}
// Octile distance with step costs 10 and 14.
int32_t path_heuristic(int32_t ax, int32_t ay, int32_t bx, int32_t by);

// Inserts a key; a full heap (2048 entries) ignores it.
void heap_push(PathScratch& scratch, uint64_t key);

// The standard unit box around (x, y) (1/1024 tile) lies on free tiles only.
bool point_walkable(GridView grid, int32_t x, int32_t y);
// Every sample from just past (x0, y0) up to and including (x1, y1) is walkable.
bool line_walkable(GridView grid, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
