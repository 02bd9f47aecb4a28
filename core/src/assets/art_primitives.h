#pragma once
// Flat-shaded solids appended to an art mesh: three vertices a triangle, no index
// list. Every triangle's normal and counter-clockwise face point away from the
// reference point its caller names, so corner order never matters to callers.
#include "assets/vec3.h"

#include <cstdint>
#include <span>
#include <vector>

struct ArtVertex {
    float pos[3];
    float normal[3];    // unit length; zero for a degenerate triangle
    uint32_t color;     // 0xTTBBGGRR: T is the share of team colour mixed in
};
static_assert(sizeof(ArtVertex) == 28);

// One row of a lathe profile.
struct LatheRing {
    float radius;
    float height;       // above the lathe's origin
    uint32_t color;
};

// Colour word of an own colour (no team share) and the full team colour.
constexpr uint32_t art_rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }
inline constexpr uint32_t kArtTeam = 0xFFFFFFFFu;

void art_triangle(std::vector<ArtVertex>& out, Vec3 a, Vec3 b, Vec3 c, uint32_t color, Vec3 ref);
// Eight faces around centre c: equator radius r, tips h above and below.
void art_octahedron(std::vector<ArtVertex>& out, Vec3 c, uint32_t lower, uint32_t upper, float r, float h);
// A surface of revolution with n segments and a top cap; no floor.
void art_lathe(std::vector<ArtVertex>& out, std::span<const LatheRing> rings, uint32_t n, Vec3 origin);
// Four sides and a top between corners lo and hi; no floor.
void art_box(std::vector<ArtVertex>& out, Vec3 lo, Vec3 hi, uint32_t side, uint32_t top);
// A leaning four-sided spire standing on z = 0.
void art_spire(std::vector<ArtVertex>& out, float lx, float ly, uint32_t side, uint32_t tip, float x, float y,
               float b, float height);
// Four sides from a square base at z0 to an apex at z1; colours for the -y, +x, +y, -x sides.
void art_pyramid(std::vector<ArtVertex>& out, const uint32_t colors[4], float x, float y, float b, float z0,
                 float z1);
