// The terrain pass and the overlay pass, and the shadow quads the frame fills.
#include "render/renderer.h"

namespace {

// An empty location leaves the uniform untouched. GL_FALSE hands the sixteen floats over as they
// lie, in GL's column-major order.
void set_vp(const GlContext& gl, const UniformLoc& loc, const float (&vp)[16]) {
    if (loc) gl.glUniformMatrix4fv(*loc, 1, GL_FALSE, vp);
}

void set_light(const GlContext& gl, const UniformLoc& loc, const std::array<float, 3>& l) {
    if (loc) gl.glUniform3f(*loc, l[0], l[1], l[2]);
}

// With a buffer bound to GL_ARRAY_BUFFER, GL reads the pointer argument of glVertexAttribPointer
// as a byte offset into that buffer, hence the cast.
const void* byte_offset(size_t n) { return reinterpret_cast<const void*>(n); }

}  // namespace

void draw_terrain(Renderer& r, float cam_x, float cam_y, float zoom, const float (&vp)[16], DrawCounts& counts) {
    const GlContext& gl = r.gl;
    // All three arrays are switched on again for each pass because draw_overlay_triangles leaves
    // array 2 disabled.
    for (GLuint a = 0; a < 3; ++a) gl.glEnableVertexAttribArray(a);
    if (!r.fog_texture_on) {
        gl.glUseProgram(r.terrain_plain_program);
        set_vp(gl, r.terrain_plain_uniforms.vp, vp);
        set_light(gl, r.terrain_plain_uniforms.light, r.light_dir);
    } else {
        // The id stays 0 when build_programs made no vertex-fog program, and then the fragment
        // version draws instead.
        const bool per_vertex = r.terrain_vertex_fog_program != 0;
        const TerrainUniforms& u = per_vertex ? r.terrain_vertex_fog_uniforms : r.terrain_fog_uniforms;
        gl.glUseProgram(per_vertex ? r.terrain_vertex_fog_program : r.terrain_fog_program);
        set_vp(gl, u.vp, vp);
        set_light(gl, u.light, r.light_dir);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, r.fog_tex);
        // The sampler takes the number of the texture unit, 0 as activated above, not the
        // texture's id.
        if (u.fog) gl.glUniform1i(*u.fog, 0);
        if (!per_vertex && u.fog_on) gl.glUniform1f(*u.fog_on, 1.0f);
    }
    for (const TerrainChunk& c : r.terrain_chunks) {
        if (!chunk_on_screen(static_cast<int32_t>(c.column), static_cast<int32_t>(c.row), cam_x, cam_y, zoom))
            continue;
        // glVertexAttribPointer records the buffer bound at that moment, so the bind comes first
        // and the three pointers are set anew for each chunk. A vertex is 28 bytes: three floats
        // at 0, three at 12 and four bytes at 24, scaled to 0..1.
        gl.glBindBuffer(GL_ARRAY_BUFFER, c.vbo);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, byte_offset(0));
        gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 28, byte_offset(12));
        gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 28, byte_offset(24));
        gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(c.vertex_count));
        counts.draw_calls += 1;
        counts.triangles += c.vertex_count / 3;
    }
}

// Call it for the world first and with the HUD list already complete: when both lists fit, the
// world call uploads the HUD bytes too and the HUD call only draws them.
void draw_overlay_triangles(Renderer& r, const float (&vp)[16], bool world, DrawCounts& counts) {
    const GlContext& gl = r.gl;
    const size_t world_count = r.world_overlay.size();
    const size_t hud_count = r.hud_overlay.size();
    // The buffer holds one full list. The HUD bytes go behind the world's when
    // both fit (every frame in play), else the HUD call uploads them at byte 0:
    // GL orders that after the world draw that read the old bytes.
    const bool hud_behind = world_count + hud_count <= kOverlayVertexCap;
    // With 100 world vertices of 16 bytes the HUD list starts at byte 1600.
    const size_t hud_at = hud_behind ? world_count * sizeof(ColorVertex) : 0;
    const size_t start = world ? 0 : hud_at;
    // True in just one of the two calls: the world call when both lists fit, the HUD call when
    // they do not.
    const bool upload_hud = hud_count != 0 && world == hud_behind;
    if (world || upload_hud) {
        gl.glBindBuffer(GL_ARRAY_BUFFER, r.overlay_vbo);
        if (world && world_count != 0)
            gl.glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(world_count * sizeof(ColorVertex)),
                               r.world_overlay.data());
        if (upload_hud)
            gl.glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(hud_at),
                               static_cast<GLsizeiptr>(hud_count * sizeof(ColorVertex)), r.hud_overlay.data());
    }
    const size_t count = world ? world_count : hud_count;
    // This comes after the uploads because a world call with no world vertices may still have to
    // upload the HUD list.
    if (count == 0) return;
    gl.glUseProgram(r.overlay_program);
    set_vp(gl, r.overlay_vp, vp);
    // Overlay vertices have two attributes; array 2 may still be on from draw_terrain and pointing
    // into a chunk's buffer.
    gl.glDisableVertexAttribArray(2);
    gl.glEnableVertexAttribArray(0);
    gl.glEnableVertexAttribArray(1);
    gl.glBindBuffer(GL_ARRAY_BUFFER, r.overlay_vbo);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 16, byte_offset(start));
    gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 16, byte_offset(start + 12));
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended triangles leave the depth buffer alone, so they cannot hide what is drawn later.
    // World triangles are still tested against it, while the HUD ignores depth and lies on top.
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_CULL_FACE);
    if (world) gl.glEnable(GL_DEPTH_TEST);
    else gl.glDisable(GL_DEPTH_TEST);
    gl.glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    counts.draw_calls += 1;
    counts.triangles += static_cast<uint32_t>(count / 3);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDepthMask(GL_TRUE);
    gl.glEnable(GL_CULL_FACE);
}

// For x = 10, y = 5, r = 2 the corners run (8, 3), (12, 3), (12, 7), (8, 7), the order the shadow
// index buffer expects. Each call adds 24 floats. The corner signs go along as coordinates local
// to the quad, and 0.03 lifts it just above height 0.
void push_shadow_quad(std::vector<float>& list, float x, float y, float r, float alpha) {
    const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (const auto& c : corners) {
        const float v[6] = {c[0] < 0 ? x - r : x + r, c[1] < 0 ? y - r : y + r, 0.03f, c[0], c[1], alpha};
        list.insert(list.end(), v, v + 6);
    }
}
