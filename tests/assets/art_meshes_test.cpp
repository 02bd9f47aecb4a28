#include "assets/art_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

Vec3 pos(const ArtVertex& v) { return {v.pos[0], v.pos[1], v.pos[2]}; }
Vec3 nrm(const ArtVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

void expect_pos(const ArtVertex& v, Vec3 p) {
    EXPECT_EQ(v.pos[0], p.x);
    EXPECT_EQ(v.pos[1], p.y);
    EXPECT_EQ(v.pos[2], p.z);
}

void expect_normal(const ArtVertex& v, Vec3 n) {
    EXPECT_EQ(v.normal[0], n.x);
    EXPECT_EQ(v.normal[1], n.y);
    EXPECT_EQ(v.normal[2], n.z);
}

}  // namespace

TEST(ArtMeshes, SizesNormalsWindingAndRepeatability) {
    struct Case { const char* what; std::vector<ArtVertex> (*build)(); size_t want; };
    const Case cases[] = {
        {"figure", build_art_figure, 900}, {"gem", build_art_gem, 162}, {"house", build_art_blocks, 288},
        {"crystal", build_art_crystal, 144}, {"spires", build_art_spires, 156},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto m = c.build();
        ASSERT_EQ(m.size(), c.want);
        const auto again = c.build();
        EXPECT_EQ(std::memcmp(m.data(), again.data(), m.size() * sizeof(ArtVertex)), 0);
        for (size_t i = 0; i < m.size(); i += 3) {
            const Vec3 n = nrm(m[i]);
            const float len = length(n);
            // Every triangle is flat-shaded: one unit normal that agrees with its winding.
            ASSERT_TRUE(len == 0.0f || std::fabs(len - 1.0f) < 1e-5f) << "triangle " << i / 3;
            const Vec3 w = cross(pos(m[i + 1]) - pos(m[i]), pos(m[i + 2]) - pos(m[i]));
            ASSERT_GE(dot(w, n), 0.0f) << "triangle " << i / 3;
            ASSERT_EQ(std::memcmp(m[i].normal, m[i + 1].normal, 12), 0);
            ASSERT_EQ(m[i].color, m[i + 2].color);
        }
    }
}

TEST(ArtMeshes, FigureRobeBeltAndHat) {
    const auto m = build_art_figure();
    // Band b (rings b and b + 1) holds 72 vertices: 12 segments of 6; even segments unshaded.
    struct Band { int band; uint32_t color; };
    const Band bands[] = {
        {0, art_rgb(84, 62, 44)}, {1, kArtTeam}, {2, kArtTeam}, {3, kArtTeam}, {4, art_rgb(120, 84, 52)},
        {5, kArtTeam}, {11, art_rgb(200, 170, 90)},
    };
    for (const auto& b : bands) {
        SCOPED_TRACE(b.band);
        EXPECT_EQ(m[72 * b.band].color, b.color);
        EXPECT_EQ(m[72 * b.band].color >> 24, b.color >> 24);  // odd segments keep T
        EXPECT_EQ(m[72 * b.band + 6].color >> 24, b.color >> 24);
    }
    EXPECT_EQ(m[72 * 4 + 6].color, art_rgb(108, 75, 46));  // the belt, 0.9 as bright
    EXPECT_EQ(m[72 * 1 + 6].color, 0xFFE5E5E5u);          // robe: 229 with full team share
    // The first vertex is ring 0 at angle 0; the last is the centre of the cap.
    expect_pos(m[0], {0.30f, 0.0f, 0.0f});
    expect_pos(m[899], {0.0f, 0.0f, 1.26f});
    expect_normal(m[899], {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(m[899].color, art_rgb(200, 170, 90));
    EXPECT_GT(m[0].normal[0], 0.8f);  // the boot faces out along +x
}

TEST(ArtMeshes, GemFloatsBesideTheAxis) {
    const auto m = build_art_gem();
    expect_pos(m[0], {-0.3f + 0.05f, 0.0f, 0.5f});
    expect_pos(m[161], {-0.3f, 0.0f, 0.5f + 0.44f});
    expect_normal(m[161], {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(m[0].color, art_rgb(90, 205, 220));
    float lo = 9, hi = -9;
    for (const auto& v : m) { lo = std::fmin(lo, v.pos[2]); hi = std::fmax(hi, v.pos[2]); }
    EXPECT_EQ(lo, 0.5f);
    EXPECT_EQ(hi, 0.5f + 0.44f);
}

TEST(ArtMeshes, HousePlateAndChimney) {
    const auto m = build_art_blocks();
    expect_pos(m[0], {-1.7f, -1.7f, 0.02f});
    expect_pos(m[1], {1.7f, -1.7f, 0.02f});
    expect_pos(m[2], {1.7f, 1.7f, 0.02f});
    expect_pos(m[5], {-1.7f, 1.7f, 0.02f});
    expect_normal(m[0], {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(m[0].color, art_rgb(58, 64, 46));
    // Plinth: its first face is x = 1.3, starting at the corner (1.3, -1.3, 0).
    expect_pos(m[6], {1.3f, -1.3f, 0.0f});
    expect_normal(m[6], {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(m[6].color, art_rgb(150, 140, 125));
    // The band (third box) is team-coloured; the roof apex follows the six boxes.
    EXPECT_EQ(m[6 + 60].color, kArtTeam);
    expect_pos(m[6 + 180 + 2], {0.0f, 0.0f, 2.35f});
    EXPECT_EQ(m[6 + 180].color, art_rgb(104, 110, 124));
    EXPECT_EQ(m[6 + 180 + 3].color, art_rgb(126, 132, 146));
    // The chimney's top is the last face: its last corner is (X0, Y1, Z1).
    expect_pos(m[287], {-0.8f, -0.4f, 2.2f});
    expect_normal(m[287], {0.0f, 0.0f, 1.0f});
    EXPECT_EQ(m[287].color, art_rgb(60, 56, 52));
    EXPECT_EQ(m[258].color, art_rgb(110, 100, 92));
}

TEST(ArtMeshes, CrystalAndItsGoldCubes) {
    const auto m = build_art_crystal();
    expect_pos(m[0], {0.34f, 0.0f, 3.0f});
    expect_pos(m[1], {0.0f, 0.34f, 3.0f});
    expect_pos(m[2], {0.0f, 0.0f, 3.6f});
    EXPECT_EQ(m[0].color, art_rgb(150, 240, 250));
    EXPECT_EQ(m[3].color, art_rgb(80, 190, 210));
    EXPECT_EQ(m[5].pos[2], 3.0f - 0.6f);
    // Each cube's first vertex is its x = hi face at (hi x, lo y, 2.9).
    const float corners[4][4] = {{0.5263f, 0.1648f, 0.7263f, 0.3648f}, {-0.3648f, 0.5263f, -0.1648f, 0.7263f},
                                 {-0.7263f, -0.3648f, -0.5263f, -0.1648f}, {0.1648f, -0.7263f, 0.3648f, -0.5263f}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const ArtVertex& v = m[24 + 30 * k];
        EXPECT_NEAR(v.pos[0], corners[k][2], 1e-4f);
        EXPECT_NEAR(v.pos[1], corners[k][1], 1e-4f);
        EXPECT_EQ(v.pos[2], 2.9f);
        EXPECT_EQ(v.color, art_rgb(255, 214, 110));
        EXPECT_EQ(m[24 + 30 * k + 29].color, art_rgb(255, 240, 170));
        EXPECT_EQ(m[24 + 30 * k + 29].pos[2], 3.1f);
    }
}

TEST(ArtMeshes, SpireMoundSeenFromBothSides) {
    const auto m = build_art_spires();
    const Vec3 c = {0.0f, 0.0f, 0.12f};
    expect_pos(m[0], c);
    expect_pos(m[1], {0.55f, 0.0f, 0.0f});
    expect_pos(m[3], c);
    expect_pos(m[5], {0.55f, 0.0f, 0.0f});
    EXPECT_GT(m[0].normal[2], 0.0f);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(m[3].normal[k], -m[0].normal[k]);
    EXPECT_EQ(m[0].color, art_rgb(92, 90, 98));
    // The last of the mound's segments ends at 2 pi, within rounding of angle 0.
    EXPECT_NEAR(m[44].pos[0], 0.55f, 1e-6f);
    EXPECT_NEAR(m[44].pos[1], 0.0f, 1e-6f);
    // First spire: base corner (-0.2, -0.2, 0); its tip at (0.05, -0.04, 1.05).
    expect_pos(m[48], {-0.2f, -0.2f, 0.0f});
    EXPECT_EQ(m[48].color, art_rgb(70, 190, 205));
    expect_pos(m[48 + 8], {0.05f, -0.04f, 1.05f});
    EXPECT_EQ(m[48 + 8].color, art_rgb(170, 245, 252));
    expect_pos(m[155], {-0.22f + -0.06f, -0.2f + 0.08f, 0.55f});
}

// Vertices off the axes, where the order of single-precision steps shows: worked out
// by hand from each shape's rules, every step rounded to single precision and each
// sine and cosine rounded once. An angle taken as (j * 2 pi) / n, a cosine kept in
// double, or a normal divided in double moves at least one of them.
TEST(ArtMeshes, OffAxisVerticesBitForBit) {
    struct Case { const char* mesh; size_t index; Vec3 pos, normal; };
    const Case cases[] = {
        {"figure", 31, {-0x1.333334p-2f, -0x1.c292d6p-26f, 0x0p+0f}, {-0x1.cd516ep-1f, 0x1.ee7072p-3f, -0x1.710ddap-2f}},
        {"figure", 62, {0x1.1bc77ep-2f, -0x1.47ae0ap-3f, 0x1.99999ap-5f}, {0x1.51b55p-1f, -0x1.51b54cp-1f, -0x1.710de6p-2f}},
        {"figure", 258, {-0x1.0a0b02p-2f, -0x1.333332p-3f, 0x1.5c28f6p-2f}, {-0x1.6984bep-1f, -0x1.6984bcp-1f, -0x1.b6f8d4p-5f}},
        {"figure", 876, {-0x1.47ae16p-6f, 0x1.1bc77ap-5f, 0x1.428f5cp+0f}, {0x0p+0f, 0x0p+0f, 0x1p+0f}},
        {"gem", 60, {-0x1.8a3d7p-2f, -0x1.2d83f2p-3f, 0x1.28f5c2p-1f}, {0x0p+0f, -0x1.f767bp-1f, -0x1.75ae6ap-3f}},
        {"gem", 99, {-0x1.99999ap-2f, -0x1.62b95ap-3f, 0x1.70a3d8p-1f}, {0x0p+0f, -0x1.d5d7eap-1f, 0x1.96e58p-2f}},
        {"house", 186, {-0x1.333334p+0f, -0x1.333334p+0f, 0x1.666666p+0f}, {0x0p+0f, -0x1.3dccc6p-1f, 0x1.916e76p-1f}},
        {"house", 189, {0x1.333334p+0f, -0x1.333334p+0f, 0x1.666666p+0f}, {0x1.3dccc6p-1f, -0x0p+0f, 0x1.916e76p-1f}},
        {"crystal", 84, {-0x1.0d7ap-1f, -0x1.758f56p-2f, 0x1.733334p+1f}, {0x1p+0f, 0x0p+0f, 0x0p+0f}},
        {"crystal", 114, {0x1.758f52p-2f, -0x1.73e06ap-1f, 0x1.733334p+1f}, {0x1p+0f, 0x0p+0f, 0x0p+0f}},
        {"spires", 13, {-0x1.9d0698p-26f, 0x1.19999ap-1f, 0x0p+0f}, {-0x1.6842fap-4f, 0x1.b2dfccp-3f, 0x1.f24b1ep-1f}},
        {"spires", 48, {-0x1.99999ap-3f, -0x1.99999ap-3f, 0x0p+0f}, {0x0p+0f, -0x1.ffd86cp-1f, 0x1.928e9cp-6f}},
        {"spires", 84, {0x1.47ae16p-3f, -0x1.47ae18p-6f, 0x0p+0f}, {0x0p+0f, -0x1.faeeep-1f, 0x1.1f692ap-3f}},
    };
    const std::vector<ArtVertex> figure = build_art_figure(), gem = build_art_gem(), house = build_art_blocks(),
                                 crystal = build_art_crystal(), spires = build_art_spires();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mesh) + " vertex " + std::to_string(c.index));
        const std::string m = c.mesh;
        const std::vector<ArtVertex>& mesh = m == "figure" ? figure : m == "gem" ? gem : m == "house" ? house
                                           : m == "crystal" ? crystal : spires;
        expect_pos(mesh.at(c.index), c.pos);
        expect_normal(mesh.at(c.index), c.normal);
    }
}
