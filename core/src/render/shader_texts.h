#pragma once
// The eleven GLSL ES 1.00 programs the game draws with, as text inside the
// executable, with the attribute locations each one is linked with.
#include <cstdint>
#include <span>

#include "render/gl_util.h"

enum class ProgramKind : uint8_t {
    TerrainFog,
    TerrainPlain,
    TerrainVertexFog,
    ScreenQuad,
    Unit,
    StaticColour,
    Building,
    BlobShadow,
    OverlayColour,
    BakedStatic,
    Skinned,
};
inline constexpr int kProgramKinds = 11;

struct ProgramSource {
    const char* name;          // "terrain_fog", for messages and tests
    const char* vertex;
    const char* fragment;
    std::span<const AttribBinding> bindings;
};

ProgramSource program_source(ProgramKind kind);
