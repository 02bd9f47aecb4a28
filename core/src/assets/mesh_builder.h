#pragma once
// Small meshes built in code in the skinned models' own vertex layout (tools, weapons,
// props), each rigidly bound to one bone. Emitters take points in the posed model
// space; the builder's transform carries them back into the bind space the skinned
// mesh is stored in, so skinning moves the attachment with its bone.
#include "assets/model.h"
#include "assets/vec3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MeshBuilder {
    std::vector<BakedVertex> vertices;
    std::vector<uint16_t> indices;       // vertex numbers within this builder
    float transform[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};  // row-major 3x4
    uint8_t bone = 0;
};

// Material bytes of attachments: plain vertex colour, and vertex colour in team colour.
inline constexpr uint8_t kMaterialPlain = 128;
inline constexpr uint8_t kMaterialTeam = 255;

// M * (p, 1) for a row-major 3x4 matrix, each row summed left to right.
Vec3 transform_point(const float* m, Vec3 p);

// A unit-vector component as a signed byte: x * 127 rounded half away from zero.
int8_t pack_snorm8(float x);

// One triangle whose normal and winding face away from ref. colour: R in the low byte.
void mesh_triangle(MeshBuilder& m, Vec3 a, Vec3 b, Vec3 c, Vec3 ref, uint32_t color, uint8_t material);
// A tube (or cone where a radius is 0) of n segments from p0 to p1, capped where the
// radius is positive. The colour word carries the material in its top byte.
void mesh_tube(MeshBuilder& m, Vec3 p0, Vec3 p1, uint32_t n, uint32_t color, float r0, float r1);
// A four-sided spike from base point p along unit direction d; open base.
void mesh_spike(MeshBuilder& m, Vec3 p, Vec3 d, uint32_t color, float b, float c);
// A closed box around centre c along three axes with half extents h0, h1, h2.
void mesh_box(MeshBuilder& m, Vec3 c, Vec3 a0, Vec3 a1, Vec3 a2, float h0, float h1, float h2, uint32_t color,
              uint8_t material);
// A ball in team colour of s slices and t stacks.
void mesh_sphere(MeshBuilder& m, Vec3 c, uint32_t s, uint32_t t, float r);

// Merges a builder into a LOD, its indices offset by the LOD's vertex count; a LOD
// that would pass 65535 vertices is left as it was: "too many vertices".
std::optional<std::string> append_builder(BakedLod& lod, MeshBuilder&& m);
