// Terrain chunk vertex lists on tiny grids, the noise at negative corners, the
// screen test of chunks and the lathe figure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/terrain.h"

namespace {

using Grid = std::vector<uint8_t>;

Grid void_grid() { return Grid(16384, 3); }

void put(Grid& g, int x, int y, uint8_t cls) { g[size_t(y * 128 + x)] = cls; }

// Extra vertices of a rock block with the given number of side faces: two bands of
// six each per face, the top quad and the 12-vertex boulder; a wall has no boulder.
constexpr size_t rock_extra(size_t faces) { return faces * 12 + 6 + 12; }
constexpr size_t wall_extra(size_t faces) { return faces * 12 + 6; }
constexpr size_t kFloors = 256 * 6;

TEST(TerrainChunks, VertexCountsOnTinyGrids) {
    struct Case {
        const char* what;
        void (*fill)(Grid&);
        size_t want;
    };
    const Case cases[] = {
        {"all void: floors only", [](Grid&) {}, kFloors},
        {"lone rock: four faces and four strips", [](Grid& g) { put(g, 5, 5, 1); }, kFloors + rock_extra(4) + 4 * 6},
        {"two rocks side by side share no face",
         [](Grid& g) { put(g, 5, 5, 1), put(g, 6, 5, 1); }, kFloors + 2 * rock_extra(3) + 6 * 6},
        {"rock next to wall: faces on both",
         [](Grid& g) { put(g, 5, 5, 1), put(g, 6, 5, 2); }, kFloors + rock_extra(4) + wall_extra(4) + 6 * 6},
        {"rock on the map corner: outside counts as void",
         [](Grid& g) { put(g, 0, 0, 1); }, kFloors + rock_extra(4) + 2 * 6},
        {"wall across the chunk edge: face toward the next chunk",
         [](Grid& g) { put(g, 15, 3, 2), put(g, 16, 3, 2); }, kFloors + wall_extra(3) + 3 * 6},
        {"building tiles get strips but no decoration",
         [](Grid& g) {
             std::fill(g.begin(), g.end(), uint8_t(4));
             put(g, 5, 5, 1);
         },
         kFloors + rock_extra(4) + 4 * 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Grid g = void_grid();
        c.fill(g);
        EXPECT_EQ(chunk_vertices(g, 0, 0).size(), c.want);
    }
}

TEST(TerrainChunks, StripsAndBoulderSitWhereTheyShould) {
    Grid g = void_grid();
    put(g, 5, 5, 1);
    const auto v = chunk_vertices(g, 0, 0);
    // The void tile west of the rock (4, 5) gets its east strip at z 0.004.
    size_t strips = 0;
    for (const auto& p : v)
        if (p.pos[2] == 0.004f) ++strips;
    EXPECT_EQ(strips, 4u * 6u);
    // Rock tile: floor, faces, top at m = 0.8 l, boulder lifted onto the top.
    // Tiles before it: floors, and the north strip of (5, 4) and east strip of (4, 5).
    const size_t first = size_t(5 * 16 + 5) * 6 + 2 * 6;
    const float l = v[first + 6 + 6 + 2].pos[2];     // third corner of the first upper band
    const float m = v[first + 6 + 48].pos[2];
    EXPECT_FLOAT_EQ(m, 0.8f * l);
    for (size_t k = first + 6 + 48 + 6; k < first + rock_extra(4) + 6; ++k) {
        EXPECT_GE(v[k].pos[2], m - 1e-6f);
        EXPECT_LE(v[k].pos[2], l + 0.28f + 1e-6f);
    }
}

TEST(TerrainChunks, FloorTilesAreDecoratedByTheirHash) {
    // A tile's decoration kind comes from bits 22..25 of H: pebbles 12 vertices,
    // tufts 6, three grass blades 9, kinds 5 and up nothing.
    Grid g(16384, 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            Grid one = void_grid();
            const uint32_t kind = (tile_hash(x, y).h >> 22) & 15u;
            const size_t extra = kind <= 1 ? 6 : kind <= 3 ? 9 : kind == 4 ? 12 : 0;
            put(one, x, y, 0);
            ASSERT_EQ(chunk_vertices(one, 0, 0).size(), kFloors + extra) << x << "," << y;
        }
    }
}

TEST(TerrainChunks, RebuildIsByteIdentical) {
    Grid g = void_grid();
    for (int i = 0; i < 16384; i += 7) g[size_t(i)] = uint8_t(i % 5);
    for (int c = 0; c < 8; c += 3) {
        const auto a = chunk_vertices(g, c, 7 - c);
        const auto b = chunk_vertices(g, c, 7 - c);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(ModelVertex)), 0);
    }
}

// The value at a cell corner is the corner's own hash value, at negative
// coordinates too (floor division, non-negative remainder).
float corner(int32_t cx, int32_t cy) {
    uint32_t h = (uint32_t(cx) * 0x9e3779b1u + 0xd1b76c81u) ^ (uint32_t(cy) * 0x85ebca6bu + 0x4e8d1803u);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 13;
    return float(h & 0x3ffu) / 511.5f - 1.0f;
}

TEST(TerrainTint, NoiseAtNegativeCoordinates) {
    EXPECT_EQ(value_noise(-7, -14, 7), corner(-1, -2));
    EXPECT_EQ(value_noise(0, 0, 7), corner(0, 0));
    // x = -3 lies 4/7 of the way from corner -1 to corner 0 (y on the corner row).
    const float fx = 4.0f / 7.0f;
    const float w = fx * fx * (3.0f - 2.0f * fx);
    const float p = corner(-1, 0), q = corner(0, 0);
    EXPECT_FLOAT_EQ(value_noise(-3, 0, 7), p + w * (q - p));
    for (int x = -30; x < 30; ++x) {
        const float n = value_noise(x, -x, 3);
        EXPECT_GE(n, -1.0f);
        EXPECT_LE(n, 1.0f);
    }
    EXPECT_EQ(terrain_tint({66, 138, 58}, -5, -9) >> 24, 255u);
}

TEST(TerrainTint, ChannelsClampToBytes) {
    const uint32_t lo = terrain_tint({-100, -100, -100}, 3, 4);
    const uint32_t hi = terrain_tint({400, 400, 400}, 3, 4);
    EXPECT_EQ(lo, 0xFF000000u);
    EXPECT_EQ(hi, 0xFFFFFFFFu);
}

TEST(TerrainQuad, FourSidesWithOffsetColours) {
    std::vector<ModelVertex> v;
    terrain_quad(v, {100, 100, 250}, 2.0f, 3.0f, 0.5f, 0.09f);
    ASSERT_EQ(v.size(), 12u);
    const uint32_t want[4] = {110u | 110u << 8 | 255u << 16, 94u | 94u << 8 | 244u << 16,
                              84u | 84u << 8 | 234u << 16, 100u | 100u << 8 | 250u << 16};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(v[size_t(s) * 3].color, want[s] | 0xFF000000u) << s;
        const float* n = v[size_t(s) * 3].normal;
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(v[size_t(s) * 3 + 2].pos[0], 2.1f);
        EXPECT_FLOAT_EQ(v[size_t(s) * 3 + 2].pos[1], 2.95f);
    }
}

TEST(ChunkScreenTest, InsideAndOutside) {
    EXPECT_TRUE(chunk_on_screen(3, 3, 56.0f, 56.0f, 14.0f));
    EXPECT_FALSE(chunk_on_screen(0, 0, 120.0f, 120.0f, 14.0f));
    EXPECT_FALSE(chunk_on_screen(7, 0, 8.0f, 120.0f, 14.0f));
    // Zoomed far out, every chunk is on screen.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_TRUE(chunk_on_screen(c, r, 64.0f, 64.0f, 200.0f));
}

TEST(PropMesh, LatheFigure) {
    const PropMesh m = build_prop_meshes();
    ASSERT_EQ(m.vertices.size(), 226u);
    ASSERT_EQ(m.indices.size(), 1344u);
    for (const uint16_t i : m.indices) EXPECT_LT(i, 226);
    for (const auto& v : m.vertices) {
        const float len = sqrtf(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]);
        EXPECT_NEAR(len, 1.0f, 1e-5f);
    }
    EXPECT_EQ(m.vertices[224].color, 220u | 220u << 8 | 230u << 16);
    EXPECT_EQ(m.vertices[225].color, 50u | 40u << 8 | 30u << 16);
    // The robe rings carry the full team weight, unshaded.
    EXPECT_EQ(m.vertices[16 * 4 + 1].color, 229u | 229u << 8 | 229u << 16 | 255u << 24);
    // The dark band on ring 9 facing +x; ring 8 is too thin for it.
    EXPECT_EQ(m.vertices[16 * 9].color, 53u | 43u << 8 | 35u << 16);
    EXPECT_EQ(m.vertices[16 * 9 + 2].color, 215u | 175u << 8 | 140u << 16);
    EXPECT_EQ(m.vertices[16 * 8].color, 205u | 165u << 8 | 130u << 16);
    EXPECT_FLOAT_EQ(m.vertices[16 * 13].pos[2], 1.5f);
    EXPECT_FLOAT_EQ(m.vertices[3].pos[0], 0.34f * cosf(3.0f / 16.0f * 6.28318530718f));
}

}  // namespace
