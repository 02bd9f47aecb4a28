#pragma once
// Small ASCII maps pasted into a full 128x128 tile grid for the path tests.
// '.' free floor, '#' rock, 'B' building footprint, 'S' and 'G' free tiles that
// mark a start and a goal; everything outside the picture takes the fill value.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "lib/game_map.h"

struct GridFixture {
    std::array<uint8_t, kMapTiles> grid{};
    int32_t sx = -1, sy = -1, gx = -1, gy = -1;

    uint8_t& at(int32_t x, int32_t y) { return grid[static_cast<size_t>(y * kMapSide + x)]; }
};

inline GridFixture make_grid(std::initializer_list<std::string_view> rows, int32_t ox = 0, int32_t oy = 0,
                             uint8_t fill = 1) {
    GridFixture f;
    f.grid.fill(fill);
    int32_t y = oy;
    for (std::string_view row : rows) {
        for (int32_t i = 0; i < static_cast<int32_t>(row.size()); ++i) {
            const int32_t x = ox + i;
            const char c = row[static_cast<size_t>(i)];
            f.at(x, y) = c == '#' ? 1 : c == 'B' ? 4 : 0;
            if (c == 'S') f.sx = x, f.sy = y;
            if (c == 'G') f.gx = x, f.gy = y;
        }
        ++y;
    }
    return f;
}

inline GridFixture open_grid() {
    GridFixture f;
    f.grid.fill(0);
    return f;
}
