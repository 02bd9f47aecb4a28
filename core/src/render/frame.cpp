/*
 * Builds one frame on the CPU and then draws it. render_frame empties the shared lists in the
 * Renderer, lets the unit, prop, building and overlay builders fill them, refreshes the fog and
 * minimap images, and only then starts the GL passes that read those lists. The passes share one
 * GL state machine, so those that switch off depth writes must switch them on again before
 * returning. Ground comes first, then shadows, opaque models, world overlays, fading models and
 * finally the map and screen overlays.
 */
#include "render/frame.h"

#include <algorithm>

#include "base/saturate.h"
#include "base/screen.h"
#include "client/camera.h"
#include "render/buildings.h"
#include "render/event_effects.h"
#include "render/minimap.h"
#include "render/model_passes.h"
#include "render/models.h"
#include "render/ore_nodes.h"
#include "render/props.h"
#include "render/render_options.h"
#include "render/renderer.h"
#include "render/screen_overlays.h"
#include "render/unit_items.h"
#include "render/world_markers.h"

const Mat4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Each line of the initialiser is one column. The last column subtracts the camera's place, so the
// ground point (cx, cy, 0) lands exactly at clip (0, 0, 0). Greater height lowers the depth value,
// so taller things win the depth test over the ground behind them.
Mat4 camera_matrix(float cx, float cy, float zoom) {
    // s = sin 45, c = s cos 40, p = sin 40; depth k = s p / 90 and q = cos 40 / 90
    // keep the whole map inside the clip range.
    constexpr float s = 0.70710677f, c = 0.5416752f, p = 0.64278764f, k = 0.0050502163f, q = 0.008511605f;
    // Half the view's height in the same units as zoom, corrected for the screen's shape: on 640 x
    // 480 a zoom of 12 gives 9.
    const float h = zoom * kScreenH / kScreenW;
    return Mat4{
        s / zoom,  c / h, k,  0.0f,
        -s / zoom, c / h, k,  0.0f,
        0.0f,      p / h, -q, 0.0f,
        -s * (cx - cy) / zoom, -c * (cx + cy) / h, -k * (cx + cy), 1.0f,
    };
}

float frame_dt(float last_time, float time) {
    // The negated comparison also catches NaN, which compares false, so a broken clock value gives
    // a step of 0.
    if (!(last_time < time)) return 0.0f;
    const float dt = time - last_time;
    return dt < 0.25f ? dt : 0.0f;
}

std::array<uint8_t, 3> color_bytes(const std::array<float, 3>& rgb) {
    std::array<uint8_t, 3> out{};
    // Truncation means 0.5 becomes 127, from 127.5. The clamp comes before the narrowing to a
    // byte, which would otherwise wrap.
    for (size_t i = 0; i < 3; ++i) out[i] = uint8_t(std::clamp(saturate_cast<int32_t>(rgb[i] * 255.0f), 0, 255));
    return out;
}

std::array<float, 24> map_quad_vertices(float x, float y, float size) {
    // Pixels become clip units: on a 640 wide screen x = 480 with size 160 spans 0.5 to 1. The y
    // line is flipped because pixel rows count downwards while clip space points up.
    const float x0 = x / kScreenHalfW - 1.0f, x1 = (x + size) / kScreenHalfW - 1.0f;
    const float y0 = 1.0f - y / kScreenHalfH, y1 = 1.0f - (y + size) / kScreenHalfH;
    return {x0, y0, 0, 0, x1, y0, 1, 0, x1, y1, 1, 1, x0, y0, 0, 0, x1, y1, 1, 1, x0, y1, 0, 1};
}

namespace {

// A fog_tick of this value means no fog image has been made yet, so the first one is shown at once
// without easing.
constexpr uint32_t kFogNever = 0xFFFFFFFFu;
// At four vertices a quad this is 2848 vertices, well within the 16-bit indices that draw_shadows
// uses. Raising it also needs room in the shadow buffers.
constexpr size_t kMaxShadowQuads = 712;

// Uploads a 128 x 128 RGBA image into a texture made at construction.
void upload_128(const GlContext& gl, uint32_t texture, const std::vector<uint8_t>& pixels) {
    // The vector must hold at least 128 * 128 * 4 = 65536 bytes, since GL reads that many without
    // knowing its size.
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 128, 128, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

// The fog image moves once per tick (or snaps on a team change) and eases between;
// the minimap is rebuilt at most every second tick while a map panel is open.
void refresh_textures(Renderer& r, const Sim& sim, const Client& client, const RenderOptions& flags, float dt) {
    if (!sim.full_match) {
        r.fog_texture_on = 0;
        return;
    }
    r.fog_texture_on = sim.fog && !flags.no_fogtex;
    if (r.fog_texture_on) {
        const uint8_t team = client.team & 1;
        if (sim.tick != r.fog_tick || team != r.fog_team) {
            // This must be worked out before fog_tick and fog_team are overwritten below, or a
            // team change would go unnoticed and one team's fog would ease into the other's.
            const bool reset = r.fog_tick == kFogNever || team != r.fog_team || r.fog_shown.empty();
            r.fog_tick = sim.tick;
            r.fog_team = team;
            fog_texture(sim, team, r.fog_pixels);
            r.fog_target = fog_blur(r.fog_pixels);
            if (reset) {
                r.fog_shown = r.fog_target;
                // After a snap the shown and target images are equal, so the easing branch below
                // is skipped; this flag is what still gets the new image uploaded.
                r.fog_upload = 1;
            }
        }
        bool upload = r.fog_upload != 0;
        if (r.fog_shown != r.fog_target) {
            // A step of 0 stands for a first frame, a pause or a hitch, where there is no usable
            // time to ease over, so the image jumps to its target.
            if (dt == 0.0f) r.fog_shown = r.fog_target;
            else fog_ease(r.fog_shown, r.fog_target, dt);
            upload = true;
        }
        if (upload) {
            r.fog_upload = 0;
            upload_128(r.gl, r.fog_tex, r.fog_shown);
        }
    }
    // Returning here leaves minimap_dirty set, so a change made while no panel is open is still
    // picked up when one opens.
    if (flags.no_minimap || !(client.minimap_shown || client.tactical_open)) return;
    // The signed difference also handles a tick that went backwards. With last_tick 10, tick 11
    // keeps the old image, while 12 or 3 rebuilds it.
    const int64_t since = int64_t{sim.tick} - int64_t{r.minimap.last_tick};
    if (!r.minimap_dirty && since < 2 && since > -2) return;
    r.minimap_dirty = 0;
    const std::array<uint8_t, 3> c0 = color_bytes(r.team_colors[0]), c1 = color_bytes(r.team_colors[1]);
    minimap_update(r.minimap, sim, client, {c0[0], c0[1], c0[2], c1[0], c1[1], c1[2]});
    upload_128(r.gl, r.minimap_tex, r.minimap.pixels);
}

// Every blob shadow in one draw: one per unit that may be seen, then the queued
// requests while fewer than 712 fit.
void draw_shadows(Renderer& r, const Sim& sim, const Client& client, float alpha, const float (&vp)[16],
                  DrawCounts& counts) {
    const GlContext& gl = r.gl;
    r.shadow_vertices.clear();
    // Unit shadows go in before the queued requests, so when room runs out it is the requests that
    // are dropped.
    push_unit_shadows(r, sim, client, alpha);
    for (const ShadowRequest& s : r.shadow_requests) {
        if (r.shadow_vertices.size() / 24 >= kMaxShadowQuads) break;
        push_shadow_quad(r.shadow_vertices, s.x, s.y, s.radius, s.strength);
    }
    // A quad is 24 floats: four vertices of six. The count is limited again because the loop above
    // only limits the requests, not what the units pushed.
    const size_t quads = std::min(r.shadow_vertices.size() / 24, kMaxShadowQuads);
    if (quads == 0) return;
    // This program is fed through attributes 0 and 1 only; an array left enabled by another pass
    // could make the draw read from an unrelated buffer.
    gl.glDisableVertexAttribArray(2);
    gl.glUseProgram(r.blob_shadow_program);
    if (r.blob_shadow_vp) gl.glUniformMatrix4fv(*r.blob_shadow_vp, 1, GL_FALSE, vp);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Shadows are tested against depth but do not write it, so overlapping ones blend and none can
    // hide a model drawn later.
    gl.glDepthMask(GL_FALSE);
    gl.glDisable(GL_CULL_FACE);
    gl.glBindBuffer(GL_ARRAY_BUFFER, r.shadow_vbo);
    // 96 bytes is one quad, 24 floats of 4 bytes; each vertex takes 24 bytes, with its second
    // three floats starting at byte 12.
    gl.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(quads * 96), r.shadow_vertices.data());
    gl.glEnableVertexAttribArray(0);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(0));
    gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<const void*>(12));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, r.shadow_ibo);
    gl.glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, nullptr);
    counts.draw_calls += 1;
    counts.triangles += uint32_t(quads * 2);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glEnable(GL_CULL_FACE);
}

// The minimap (or the open tactical map) as one textured quad over the world.
void draw_map_quad(Renderer& r, const Sim& sim, const Client& client, DrawCounts& counts) {
    const std::optional<PanelRect> panel = minimap_rect(client, sim);
    if (!panel) return;
    const GlContext& gl = r.gl;
    const std::array<float, 24> v = map_quad_vertices(panel->x, panel->y, panel->size);
    gl.glUseProgram(r.screen_quad_program);
    gl.glDisableVertexAttribArray(2);
    gl.glEnableVertexAttribArray(0);
    gl.glEnableVertexAttribArray(1);
    gl.glBindBuffer(GL_ARRAY_BUFFER, r.quad_vbo);
    gl.glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v.data());
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(0));
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, r.minimap_tex);
    if (r.screen_quad_tex) gl.glUniform1i(*r.screen_quad_tex, 0);
    // Without the depth test the panel covers the world whatever depth lies beneath it. It is
    // switched back on below for the passes that follow.
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.glDrawArrays(GL_TRIANGLES, 0, 6);
    counts.draw_calls += 1;
    counts.triangles += 2;
    gl.glDisable(GL_BLEND);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glEnable(GL_CULL_FACE);
}

// The opaque model passes, run once and again for every extra GPU-load pass.
void draw_opaque_models(Renderer& r, const float (&vp)[16], DrawCounts& counts) {
    draw_model_instances(r, vp, false, counts);
    draw_static_instances(r, vp, counts);
    draw_skinned_instances(r, vp, counts, false);
}

// Fading figures over everything opaque, blended and without depth writes.
void draw_translucent_models(Renderer& r, const float (&vp)[16], DrawCounts& counts) {
    const GlContext& gl = r.gl;
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Fading models are still hidden by opaque ones in front, but do not block each other or
    // anything drawn after them.
    gl.glDepthMask(GL_FALSE);
    draw_skinned_instances(r, vp, counts, true);
    gl.glDisable(GL_CULL_FACE);
    draw_model_instances(r, vp, true, counts);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
}

}  // namespace

void begin_frame_lists(Renderer& r) {
    for (auto& list : r.mesh_instances) list.clear();
    for (auto& list : r.mesh_instances_fading) list.clear();
    for (auto& list : r.static_instances) list.clear();
    r.world_overlay.clear();
    r.hud_overlay.clear();
    r.draw_items.clear();
    r.shadow_requests.clear();
    ++r.frame_count;
}

// The order matters throughout: lists are emptied before they are filled, and filled before the
// first draw. sim and client are const, so what carries over between frames lives in the Renderer.
DrawCounts render_frame(Renderer& r, const Sim& sim, const Client& client, float alpha, float time) {
    DrawCounts counts{};
    const GlContext& gl = r.gl;
    // A people's models load once, the first time a match of theirs is drawn.
    load_faction_models(r, uint16_t(sim.people[0] | sim.people[1] << 8));
    float vp[16];
    const Mat4 camera_vp = camera_matrix(client.camera.x, client.camera.y, client.zoom);
    std::copy(camera_vp.begin(), camera_vp.end(), vp);
    const RenderOptions flags = render_flags();
    begin_frame_lists(r);
    // The step must be taken before last_time is overwritten on the next line, or it would always
    // be 0. The same dt then drives units, fades, props and fog, so they advance together.
    const float dt = frame_dt(r.last_time, time);
    r.last_time = time;
    r.menu_view = r.in_game ? 0 : 1;
    r.zoom = client.zoom;

    build_unit_pass(r, sim, client, alpha, time, dt, flags);
    build_fade_items(r, sim, client, dt);
    build_props(r, sim, client, time, dt);
    finish_skinned_items(r, sim, alpha, time);
    // Shadow requests queued by the builders are not drawn until draw_shadows, so a builder moved
    // below that pass would lose its shadows for the frame.
    build_building_pass(r, sim, client, alpha, time);
    build_ore_nodes(r, sim, client, time);
    push_pointer_markers(r, sim, client, alpha);
    build_event_effects(r.world_overlay, sim, client, alpha);
    push_placement_markers(r, sim, client, time);
    build_screen_overlays(r.hud_overlay, r.menu_list, sim, client,
                          ScreenLayer{r.start_unit_counts, r.in_game != 0, r.cursor_on != 0});
    refresh_textures(r, sim, client, flags, dt);

    gl.glViewport(0, 0, GLsizei(r.viewport_w), GLsizei(r.viewport_h));
    gl.glClearColor(0.10f, 0.13f, 0.19f, 1.0f);
    // Desktop GL before 4.1 has no glClearDepthf; its clear depth is 1.0 already.
    if (gl.api.glClearDepthf) gl.glClearDepthf(1.0f);
    // glClear obeys the depth mask, and the mask is only set further down. The depth buffer is
    // therefore cleared only if the previous frame's passes left depth writes on.
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glEnable(GL_DEPTH_TEST);
    // Equal depth passes the test, so the repeated passes below shade the same surfaces again and
    // are not rejected by their own earlier depth.
    gl.glDepthFunc(GL_LEQUAL);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glEnable(GL_CULL_FACE);
    gl.glCullFace(GL_BACK);
    gl.glFrontFace(GL_CCW);

    const float cx = client.camera.x, cy = client.camera.y, zoom = client.zoom;
    draw_terrain(r, cx, cy, zoom, vp, counts);
    // Placed after the terrain so the shadows darken the ground, and before the models so these
    // are drawn over them.
    if (!flags.no_shadows) draw_shadows(r, sim, client, alpha, vp, counts);
    draw_opaque_models(r, vp, counts);
    draw_showcase(r, vp, time, counts);
    // Shadows are left out of the repeats: the terrain is redrawn over the first ones, so with
    // extra passes the repeated ground is what remains. The repeats do add to the counts.
    for (uint32_t i = 0; i < r.extra_passes; ++i) {
        draw_terrain(r, cx, cy, zoom, vp, counts);
        draw_opaque_models(r, vp, counts);
    }
    draw_overlay_triangles(r, vp, true, counts);
    draw_translucent_models(r, vp, counts);

    // The pause page covers the map: no map image while the Client is paused.
    if (!flags.no_minimap && r.in_game && sim.full_match && !client.paused) draw_map_quad(r, sim, client, counts);
    // The draw functions take a reference to a plain array of 16 floats, which a std::array does
    // not convert to, hence the copy.
    float identity[16];
    std::copy(kIdentity.begin(), kIdentity.end(), identity);
    // Drawn last so the screen overlays lie over the map panel. The identity matrix leaves their
    // coordinates as they were built.
    draw_overlay_triangles(r, identity, false, counts);
    return counts;
}
