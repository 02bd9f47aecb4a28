/*
 * Builds a small figure of revolution as one indexed triangle mesh. Fourteen rings of sixteen
 * vertices come first, then two cap centres, and the index code relies on exactly that layout.
 * Normals are computed last, because they are summed from the finished triangles.
 */
#include <algorithm>
#include <cmath>

#include "base/saturate.h"
#include "render/terrain.h"

namespace {

// One horizontal ring of the profile; its team byte ends up in the top byte of the vertex colour.
struct ProfileRing {
    float radius, height;
    uint8_t r, g, b, team;
};

// Base, robe (in team colour), collar, head and hat of the little lathe figure.
constexpr ProfileRing kRings[14] = {
    {0.34f, 0.00f, 70, 52, 40, 0},      {0.36f, 0.06f, 80, 60, 44, 0},      {0.30f, 0.13f, 80, 60, 44, 0},
    {0.22f, 0.24f, 90, 70, 50, 0},      {0.24f, 0.46f, 255, 255, 255, 255}, {0.30f, 0.68f, 255, 255, 255, 255},
    {0.32f, 0.80f, 255, 255, 255, 255}, {0.22f, 0.90f, 200, 160, 125, 0},   {0.14f, 0.96f, 205, 165, 130, 0},
    {0.22f, 1.06f, 215, 175, 140, 0},   {0.25f, 1.19f, 215, 175, 140, 0},   {0.24f, 1.32f, 150, 150, 160, 0},
    {0.17f, 1.42f, 165, 165, 175, 0},   {0.05f, 1.50f, 190, 190, 200, 0},
};
constexpr uint32_t kSegments = 16;

// Scales a colour channel and caps it at 255, so the shifted channels can't spill into each other.
// For example, 200 at 0.25 gives 50.
uint32_t shaded(uint8_t channel, float u) {
    return static_cast<uint32_t>(std::min(saturate_cast<int32_t>(static_cast<float>(channel) * u), 255));
}

}  // namespace

PropMesh build_prop_meshes() {
    PropMesh mesh;
    // 14 rings of 16 vertices plus 2 cap centres.
    mesh.vertices.reserve(226);
    for (uint32_t q = 0; q < 14; ++q) {
        const ProfileRing& ring = kRings[q];
        for (uint32_t i = 0; i < kSegments; ++i) {
            const float angle = static_cast<float>(i) / 16.0f * 6.28318530718f;
            // Every second column is slightly darker, which gives the surface vertical stripes.
            float u = (i % 2 == 0) ? 1.0f : 0.9f;
            // A dark band facing +x on the head.
            if ((q == 9 || q == 10) && (i == 15 || i == 0 || i == 1) && ring.radius > 0.2f) u = 0.25f;
            const uint32_t color = shaded(ring.r, u) | shaded(ring.g, u) << 8 | shaded(ring.b, u) << 16 |
                                   uint32_t(ring.team) << 24;
            mesh.vertices.push_back(ModelVertex{
                {ring.radius * cosf(angle), ring.radius * sinf(angle), ring.height}, {0.0f, 0.0f, 0.0f}, color});
        }
    }
    // The two cap centres get indices 224 (top) and 225 (bottom), which the fans below use as
    // fixed numbers.
    mesh.vertices.push_back(ModelVertex{{0.0f, 0.0f, 1.5f}, {0.0f, 0.0f, 0.0f}, 220u | 220u << 8 | 230u << 16});
    mesh.vertices.push_back(ModelVertex{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 50u | 40u << 8 | 30u << 16});

    auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
        mesh.indices.push_back(static_cast<uint16_t>(a));
        mesh.indices.push_back(static_cast<uint16_t>(b));
        mesh.indices.push_back(static_cast<uint16_t>(c));
    };
    // Each band joins ring q to ring q + 1, so the loop stops at 13. The first quad becomes 0, 1,
    // 16 and 1, 17, 16, counter-clockwise seen from outside; another order would turn the summed
    // normals inward.
    for (uint32_t q = 0; q < 13; ++q) {
        for (uint32_t i = 0; i < kSegments; ++i) {
            // The modulo joins the last column back to the first.
            const uint32_t j = (i + 1) % kSegments;
            tri(16 * q + i, 16 * q + j, 16 * (q + 1) + i);
            tri(16 * q + j, 16 * (q + 1) + j, 16 * (q + 1) + i);
        }
    }
    for (uint32_t i = 0; i < kSegments; ++i) {
        const uint32_t j = (i + 1) % kSegments;
        // 208 is 13 * 16, the first vertex of the top ring. The bottom fan runs the other way
        // round so that it faces down.
        tri(208 + i, 208 + j, 224);
        tri(j, i, 225);
    }

    // Smooth normals: each triangle's area-weighted face normal added to its corners.
    std::vector<float> sums(mesh.vertices.size() * 3, 0.0f);
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const float* p0 = mesh.vertices[mesh.indices[t]].pos;
        const float* p1 = mesh.vertices[mesh.indices[t + 1]].pos;
        const float* p2 = mesh.vertices[mesh.indices[t + 2]].pos;
        const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        // The cross product is left unnormalised: its length is twice the triangle's area, which
        // provides the weighting.
        const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
        for (int k = 0; k < 3; ++k) {
            float* s = &sums[size_t(mesh.indices[t + size_t(k)]) * 3];
            s[0] += n[0];
            s[1] += n[1];
            s[2] += n[2];
        }
    }
    for (size_t v = 0; v < mesh.vertices.size(); ++v) {
        const float* s = &sums[v * 3];
        // The lower limit avoids dividing by zero when the face normals at a vertex cancel out.
        const float len = std::max(sqrtf(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]), 1e-6f);
        mesh.vertices[v].normal[0] = s[0] / len;
        mesh.vertices[v].normal[1] = s[1] / len;
        mesh.vertices[v].normal[2] = s[2] / len;
    }
    return mesh;
}
