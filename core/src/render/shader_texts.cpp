/*
 * Holds the GLSL ES 1.00 sources of the game's programs and pairs them, through program_source,
 * with the attribute locations they are linked with. Model vertex stages shape the mesh in model
 * space first (scale, sway, topple or collapse), then turn it by yaw and move it to its world
 * position, and finally apply u_vp. Several programs share a vertex stage, a fragment stage or an
 * attribute table, so an edit to one text can change more than one program. Varyings must agree in
 * name and type between the two stages of a pair, and uniform names must match the strings looked
 * up after linking.
 */
#include "render/shader_texts.h"

namespace {

// Lambert against u_light and the ambient floor shared by terrain and flat models.
const char* const kTerrainVertex = R"(#version 100
attribute vec3 a_pos;
attribute vec3 a_nrm;
attribute vec4 a_col;
uniform mat4 u_vp;
uniform vec3 u_light;
varying vec3 v_col;
varying vec2 v_xy;
void main() {
    float lambert = max(dot(a_nrm, u_light), 0.0);
    v_col = a_col.rgb * (0.40 + 0.75 * lambert);
    // One over the map width: a tile's centre falls on its fog texel's centre.
    v_xy = a_pos.xy * 0.0078125;
    gl_Position = u_vp * vec4(a_pos, 1.0);
}
)";

// Red: in sight now; green: in sight or ever explored.
const char* const kTerrainFogFragment = R"(#version 100
precision mediump float;
uniform sampler2D u_fog;
uniform float u_fog_on;
varying vec3 v_col;
varying vec2 v_xy;
void main() {
    vec3 c = v_col;
    if (u_fog_on > 0.5) {
        vec4 f = texture2D(u_fog, v_xy);
        float fr = f.r * f.r * (3.0 - 2.0 * f.r);
        float fg = f.g * f.g * (3.0 - 2.0 * f.g);
        float g = dot(c, vec3(0.33, 0.45, 0.22));
        vec3 dim = mix(vec3(g), c, 0.55) * 0.52;
        c = mix(vec3(0.015, 0.02, 0.04), mix(dim, c, fr), fg);
    }
    gl_FragColor = vec4(c, 1.0);
}
)";

// Passes the interpolated vertex colour through. It is linked with both kTerrainVertex and
// kTerrainVertexFogVertex, which must therefore finish the colour themselves. It leaves out v_xy,
// which GLSL ES allows: a vertex stage may write a varying that the fragment stage does not
// declare.
const char* const kTerrainPlainFragment = R"(#version 100
precision mediump float;
varying vec3 v_col;
void main() {
    gl_FragColor = vec4(v_col, 1.0);
}
)";

// Fog looked up per vertex where the GL can read textures in the vertex stage.
const char* const kTerrainVertexFogVertex = R"(#version 100
attribute vec3 a_pos;
attribute vec3 a_nrm;
attribute vec4 a_col;
uniform mat4 u_vp;
uniform vec3 u_light;
uniform sampler2D u_fog;
varying vec3 v_col;
varying vec2 v_xy;
void main() {
    float lambert = max(dot(a_nrm, u_light), 0.0);
    vec3 c = a_col.rgb * (0.40 + 0.75 * lambert);
    vec4 f = texture2D(u_fog, a_pos.xy * 0.0078125);
    float fr = f.r * f.r * (3.0 - 2.0 * f.r);
    float fg = f.g * f.g * (3.0 - 2.0 * f.g);
    float g = dot(c, vec3(0.33, 0.45, 0.22));
    vec3 dim = mix(vec3(g), c, 0.55) * 0.52;
    v_col = mix(vec3(0.015, 0.02, 0.04), mix(dim, c, fr), fg);
    v_xy = vec2(0.0, 0.0);
    gl_Position = u_vp * vec4(a_pos, 1.0);
}
)";

// Positions are already in clip space, so no matrix is applied: x and y from -1 to 1 span the
// viewport, and z = 0 with w = 1 puts the quad at the middle of the depth range.
const char* const kScreenQuadVertex = R"(#version 100
attribute vec2 a_pos;
attribute vec2 a_uv;
varying vec2 v_uv;
void main() {
    v_uv = a_uv;
    gl_Position = vec4(a_pos.x, a_pos.y, 0.0, 1.0);
}
)";

// Only alpha is scaled, so an opaque texel comes out at 0.96 and lets 4 % of the background
// through under ordinary alpha blending. The colour is not multiplied by alpha here, so the blend
// function has to do that.
const char* const kScreenQuadFragment = R"(#version 100
precision mediump float;
uniform sampler2D u_tex;
varying vec2 v_uv;
void main() {
    vec4 t = texture2D(u_tex, v_uv);
    gl_FragColor = vec4(t.rgb, t.a * 0.96);
}
)";

// Model space: x forward, z up; u_a = (world x, world y, cos yaw, sin yaw).
#define KALVO_YAW_FUNCTIONS                                                              \
    "vec3 yaw_point(vec3 p) {\n"                                                         \
    "    return vec3(u_a.z * p.x - u_a.w * p.y + u_a.x, u_a.w * p.x + u_a.z * p.y + u_a.y, p.z);\n" \
    "}\n"                                                                                \
    "vec3 yaw_dir(vec3 n) {\n"                                                           \
    "    return vec3(u_a.z * n.x - u_a.w * n.y, u_a.w * n.x + u_a.z * n.y, n.z);\n"      \
    "}\n"

const char* const kUnitVertex = "#version 100\n"
    "attribute vec3 a_pos;\n"
    "attribute vec3 a_nrm;\n"
    "attribute vec4 a_col;\n"
    "uniform mat4 u_vp;\n"
    "uniform vec3 u_light;\n"
    "uniform vec4 u_a;\n"
    "uniform vec4 u_b;\n"
    "uniform vec4 u_c;\n"
    "uniform vec4 u_team;\n"
    "varying vec4 v_col;\n"
    KALVO_YAW_FUNCTIONS
    R"(void main() {
    vec3 p = a_pos * u_c.w;
    float h = clamp(a_pos.z / 1.5, 0.0, 1.0);
    // idle sway
    p.z += sin(u_b.z) * 0.04 * u_b.w * (0.3 + h);
    p.y += sin(0.5 * u_b.z) * 0.035 * u_b.w * h;
    // walk bob and lean
    p.z += abs(sin(u_b.x)) * 0.13 * u_b.y;
    p.x += (0.10 + 0.05 * sin(2.0 * u_b.x)) * h * u_b.y;
    p.y += sin(u_b.x) * 0.10 * h * u_b.y;
    // attack lunge or recoil
    p.x += u_c.x * (0.15 + 0.55 * h);
    p.z += abs(u_c.x) * 0.10 * h;
    // death topple to the side of u_c.z's sign
    float th = u_c.z * 1.45;
    float c = cos(th);
    float s = sin(th);
    vec3 q = vec3(p.x * c + p.z * s, p.y, -p.x * s + p.z * c);
    q.z += 0.34 * abs(s) * u_c.w;
    vec3 n = vec3(a_nrm.x * c + a_nrm.z * s, a_nrm.y, -a_nrm.x * s + a_nrm.z * c);
    vec3 wp = yaw_point(q);
    vec3 wn = yaw_dir(n);
    vec3 base = mix(a_col.rgb, u_team.rgb, a_col.a);
    base = mix(base, vec3(1.0, 0.92, 0.65), u_c.y);
    v_col = vec4(base * (0.40 + 0.75 * max(dot(wn, u_light), 0.0)), u_team.a);
    gl_Position = u_vp * vec4(wp, 1.0);
}
)";

// Shared by unit, static_colour and building. The alpha it writes is u_team.a: those vertex stages
// use a_col.a up as the team colour mask, so a mesh's own vertex alpha never becomes transparency.
const char* const kFlatFragment = R"(#version 100
precision mediump float;
varying vec4 v_col;
void main() {
    gl_FragColor = v_col;
}
)";

// The unit shader without its motion: u_c is read only for the scale in w. The version line has to
// stay first in the joined string, and u_a has to be declared before KALVO_YAW_FUNCTIONS, because
// the spliced functions read it. Light runs from 0.40 for a face turned away to 1.15 for one
// facing u_light.
const char* const kStaticColourVertex = "#version 100\n"
    "attribute vec3 a_pos;\n"
    "attribute vec3 a_nrm;\n"
    "attribute vec4 a_col;\n"
    "uniform mat4 u_vp;\n"
    "uniform vec3 u_light;\n"
    "uniform vec4 u_a;\n"
    "uniform vec4 u_c;\n"
    "uniform vec4 u_team;\n"
    "varying vec4 v_col;\n"
    KALVO_YAW_FUNCTIONS
    R"(void main() {
    vec3 p = a_pos * u_c.w;
    vec3 wp = yaw_point(p);
    vec3 wn = yaw_dir(a_nrm);
    vec3 base = mix(a_col.rgb, u_team.rgb, a_col.a);
    v_col = vec4(base * (0.40 + 0.75 * max(dot(wn, u_light), 0.0)), u_team.a);
    gl_Position = u_vp * vec4(wp, 1.0);
}
)";

// Here the scale sits in u_b.w, not in u_c.w as for units. u_b.x and u_b.y are the phase and
// amplitude of a vertical stretch that is zero at the base and full from model height 2.5. k =
// u_c.x drives the collapse: at k = 1 the height is 8 %, the footprint 130 % and the colour 55 %.
// The sideways shake carries k * (1 - k), so it vanishes at both ends and peaks at 0.1 for k =
// 0.5. u_c.z is added after the squash, so the lift itself is not flattened.
const char* const kBuildingVertex = "#version 100\n"
    "attribute vec3 a_pos;\n"
    "attribute vec3 a_nrm;\n"
    "attribute vec4 a_col;\n"
    "uniform mat4 u_vp;\n"
    "uniform vec3 u_light;\n"
    "uniform vec4 u_a;\n"
    "uniform vec4 u_b;\n"
    "uniform vec4 u_c;\n"
    "uniform vec4 u_team;\n"
    "varying vec4 v_col;\n"
    KALVO_YAW_FUNCTIONS
    R"(void main() {
    vec3 p = a_pos * u_b.w;
    p.z *= 1.0 + u_b.y * sin(u_b.x) * clamp(a_pos.z / 2.5, 0.0, 1.0);
    float k = u_c.x;
    p.z *= 1.0 - 0.92 * k;
    p.xy *= 1.0 + 0.30 * k;
    p.x += sin(40.0 * k + 5.0 * a_pos.z) * 0.4 * k * (1.0 - k);
    p.z += u_c.z;
    vec3 wp = yaw_point(p);
    vec3 wn = yaw_dir(a_nrm);
    vec3 base = mix(mix(a_col.rgb, u_team.rgb, a_col.a), vec3(1.0, 0.92, 0.65), u_c.y) * (1.0 - 0.45 * k);
    float lit = 0.40 + 0.75 * max(dot(wn, u_light), 0.0);
    v_col = vec4(base * lit + u_b.z * vec3(0.30, 0.48, 0.52), u_team.a);
    gl_Position = u_vp * vec4(wp, 1.0);
}
)";

// The corners arrive in world space and there is no uniform per shadow, so many shadows can share
// one draw. a_alpha packs the quad coordinates in xy and the peak alpha in z; the fragment stage
// fades from these.
const char* const kBlobShadowVertex = R"(#version 100
attribute vec3 a_pos;
attribute vec3 a_alpha;
uniform mat4 u_vp;
varying vec3 v_a;
void main() {
    v_a = a_alpha;
    gl_Position = u_vp * vec4(a_pos, 1.0);
}
)";

// Peak alpha at the quad's centre, falling to 0 at distance 1 in quad coordinates.
const char* const kBlobShadowFragment = R"(#version 100
precision mediump float;
varying vec3 v_a;
void main() {
    gl_FragColor = vec4(0.0, 0.0, 0.0, v_a.z * clamp(1.0 - dot(v_a.xy, v_a.xy), 0.0, 1.0));
}
)";

// Vertices carry world positions and final RGBA, so the shape, colour and transparency of an
// overlay are settled when its vertices are built. No lighting or fog is applied.
const char* const kOverlayVertex = R"(#version 100
attribute vec3 a_pos;
attribute vec4 a_col;
uniform mat4 u_vp;
varying vec4 v_c;
void main() {
    v_c = a_col;
    gl_Position = u_vp * vec4(a_pos, 1.0);
}
)";

// Does the same as kFlatFragment but reads v_c instead of v_col. The stages link by varying name,
// so the two texts cannot be swapped without renaming.
const char* const kOverlayFragment = R"(#version 100
precision mediump float;
varying vec4 v_c;
void main() {
    gl_FragColor = v_c;
}
)";

const char* const kBakedVertex = "#version 100\n"
    "attribute vec3 a_pos;\n"
    "attribute vec3 a_nrm;\n"
    "attribute vec4 a_tan;\n"
    "attribute vec2 a_uv;\n"
    "attribute vec4 a_col;\n"
    "uniform mat4 u_vp;\n"
    "uniform vec4 u_a;\n"
    "uniform vec4 u_b;\n"
    "uniform vec4 u_c;\n"
    "uniform vec4 u_d;\n"
    "varying vec2 v_uv;\n"
    "varying vec3 v_n;\n"
    "varying vec3 v_t;\n"
    "varying vec3 v_b;\n"
    "varying float v_h;\n"
    KALVO_YAW_FUNCTIONS
    R"(void main() {
    vec3 p = a_pos * u_b.w;
    v_h = p.z;
    // rocking about the pivot height: roll about x, then pitch about y
    if (u_d.x != 0.0 || u_d.y != 0.0) {
        vec3 q = p;
        q.z -= u_d.z * u_b.w;
        float cr = cos(u_d.x);
        float sr = sin(u_d.x);
        q = vec3(q.x, cr * q.y - sr * q.z, sr * q.y + cr * q.z);
        float ct = cos(u_d.y);
        float st = sin(u_d.y);
        q = vec3(ct * q.x + st * q.z, q.y, -st * q.x + ct * q.z);
        q.z += u_d.z * u_b.w;
        p = q;
    }
    p.z *= 1.0 + u_b.y * sin(u_b.x) * clamp(a_pos.z / 2.5, 0.0, 1.0);
    float k = u_c.x;
    p.z *= 1.0 - 0.92 * k;
    p.xy *= 1.0 + 0.30 * k;
    p.x += sin(40.0 * k + 5.0 * a_pos.z) * 0.4 * k * (1.0 - k);
    p.z += u_c.z;
    vec3 wp = yaw_point(p);
    v_n = yaw_dir(a_nrm);
    v_t = yaw_dir(a_tan.xyz);
    v_b = cross(v_n, v_t) * a_tan.w;
    v_uv = a_uv;
    gl_Position = u_vp * vec4(wp, 1.0);
}
)";

const char* const kBakedFragment = R"(#version 100
precision mediump float;
uniform sampler2D u_alb;
uniform sampler2D u_nm;
uniform vec3 u_light;
uniform vec3 u_fill;
uniform vec3 u_half;
uniform vec4 u_team;
uniform vec3 u_f;
uniform vec4 u_r;
uniform vec3 u_em;
varying vec2 v_uv;
varying vec3 v_n;
varying vec3 v_t;
varying vec3 v_b;
varying float v_h;
void main() {
    // a building under construction shows only up to its risen height
    if (v_h > u_r.x) discard;
    vec3 alb = texture2D(u_alb, v_uv).rgb;
    vec4 nm = texture2D(u_nm, v_uv);
    vec2 xy = nm.xy * 2.0 - 1.0;
    float z = sqrt(max(1.0 - dot(xy, xy), 0.0));
    vec3 n = normalize(xy.x * v_t + xy.y * v_b + z * v_n);
    // the detail texture's blue channel masks the team colour
    vec3 base = mix(alb, alb * u_team.rgb * 1.3, nm.z);
    base = mix(base, vec3(1.0, 0.92, 0.65), u_f.x) * (1.0 - 0.45 * u_f.z);
    float lit = 0.52 + 0.66 * max(dot(n, u_light), 0.0) + 0.26 * max(dot(n, u_fill), 0.0);
    float s = max(dot(n, u_half), 0.0);
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    float edge = clamp((v_h - (u_r.x - u_r.y)) / max(u_r.y, 0.001), 0.0, 1.0);
    vec3 rgb = base * lit + vec3(1.0, 0.95, 0.85) * (s * nm.w * 0.4) + u_f.y * vec3(0.30, 0.48, 0.52) + u_em
        + edge * vec3(0.9, 0.62, 0.2);
    gl_FragColor = vec4(rgb, 1.0);
}
)";

// 24 bones as three rows of a 3 by 4 matrix each; all four influences always count.
const char* const kSkinnedVertex = "#version 100\n"
    "attribute vec3 a_pos;\n"
    "attribute vec3 a_nrm;\n"
    "attribute vec4 a_tan;\n"
    "attribute vec2 a_uv;\n"
    "attribute vec4 a_bi;\n"
    "attribute vec4 a_bw;\n"
    "attribute vec4 a_col;\n"
    "uniform mat4 u_vp;\n"
    "uniform vec4 u_a;\n"
    "uniform vec4 u_c;\n"
    "uniform vec4 u_bones[72];\n"
    "varying vec2 v_uv;\n"
    "varying vec3 v_n;\n"
    "varying vec3 v_t;\n"
    "varying vec3 v_b;\n"
    "varying vec4 v_col;\n"
    KALVO_YAW_FUNCTIONS
    R"(vec3 pos_sum;
vec3 nrm_sum;
vec3 tan_sum;
void add_bone(float index, float weight) {
    int i = int(floor(index + 0.5)) * 3;
    vec4 r0 = u_bones[i];
    vec4 r1 = u_bones[i + 1];
    vec4 r2 = u_bones[i + 2];
    vec4 p = vec4(a_pos, 1.0);
    pos_sum += weight * vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    nrm_sum += weight * vec3(dot(r0.xyz, a_nrm), dot(r1.xyz, a_nrm), dot(r2.xyz, a_nrm));
    tan_sum += weight * vec3(dot(r0.xyz, a_tan.xyz), dot(r1.xyz, a_tan.xyz), dot(r2.xyz, a_tan.xyz));
}
void main() {
    pos_sum = vec3(0.0);
    nrm_sum = vec3(0.0);
    tan_sum = vec3(0.0);
    add_bone(a_bi.x, a_bw.x);
    add_bone(a_bi.y, a_bw.y);
    add_bone(a_bi.z, a_bw.z);
    add_bone(a_bi.w, a_bw.w);
    vec3 q = pos_sum * u_c.w;
    q.z += u_c.y;
    vec3 wp = yaw_point(q);
    v_n = yaw_dir(nrm_sum);
    v_t = yaw_dir(tan_sum);
    v_b = cross(v_n, v_t) * a_tan.w;
    v_uv = a_uv;
    v_col = a_col;
    gl_Position = u_vp * vec4(wp, 1.0);
}
)";

// Material byte (v_col.a): below 0.25 textured, from 0.25 vertex colour, from 0.75
// vertex colour in the team's colour.
const char* const kSkinnedFragment = R"(#version 100
precision mediump float;
uniform sampler2D u_alb;
uniform sampler2D u_nm;
uniform vec3 u_light;
uniform vec3 u_fill;
uniform vec3 u_half;
uniform vec4 u_team;
uniform float u_fl;
uniform float u_al;
varying vec2 v_uv;
varying vec3 v_n;
varying vec3 v_t;
varying vec3 v_b;
varying vec4 v_col;
void main() {
    vec3 alb = texture2D(u_alb, v_uv).rgb;
    vec4 nm = texture2D(u_nm, v_uv);
    vec2 xy = nm.xy * 2.0 - 1.0;
    float z = sqrt(max(1.0 - dot(xy, xy), 0.0));
    vec3 tn = normalize(xy.x * v_t + xy.y * v_b + z * v_n);
    float fl = step(0.25, v_col.a);
    float tf = step(0.75, v_col.a);
    vec3 n = normalize(mix(tn, v_n, fl));
    vec3 base = mix(alb, v_col.rgb, fl);
    // a 14 % hint of the team colour everywhere, the full tint where masked or flagged
    base = mix(base * mix(vec3(1.0), u_team.rgb * 1.6, 0.14), base * u_team.rgb * 1.3, mix(nm.z, tf, fl));
    float lit = 0.52 + 0.66 * max(dot(n, u_light), 0.0) + 0.26 * max(dot(n, u_fill), 0.0);
    float s = max(dot(n, u_half), 0.0);
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    vec3 col = base * lit + vec3(1.0, 0.95, 0.85) * (s * mix(nm.w, 0.35, fl) * 0.55);
    gl_FragColor = vec4(mix(col, vec3(1.0, 0.92, 0.65), u_fl), u_al);
}
)";

// Shared by the terrain, unit, static_colour and building programs, so one vertex layout serves
// them all. Attribute locations take effect only when a program is linked.
constexpr AttribBinding kFlatAttribs[] = {{"a_pos", 0}, {"a_nrm", 1}, {"a_col", 2}};
constexpr AttribBinding kQuadAttribs[] = {{"a_pos", 0}, {"a_uv", 1}};
// Location 1 is a normal in kFlatAttribs but the packed quad data here, so attribute pointers have
// to be set again when the table changes.
constexpr AttribBinding kShadowAttribs[] = {{"a_pos", 0}, {"a_alpha", 1}};
constexpr AttribBinding kOverlayAttribs[] = {{"a_pos", 0}, {"a_col", 1}};
constexpr AttribBinding kBakedAttribs[] = {{"a_pos", 0}, {"a_nrm", 1}, {"a_tan", 2}, {"a_uv", 3}, {"a_col", 4}};
// The first four locations match kBakedAttribs; a_col moves from 4 to 6 to make room for the bone
// indices and weights. Seven attributes fit the eight that OpenGL ES 2.0 guarantees.
constexpr AttribBinding kSkinnedAttribs[] = {{"a_pos", 0}, {"a_nrm", 1}, {"a_tan", 2}, {"a_uv", 3},
                                             {"a_bi", 4},  {"a_bw", 5},  {"a_col", 6}};

}  // namespace

// The returned pointers and span refer to constants with static storage, so a ProgramSource may be
// copied and kept without owning anything.
ProgramSource program_source(ProgramKind kind) {
    switch (kind) {
    // The fog is mixed in two steps, each on a smoothed value (0.25 becomes about 0.16): red goes
    // from the dim remembered colour to the full one, then green goes from near black to that
    // result. Ground explored but out of sight, red 0 and green 1, thus shows the dim colour.
    case ProgramKind::TerrainFog: return {"terrain_fog", kTerrainVertex, kTerrainFogFragment, kFlatAttribs};
    case ProgramKind::TerrainPlain: return {"terrain_plain", kTerrainVertex, kTerrainPlainFragment, kFlatAttribs};
    // The vertex stage has already mixed the fog into v_col, so the plain fragment stage completes
    // the pair. This program has no u_fog_on and applies the fog whenever it is used.
    case ProgramKind::TerrainVertexFog:
        return {"terrain_vertex_fog", kTerrainVertexFogVertex, kTerrainPlainFragment, kFlatAttribs};
    case ProgramKind::ScreenQuad: return {"screen_quad", kScreenQuadVertex, kScreenQuadFragment, kQuadAttribs};
    case ProgramKind::Unit: return {"unit", kUnitVertex, kFlatFragment, kFlatAttribs};
    case ProgramKind::StaticColour: return {"static_colour", kStaticColourVertex, kFlatFragment, kFlatAttribs};
    case ProgramKind::Building: return {"building", kBuildingVertex, kFlatFragment, kFlatAttribs};
    case ProgramKind::BlobShadow: return {"blob_shadow", kBlobShadowVertex, kBlobShadowFragment, kShadowAttribs};
    case ProgramKind::OverlayColour: return {"overlay_colour", kOverlayVertex, kOverlayFragment, kOverlayAttribs};
    case ProgramKind::BakedStatic: return {"baked_static", kBakedVertex, kBakedFragment, kBakedAttribs};
    // A bone index of 5 reads rows 15 to 17 of u_bones, so indices must stay within 0 to 23. An
    // unused influence needs weight 0 and still a valid index, because its rows are read anyway.
    // The 72 bone rows with u_vp, u_a and u_c take 78 of the 128 vertex uniform vectors that
    // OpenGL ES 2.0 guarantees.
    case ProgramKind::Skinned: return {"skinned", kSkinnedVertex, kSkinnedFragment, kSkinnedAttribs};
    }
    // Reached only by a value outside the enum. The switch has no default label, so a compiler
    // that checks enum switches can point out a new kind without a case.
    return {"terrain_plain", kTerrainVertex, kTerrainPlainFragment, kFlatAttribs};
}
