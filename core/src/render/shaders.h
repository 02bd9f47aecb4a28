#pragma once
// Linking the programs and looking up the uniform sets the Renderer keeps for each.
#include <cstdint>
#include <string>
#include <variant>

#include "render/gl_util.h"
#include "render/shader_texts.h"

struct TerrainUniforms {
    UniformLoc vp, light, fog, fog_on;   // fog_on only in terrain_fog; fog not in terrain_plain
};

struct ModelUniforms {                   // unit, static_colour and building
    UniformLoc vp, light, a, b, c, team;
};

struct BakedProgram {
    uint32_t program = 0;
    UniformLoc vp, a, b, c, d, team, f, alb, nm, light, fill, half, r, em;
};

struct SkinnedProgram {
    uint32_t program = 0;
    UniformLoc vp, a, c, fl, al, team, bones, alb, nm, light, fill, half;
};

std::variant<uint32_t, std::string> build_program(const GlContext& gl, ProgramKind kind);

TerrainUniforms lookup_terrain_uniforms(const GlContext& gl, uint32_t program);
ModelUniforms lookup_model_uniforms(const GlContext& gl, uint32_t program);

// The textured static program with its fourteen uniforms.
std::variant<BakedProgram, std::string> static_mesh_program(const GlContext& gl);
// The skinned program with its twelve; the bone array is found as "u_bones[0]" or,
// on drivers that only answer to the bare name, as "u_bones".
std::variant<SkinnedProgram, std::string> skinned_mesh_program(const GlContext& gl);
