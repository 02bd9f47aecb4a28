/*
 * Exercises the functions that append art triangles to a caller's vertex vector: the single
 * triangle first, then the shapes. Each test builds into an empty vector and inspects what was
 * appended, reading it three vertices at a time as separate triangles. The triangle tests pin
 * winding and normal down to the byte, including input where no side can be chosen. The shape
 * tests check vertex counts, the lathe's seam and shading, and which way solids face.
 */
#include "assets/art_primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

Vec3 pos(const ArtVertex& v) { return {v.pos[0], v.pos[1], v.pos[2]}; }
Vec3 nrm(const ArtVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

// The size test comes first so that memcmp never reads past the shorter vector. Comparing bytes is
// stricter than comparing floats: 0.0 and -0.0 count as different.
bool same_bits(const std::vector<ArtVertex>& a, const std::vector<ArtVertex>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(ArtVertex)) == 0;
}

}  // namespace

TEST(ArtTriangle, CornerOrderDoesNotMatter) {
    const Vec3 a = {0.1f, 0.2f, 0.3f}, b = {1.3f, -0.4f, 0.7f}, c = {0.2f, 1.1f, -0.6f};
    // The refs cover both outcomes. With n = (b - a) x (c - a) = (0.18, 1.12, 1.14), the origin
    // gives dot(a - ref, n) = 0.584, while the other two lie on the far side and give about -11.6
    // and -11.4.
    for (const Vec3 ref : {Vec3{0, 0, 0}, Vec3{5, 5, 5}, Vec3{-3, 2, 9}}) {
        std::vector<ArtVertex> abc, acb;
        art_triangle(abc, a, b, c, 0x11223344u, ref);
        art_triangle(acb, a, c, b, 0x11223344u, ref);
        EXPECT_TRUE(same_bits(abc, acb));
        // The stored winding and the normal both point away from ref.
        const Vec3 n = cross(pos(abc[1]) - pos(abc[0]), pos(abc[2]) - pos(abc[0]));
        const Vec3 g = (pos(abc[0]) + pos(abc[1]) + pos(abc[2])) / 3.0f;
        EXPECT_GT(dot(n, g - ref), 0.0f);
        EXPECT_GT(dot(nrm(abc[0]), n), 0.0f);
        EXPECT_NEAR(length(nrm(abc[0])), 1.0f, 1e-6f);
        for (const ArtVertex& v : abc) EXPECT_EQ(v.color, 0x11223344u);
    }
}

TEST(ArtTriangle, UndecidedAndDegenerateCases) {
    struct Case { const char* what; Vec3 a, b, c, ref; Vec3 want_n; };
    // EXPECT_EQ fails on NaN, so the zero normals wanted below also show that no zero length was
    // divided by and that the NaN ref did not leak into the output.
    const float nan = std::nanf("");
    const Case cases[] = {
        // ref in the triangle's plane: d = 0 keeps a, b, c and the normal n.
        {"ref in the plane", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0.5f, 0.5f, 0}, {0, 0, -1}},
        {"NaN ref", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {nan, 0, 0}, {0, 0, -1}},
        {"zero area", {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {0, 0, 0}, {0, 0, 0}},
        {"all corners equal", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 5, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ArtVertex> out;
        art_triangle(out, c.a, c.b, c.c, 0, c.ref);
        ASSERT_EQ(out.size(), 3u);
        // Shows whether b and c were swapped: b.y is 1 against c.y 0 in the first two cases, and 2
        // against 3 in the third. With all corners equal it cannot tell.
        EXPECT_EQ(pos(out[1]).y, c.b.y);
        for (const ArtVertex& v : out) {
            EXPECT_EQ(v.normal[0], c.want_n.x);
            EXPECT_EQ(v.normal[1], c.want_n.y);
            EXPECT_EQ(v.normal[2], c.want_n.z);
        }
    }
}

TEST(ArtPrimitives, VertexCounts) {
    const LatheRing three[] = {{0.3f, 0.0f, 0}, {0.2f, 0.5f, 0}, {0.1f, 1.0f, 0}};
    const LatheRing one[] = {{0.3f, 0.4f, 0}};
    const uint32_t k[4] = {1, 2, 3, 4};
    struct Case { const char* what; size_t want; void (*build)(std::vector<ArtVertex>&); };
    // Only a lambda without captures converts to the plain function pointer in Case; static
    // variables can be used inside one without being captured.
    static const LatheRing* s_three = three;
    static const LatheRing* s_one = one;
    static const uint32_t* s_k = k;
    // Counts are three vertices per triangle. Three rings make two bands of 5 segments at 6
    // vertices each, plus a cap of 5 triangles: 60 + 15 = 75. The box has five faces of 6, as it
    // has no floor.
    const Case cases[] = {
        {"triangle", 3, [](std::vector<ArtVertex>& o) { art_triangle(o, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, {0, 0, -1}); }},
        {"octahedron", 24, [](std::vector<ArtVertex>& o) { art_octahedron(o, {0, 0, 1}, 1, 2, 0.5f, 0.7f); }},
        {"lathe of 3 rings, 5 segments", 6 * 5 * 2 + 3 * 5,
         [](std::vector<ArtVertex>& o) { art_lathe(o, {s_three, 3}, 5, {0, 0, 0}); }},
        {"lathe of one ring is its cap", 3 * 7, [](std::vector<ArtVertex>& o) { art_lathe(o, {s_one, 1}, 7, {0, 0, 0}); }},
        {"lathe of zero segments", 0, [](std::vector<ArtVertex>& o) { art_lathe(o, {s_three, 3}, 0, {0, 0, 0}); }},
        {"box", 30, [](std::vector<ArtVertex>& o) { art_box(o, {0, 0, 0}, {1, 2, 3}, 1, 2); }},
        {"spire", 36, [](std::vector<ArtVertex>& o) { art_spire(o, 0.1f, 0.1f, 1, 2, 0, 0, 0.2f, 1.0f); }},
        {"pyramid", 12, [](std::vector<ArtVertex>& o) { art_pyramid(o, s_k, 0, 0, 1, 0, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ArtVertex> out;
        c.build(out);
        EXPECT_EQ(out.size(), c.want);
    }
}

TEST(ArtLathe, SeamAndShading) {
    const LatheRing rings[] = {{0.5f, 0.0f, art_rgb(255, 100, 7) | 0x80000000u}, {0.4f, 1.0f, art_rgb(255, 100, 7) | 0x80000000u}};
    std::vector<ArtVertex> out;
    art_lathe(out, rings, 6, {0.25f, -1.0f, 2.0f});
    // One band of 6 segments at 6 vertices, then a cap of 6 triangles: 36 + 18 = 54.
    ASSERT_EQ(out.size(), 6u * 6 + 18);
    // Segment 0 starts at angle 0; segment 5 ends at angle 0 exactly, so the
    // seam is shared bit for bit.
    const Vec3 first = {0.25f + 0.5f, -1.0f, 2.0f};
    // Vertices 30 to 35 are segment 5. The search accepts the shared corner at any of the six, so
    // the test does not depend on their order.
    bool seam_found = false;
    for (int v = 30; v < 36; ++v) {
        const Vec3 p = pos(out[v]);
        if (p.x == first.x && p.y == first.y && p.z == first.z) seam_found = true;
    }
    EXPECT_TRUE(seam_found);
    EXPECT_EQ(pos(out[0]).x, first.x);
    EXPECT_EQ(pos(out[0]).y, first.y);
    // Odd segments are 0.9 as bright; the team share is never shaded.
    EXPECT_EQ(out[0].color, art_rgb(255, 100, 7) | 0x80000000u);
    // Channels are cut down to whole numbers, not rounded up: 229.5 becomes 229 and 6.3 becomes 6.
    EXPECT_EQ(out[6].color, art_rgb(229, 90, 6) | 0x80000000u);
    // The cap is unshaded and faces up.
    for (int v = 36; v < 54; ++v) {
        EXPECT_EQ(out[v].color, rings[1].color);
        EXPECT_EQ(out[v].normal[2], 1.0f);
    }
}

TEST(ArtPrimitives, ClosedSolidsFaceOut) {
    // Seen from below a box shows no floor; an octahedron is closed: its normals
    // weighted by area cancel, those of a box do not.
    std::vector<ArtVertex> box, octa;
    art_box(box, {-1, -1, 0}, {1, 1, 2}, 1, 2);
    art_octahedron(octa, {0, 0, 0}, 1, 2, 1, 1);
    // Each cross product is the triangle's normal times twice its area. The box's side walls
    // cancel, so what is left is its 2 x 2 top, giving z = 8.
    auto area_sum = [](const std::vector<ArtVertex>& m) {
        Vec3 s = {0, 0, 0};
        for (size_t i = 0; i < m.size(); i += 3) s = s + cross(pos(m[i + 1]) - pos(m[i]), pos(m[i + 2]) - pos(m[i]));
        return s;
    };
    EXPECT_NEAR(length(area_sum(octa)), 0.0f, 1e-6f);
    const Vec3 b = area_sum(box);
    EXPECT_GT(b.z, 0.0f);  // the top face's area is not cancelled by a floor
    for (const ArtVertex& v : box) EXPECT_GE(v.normal[2], 0.0f);
}
