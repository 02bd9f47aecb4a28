/*
 * Draws the models of one frame from instance lists held by the Renderer and adds the work done to
 * DrawCounts. Flat-colour meshes use a small vertex and three attributes, while static and skinned
 * models use a 36-byte vertex with five or seven attributes and two textures. A pass makes its
 * program current, sets the shared uniforms, binds a level of detail and then sets uniforms and
 * draws instance by instance. The passes share GL state: attributes 0 to 2 stay enabled between
 * them, and whoever enables a higher one disables it before returning. Unit animation is worked
 * out separately as plain numbers, without touching GL.
 */
#include "render/model_passes.h"

#include <algorithm>
#include <cmath>

#include "assets/clips.h"
#include "assets/vec3.h"
#include "base/invariant.h"
#include "render/renderer.h"
#include "render/showcase.h"
#include "render/unit_math.h"

namespace {

// All three vectors have length 1, for instance 0.640² + 0.140² + 0.755² = 1 for the key light, so
// a replacement has to be normalised before it is written here.
constexpr std::array<float, 3> kKeyLight{-0.640248179f, -0.140054286f, 0.755292773f};
constexpr std::array<float, 3> kFillLight{0.60920769f, 0.60920769f, 0.507673085f};
constexpr std::array<float, 3> kHalfVector{-0.556890607f, -0.302561671f, 0.77351743f};

// GL takes offsets into a bound buffer through a pointer parameter, so a byte count has to be
// passed as if it were an address.
const void* byte_offset(size_t n) { return reinterpret_cast<const void*>(n); }

// The setters skip a uniform that has no location, so callers can set the full list for a program
// that lacks some of them. They write to the program in use, which means glUseProgram has to come
// first.
void set4(const GlContext& gl, const UniformLoc& loc, const std::array<float, 4>& v) {
    if (loc) gl.glUniform4f(*loc, v[0], v[1], v[2], v[3]);
}
void set4(const GlContext& gl, const UniformLoc& loc, float x, float y, float z, float w) {
    if (loc) gl.glUniform4f(*loc, x, y, z, w);
}
void set3(const GlContext& gl, const UniformLoc& loc, const std::array<float, 3>& v) {
    if (loc) gl.glUniform3f(*loc, v[0], v[1], v[2]);
}
void set1i(const GlContext& gl, const UniformLoc& loc, int v) {
    if (loc) gl.glUniform1i(*loc, v);
}
void set1f(const GlContext& gl, const UniformLoc& loc, float v) {
    if (loc) gl.glUniform1f(*loc, v);
}
// GL_FALSE uploads the 16 floats untransposed, so the matrix has to be stored column by column.
void set_vp(const GlContext& gl, const UniformLoc& loc, const float (&vp)[16]) {
    if (loc) gl.glUniformMatrix4fv(*loc, 1, GL_FALSE, vp);
}

// Three indices make one triangle because the draws here use GL_TRIANGLES: 36 indices add 12
// triangles and one call.
void count_draw(DrawCounts& counts, uint32_t indices) {
    counts.draw_calls += 1;
    counts.triangles += indices / 3;
}

// The fixed lights and texture units of the two textured programs.
template <typename Program>
void set_textured_lights(const GlContext& gl, const Program& p, const float (&vp)[16]) {
    set_vp(gl, p.vp, vp);
    set3(gl, p.light, kKeyLight);
    set3(gl, p.fill, kFillLight);
    set3(gl, p.half, kHalfVector);
    // The sampler values 0 and 1 are the texture units that bind_lod_textures fills with the
    // albedo and the detail texture. Changing a unit in one place needs the same change in the
    // other.
    set1i(gl, p.alb, 0);
    set1i(gl, p.nm, 1);
}

void bind_lod_textures(const GlContext& gl, const LodGpu& lod) {
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, lod.albedo_tex);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, lod.detail_tex);
    // Unit 0 is made active again so that later code binding a texture without choosing a unit
    // does not replace the detail texture on unit 1.
    gl.glActiveTexture(GL_TEXTURE0);
}

void unbind_textures(const GlContext& gl) {
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

// Position, normal, tangent and uv of the 36-byte baked vertex; the colour goes to
// attribute 4 for the baked program and 6 for the skinned one, which also takes
// the bone indices and weights.
void baked_attributes(const GlContext& gl, bool skinned) {
    // The stride of 36 is position 12 bytes, normal 3 and one skipped, tangent 4, uv 4, bone
    // indices 4, weights 4 and colour 4. The baked program skips bytes 24 to 31, which lets both
    // kinds of model share one vertex format.
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, byte_offset(0));
    gl.glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, 36, byte_offset(12));
    gl.glVertexAttribPointer(2, 4, GL_BYTE, GL_TRUE, 36, byte_offset(16));
    gl.glVertexAttribPointer(3, 2, GL_UNSIGNED_SHORT, GL_TRUE, 36, byte_offset(20));
    if (skinned) {
        // Bone indices are passed unnormalised, so a byte of 7 reaches the shader as 7.0. The
        // weights below are normalised, so 255 becomes 1.0.
        gl.glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_FALSE, 36, byte_offset(24));
        gl.glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36, byte_offset(28));
        gl.glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36, byte_offset(32));
    } else {
        gl.glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36, byte_offset(32));
    }
}

void bind_lod(const GlContext& gl, const LodGpu& lod, bool skinned) {
    bind_lod_textures(gl, lod);
    // The vertex buffer has to be bound before baked_attributes, because glVertexAttribPointer
    // records whichever array buffer is bound at the time of the call. In the other order the
    // attributes would read from the previous model.
    gl.glBindBuffer(GL_ARRAY_BUFFER, lod.vbo);
    baked_attributes(gl, skinned);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lod.ibo);
}

void draw_indices(const GlContext& gl, uint32_t count, uint32_t first, DrawCounts& counts) {
    // Indices are 16 bits wide and `first` counts indices, not bytes: a range starting at index
    // 300 begins at byte 600.
    gl.glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_SHORT, byte_offset(size_t(first) * 2));
    count_draw(counts, count);
}

// One list drawn as flat-colour mesh i with a unit-like or building program.
void draw_flat_list(Renderer& r, size_t i, uint32_t program, const ModelUniforms& u,
                    const std::vector<ModelInstance>& list, const float (&vp)[16], DrawCounts& counts) {
    const GlContext& gl = r.gl;
    // The list, the mesh and the part slot of a model share one index, so a list without a mesh
    // behind it stops here instead of reading past the end.
    KALVO_INVARIANT(i < r.meshes.size());
    const MeshGpu& mesh = r.meshes[i];
    gl.glUseProgram(program);
    set_vp(gl, u.vp, vp);
    set3(gl, u.light, r.light_dir);
    gl.glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    // The flat vertex takes 28 bytes: position 12, normal 12 and colour 4. The arrays are not
    // enabled here, so the caller has to have attributes 0 to 2 on.
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, byte_offset(0));
    gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 28, byte_offset(12));
    gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 28, byte_offset(24));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    for (const ModelInstance& m : list) {
        set4(gl, u.a, m.a);
        set4(gl, u.b, m.b);
        set4(gl, u.c, m.c);
        set4(gl, u.team, m.team);
        draw_indices(gl, mesh.index_count, 0, counts);
    }
}

// One list drawn as the installed static part of slot i, its values read as the
// building program's and scaled by the part's factors.
void draw_part_list(Renderer& r, const StaticModelGpu& part, const std::vector<ModelInstance>& list,
                    const float (&vp)[16], DrawCounts& counts) {
    const GlContext& gl = r.gl;
    const BakedProgram& p = *r.baked_program;
    gl.glUseProgram(p.program);
    set_textured_lights(gl, p, vp);
    set4(gl, p.r, 1000.0f, 0.1f, 0.0f, 0.0f);
    set3(gl, p.em, {0.0f, 0.0f, 0.0f});
    for (GLuint a = 0; a < 5; ++a) gl.glEnableVertexAttribArray(a);
    // The level is chosen once for the whole list, so its buffers and textures are bound a single
    // time for all instances.
    const LodGpu& lod = part.lods[static_lod_index(part.lods.size(), r.zoom, r.menu_view != 0)];
    bind_lod(gl, lod, false);
    const auto& f = part.factors;   // factor 1 .. factor 5 at 0 .. 4
    for (const ModelInstance& m : list) {
        set4(gl, p.a, m.a);
        // The instance carries values laid out for the building program, and they are moved to
        // where the baked program expects them. The third value of b does not stay in b: it is
        // scaled and sent in f. With f[2] = 2 and m.b[1] = 0.5 the second component sent is 1.0.
        set4(gl, p.b, m.b[0], f[2] * m.b[1], 0.0f, f[4] * m.b[3]);
        set4(gl, p.c, m.c[0], 0.0f, f[1] * m.c[2], 0.0f);
        set4(gl, p.team, m.team);
        // The first value of c is sent twice, unscaled, once at the front of c and once as the
        // last component here.
        set3(gl, p.f, {m.c[1], f[3] * m.b[2], m.c[0]});
        draw_indices(gl, lod.base_index_count, 0, counts);
    }
    // Flat meshes set no pointers for attributes 3 and 4. Left enabled, they would go on reading
    // this part's buffer during the next flat list, possibly past its end.
    gl.glDisableVertexAttribArray(3);
    gl.glDisableVertexAttribArray(4);
    unbind_textures(gl);
    gl.glEnableVertexAttribArray(2);
}

}  // namespace

// In the result, b holds walk phase, stride factor, idle phase and idle weight, and c holds lunge,
// flash, topple and scale. Alpha stays 1 except in the final branch.
UnitAnim unit_anim_uniforms(const Unit& unit, uint64_t index, float alpha, float time) {
    const float i = float(index);
    const uint8_t k = unit.kind;
    const float scale = k == 1 ? 0.86f : (k == 2 ? 0.95f : 1.0f);
    // The index shifts the phase so that neighbouring units do not sway in step. Unit 3 at 2
    // seconds gets 1.37 * 3 + 2.2 * 2 = 8.51.
    const float idle_phase = 1.37f * i + 2.2f * time;
    const float ticks = float(unit.state_ticks);
    UnitAnim out;
    switch (unit.state) {
    case kStateIdle:
        out.b = {0.0f, 0.0f, idle_phase, 1.0f};
        out.c = {0.0f, 0.0f, 0.0f, scale};
        break;
    case kStateMoving:
        // The walk phase advances by 1.7 per tick and alpha fills in between ticks, so motion
        // stays smooth at any frame rate. Unit 2 at 10 ticks and alpha 0.5 gets 2.74 + 17.85 =
        // 20.59. A unit carrying ore has its second value lowered to 0.75.
        out.b = {1.37f * i + 1.7f * (alpha + ticks), unit.carried_ore ? 0.75f : 1.0f, idle_phase, 0.0f};
        out.c = {0.0f, 0.0f, 0.0f, scale};
        break;
    case kStateActing: {
        // Progress covers the last four ticks of the cooldown: a cooldown of 2 at alpha 0.5 gives
        // 2.5 / 4 = 0.625. Longer cooldowns clamp to 0, which holds the lunge at zero.
        const float p = clamp01((alpha + 4.0f - float(unit.attack_cooldown)) / 4.0f);
        // The sign sets the direction, so kind 1 moves the opposite way to the others during its
        // attack.
        const float lunge = k == 1 ? -0.45f : (k == 2 ? 0.8f : 1.0f);
        out.b = {0.0f, 0.0f, idle_phase, 0.5f};
        // The sine makes the lunge start and end at zero with its peak at p = 0.5, while the flash
        // falls in a straight line and is gone by that peak. At p = 0.25 the lunge is 0.707 of its
        // full size and the flash is 0.4.
        out.c = {lunge * std::sin(kPi * p), 0.8f * std::max(1.0f - 2.0f * p, 0.0f), 0.0f, scale};
        break;
    }
    default: {
        // Any state not named above ends here. The topple takes 14 ticks and the fade uses just
        // its second half: at 7 ticks e is still 0, at 10.5 ticks d is 0.75 and e is 0.5, giving
        // alpha 0.5, and from 14 ticks on alpha is 0.
        const float d = clamp01((alpha + ticks) / 14.0f);
        const float e = clamp01(2.0f * (d - 0.5f));
        out.b = {0.0f, 0.0f, 0.0f, 0.0f};
        // Odd and even units fall to opposite sides.
        out.c = {0.0f, 0.0f, index % 2 == 0 ? d : -d, scale};
        out.alpha = 1.0f - e * e * (3.0f - 2.0f * e);
        break;
    }
    }
    return out;
}

// A zoom of exactly 22 still gives the first level. With no levels at all the result is also 0, so
// callers have to pass models that have at least one.
size_t static_lod_index(size_t lod_count, float zoom, bool menu_view) {
    return lod_count > 1 && (zoom > 22.0f || menu_view) ? lod_count - 1 : 0;
}

void draw_model_instances(Renderer& r, const float (&vp)[16], bool fading, DrawCounts& counts) {
    r.gl.glEnableVertexAttribArray(2);
    const auto& lists = fading ? r.mesh_instances_fading : r.mesh_instances;
    for (size_t i = 0; i < lists.size(); ++i) {
        if (lists[i].empty()) continue;
        // Lists 0 to 2 are the unit figures and have no part slot. The animate flag switches them
        // between the animated program and the static one, on the same meshes.
        if (i < 3) {
            if (r.animate) draw_flat_list(r, i, r.unit_program, r.unit_uniforms, lists[i], vp, counts);
            else draw_flat_list(r, i, r.static_colour_program, r.static_colour_uniforms, lists[i], vp, counts);
            continue;
        }
        KALVO_INVARIANT(i < r.part_slots.size());
        // An installed part replaces the flat mesh of the same index. Without one, or without the
        // baked program, the flat mesh is drawn, so the model still appears.
        if (r.part_slots[i] && r.baked_program) draw_part_list(r, *r.part_slots[i], lists[i], vp, counts);
        else draw_flat_list(r, i, r.building_program, r.building_uniforms, lists[i], vp, counts);
    }
}

void draw_static_instances(Renderer& r, const float (&vp)[16], DrawCounts& counts) {
    if (!r.baked_program) return;
    // Leaving before any GL call avoids a program change and the attribute setup in frames that
    // have nothing to draw.
    if (std::all_of(r.static_instances.begin(), r.static_instances.end(), [](const auto& l) { return l.empty(); }))
        return;
    const GlContext& gl = r.gl;
    const BakedProgram& p = *r.baked_program;
    gl.glUseProgram(p.program);
    set_textured_lights(gl, p, vp);
    for (GLuint a = 0; a < 5; ++a) gl.glEnableVertexAttribArray(a);
    for (size_t i = 0; i < r.static_instances.size(); ++i) {
        const std::vector<StaticInstance>& list = r.static_instances[i];
        // Lists and slots are parallel arrays that grow together when static_model_from_row adds a
        // part. A slot can be empty because its model failed to load, and its instances are then
        // skipped.
        KALVO_INVARIANT(i < r.static_slots.size());
        if (list.empty() || !r.static_slots[i]) continue;
        const StaticModelGpu& model = *r.static_slots[i];
        const LodGpu& lod = model.lods[static_lod_index(model.lods.size(), r.zoom, r.menu_view != 0)];
        bind_lod(gl, lod, false);
        for (const StaticInstance& s : list) {
            set4(gl, p.a, s.a);
            set4(gl, p.b, s.b);
            set4(gl, p.c, s.c);
            set4(gl, p.d, s.d);
            set4(gl, p.team, s.team);
            set3(gl, p.f, s.f);
            set4(gl, p.r, s.r[0], s.r[1], 0.0f, 0.0f);
            set3(gl, p.em, s.em);
            draw_indices(gl, lod.base_index_count, 0, counts);
        }
    }
    gl.glDisableVertexAttribArray(3);
    gl.glDisableVertexAttribArray(4);
    unbind_textures(gl);
}

void draw_skinned_instances(Renderer& r, const float (&vp)[16], DrawCounts& counts, bool translucent) {
    if (!r.skinned_program) return;
    const auto& entries = translucent ? r.skinned_instances_fading : r.skinned_instances;
    const bool any = std::any_of(entries.begin(), entries.end(),
                                 [](const SkinnedLists& e) { return !e[0].empty() || !e[1].empty(); });
    if (!any) return;
    const GlContext& gl = r.gl;
    const SkinnedProgram& p = *r.skinned_program;
    gl.glUseProgram(p.program);
    set_textured_lights(gl, p, vp);
    for (GLuint a = 0; a < 7; ++a) gl.glEnableVertexAttribArray(a);
    for (size_t m = 0; m < entries.size(); ++m) {
        KALVO_INVARIANT(m < r.skinned_models.size());
        if (!r.skinned_models[m]) continue;
        const SkinnedModelGpu& model = *r.skinned_models[m];
        // Each model has two lists, one for level 0 and one for level 1. The frame has already
        // sorted instances by level, so no zoom test is made here.
        for (size_t j = 0; j < 2 && j < model.lods.size(); ++j) {
            const std::vector<SkinnedInstance>& list = entries[m][j];
            if (list.empty()) continue;
            const LodGpu& lod = model.lods[j];
            bind_lod(gl, lod, true);
            for (const SkinnedInstance& s : list) {
                set4(gl, p.a, s.a);
                set4(gl, p.c, s.flash, s.z_offset, s.alpha, s.scale);
                set1f(gl, p.fl, s.flash);
                set1f(gl, p.al, s.alpha);
                set4(gl, p.team, s.color);
                // Each instance owns 288 floats of the shared palette array, sent as 72 vectors of
                // four. The check has to precede the upload, because GL reads through the raw
                // pointer without knowing the array's size.
                KALVO_INVARIANT(s.palette_offset + 288 <= r.bone_palettes.size());
                if (p.bones) gl.glUniform4fv(*p.bones, 72, r.bone_palettes.data() + s.palette_offset);
                draw_indices(gl, lod.base_index_count, 0, counts);
                for (size_t k = 0; k < 5; ++k) {
                    const uint32_t first = lod.tool_ranges[2 * k], count = lod.tool_ranges[2 * k + 1];
                    // The shift binds tighter than the bitwise and, so this tests bit k of the
                    // mask. A mask of 5 draws tools 0 and 2. Unused ranges have a count of 0 and
                    // cost no draw call.
                    if (count > 0 && (s.tool_mask >> k & 1)) draw_indices(gl, count, first, counts);
                }
            }
        }
    }
    for (GLuint a = 3; a < 7; ++a) gl.glDisableVertexAttribArray(a);
    unbind_textures(gl);
}

namespace {

// The level asked for, or the model's last when it has fewer.
const LodGpu& showcase_lod(const std::vector<LodGpu>& lods, uint64_t lod) {
    // The list must not be empty, since size minus one would wrap around; draw_showcase skips such
    // models beforehand. Level 5 of a model with two levels gives level 1.
    return lods[std::min<uint64_t>(lod, lods.size() - 1)];
}

// Program, lights, the vertex arrays of the program's kind, the level's buffers and
// textures, and the model's place and yaw.
template <typename Program>
void begin_showcase_draw(const GlContext& gl, const Program& p, const float (&vp)[16], const LodGpu& lod,
                         bool skinned, const std::array<float, 4>& place) {
    gl.glUseProgram(p.program);
    set_textured_lights(gl, p, vp);
    for (GLuint a = 0; a < (skinned ? 7u : 5u); ++a) gl.glEnableVertexAttribArray(a);
    bind_lod(gl, lod, skinned);
    set4(gl, p.a, place);
}

}  // namespace

void draw_showcase(Renderer& r, const float (&vp)[16], float time, DrawCounts& counts) {
    if (!r.showcase) return;
    const Showcase& s = *r.showcase;
    const GlContext& gl = r.gl;
    // Masking with 1 keeps the index within the two team colours whatever the showcase holds.
    const std::array<float, 3>& tc = r.team_colors[s.team & 1];
    const std::array<float, 4> team{tc[0], tc[1], tc[2], 1.0f};
    const std::array<float, 4> place{s.x, s.y, std::cos(s.yaw), std::sin(s.yaw)};
    if (const auto* model = std::get_if<SkinnedModelGpu>(&s.model)) {
        if (!r.skinned_program || model->lods.empty()) return;
        const SkinnedProgram& p = *r.skinned_program;
        const ShowcaseClip c = showcase_clip(*model, s.pose, time);
        // The palette starts at zero and stays that way when the clip index lies outside the
        // model's clips, so sample_clip never receives a bad index.
        std::array<float, 288> palette{};
        if (c.clip < model->asset.clips.size()) sample_clip(model->asset.clips, c.clip, palette, c.time);
        const LodGpu& lod = showcase_lod(model->lods, s.lod);
        begin_showcase_draw(gl, p, vp, lod, true, place);
        // The order matches draw_skinned_instances: no flash, no height offset, full alpha and
        // scale 1.
        set4(gl, p.c, 0.0f, 0.0f, 1.0f, 1.0f);
        set1f(gl, p.fl, 0.0f);
        set1f(gl, p.al, 1.0f);
        set4(gl, p.team, team);
        if (p.bones) gl.glUniform4fv(*p.bones, 72, palette.data());
        // This covers the body alone; the tool ranges behind it are not drawn in the showcase.
        draw_indices(gl, lod.base_index_count, 0, counts);
        for (GLuint a = 3; a < 7; ++a) gl.glDisableVertexAttribArray(a);
        unbind_textures(gl);
        return;
    }
    if (!r.baked_program) return;
    const BakedProgram& p = *r.baked_program;
    for (const ShowcasePart& part : std::get<std::vector<ShowcasePart>>(s.model)) {
        if (part.hidden || part.model.lods.empty()) continue;
        const LodGpu& lod = showcase_lod(part.model.lods, s.lod);
        begin_showcase_draw(gl, p, vp, lod, false, place);
        set4(gl, p.b, 0.0f, 0.0f, 0.0f, 1.0f);
        // The lift travels in the third component of c, the same place draw_part_list uses for its
        // scaled c value.
        set4(gl, p.c, 0.0f, 0.0f, part.lift, 0.0f);
        set4(gl, p.d, 0.0f, 0.0f, 0.0f, 0.0f);
        set4(gl, p.team, team);
        set3(gl, p.f, {0.0f, 0.0f, 0.0f});
        set4(gl, p.r, 1000.0f, 0.1f, 0.0f, 0.0f);
        set3(gl, p.em, {0.0f, 0.0f, 0.0f});
        draw_indices(gl, lod.base_index_count, 0, counts);
    }
    gl.glDisableVertexAttribArray(3);
    gl.glDisableVertexAttribArray(4);
    unbind_textures(gl);
}
