/*
 * Turns a ProgramKind into a linked GL program and collects the uniform locations that drawing
 * code sets. The terrain and model lookups take a program that is already linked, while the two
 * mesh functions link and look up in one go and hand back either the full set or the link error.
 * The names here must match the uniform names in the shader texts.
 */
#include "render/shaders.h"

std::variant<uint32_t, std::string> build_program(const GlContext& gl, ProgramKind kind) {
    const ProgramSource src = program_source(kind);
    return link_program(gl, src.vertex, src.fragment, src.bindings);
}

TerrainUniforms lookup_terrain_uniforms(const GlContext& gl, uint32_t program) {
    TerrainUniforms u;
    // Program 0 is GL's "no program", so the caller gets default locations without any GL query.
    if (program == 0) return u;
    u.vp = uniform_location(gl, program, "u_vp");
    u.light = uniform_location(gl, program, "u_light");
    u.fog = uniform_location(gl, program, "u_fog");
    u.fog_on = uniform_location(gl, program, "u_fog_on");
    return u;
}

// One set serves three programs that differ in what they declare: static_colour, for one, has no
// u_b. Unlike the terrain lookup, this one expects a linked program.
ModelUniforms lookup_model_uniforms(const GlContext& gl, uint32_t program) {
    ModelUniforms u;
    u.vp = uniform_location(gl, program, "u_vp");
    u.light = uniform_location(gl, program, "u_light");
    u.a = uniform_location(gl, program, "u_a");
    u.b = uniform_location(gl, program, "u_b");
    u.c = uniform_location(gl, program, "u_c");
    u.team = uniform_location(gl, program, "u_team");
    return u;
}

std::variant<BakedProgram, std::string> static_mesh_program(const GlContext& gl) {
    auto linked = build_program(gl, ProgramKind::BakedStatic);
    // No uniform is queried when linking fails; the error text is moved out to the caller.
    if (auto* e = std::get_if<std::string>(&linked)) return std::move(*e);
    BakedProgram p;
    p.program = std::get<uint32_t>(linked);
    p.vp = uniform_location(gl, p.program, "u_vp");
    p.a = uniform_location(gl, p.program, "u_a");
    p.b = uniform_location(gl, p.program, "u_b");
    p.c = uniform_location(gl, p.program, "u_c");
    p.d = uniform_location(gl, p.program, "u_d");
    p.team = uniform_location(gl, p.program, "u_team");
    p.f = uniform_location(gl, p.program, "u_f");
    p.alb = uniform_location(gl, p.program, "u_alb");
    p.nm = uniform_location(gl, p.program, "u_nm");
    p.light = uniform_location(gl, p.program, "u_light");
    p.fill = uniform_location(gl, p.program, "u_fill");
    p.half = uniform_location(gl, p.program, "u_half");
    p.r = uniform_location(gl, p.program, "u_r");
    p.em = uniform_location(gl, p.program, "u_em");
    return p;
}

std::variant<SkinnedProgram, std::string> skinned_mesh_program(const GlContext& gl) {
    auto linked = build_program(gl, ProgramKind::Skinned);
    if (auto* e = std::get_if<std::string>(&linked)) return std::move(*e);
    SkinnedProgram p;
    p.program = std::get<uint32_t>(linked);
    p.vp = uniform_location(gl, p.program, "u_vp");
    p.a = uniform_location(gl, p.program, "u_a");
    p.c = uniform_location(gl, p.program, "u_c");
    p.fl = uniform_location(gl, p.program, "u_fl");
    p.al = uniform_location(gl, p.program, "u_al");
    p.team = uniform_location(gl, p.program, "u_team");
    // The location of element 0 is the base of the whole array, so a single upload from it can
    // fill all 72 rows.
    p.bones = uniform_location(gl, p.program, "u_bones[0]");
    if (!p.bones) p.bones = uniform_location(gl, p.program, "u_bones");
    p.alb = uniform_location(gl, p.program, "u_alb");
    p.nm = uniform_location(gl, p.program, "u_nm");
    p.light = uniform_location(gl, p.program, "u_light");
    p.fill = uniform_location(gl, p.program, "u_fill");
    p.half = uniform_location(gl, p.program, "u_half");
    return p;
}
