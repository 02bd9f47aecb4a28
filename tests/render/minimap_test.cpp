// The minimap image, its dots, and the fog image with its blur and easing.
#include <gtest/gtest.h>

#include "render/minimap.h"

namespace {

// Builds a map where all 16384 tiles are free floor, so a test changes only the tiles, flags and
// lists it is about. The caller owns the Sim and may edit it until the image call reads it.
std::unique_ptr<Sim> empty_sim(MapBounds bounds, uint8_t fog) {
    std::vector<uint8_t> grid(kMapTiles, kTileFree);
    auto sim = sim_alloc(grid, {}, 1);
    sim->bounds = bounds;
    sim->fog = fog;
    return sim;
}

// Packs a cell's four bytes with red lowest and alpha highest, so expected colours read as
// 0xAABBGGRR: 0xFF5AD6FF is red 255, green 214, blue 90, opaque. Shifting keeps this the same on
// any byte order.
uint32_t pixel(const MinimapImage& m, int row, int col) {
    const size_t at = size_t(row * 128 + col) * 4;
    return uint32_t(m.pixels[at]) | uint32_t(m.pixels[at + 1]) << 8 | uint32_t(m.pixels[at + 2]) << 16 |
           uint32_t(m.pixels[at + 3]) << 24;
}

TEST(MinimapBase, SpansOfPlayableAreas) {
    struct Case {
        const char* what;
        MapBounds bounds;
        int rows_in, cols_in;   // cells that show a tile, from the top left
    };
    // S is the side of the square of tiles that the 128 cells span. The 4 by 4 area gets S = 8,
    // not 4, so it fills 4 / 8 x 128 = 64 cells each way instead of the whole image.
    const Case cases[] = {
        {"whole map", {0, 0, 128, 128}, 128, 128},
        {"96 by 64: S = 96, top two thirds", {0, 0, 96, 64}, 85, 128},
        {"4 by 4: S = 8, top-left quarter", {10, 20, 14, 24}, 64, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MinimapImage m = minimap_base_image(*empty_sim(c.bounds, 0));
        int rows = 0, cols = 0;
        // A negative entry marks a cell outside the playable area. The area begins at the top
        // left, so counting the first column and the first row gives its full height and width in
        // cells.
        for (int i = 0; i < 128; ++i) rows += m.cell_tiles[size_t(i * 128)] >= 0;
        for (int j = 0; j < 128; ++j) cols += m.cell_tiles[size_t(j)] >= 0;
        EXPECT_EQ(rows, c.rows_in);
        EXPECT_EQ(cols, c.cols_in);
        // Entries are indices into the whole 128-wide map, not into the playable area: the third
        // case starts at 20 x 128 + 10 = 2570.
        EXPECT_EQ(m.cell_tiles[0], c.bounds.y0 * 128 + c.bounds.x0);
        // -1 is a tick no update has stored yet; minimap_update replaces it with the sim's tick.
        EXPECT_EQ(m.last_tick, -1);
        EXPECT_EQ(m.pixels.size(), 65536u);
    }
    // 96 by 64: row 84 still shows tile row 63 (trunc(84.5/128 x 96) = 63), row 85 is outside.
    const MinimapImage m = minimap_base_image(*empty_sim({0, 0, 96, 64}, 0));
    EXPECT_EQ(m.cell_tiles[size_t(84 * 128)], 63 * 128);
    // trunc(85.5 x 0.75) = 64, one past the last tile row 63.
    EXPECT_EQ(m.cell_tiles[size_t(85 * 128)], -1);
}

TEST(MinimapBase, TileColours) {
    auto sim = empty_sim({0, 0, 128, 128}, 0);
    sim->grid[0] = kTileRock;
    sim->grid[1] = kTileWall;
    sim->grid[2] = kTileVoid;
    sim->grid[3] = kTileBuilding;
    // With the whole map S is 128, so cell and tile indices agree here. In smaller areas they
    // differ, because base_colors is indexed by cell.
    const MinimapImage m = minimap_base_image(*sim);
    EXPECT_EQ(m.base_colors[0], (std::array<uint8_t, 3>{112, 110, 120}));
    EXPECT_EQ(m.base_colors[1], (std::array<uint8_t, 3>{186, 160, 108}));
    EXPECT_EQ(m.base_colors[2], (std::array<uint8_t, 3>{14, 12, 20}));
    // A building tile has the same base colour as void; the building itself is painted later, as a
    // dot, by minimap_update.
    EXPECT_EQ(m.base_colors[3], (std::array<uint8_t, 3>{14, 12, 20}));
    // Floor stripes: k = (ty - tx) mod 4, never negative.
    EXPECT_EQ(m.base_colors[128 + 0], (std::array<uint8_t, 3>{53, 98, 49}));    // ty 1, tx 0: k 1
    EXPECT_EQ(m.base_colors[4], (std::array<uint8_t, 3>{52, 96, 48}));          // ty 0, tx 4: k 0
    // ty - tx is -5, and the C++ remainder -5 % 4 is -1, so k must be lifted by 4 to reach 3.
    EXPECT_EQ(m.base_colors[5], (std::array<uint8_t, 3>{55, 102, 51}));         // ty 0, tx 5: k 3
}

TEST(MinimapUpdate, TileStates) {
    auto sim = empty_sim({0, 0, 96, 64}, 1);
    // The flags are indexed by team, then tile. Tile 0 is in sight, tile 1 only explored and tile
    // 2 neither, which gives the three fog states side by side.
    sim->visible[0][0] = 1;
    sim->explored[0][0] = 1;
    sim->explored[0][1] = 1;
    sim->tick = 42;
    Client client = client_new({10.0f, 10.0f}, 14.0f);
    MinimapImage m = minimap_base_image(*sim);
    // Two RGB triples: team 0 is 50, 100, 200 and team 1 is 200, 30, 30.
    const std::array<uint8_t, 6> teams = {50, 100, 200, 200, 30, 30};
    minimap_update(m, *sim, client, teams);
    // Cell (0, 0) shows tile 0; at S = 96 cell column j shows tile trunc((j + 0.5) * 0.75).
    const auto base = m.base_colors[0];
    EXPECT_EQ(pixel(m, 0, 0), uint32_t(base[0]) | uint32_t(base[1]) << 8 | uint32_t(base[2]) << 16 | 0xFF000000u);
    const auto b1 = m.base_colors[2];   // cell 2 shows tile 1: explored, out of sight
    // Out of sight, red and green are scaled by 36047 / 65536, about 0.55, and blue by 39324 /
    // 65536, about 0.6, both truncated. Tile 1 has floor stripe 3, so 55, 102, 51 becomes 30, 56,
    // 30.
    EXPECT_EQ(pixel(m, 0, 2), ((b1[0] * 36047u) >> 16) | ((b1[1] * 36047u) >> 16) << 8 |
                                  ((b1[2] * 39324u) >> 16) << 16 | 0xFF000000u);
    EXPECT_EQ(pixel(m, 0, 3), 0xFF080404u);   // never explored
    EXPECT_EQ(pixel(m, 127, 0) >> 24, 0u);    // outside the map: transparent
    EXPECT_EQ(m.last_tick, 42);

    // The tick is still 42, so the next check also needs minimap_update to repaint when last_tick
    // already equals the sim's tick.
    sim->fog = 0;
    minimap_update(m, *sim, client, teams);
    const auto b3 = m.base_colors[3];
    EXPECT_EQ(pixel(m, 0, 3), uint32_t(b3[0]) | uint32_t(b3[1]) << 8 | uint32_t(b3[2]) << 16 | 0xFF000000u);
}

TEST(MinimapUpdate, OreUnitsAndBuildings) {
    auto sim = empty_sim({0, 0, 128, 128}, 1);
    // Each node is amount, capacity, tile x, tile y and a last field that is nonzero for a kelp
    // farm's node. 30 of 90 sits exactly on the one-third limit and 31 of 90 just above it.
    sim->ore_nodes = {{30, 90, 10, 10, 0}, {31, 90, 50, 50, 0}, {0, 90, 70, 70, 0}, {90, 90, 90, 90, 1}};
    // Explored but not in sight: the ore shows in this state, while an enemy unit does not.
    sim->explored[0].fill(1);
    Unit enemy{};
    enemy.alive = 1;
    enemy.team = 1;
    enemy.x = tile_centre(100);
    enemy.y = tile_centre(100);
    Unit own = enemy;
    own.team = 0;
    own.x = tile_centre(20);
    sim->units = {enemy, own};
    Client client = client_new({10.0f, 10.0f}, 14.0f);
    MinimapImage m = minimap_base_image(*sim);
    const std::array<uint8_t, 6> teams = {50, 100, 200, 200, 30, 30};
    minimap_update(m, *sim, client, teams);
    // Exactly a third of the capacity: 2 by 2; above a third: 4 by 4.
    EXPECT_EQ(pixel(m, 10, 10), 0xFF5AD6FFu);
    // The dot covers rows and columns f - r + 1 to f + r, where f is the floored centre. At tile
    // 10 with r = 1 that is 10 to 11; at tile 50 with r = 2 it is 49 to 52.
    EXPECT_EQ(pixel(m, 11, 11), 0xFF5AD6FFu);
    EXPECT_NE(pixel(m, 12, 12), 0xFF5AD6FFu);
    EXPECT_NE(pixel(m, 9, 9), 0xFF5AD6FFu);
    EXPECT_EQ(pixel(m, 49, 49), 0xFF5AD6FFu);
    EXPECT_EQ(pixel(m, 52, 52), 0xFF5AD6FFu);
    // Empty nodes and kelp-farm nodes are not drawn.
    EXPECT_NE(pixel(m, 70, 70), 0xFF5AD6FFu);
    EXPECT_NE(pixel(m, 90, 90), 0xFF5AD6FFu);
    // The own unit always, the enemy only in sight.
    EXPECT_EQ(pixel(m, 100, 20), 0xFFC86432u);
    EXPECT_NE(pixel(m, 100, 100), 0xFF1E1EC8u);
    sim->visible[0][size_t(100 * 128 + 100)] = 1;
    minimap_update(m, *sim, client, teams);
    EXPECT_EQ(pixel(m, 100, 100), 0xFF1E1EC8u);
    // Fog off: every enemy unit is drawn.
    sim->visible[0].fill(0);
    sim->fog = 0;
    minimap_update(m, *sim, client, teams);
    EXPECT_EQ(pixel(m, 100, 100), 0xFF1E1EC8u);
}

TEST(MinimapUpdate, EnemyBuildingsSeenAndHalved) {
    auto sim = empty_sim({0, 0, 128, 128}, 1);
    Building b{};
    b.alive = 1;
    b.hp = 10;
    b.team = 1;
    b.footprint = 3;
    b.tile_x = 60;
    b.tile_y = 60;
    // Positions count 1024 to a tile, so the middle of a 3-tile footprint starting at 60 is 62976,
    // or 61.5 tiles.
    b.centre_x = 60 * 1024 + 3 * 512;
    b.centre_y = b.centre_x;
    sim->buildings = {b};
    Client client = client_new({10.0f, 10.0f}, 14.0f);
    MinimapImage m = minimap_base_image(*sim);
    const std::array<uint8_t, 6> teams = {50, 100, 200, 200, 30, 30};
    minimap_update(m, *sim, client, teams);
    EXPECT_EQ(pixel(m, 61, 61), 0xFF080404u);   // never seen: not drawn
    // What has been seen is kept by the client, one flag per building slot, apart from the sim's
    // explored tiles.
    client.seen_buildings.assign(1, 1);
    minimap_update(m, *sim, client, teams);
    // Each team channel is halved: 200, 30, 30 becomes 100, 15, 15, which reads as 0x0F0F64.
    EXPECT_EQ(pixel(m, 61, 61), 0xFF0F0F64u);   // seen, out of sight: halved
    EXPECT_EQ(pixel(m, 59, 59), 0xFF0F0F64u);   // half size 3 around 61.5
    // Tile (62, 62) is the far corner of the footprint, not the tile under the centre, so one
    // footprint tile in sight is enough for the full colour.
    sim->visible[0][size_t(62 * 128 + 62)] = 1;
    minimap_update(m, *sim, client, teams);
    EXPECT_EQ(pixel(m, 61, 61), 0xFF1E1EC8u);
    // The tile stays in sight and the building stays marked as seen, so collapse alone takes the
    // full-colour dot away.
    sim->buildings[0].collapse = 1;
    minimap_update(m, *sim, client, teams);
    EXPECT_NE(pixel(m, 61, 61), 0xFF1E1EC8u);
}

TEST(MinimapDot, ClipsAtTheImageEdge) {
    std::vector<uint8_t> px(65536, 0);
    // x = -0.5 with half size 1 covers columns -1 and 0 (rows 5 and 6); only column 0 exists.
    minimap_dot(px, -0.5f, 5.0f, 1, 0x00112233u);
    int written = 0;
    // Alpha 255 marks a written texel, although the colour passed in has a zero top byte. The
    // centre -0.5 has to floor to -1: truncated to 0 it would cover columns 0 and 1 and write four
    // texels.
    for (size_t i = 0; i < 16384; ++i) written += px[i * 4 + 3] == 255;
    EXPECT_EQ(written, 2);
    EXPECT_EQ(px[(5 * 128 + 0) * 4], 0x33);
    EXPECT_EQ(px[(6 * 128 + 0) * 4 + 3], 255);   // rows fy - r + 1 ..= fy + r
    // With half size 0 the range runs from f + 1 to f, which is empty, so nothing is written.
    minimap_dot(px, 50.0f, 50.0f, 0, 0xFFFFFFFFu);
    EXPECT_EQ(px[(50 * 128 + 50) * 4], 0);
    minimap_dot(px, 1e9f, -1e9f, 3, 0xFFFFFFFFu);   // far outside: nothing, no overflow
}

TEST(FogImage, BytesOfOneTeam) {
    auto sim = empty_sim({0, 0, 128, 128}, 1);
    sim->visible[1][5] = 1;
    sim->explored[1][5] = 1;
    sim->explored[1][6] = 1;
    // Starts too long and full of 7s, so the function has to set the size itself and overwrite old
    // bytes, including the blue zeros.
    std::vector<uint8_t> bytes(70000, 7);
    fog_texture(*sim, 3, bytes);   // bit 0 counts: team 1
    ASSERT_EQ(bytes.size(), 65536u);
    // Red is in sight, green is explored, blue stays 0 and alpha 255. Tile 5 occupies bytes 20 to
    // 23.
    EXPECT_EQ((std::array<uint8_t, 4>{bytes[20], bytes[21], bytes[22], bytes[23]}), (std::array<uint8_t, 4>{255, 255, 0, 255}));
    EXPECT_EQ((std::array<uint8_t, 4>{bytes[24], bytes[25], bytes[26], bytes[27]}), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ((std::array<uint8_t, 4>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    bytes.clear();
    fog_texture(*sim, 1, bytes);
    EXPECT_EQ(bytes.size(), 65536u);
}

TEST(FogImage, BlurWeights) {
    std::vector<uint8_t> raw(65536, 0);
    for (size_t t = 0; t < 16384; ++t) raw[t * 4 + 3] = 255;
    auto set = [&](int x, int y) { raw[size_t(y * 128 + x) * 4] = 255; };
    set(64, 64);
    set(0, 0);
    const auto out = fog_blur(raw);
    auto red = [&](int x, int y) { return int(out[size_t(y * 128 + x) * 4]); };
    // The kernel is 1 2 1, 2 4 2, 1 2 1 over 16, and the division truncates: 63.75 becomes 63.
    EXPECT_EQ(red(64, 64), 63);    // 255 x 4 / 16
    EXPECT_EQ(red(65, 64), 31);    // 255 x 2 / 16
    EXPECT_EQ(red(65, 65), 15);    // 255 / 16
    EXPECT_EQ(red(66, 64), 0);
    // The corner texel counts itself for its missing neighbours: 255 x 9 / 16.
    EXPECT_EQ(red(0, 0), 143);
    // The lit corner counts 2 as the left neighbour and 1 more for the missing row above, whose
    // texels repeat the edge.
    EXPECT_EQ(red(1, 0), 47);      // 255 x 3 / 16
    EXPECT_EQ(out[size_t(64 * 128 + 64) * 4 + 1], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 255);
    // Everything in sight stays 255.
    std::fill(raw.begin(), raw.end(), uint8_t(255));
    const auto full = fog_blur(raw);
    // The weights add up to 16 at the edges too, so full sight loses nothing to truncation.
    EXPECT_EQ(full[0], 255);
    EXPECT_EQ(full[size_t(70 * 128 + 3) * 4 + 1], 255);
    // The input blue was 255 here, so the blur writes 0 rather than carrying it over.
    EXPECT_EQ(full[2], 0);
}

TEST(FogImage, EasingSteps) {
    struct Case {
        const char* what;
        float dt;
        uint8_t from, to, want;
    };
    // Clearing runs at 1530 a second, 255 in a sixth of a second, and closing at 510, 255 in half
    // a second. The step is at least 1, so very short frames still make progress, and it ends on
    // the target: 0.2 s would allow 306 where only 20 remain.
    const Case cases[] = {
        {"dt 0 snaps", 0.0f, 0, 255, 255},
        {"clearing: 0.1 s moves 153", 0.1f, 0, 255, 153},
        {"closing: 0.1 s moves 51", 0.1f, 255, 0, 204},
        {"a tiny dt still moves one step", 0.0001f, 10, 200, 11},
        {"a tiny dt closes by one", 0.0001f, 10, 0, 9},
        {"a step past the target stops on it", 0.2f, 100, 120, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> shown(65536, c.from), target(65536, c.to);
        for (size_t t = 0; t < 16384; ++t) shown[t * 4 + 2] = 9, target[t * 4 + 2] = 0;
        fog_ease(shown, target, c.dt);
        EXPECT_EQ(shown[0], c.want);
        EXPECT_EQ(shown[1], c.want);
        if (c.dt != 0.0f) {
            EXPECT_EQ(shown[2], 9);   // only red and green move
        }
    }
}

}  // namespace
