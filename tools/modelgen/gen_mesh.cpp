/*
 * Builds triangle meshes from tubes, turned profiles, ellipsoids, boxes and flat quads, then packs
 * them into the files' vertex layout. Each primitive appends to the GMesh it is given and reads
 * bone, blend range, level of detail and textured_statics from it, so callers set those first. A
 * primitive notes the vertex count before it starts and indexes from there, with triangles wound
 * counter-clockwise seen from the side the surface faces. Once a mesh is finished, to_lod
 * quantizes it and adds the atlas textures.
 */
#include "gen_mesh.h"

#include "gen_swatches.h"

#include <algorithm>

namespace gen {

// Integer division rounds down: at a coarser level 24 segments become 50 / 5 = 10, while 8 would
// give 3 and is raised to 5. Static models double counts above 6 at level 0, so 24 becomes 48 but
// a four-sided roof stays four-sided.
uint32_t segs(const GMesh& m, uint32_t n) {
    if (m.lod == 0) return m.textured_statics && n > 6 ? 2 * n : n;
    if (n <= 6) return n;  // square and hexagonal shapes keep their sides
    return std::max<uint32_t>(5, (n * 2 + 2) / 5);
}

namespace {

// `blend` is the share that goes to blend_bone, and bone0 keeps the rest: 0.5 stores weight0 =
// 128. A share too small to move weight0 off 255 resets bone1 to 0, so a vertex with one real
// influence names no second bone.
uint32_t add_vertex(GMesh& m, V3 pos, V3 normal, double u, double v, Paint p, double blend = 0) {
    GVertex g;
    g.pos = pos;
    g.normal = unit(normal);
    g.u = clamp(u, 0, 1);
    g.v = clamp(v, 0, 1);
    g.paint = p;
    g.bone0 = m.bone;
    if (m.blend_bone != 255 && blend > 0) {
        g.bone1 = m.blend_bone;
        const double w = clamp(1.0 - blend, 0, 1);
        g.weight0 = uint8_t(int(w * 255.0 + 0.5));
        if (g.weight0 == 255) g.bone1 = 0;
    }
    m.vertices.push_back(g);
    return uint32_t(m.vertices.size() - 1);
}

void tri(GMesh& m, uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }

// The quad q0 q1 q2 q3 as two triangles, wound counter-clockwise for the side
// its normal faces when `front`, else reversed.
void quad_tris(GMesh& m, uint32_t q0, uint32_t q1, uint32_t q2, uint32_t q3, bool front) {
    if (front) {
        tri(m, q0, q1, q2);
        tri(m, q0, q2, q3);
    } else {
        tri(m, q0, q2, q1);
        tri(m, q0, q3, q2);
    }
}

// Side axes of a direction.
void side_axes(V3 d, V3& u, V3& v) {
    // Crossing with a nearly parallel helper would give a vanishing vector, so a steep d uses x in
    // place of z. For a unit d, u x v = d, which makes rising angles in tube run counter-clockwise
    // seen from the tip of d.
    const V3 h = (d.z < 0.9 && d.z > -0.9) ? V3{0, 0, 1} : V3{1, 0, 0};
    u = unit(cross(d, h));
    v = cross(d, u);
}

// A flat cap: a centre and a ring of points around it, facing `out`.
void fan(GMesh& m, V3 centre, const std::vector<V3>& ring, const std::vector<double>& angles, V3 out, bool ccw, Paint p,
         double blend) {
    // The cap has its own vertices instead of sharing the wall's, because it needs the flat normal
    // `out`; this keeps the rim a hard edge. The ring has no repeated closing point, so the modulo
    // below joins last to first.
    const uint32_t c = add_vertex(m, centre, out, 0.5, 0.5, p, blend);
    const uint32_t first = uint32_t(m.vertices.size());
    for (size_t i = 0; i < ring.size(); ++i)
        add_vertex(m, ring[i], out, 0.5 + 0.5 * gcos(angles[i]), 0.5 + 0.5 * gsin(angles[i]), p, blend);
    const uint32_t n = uint32_t(ring.size());
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t a = first + i, b = first + (i + 1) % n;
        if (ccw) tri(m, c, a, b);
        else tri(m, c, b, a);
    }
}

// An empty or reversed range means no blending, which also keeps the division away from zero. With
// a range of 0 to 1, t = 0.5 gives an even split.
double blend_at(const GMesh& m, double t) {
    if (m.blend_bone == 255 || m.blend_to <= m.blend_from) return 0;
    return smooth((t - m.blend_from) / (m.blend_to - m.blend_from));
}

}  // namespace

// Static models carry their detail in the first LOD: bands are cut into three there.
uint32_t bands(const GMesh& m) { return (m.textured_statics && m.lod == 0) ? 3 : 1; }

void tube(GMesh& m, V3 p0, V3 p1, double r0, double r1, uint32_t n, Paint p, bool cap0, bool cap1) {
    n = segs(m, n);
    const V3 d = unit(p1 - p0);
    V3 u, v;
    side_axes(d, u, v);
    // Tilting the normal along d by the fall in radius per unit of length makes it perpendicular
    // to the slanted wall: narrowing from 0.2 to 0.1 over a length of 1 gives 0.1.
    const double slope = (r0 - r1) / std::max(len(p1 - p0), 1e-9);
    const uint32_t rows = bands(m);
    const uint32_t first = uint32_t(m.vertices.size());
    // Column n repeats the positions of column 0 with u = 1, so the texture does not run backwards
    // across the seam.
    for (uint32_t i = 0; i <= n; ++i) {
        const double a = kTau * double(i) / double(n);
        const V3 w = gcos(a) * u + gsin(a) * v;
        const V3 nrm = w + slope * d;
        for (uint32_t j = 0; j <= rows; ++j) {
            const double t = double(j) / double(rows);
            add_vertex(m, lerp(p0, p1, t) + lerp(r0, r1, t) * w, nrm, double(i) / double(n), t, p, blend_at(m, t));
        }
    }
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < rows; ++j) {
            const uint32_t a = first + i * (rows + 1) + j, b = a + rows + 1;
            tri(m, a, b, b + 1);
            tri(m, a, b + 1, a + 1);
        }
    auto cap = [&](V3 c, double r, V3 out, double t) {
        if (r <= 0) return;
        std::vector<V3> ring;
        std::vector<double> angles;
        for (uint32_t i = 0; i < n; ++i) {
            angles.push_back(kTau * double(i) / double(n));
            ring.push_back(c + r * (gcos(angles.back()) * u + gsin(angles.back()) * v));
        }
        fan(m, c, ring, angles, out, dot(out, d) > 0, p, blend_at(m, t));
    };
    if (cap0) cap(p0, r0, -d, 0.0);
    if (cap1) cap(p1, r1, d, 1.0);
}

void lathe(GMesh& m, V3 base, const M3& frame, const std::vector<Ring>& given, uint32_t n, Paint p, double sx,
           double sy) {
    n = segs(m, n);
    std::vector<Ring> rings;
    const uint32_t cuts = bands(m);
    // Each gap between given rings is cut into equal bands and the last ring is added once
    // afterwards: 5 rings at 3 bands give 4 x 3 + 1 = 13. `given` must hold at least one ring for
    // back().
    for (size_t j = 0; j + 1 < given.size(); ++j)
        for (uint32_t c = 0; c < cuts; ++c) {
            const double t = double(c) / double(cuts);
            rings.push_back({lerp(given[j].r, given[j + 1].r, t), lerp(given[j].h, given[j + 1].h, t)});
        }
    rings.push_back(given.back());
    const size_t k = rings.size();
    const uint32_t first = uint32_t(m.vertices.size());
    const double h0 = rings.front().h, h1 = rings.back().h;
    for (size_t j = 0; j < k; ++j) {
        // Profile slope from the neighbours, for smooth normals.
        const Ring& a = rings[j == 0 ? 0 : j - 1];
        const Ring& b = rings[j + 1 < k ? j + 1 : k - 1];
        const double dr = b.r - a.r, dh = b.h - a.h;
        // A profile that ends below its highest ring makes t exceed 1; add_vertex clamps it for
        // the texture.
        const double t = (rings[j].h - h0) / std::max(h1 - h0, 1e-9);
        for (uint32_t i = 0; i <= n; ++i) {
            const double ang = kTau * double(i) / double(n);
            const double c = gcos(ang), s = gsin(ang);
            const V3 local = {rings[j].r * c * sx, rings[j].r * s * sy, rings[j].h};
            // Dividing by the side scales keeps normals perpendicular on a stretched shape. Where
            // the profile comes back down, dh is negative and the wall faces inward, as the inside
            // of a bowl needs.
            const V3 nl = {dh * c / sx, dh * s / sy, -dr};
            add_vertex(m, base + frame * local, frame * nl, double(i) / double(n), t, p, blend_at(m, t));
        }
    }
    for (size_t j = 0; j + 1 < k; ++j)
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t a = first + uint32_t(j) * (n + 1) + i, b = a + n + 1;
            tri(m, a, a + 1, b + 1);
            tri(m, a, b + 1, b);
        }
    auto cap = [&](const Ring& ring, bool top) {
        if (ring.r <= 1e-6) return;
        std::vector<V3> points;
        std::vector<double> angles;
        for (uint32_t i = 0; i < n; ++i) {
            angles.push_back(kTau * double(i) / double(n));
            points.push_back(base + frame * V3{ring.r * gcos(angles.back()) * sx, ring.r * gsin(angles.back()) * sy, ring.h});
        }
        fan(m, base + frame * V3{0, 0, ring.h}, points, angles, frame * V3{0, 0, top ? 1.0 : -1.0}, top, p,
            blend_at(m, top ? 1.0 : 0.0));
    };
    cap(rings.front(), false);
    cap(rings.back(), true);
}

void ellipsoid(GMesh& m, V3 c, V3 radii, const M3& frame, uint32_t n, uint32_t stacks, Paint p) {
    n = segs(m, n);
    stacks = m.lod == 0 ? stacks : std::max<uint32_t>(3, (stacks * 2 + 2) / 4);
    const uint32_t first = uint32_t(m.vertices.size());
    for (uint32_t j = 0; j <= stacks; ++j) {
        const double phi = kPi * double(j) / double(stacks);
        const double z = -gcos(phi), rho = gsin(phi);
        for (uint32_t i = 0; i <= n; ++i) {
            const double a = kTau * double(i) / double(n);
            const V3 s = {rho * gcos(a), rho * gsin(a), z};
            const V3 local = {s.x * radii.x, s.y * radii.y, s.z * radii.z};
            // Dividing by the radii gives the true ellipsoid normal, so no radius may be zero.
            const V3 nl = {s.x / radii.x, s.y / radii.y, s.z / radii.z};
            add_vertex(m, c + frame * local, frame * nl, double(i) / double(n), double(j) / double(stacks), p,
                       blend_at(m, double(j) / double(stacks)));
        }
    }
    for (uint32_t j = 0; j < stacks; ++j)
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t a = first + j * (n + 1) + i, b = a + n + 1;
            // At each pole a whole row of vertices shares one point, so the triangle that would
            // have no area is left out.
            if (j > 0) tri(m, a, a + 1, b + 1);
            if (j + 1 < stacks) tri(m, a, b + 1, b);
        }
}

void box(GMesh& m, V3 c, V3 half, const M3& frame, Paint p) {
    const V3 ax[3] = {frame * V3{1, 0, 0}, frame * V3{0, 1, 0}, frame * V3{0, 0, 1}};
    const double h[3] = {half.x, half.y, half.z};
    // Faces share no vertices, which keeps the edges hard. A static box at level 0 has 16 vertices
    // and 18 triangles a face, otherwise 4 and 2.
    const uint32_t g = bands(m);
    for (int k = 0; k < 3; ++k)
        for (const double s : {-1.0, 1.0}) {
            // Taking the axes in cyclic order makes i1 x i2 point along +k, so the quad is wound
            // as it stands for s > 0 and reversed for s < 0. The frame must not mirror.
            const int i1 = (k + 1) % 3, i2 = (k + 2) % 3;
            const V3 nrm = ax[k] * s;
            const V3 fc = c + ax[k] * (h[k] * s);
            const uint32_t first = uint32_t(m.vertices.size());
            for (uint32_t j = 0; j <= g; ++j)
                for (uint32_t i = 0; i <= g; ++i) {
                    const double a = -1.0 + 2.0 * double(i) / g, b = -1.0 + 2.0 * double(j) / g;
                    add_vertex(m, fc + ax[i1] * (h[i1] * a) + ax[i2] * (h[i2] * b), nrm, 0.5 + 0.5 * a, 0.5 + 0.5 * b, p,
                               0.5);
                }
            for (uint32_t j = 0; j < g; ++j)
                for (uint32_t i = 0; i < g; ++i) {
                    const uint32_t q0 = first + j * (g + 1) + i, q1 = q0 + 1, q3 = q0 + g + 1, q2 = q3 + 1;
                    // Counter-clockwise seen from outside.
                    quad_tris(m, q0, q1, q2, q3, s > 0);
                }
        }
}

void box(GMesh& m, V3 c, V3 half, Paint p) { box(m, c, half, M3{}, p); }

void quad2(GMesh& m, V3 a, V3 b, V3 c, V3 d, Paint p) {
    // The normal comes from corner a alone, so the four points should lie in one plane. Each side
    // has its own vertices because the normals oppose.
    const V3 n = unit(cross(b - a, d - a));
    for (const double s : {1.0, -1.0}) {
        const uint32_t q0 = add_vertex(m, a, n * s, 0, 0, p), q1 = add_vertex(m, b, n * s, 1, 0, p);
        const uint32_t q2 = add_vertex(m, c, n * s, 1, 1, p), q3 = add_vertex(m, d, n * s, 0, 1, p);
        quad_tris(m, q0, q1, q2, q3, s > 0);
    }
}

namespace {

int8_t snorm(double x) {
    const double v = clamp(x, -1, 1) * 127.0;
    return int8_t(v < 0 ? -int(-v + 0.5) : int(v + 0.5));
}

}  // namespace

BakedLod to_lod(const GMesh& m, uint32_t width) {
    BakedLod lod;
    for (const GVertex& g : m.vertices) {
        BakedVertex v{};
        v.pos[0] = float(g.pos.x);
        v.pos[1] = float(g.pos.y);
        v.pos[2] = float(g.pos.z);
        v.normal[0] = snorm(g.normal.x);
        v.normal[1] = snorm(g.normal.y);
        v.normal[2] = snorm(g.normal.z);
        V3 t, b;
        side_axes(g.normal, t, b);
        v.tangent[0] = snorm(t.x);
        v.tangent[1] = snorm(t.y);
        v.tangent[2] = snorm(t.z);
        v.tangent[3] = 127;
        const SwatchCell cell = swatch_cell(g.paint.swatch);
        // Coordinates keep 2 texels inside the 32-texel cell, away from the neighbouring swatches.
        // Column 3 with g.u = 0.5 gives (96 + 2 + 14) / 256 = 0.4375, stored as 28672.
        const double u = (cell.x * 32.0 + 2.0 + 28.0 * g.u) / 256.0;
        const double vv = (cell.y * 32.0 + 2.0 + 28.0 * g.v) / 256.0;
        v.uv[0] = uint16_t(int(u * 65535.0 + 0.5));
        v.uv[1] = uint16_t(int(vv * 65535.0 + 0.5));
        v.bones[0] = g.bone0;
        v.bones[1] = g.bone1;
        v.weights[0] = g.weight0;
        v.weights[1] = uint8_t(255 - g.weight0);
        if (m.textured_statics) {
            v.bones[0] = v.bones[1] = 0;
            v.weights[0] = 255;
            v.weights[1] = 0;
            v.color[0] = v.color[1] = v.color[2] = 255;
            v.material = 0;
        } else {
            v.color[0] = g.paint.r;
            v.color[1] = g.paint.g;
            v.color[2] = g.paint.b;
            v.material = g.paint.material;
        }
        lod.vertices.push_back(v);
    }
    // Indices narrow to 16 bits here, so one mesh may hold at most 65536 vertices.
    for (const uint32_t i : m.indices) lod.indices.push_back(uint16_t(i));
    lod.triangle_count = lod.indices.size() / 3;
    lod.texture_width = width;
    atlas_textures(width, lod.albedo, lod.detail);
    return lod;
}

// An empty mesh leaves lo at 1e9 and hi at -1e9, so lo > hi marks it.
void bounds(const GMesh& m, V3& lo, V3& hi) {
    lo = {1e9, 1e9, 1e9};
    hi = {-1e9, -1e9, -1e9};
    for (const GVertex& v : m.vertices) {
        lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y), std::min(lo.z, v.pos.z)};
        hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y), std::max(hi.z, v.pos.z)};
    }
}

}  // namespace gen
