/*
 * Emits simple solids as flat-shaded triangles bound to one bone, and merges them into a LOD.
 * Tubes, spikes, boxes and spheres all go through mesh_triangle, passing a reference point inside
 * the shape so that it can turn each face outward whatever the corner order. It then carries the
 * corners into bind space and writes three new vertices, sharing none between faces.
 * append_builder does the final step, shifting a builder's own indices to follow the LOD's
 * vertices.
 */
#include "assets/mesh_builder.h"

#include "base/saturate.h"

#include <algorithm>

Vec3 transform_point(const float* m, Vec3 p) {
    return {((m[0] * p.x + m[1] * p.y) + m[2] * p.z) + m[3], ((m[4] * p.x + m[5] * p.y) + m[6] * p.z) + m[7],
            ((m[8] * p.x + m[9] * p.y) + m[10] * p.z) + m[11]};
}

namespace {

// Leaves out the translation, as normals are directions. Using the point matrix for normals holds
// for rotation and uniform scale; the caller restores unit length.
Vec3 transform_dir(const float* m, Vec3 v) {
    return {(m[0] * v.x + m[1] * v.y) + m[2] * v.z, (m[4] * v.x + m[5] * v.y) + m[6] * v.z,
            (m[8] * v.x + m[9] * v.y) + m[10] * v.z};
}

// The side axis of a frame around d: from +z unless d is nearly vertical, then from +x.
Vec3 side_axis(Vec3 d) {
    const Vec3 h = fabsf(d.z) < 0.9f ? Vec3{0.0f, 0.0f, 1.0f} : Vec3{1.0f, 0.0f, 0.0f};
    return normalised(cross(d, h));
}

}  // namespace

// 0.5 * 127 = 63.5 packs to 64, and -0.5 to -64. The clamp leaves out -128, so the range is
// symmetric.
int8_t pack_snorm8(float x) {
    const int32_t v = saturate_cast<int32_t>(roundf(x * 127.0f));
    return static_cast<int8_t>(std::clamp(v, -127, 127));
}

void mesh_triangle(MeshBuilder& m, Vec3 a, Vec3 b, Vec3 c, Vec3 ref, uint32_t color, uint8_t material) {
    Vec3 n = normalised(cross(b - a, c - a));
    const Vec3 g = (a + b + c) * 0.33333334f;
    const bool flip = dot(g - ref, n) < 0.0f;  // NaN keeps the given order
    if (flip) n = -n;
    // The flip is settled first, in posed space, because ref is given there; just the resulting
    // normal is moved to bind space.
    const Vec3 nn = normalised(transform_dir(m.transform, n));
    const Vec3 tt = side_axis(nn);

    BakedVertex v{};
    v.normal[0] = pack_snorm8(nn.x);
    v.normal[1] = pack_snorm8(nn.y);
    v.normal[2] = pack_snorm8(nn.z);
    v.normal[3] = 0;
    v.tangent[0] = pack_snorm8(tt.x);
    v.tangent[1] = pack_snorm8(tt.y);
    v.tangent[2] = pack_snorm8(tt.z);
    v.tangent[3] = 127;
    v.bones[0] = m.bone;
    // Full weight on one bone; v{} left the other weights at zero, so the part moves rigidly.
    v.weights[0] = 255;
    v.color[0] = static_cast<uint8_t>(color);
    v.color[1] = static_cast<uint8_t>(color >> 8);
    v.color[2] = static_cast<uint8_t>(color >> 16);
    v.material = material;
    // Reversing the normal must reverse the winding too, so b and c trade places.
    const Vec3 corners[3] = {a, flip ? c : b, flip ? b : c};
    for (const Vec3& p : corners) {
        const Vec3 q = transform_point(m.transform, p);
        v.pos[0] = q.x;
        v.pos[1] = q.y;
        v.pos[2] = q.z;
        // Builders stay far below 65536 vertices; the merge into a LOD checks the total.
        m.indices.push_back(static_cast<uint16_t>(m.vertices.size()));
        m.vertices.push_back(v);
    }
}

// With both radii positive each segment adds four triangles, so n = 6 costs 72 vertices; a zero
// radius drops that end's cap. The axis midpoint serves as ref for sides and caps alike.
void mesh_tube(MeshBuilder& m, Vec3 p0, Vec3 p1, uint32_t n, uint32_t color, float r0, float r1) {
    const uint8_t material = static_cast<uint8_t>(color >> 24);
    const Vec3 d = normalised(p1 - p0);
    const Vec3 u = side_axis(d);
    const Vec3 v = cross(d, u);
    const Vec3 ref = (p0 + p1) * 0.5f;
    for (uint32_t i = 0; i < n; ++i) {
        // The last edge is at 2 pi itself, not 0.
        const float t0 = (float(i) / float(n)) * kTwoPi;
        const float t1 = (float(i + 1) / float(n)) * kTwoPi;
        const Vec3 w0 = cosf(t0) * u + sinf(t0) * v;
        const Vec3 w1 = cosf(t1) * u + sinf(t1) * v;
        const Vec3 a0 = p0 + r0 * w0, a1 = p0 + r0 * w1;
        const Vec3 b0 = p1 + r1 * w0, b1 = p1 + r1 * w1;
        mesh_triangle(m, a0, a1, b1, ref, color, material);
        mesh_triangle(m, a0, b1, b0, ref, color, material);
        if (r0 > 0.0f) mesh_triangle(m, a0, a1, p0, ref, color, material);
        if (r1 > 0.0f) mesh_triangle(m, b0, b1, p1, ref, color, material);
    }
}

void mesh_spike(MeshBuilder& m, Vec3 p, Vec3 d, uint32_t color, float b, float c) {
    const Vec3 tip = p + c * d;
    // A point 0.3 of the way up the axis is inside the spike, so the four sides face outward.
    const Vec3 ref = p + (0.3f * c) * d;
    const Vec3 u = side_axis(d);
    const Vec3 v = cross(d, u);
    const Vec3 q[4] = {p - b * u - b * v, p + b * u - b * v, p + b * u + b * v, p - b * u + b * v};
    for (int s = 0; s < 4; ++s) mesh_triangle(m, q[s], q[(s + 1) % 4], tip, ref, color, kMaterialPlain);
}

void mesh_box(MeshBuilder& m, Vec3 c, Vec3 a0, Vec3 a1, Vec3 a2, float h0, float h1, float h2, uint32_t color,
              uint8_t material) {
    const Vec3 axes[3] = {a0, a1, a2};
    const float half[3] = {h0, h1, h2};
    auto corner = [&](const float e[3]) {
        return c + axes[0] * (half[0] * e[0]) + axes[1] * (half[1] * e[1]) + axes[2] * (half[2] * e[2]);
    };
    // Corners in order round the face, so the triangles q0-q1-q2 and q0-q2-q3 share a diagonal and
    // cover it once.
    static const float kOther[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 3; ++k) {
        for (const float s : {-1.0f, 1.0f}) {
            Vec3 q[4];
            for (int i = 0; i < 4; ++i) {
                float e[3];
                // Axis k stays on side s while the next two, wrapping round, take the corner
                // signs: for k = 2 those are axes 0 and 1.
                e[k] = s;
                e[(k + 1) % 3] = kOther[i][0];
                e[(k + 2) % 3] = kOther[i][1];
                q[i] = corner(e);
            }
            mesh_triangle(m, q[0], q[1], q[2], c, color, material);
            mesh_triangle(m, q[0], q[2], q[3], c, color, material);
        }
    }
}

void mesh_sphere(MeshBuilder& m, Vec3 c, uint32_t s, uint32_t t, float r) {
    const uint32_t white = 0x00FFFFFFu;
    for (uint32_t i = 0; i < t; ++i) {
        const float f0 = (float(i) * kPi) / float(t);
        const float f1 = (float(i + 1) * kPi) / float(t);
        const float z0 = c.z + r * cosf(f0), z1 = c.z + r * cosf(f1);
        const float p0 = r * sinf(f0), p1 = r * sinf(f1);
        for (uint32_t j = 0; j < s; ++j) {
            const float t0 = (float(j) * kTwoPi) / float(s);
            const float t1 = (float(j + 1) * kTwoPi) / float(s);
            const Vec3 q00 = {c.x + p0 * cosf(t0), c.y + p0 * sinf(t0), z0};
            const Vec3 q01 = {c.x + p0 * cosf(t1), c.y + p0 * sinf(t1), z0};
            const Vec3 q10 = {c.x + p1 * cosf(t0), c.y + p1 * sinf(t0), z1};
            const Vec3 q11 = {c.x + p1 * cosf(t1), c.y + p1 * sinf(t1), z1};
            // At the top pole q00 and q01 coincide, so one triangle fills the cell; the bottom row
            // does likewise where q10 and q11 meet. t must be at least 2 for these to be separate
            // rows.
            if (i == 0) {
                mesh_triangle(m, q00, q11, q10, c, white, kMaterialTeam);
            } else if (i == t - 1) {
                mesh_triangle(m, q00, q01, q10, c, white, kMaterialTeam);
            } else {
                mesh_triangle(m, q00, q01, q11, c, white, kMaterialTeam);
                mesh_triangle(m, q00, q11, q10, c, white, kMaterialTeam);
            }
        }
    }
}

std::optional<std::string> append_builder(BakedLod& lod, MeshBuilder&& m) {
    const size_t base = lod.vertices.size();
    // Tested before anything is changed. The limit also keeps base + i within a uint16_t: with 100
    // vertices present, builder index 2 becomes 102.
    if (base + m.vertices.size() > kMaxLodVertices) return std::string("too many vertices");
    lod.vertices.insert(lod.vertices.end(), m.vertices.begin(), m.vertices.end());
    lod.indices.reserve(lod.indices.size() + m.indices.size());
    for (const uint16_t i : m.indices) lod.indices.push_back(static_cast<uint16_t>(base + i));
    // Empties the caller's builder so the same shape is not merged twice; after a failure it is
    // left untouched.
    m = MeshBuilder{};
    return std::nullopt;
}
