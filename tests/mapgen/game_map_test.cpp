/*
 * Checks that map_cell reads the 128-wide grid at y * 128 + x and gives Void beyond either edge.
 */
#include "lib/game_map.h"

#include <gtest/gtest.h>

TEST(MapCell, ReadsInsideAndVoidOutside) {
    GameMap m;
    m.grid.assign(kMapTiles, 0);
    m.grid[kMapTiles - 1] = static_cast<uint8_t>(TileClass::Wall);
    m.grid[5 * 128 + 0] = static_cast<uint8_t>(TileClass::Rock);
    EXPECT_EQ(map_cell(m, 127, 127), TileClass::Wall);
    EXPECT_EQ(map_cell(m, 0, 5), TileClass::Rock);
    EXPECT_EQ(map_cell(m, 128, 0), TileClass::Void);
    EXPECT_EQ(map_cell(m, 0, 128), TileClass::Void);
    // The cast turns -1 into 4294967295, far above 127.
    EXPECT_EQ(map_cell(m, static_cast<uint32_t>(-1), 5), TileClass::Void);
}
