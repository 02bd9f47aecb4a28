#pragma once
// Meshes of the model generator: smooth tubes, lathes, ellipsoids and boxes with
// atlas texture coordinates, bound to one bone or blended between two. One builder
// runs once per level of detail; `lod` > 0 takes fewer segments and drops details.
#include "gen_math.h"

#include <cstdint>
#include <string>
#include <vector>

#include "assets/model.h"

namespace gen {

// How a surface looks: a colour and material for the skinned shading, and the atlas
// swatch the texture coordinates fall into.
struct Paint {
    uint8_t r = 255, g = 255, b = 255;
    uint8_t material = 64;   // 0 textured, 64 vertex colour, 192 team cloth
    uint8_t swatch = 0;
};

struct GVertex {
    V3 pos, normal;
    double u = 0, v = 0;     // within the swatch, 0..1
    Paint paint;
    uint8_t bone0 = 0, bone1 = 0, weight0 = 255;
};

struct GMesh {
    std::vector<GVertex> vertices;
    std::vector<uint32_t> indices;
    int lod = 0;
    uint8_t bone = 0;            // bone of the primitives that follow
    uint8_t blend_bone = 255;    // 255: no blending
    double blend_from = 0, blend_to = 0;  // along a tube: weight moves to blend_bone
    bool textured_statics = false;        // static files: white, material 0, everything in the texture
    size_t triangles() const { return indices.size() / 3; }
};

// Segment count for this level of detail.
uint32_t segs(const GMesh& m, uint32_t n);

void tube(GMesh& m, V3 p0, V3 p1, double r0, double r1, uint32_t n, Paint p, bool cap0 = true, bool cap1 = true);
// Rings of (radius, height) around the axis `up` from `base`; caps where a radius is not 0.
struct Ring {
    double r, h;
};
void lathe(GMesh& m, V3 base, const M3& frame, const std::vector<Ring>& rings, uint32_t n, Paint p,
           double sx = 1.0, double sy = 1.0);
void ellipsoid(GMesh& m, V3 c, V3 radii, const M3& frame, uint32_t n, uint32_t stacks, Paint p);
void box(GMesh& m, V3 c, V3 half, const M3& frame, Paint p);
void box(GMesh& m, V3 c, V3 half, Paint p);
// A flat four-sided shape, both sides shown.
void quad2(GMesh& m, V3 a, V3 b, V3 c, V3 d, Paint p);

// The generator's records in the files' vertex layout, with atlas coordinates.
BakedLod to_lod(const GMesh& m, uint32_t texture_width);

// Atlas textures: 8 x 8 swatches of 32 texels at width 256, box-filtered below.
void atlas_textures(uint32_t width, std::vector<uint8_t>& albedo, std::vector<uint8_t>& detail);

// Bounding box of a mesh.
void bounds(const GMesh& m, V3& lo, V3& hi);

}  // namespace gen
