// Path code on arbitrary grids and coordinates: searches, walkability tests and
// field builds must never read outside their buffers, whatever the input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "path/astar.h"
#include "path/flow.h"

namespace {

int32_t read_i32(const uint8_t*& p, const uint8_t* end) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && p < end; ++i) v |= static_cast<uint32_t>(*p++) << (8 * i);
    return static_cast<int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PathScratch ps = path_scratch_new();
    static FlowScratch fs = flow_scratch_new();
    static FlowDirections out;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    // Coordinates first: tiles mostly in and around the map, positions anywhere.
    const int32_t sx = static_cast<int8_t>(p < end ? *p++ : 0), sy = static_cast<int8_t>(p < end ? *p++ : 0);
    const int32_t gx = static_cast<int8_t>(p < end ? *p++ : 0), gy = static_cast<int8_t>(p < end ? *p++ : 0);
    const int32_t x0 = read_i32(p, end) % (1 << 20), y0 = read_i32(p, end) % (1 << 20);
    const int32_t x1 = read_i32(p, end) % (1 << 20), y1 = read_i32(p, end) % (1 << 20);
    // The rest is the grid, repeated to fill the map; small inputs give open maps.
    std::array<uint8_t, kMapTiles> grid{};
    const size_t left = static_cast<size_t>(end - p);
    if (left > 0) {
        for (size_t i = 0; i < grid.size(); ++i) grid[i] = p[i % left] & 7;
    }
    std::array<uint16_t, kPathWaypointCap> wp{};
    find_path(ps, grid, sx + 64, sy + 64, gx + 64, gy + 64, wp);
    find_path(ps, grid, sx, sy, gx, gy, wp);
    point_walkable(grid, x0, y0);
    line_walkable(grid, x0, y0, x1, y1);
    build_flow_field(grid, gx + 64, gy + 64, fs, out);
    build_flow_field(grid, gx, gy, fs, out);
    return 0;
}
