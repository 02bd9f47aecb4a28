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
    auto next = [&]() -> uint8_t { return p < end ? *p++ : 0; };
    // Coordinates first: tiles mostly in and around the window, positions anywhere.
    const int32_t sx = static_cast<int8_t>(next()), sy = static_cast<int8_t>(next());
    const int32_t gx = static_cast<int8_t>(next()), gy = static_cast<int8_t>(next());
    const int32_t x0 = read_i32(p, end) % (1 << 20), y0 = read_i32(p, end) % (1 << 20);
    const int32_t x1 = read_i32(p, end) % (1 << 20), y1 = read_i32(p, end) % (1 << 20);
    // The floor is a square window of the map, anywhere on it (up to its edges),
    // mostly small so that each input is cheap; rock fills the rest. The whole map
    // (the searches' work limits) takes the top values of the size byte.
    const uint8_t size_byte = next(), form_byte = next();
    const int32_t side = 1 + size_byte * size_byte / 512;
    const int32_t ox = next() % (kMapSide - side + 1), oy = next() % (kMapSide - side + 1);
    // The rest is the window's grid, repeated to fill it; small inputs give open floor.
    std::array<uint8_t, kMapTiles> grid;
    grid.fill(1);
    const size_t left = static_cast<size_t>(end - p);
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            const size_t i = static_cast<size_t>(y * side + x);
            grid[static_cast<size_t>((oy + y) * kMapSide + ox + x)] = left > 0 ? p[i % left] & 7 : 0;
        }
    }
    std::array<uint16_t, kPathWaypointCap> wp{};
    find_path(ps, grid, ox + sx, oy + sy, ox + gx, oy + gy, wp);
    find_path(ps, grid, sx, sy, gx, gy, wp);
    point_walkable(grid, x0, y0);
    line_walkable(grid, x0, y0, x1, y1);
    // Either form of the field, or the one the grid chooses.
    switch (form_byte % 3) {
        case 0: build_flow_field(grid, ox + gx, oy + gy, fs, out); break;
        case 1: build_flow_field_as(FlowForm::Chained, grid, ox + gx, oy + gy, fs, out); break;
        default: build_flow_field_as(FlowForm::Flat, grid, ox + gx, oy + gy, fs, out); break;
    }
    build_flow_field(grid, gx, gy, fs, out);
    return 0;
}
