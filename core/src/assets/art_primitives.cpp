/*
 * Turns simple solids into loose triangles at the end of the caller's vertex list. The solids
 * compute corner points and pass them to art_triangle, which settles the facing, computes the
 * normal and appends three vertices. Each solid therefore has to supply a reference point on the
 * inner side of its faces; that point, not the corner order, decides what is outside. The list is
 * the only thing changed, and vertices already in it are left alone.
 */
#include "assets/art_primitives.h"

#include "base/saturate.h"

namespace {

void push_vertex(std::vector<ArtVertex>& out, Vec3 p, Vec3 n, uint32_t color) {
    out.push_back(ArtVertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, color});
}

// Odd lathe segments are drawn a little darker so the facets read; the team share
// stays as it is.
uint32_t shade(uint32_t color, float factor) {
    // The top byte is copied unscaled; the three colour bytes are scaled one by one, so 200 at
    // factor 0.9 becomes 180.
    uint32_t out = color & 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        const float v = float((color >> s) & 0xFFu) * factor;
        out |= uint32_t(saturate_cast<uint8_t>(v)) << s;
    }
    return out;
}

// Angle of the j-th of n segment edges; the last edge is 0 again so the surface
// closes on itself exactly.
float lathe_angle(uint32_t j, uint32_t n) {
    if (j == n) return 0.0f;
    return (float(j) / float(n)) * kTwoPi;
}

}  // namespace

// Takes the cross product of two edges as the normal and compares it with the direction from ref
// to the centroid. If they disagree, the normal is negated and b and c swap places, so winding and
// lighting change together. For a plate at z = 0.02 with ref at z = -1, an upward normal gives a
// positive d and the order stays.
void art_triangle(std::vector<ArtVertex>& out, Vec3 a, Vec3 b, Vec3 c, uint32_t color, Vec3 ref) {
    Vec3 n = cross(b - a, c - a);
    const Vec3 g = {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f};
    // A ref in the triangle's own plane gives 0 and leaves the facing to the corner order, so
    // callers keep it off that plane.
    const float d = dot(n, g - ref);
    const bool flip = d < 0.0f;  // NaN keeps the given order
    if (flip) n = -n;
    // Normalised after the test, which needs only the sign of d.
    n = normalised(n);
    push_vertex(out, a, n, color);
    push_vertex(out, flip ? c : b, n, color);
    push_vertex(out, flip ? b : c, n, color);
}

void art_octahedron(std::vector<ArtVertex>& out, Vec3 c, uint32_t lower, uint32_t upper, float r, float h) {
    const Vec3 e[4] = {c + Vec3{r, 0.0f, 0.0f}, c + Vec3{0.0f, r, 0.0f}, c + Vec3{-r, 0.0f, 0.0f},
                       c + Vec3{0.0f, -r, 0.0f}};
    const Vec3 top = c + Vec3{0.0f, 0.0f, h};
    const Vec3 bottom = c - Vec3{0.0f, 0.0f, h};
    for (int k = 0; k < 4; ++k) {
        // Neighbouring equator corners join the upper tip, then the lower one; the modulo links
        // corner 3 back to corner 0.
        art_triangle(out, e[k], e[(k + 1) % 4], top, upper, c);
        art_triangle(out, e[(k + 1) % 4], e[k], bottom, lower, c);
    }
}

// Works upwards band by band, then closes the last ring with a fan. One ring gives just the fan. A
// ring of radius 0 would yield zero-area triangles with a zero normal, so a pointed profile is
// better ended with a small radius.
void art_lathe(std::vector<ArtVertex>& out, std::span<const LatheRing> rings, uint32_t n, Vec3 o) {
    if (rings.empty()) return;
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const LatheRing& r0 = rings[i];
        const LatheRing& r1 = rings[i + 1];
        const float z0 = o.z + r0.height;
        const float z1 = o.z + r1.height;
        // The axis point at mid height lies inside the band even where it is almost flat: under
        // the figure's hat, from radius 0.19 to 0.40, the normal comes out pointing outward and
        // down.
        const Vec3 ref = {o.x, o.y, o.z + (r0.height + r1.height) * 0.5f};
        for (uint32_t j = 0; j < n; ++j) {
            const float a0 = lathe_angle(j, n);
            const float a1 = lathe_angle(j + 1, n);
            // The shades alternate evenly round the ring when n is even; with an odd n two bright
            // segments meet at the seam.
            const uint32_t color = shade(r1.color, (j % 2 == 0) ? 1.0f : 0.9f);
            const float c0 = cosf(a0), s0 = sinf(a0), c1 = cosf(a1), s1 = sinf(a1);
            const Vec3 p00 = {o.x + r0.radius * c0, o.y + r0.radius * s0, z0};
            const Vec3 p01 = {o.x + r0.radius * c1, o.y + r0.radius * s1, z0};
            const Vec3 p10 = {o.x + r1.radius * c0, o.y + r1.radius * s0, z1};
            const Vec3 p11 = {o.x + r1.radius * c1, o.y + r1.radius * s1, z1};
            art_triangle(out, p00, p01, p11, color, ref);
            art_triangle(out, p00, p11, p10, color, ref);
        }
    }
    // The top cap faces up: its reference point sits just below it on the axis.
    const LatheRing& top = rings.back();
    const float z = o.z + top.height;
    const Vec3 ref = {o.x, o.y, (top.height - 0.05f) + o.z};
    for (uint32_t j = 0; j < n; ++j) {
        const float a0 = lathe_angle(j, n);
        const float a1 = lathe_angle(j + 1, n);
        art_triangle(out, {o.x + top.radius * cosf(a0), o.y + top.radius * sinf(a0), z},
                     {o.x + top.radius * cosf(a1), o.y + top.radius * sinf(a1), z}, {o.x, o.y, z}, top.color, ref);
    }
}

void art_box(std::vector<ArtVertex>& out, Vec3 lo, Vec3 hi, uint32_t side, uint32_t top) {
    const float x0 = lo.x, x1 = hi.x, y0 = lo.y, y1 = hi.y, z0 = lo.z, z1 = hi.z;
    const Vec3 ref = (lo + hi) * 0.5f;
    // Corners must run round the face, because it is split along the diagonal from a to c.
    auto face = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, uint32_t color) {
        art_triangle(out, a, b, c, color, ref);
        art_triangle(out, a, c, d, color, ref);
    };
    face({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, side);
    face({x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, side);
    face({x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, side);
    face({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, side);
    face({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, top);
}

void art_spire(std::vector<ArtVertex>& out, float lx, float ly, uint32_t side, uint32_t tip, float x, float y,
               float b, float height) {
    const float wx = x + 0.6f * lx, wy = y + 0.6f * ly, wb = 0.8f * b, wz = 0.62f * height;
    const Vec3 apex = {x + lx, y + ly, height};
    // Half the waist's shift at half its height: a point on the lower part's centre line, inside
    // the solid.
    const Vec3 ref = {x + 0.3f * lx, y + 0.3f * ly, 0.62f * height * 0.5f};
    // Corners 00, 10, 11, 01 around the square, base and waist alike.
    const Vec3 base[4] = {{x - b, y - b, 0.0f}, {x + b, y - b, 0.0f}, {x + b, y + b, 0.0f}, {x - b, y + b, 0.0f}};
    const Vec3 waist[4] = {{wx - wb, wy - wb, wz}, {wx + wb, wy - wb, wz}, {wx + wb, wy + wb, wz},
                           {wx - wb, wy + wb, wz}};
    for (int s = 0; s < 4; ++s) {
        const int t = (s + 1) % 4;
        art_triangle(out, base[s], base[t], waist[t], side, ref);
        art_triangle(out, base[s], waist[t], waist[s], side, ref);
        art_triangle(out, waist[s], waist[t], apex, tip, ref);
    }
}

void art_pyramid(std::vector<ArtVertex>& out, const uint32_t colors[4], float x, float y, float b, float z0,
                 float z1) {
    const Vec3 c[4] = {{x - b, y - b, z0}, {x + b, y - b, z0}, {x + b, y + b, z0}, {x - b, y + b, z0}};
    const Vec3 apex = {x, y, z1};
    // On the axis 30 % of the way up, so it lies behind the four sloping sides.
    const Vec3 ref = {x, y, z0 + 0.3f * (z1 - z0)};
    for (int s = 0; s < 4; ++s) art_triangle(out, c[s], c[(s + 1) % 4], apex, colors[s], ref);
}
