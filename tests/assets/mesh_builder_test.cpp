/*
 * Checks the emitters that append triangles to a MeshBuilder, and the packing of unit-range floats
 * into signed bytes. Each shape goes into a fresh builder, whose bone and transform apply to what
 * is emitted after they are set. A triangle is stored as three vertices of its own, so a vertex's
 * index reveals its face and corner, and many checks rely on that emission order. Positions are
 * compared exactly except for the distance of ball vertices from their centre.
 */
#include "assets/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

Vec3 pos(const BakedVertex& v) { return {v.pos[0], v.pos[1], v.pos[2]}; }

void expect_pos(const BakedVertex& v, Vec3 p) {
    EXPECT_EQ(v.pos[0], p.x);
    EXPECT_EQ(v.pos[1], p.y);
    EXPECT_EQ(v.pos[2], p.z);
}

const Vec3 kX = {1, 0, 0}, kY = {0, 1, 0}, kZ = {0, 0, 1};

}  // namespace

// Values are scaled by 127 and rounded: 0.7071 becomes 89.8 and so 90, and exactly half a step
// goes away from zero on both sides. Out-of-range input stops at 127 or -127, so -128 does not
// appear, and NaN becomes 0.
TEST(PackSnorm8, RoundsHalfAwayAndClamps) {
    struct Case { float x; int want; };
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.0f, 127}, {-1.0f, -127}, {0.0f, 0}, {0.5f / 127.0f, 1}, {-0.5f / 127.0f, -1},
        {0.49f / 127.0f, 0}, {0.7071f, 90}, {2.0f, 127}, {-2.0f, -127}, {nan, 0}, {inf, 127}, {-inf, -127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(pack_snorm8(c.x), c.want);
    }
}

TEST(MeshEmitters, TriangleCounts) {
    struct Case { const char* what; size_t want; void (*emit)(MeshBuilder&); };
    // A tube of n segments has 2n side triangles plus n for each end whose radius is not zero: 12
    // + 6 + 6 for the closed tube of 6. The sides stay even when both radii are zero and they have
    // no area. A ball has one triangle per slice in the top and bottom stacks and two in those
    // between, so 8 x 4 gives 8 + 16 + 16 + 8 = 48.
    const Case cases[] = {
        {"triangle", 1, [](MeshBuilder& m) { mesh_triangle(m, {0, 0, 0}, kX, kY, {0, 0, -1}, 0, 128); }},
        {"closed tube of 6", 6 * 4, [](MeshBuilder& m) { mesh_tube(m, {0, 0, 0}, {0, 0, 1}, 6, 0x80FFFFFFu, 0.1f, 0.2f); }},
        {"cone of 5: cap only at p0", 5 * 3, [](MeshBuilder& m) { mesh_tube(m, {0, 0, 0}, {1, 0, 0}, 5, 0, 0.1f, 0.0f); }},
        {"cone of 5: cap only at p1", 5 * 3, [](MeshBuilder& m) { mesh_tube(m, {0, 0, 0}, {1, 0, 0}, 5, 0, 0.0f, 0.3f); }},
        {"tube of two points", 4 * 2, [](MeshBuilder& m) { mesh_tube(m, {0, 0, 0}, {1, 1, 0}, 4, 0, 0.0f, 0.0f); }},
        {"tube of one segment", 4, [](MeshBuilder& m) { mesh_tube(m, {0, 0, 0}, {0, 1, 0}, 1, 0, 0.1f, 0.1f); }},
        {"spike", 4, [](MeshBuilder& m) { mesh_spike(m, {0, 0, 0}, kZ, 0, 0.1f, 1.0f); }},
        {"box", 12, [](MeshBuilder& m) { mesh_box(m, {0, 0, 0}, kX, kY, kZ, 1, 2, 3, 0, 128); }},
        {"sphere of 8 x 4", 8 * 6, [](MeshBuilder& m) { mesh_sphere(m, {0, 0, 1}, 8, 4, 0.5f); }},
        {"sphere of 6 x 2", 6 * 2, [](MeshBuilder& m) { mesh_sphere(m, {0, 0, 1}, 6, 2, 0.5f); }},
        {"sphere of one stack is a fan", 7, [](MeshBuilder& m) { mesh_sphere(m, {0, 0, 1}, 7, 1, 0.5f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MeshBuilder m;
        c.emit(m);
        ASSERT_EQ(m.vertices.size(), 3 * c.want);
        ASSERT_EQ(m.indices.size(), 3 * c.want);
        // The indices simply count up, since no vertex is shared between triangles.
        for (size_t i = 0; i < m.indices.size(); ++i) ASSERT_EQ(m.indices[i], i);
    }
}

TEST(MeshTriangle, IdentityTransformAndVertexFields) {
    MeshBuilder m;
    m.bone = 11;
    // The reference point, fourth here, decides which way the face looks: the normal is turned
    // away from it. The colour's lowest byte lands in color[0], and its top byte, 0xAA, does not
    // reach the material, which comes from the last argument.
    mesh_triangle(m, {0.5f, -1.25f, 2.0f}, {1.5f, -1.25f, 2.0f}, {0.5f, 0.75f, 2.0f}, {0, 0, 0}, 0xAA332211u, 255);
    ASSERT_EQ(m.vertices.size(), 3u);
    // ref below the triangle: the normal points up and the corners keep their order.
    expect_pos(m.vertices[0], {0.5f, -1.25f, 2.0f});
    expect_pos(m.vertices[1], {1.5f, -1.25f, 2.0f});
    expect_pos(m.vertices[2], {0.5f, 0.75f, 2.0f});
    for (const BakedVertex& v : m.vertices) {
        EXPECT_EQ(v.normal[0], 0);
        EXPECT_EQ(v.normal[1], 0);
        EXPECT_EQ(v.normal[2], 127);
        EXPECT_EQ(v.normal[3], 0);
        // A vertical normal takes its tangent from +x: cross(+z, +x) = +y.
        EXPECT_EQ(v.tangent[0], 0);
        EXPECT_EQ(v.tangent[1], 127);
        EXPECT_EQ(v.tangent[2], 0);
        EXPECT_EQ(v.tangent[3], 127);
        EXPECT_EQ(v.uv[0], 0);
        EXPECT_EQ(v.uv[1], 0);
        EXPECT_EQ(v.bones[0], 11);
        // The OR is zero only if all three spare bones are, so the vertex hangs on a single bone
        // with full weight.
        EXPECT_EQ(v.bones[1] | v.bones[2] | v.bones[3], 0);
        EXPECT_EQ(v.weights[0], 255);
        EXPECT_EQ(v.weights[1] | v.weights[2] | v.weights[3], 0);
        EXPECT_EQ(v.color[0], 0x11);
        EXPECT_EQ(v.color[1], 0x22);
        EXPECT_EQ(v.color[2], 0x33);
        EXPECT_EQ(v.material, 255);
    }
    // ref above: the same triangle is stored as a, c, b with the normal down.
    MeshBuilder d;
    mesh_triangle(d, {0.5f, -1.25f, 2.0f}, {1.5f, -1.25f, 2.0f}, {0.5f, 0.75f, 2.0f}, {0, 0, 5}, 0, 128);
    expect_pos(d.vertices[1], {0.5f, 0.75f, 2.0f});
    EXPECT_EQ(d.vertices[0].normal[2], -127);
}

TEST(MeshTriangle, CornerOrderAndTangentAxis) {
    const Vec3 a = {0.1f, 0.2f, 0.3f}, b = {1.3f, -0.4f, 0.7f}, c = {0.2f, 1.1f, -0.6f};
    MeshBuilder abc, acb;
    mesh_triangle(abc, a, b, c, {3, 3, 3}, 0x123456u, 128);
    mesh_triangle(acb, a, c, b, {3, 3, 3}, 0x123456u, 128);
    // Swapping two corners of the input leaves the stored bytes the same, because the reference
    // point settles the winding. Callers need not order their corners, but they must give a
    // reference point on the inner side.
    EXPECT_EQ(std::memcmp(abc.vertices.data(), acb.vertices.data(), 3 * sizeof(BakedVertex)), 0);
    // A sideways normal takes its tangent from +z: cross(+x, +z) = -y.
    MeshBuilder side;
    // The triangle lies in the plane x = 1 with the origin behind it. A vertical normal could not
    // use +z for its tangent, as the cross product of parallel vectors is zero.
    mesh_triangle(side, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {0, 0, 0}, 0, 128);
    EXPECT_EQ(side.vertices[0].normal[0], 127);
    EXPECT_EQ(side.vertices[0].tangent[1], -127);
    EXPECT_EQ(side.vertices[0].tangent[3], 127);
}

TEST(MeshTriangle, TransformCarriesPointsAndNormals) {
    // A quarter turn about z, then a shift: x goes to y.
    MeshBuilder m;
    // Three rows of four, with the shift last in each row: x' = 10 - y, y' = 20 + x, z' = 30 + z.
    // The point (1, 1, 0) therefore lands on (9, 21, 30). Normals take the turn but not the shift.
    const float t[12] = {0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30};
    std::memcpy(m.transform, t, sizeof t);
    mesh_triangle(m, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {0, 0, 0}, 0, 128);
    expect_pos(m.vertices[0], {10.0f, 21.0f, 30.0f});
    expect_pos(m.vertices[1], {9.0f, 21.0f, 30.0f});
    // The face pointed +x before the transform and +y after it.
    EXPECT_EQ(m.vertices[0].normal[0], 0);
    EXPECT_EQ(m.vertices[0].normal[1], 127);
}

TEST(MeshEmitters, MaterialsAndShapes) {
    MeshBuilder tube;
    mesh_tube(tube, {0, 0, 0}, {0, 0, 2}, 4, 0xFF102030u, 0.5f, 0.5f);
    for (const BakedVertex& v : tube.vertices) {
        EXPECT_EQ(v.material, 255);
        EXPECT_EQ(v.color[0], 0x30);
        EXPECT_EQ(v.color[2], 0x10);
    }
    // Side normals are horizontal; the caps face out along the axis.
    EXPECT_EQ(tube.vertices[0].normal[2], 0);
    // Each segment emits twelve vertices: six for the side, three for the cap at the first point
    // and three for the cap at the second. Vertices 6 and 9 are thus the first corners of the two
    // caps.
    EXPECT_EQ(tube.vertices[6].normal[2], -127);
    EXPECT_EQ(tube.vertices[9].normal[2], 127);

    MeshBuilder spike;
    mesh_spike(spike, {0, 0, 0}, kZ, 0x00FFFFFFu, 0.1f, 1.0f);
    expect_pos(spike.vertices[2], {0.0f, 0.0f, 1.0f});
    for (const BakedVertex& v : spike.vertices) {
        EXPECT_EQ(v.material, kMaterialPlain);
        EXPECT_LE(v.pos[2], 1.0f);
    }

    MeshBuilder box;
    mesh_box(box, {1, 2, 3}, kX, kY, kZ, 0.5f, 0.25f, 2.0f, 0x00445566u, 200);
    int outward[3][2] = {};
    // A box face is two triangles, or six vertices with one normal, so a step of six visits each
    // face once.
    for (size_t i = 0; i < box.vertices.size(); i += 6) {
        const BakedVertex& v = box.vertices[i];
        for (int k = 0; k < 3; ++k) {
            if (v.normal[k] == 127) ++outward[k][1];
            if (v.normal[k] == -127) ++outward[k][0];
        }
        EXPECT_EQ(v.material, 200);
    }
    for (int k = 0; k < 3; ++k) {
        // Exactly one face looks each way along each axis; a face turned inward would leave one
        // count at 0 and its opposite at 2.
        EXPECT_EQ(outward[k][0], 1);
        EXPECT_EQ(outward[k][1], 1);
    }
    // Face order: -x first, at x = 1 - 0.5.
    EXPECT_EQ(box.vertices[0].normal[0], -127);
    EXPECT_EQ(box.vertices[0].pos[0], 0.5f);

    MeshBuilder ball;
    mesh_sphere(ball, {0, 0, 1}, 6, 3, 0.5f);
    for (const BakedVertex& v : ball.vertices) {
        EXPECT_EQ(v.material, kMaterialTeam);
        EXPECT_EQ(v.color[0] & v.color[1] & v.color[2], 255);
        const Vec3 p = pos(v) - Vec3{0, 0, 1};
        // A tolerance is needed here because sines, cosines and the subtraction of the centre all
        // round.
        EXPECT_NEAR(length(p), 0.5f, 1e-6f);
    }
    expect_pos(ball.vertices[0], {0.0f, 0.0f, 1.5f});  // the top pole
}

// Tube and ball vertices off the axes, worked out by hand from the emitters' rules in
// single precision (each sine and cosine rounded once). They move when an angle is
// taken in another order, a radius is multiplied into each axis apart, or a cosine
// stays in double.
TEST(MeshEmitters, OffAxisVerticesBitForBit) {
    MeshBuilder tube, ball;
    mesh_tube(tube, {0.1f, 0.2f, 0.3f}, {0.4f, -0.5f, 1.7f}, 5, 0x80112233u, 0.07f, 0.03f);
    mesh_sphere(ball, {0.2f, 0.1f, 1.1f}, 6, 4, 0.15f);
    struct Case { const char* what; const MeshBuilder* m; size_t index; Vec3 pos; int n[3], t[3]; };
    // Hexadecimal literals spell out the exact bits of each position. The indices follow the
    // emission order: tube segment 3 starts at 3 * 12 = 36 and its second triangle at 39. The
    // ball's top stack fills 6 * 3 = 18 vertices, and the next uses six per slice, so its last
    // slice starts at 18 + 5 * 6 = 48. Ball vertices 16 and 48 share a position but not a normal,
    // since normals belong to faces.
    const Case cases[] = {
        {"tube side, segment 1", &tube, 12, {0x1.a6857ap-4f, 0x1.1a1052p-3f, 0x1.129faep-2f}, {78, -83, -55}, {-92, -87, 0}},
        {"tube side, segment 3", &tube, 36, {0x1.1a3e9ap-3f, 0x1.05a96ap-2f, 0x1.47555p-2f}, {-5, 112, 60}, {127, 6, 0}},
        {"tube side, segment 3, second triangle", &tube, 39, {0x1.1a3e9ap-3f, 0x1.05a96ap-2f, 0x1.47555p-2f}, {-5, 112, 60}, {127, 6, 0}},
        {"ball, top stack", &ball, 5, {0x1.2cfd08p-3f, 0x1.88ebbap-3f, 0x1.34c0bep+0f}, {0, 55, 115}, {0, 115, -55}},
        {"ball, top stack, last slice", &ball, 16, {0x1.031b18p-2f, 0x1.0ade2p-7f, 0x1.34c0bep+0f}, {47, -27, 115}, {0, 124, 30}},
        {"ball, second stack, last slice", &ball, 48, {0x1.031b18p-2f, 0x1.0ade2p-7f, 0x1.34c0bep+0f}, {104, -60, 43}, {-63, -110, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BakedVertex& v = c.m->vertices.at(c.index);
        expect_pos(v, c.pos);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(v.normal[k], c.n[k]) << "normal " << k;
            EXPECT_EQ(v.tangent[k], c.t[k]) << "tangent " << k;
        }
        EXPECT_EQ(v.tangent[3], 127);
    }
}
