/*
 * Builds the Renderer for the first match and turns it over to each later map. The build steps
 * fill one shared Renderer in a fixed order: programs come before the uniform lookups that need
 * their ids, and each table is sized before its slots are filled. A required GL object that fails
 * throws Stop, which renderer_new catches and returns as text. Optional models and parts that fail
 * print a line and the build goes on. renderer_load_map replaces or resets what belongs to a map
 * and keeps the programs and stream buffers.
 */
#include "render/renderer.h"

#include <cstdlib>
#include <cstring>

#include "assets/art_meshes.h"
#include "assets/model_reader.h"
#include "base/report.h"
#include "render/asset_source.h"
#include "render/models.h"
#include "render/render_options.h"

namespace {

// Views the elements as raw bytes without copying, so the vector must outlive the view and not
// grow meanwhile.
template <class T>
std::span<const uint8_t> byte_view(const std::vector<T>& v) {
    return {reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(T)};
}

// Renderer construction stops at the first required resource that fails.
struct Stop {
    // The failure message that renderer_new hands to its caller.
    std::string text;
};

// Unwraps a GL id or throws the message. Use it only beneath build, since renderer_new is the one
// place that catches Stop.
uint32_t required(std::variant<uint32_t, std::string> made) {
    if (auto* e = std::get_if<std::string>(&made)) throw Stop{std::move(*e)};
    return std::get<uint32_t>(made);
}

// The same rule as required, for a mesh's buffers.
MeshGpu required_mesh(std::variant<MeshGpu, std::string> made) {
    if (auto* e = std::get_if<std::string>(&made)) throw Stop{std::move(*e)};
    return std::get<MeshGpu>(made);
}

// Each file stands alone: one that cannot be read or loaded is reported and the next is tried.
// Successes are reported the same way, with the number of parts installed.
void install_extra_static_parts(Renderer& r) {
    for (const std::string& path : static_part_paths(std::getenv("KALVO_STATIC_PARTS"))) {
        auto read = read_whole_file(path);
        if (auto* e = std::get_if<std::string>(&read)) {
            print_error_line("static part " + path + " skipped: " + *e);
            continue;
        }
        auto installed = load_static_part_file(r, std::move(std::get<std::vector<uint8_t>>(read)));
        if (auto* e = std::get_if<std::string>(&installed))
            print_error_line("static part " + path + " skipped: " + *e);
        else
            print_error_line("static parts: " + std::to_string(std::get<uint64_t>(installed)) + " from " + path);
    }
}

// Every program the frame needs; the vertex-fog terrain program only where the
// vertex stage can read textures and KALVO_FOG_FRAG is unset, and never required.
void build_programs(Renderer& r) {
    const GlContext& gl = r.gl;
    r.terrain_fog_program = required(build_program(gl, ProgramKind::TerrainFog));
    r.terrain_plain_program = required(build_program(gl, ProgramKind::TerrainPlain));
    // Starting from 0 keeps vertex fog off should the query write nothing.
    GLint vertex_units = 0;
    gl.glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &vertex_units);
    // env_present looks only at whether the variable exists, so KALVO_FOG_FRAG=0 also rules out
    // the vertex-fog program.
    if (vertex_units >= 1 && !env_present("KALVO_FOG_FRAG")) {
        auto made = build_program(gl, ProgramKind::TerrainVertexFog);
        // A failed build is passed over in silence; the id stays 0, which lookup_uniforms and
        // draw_terrain take as "not there".
        if (auto* id = std::get_if<uint32_t>(&made)) r.terrain_vertex_fog_program = *id;
    }
    r.screen_quad_program = required(build_program(gl, ProgramKind::ScreenQuad));
    r.unit_program = required(build_program(gl, ProgramKind::Unit));
    r.static_colour_program = required(build_program(gl, ProgramKind::StaticColour));
    r.building_program = required(build_program(gl, ProgramKind::Building));
    r.blob_shadow_program = required(build_program(gl, ProgramKind::BlobShadow));
    r.overlay_program = required(build_program(gl, ProgramKind::OverlayColour));
}

// The uniform locations of every program built.
void lookup_uniforms(Renderer& r) {
    const GlContext& gl = r.gl;
    r.terrain_fog_uniforms = lookup_terrain_uniforms(gl, r.terrain_fog_program);
    r.terrain_plain_uniforms.vp = uniform_location(gl, r.terrain_plain_program, "u_vp");
    r.terrain_plain_uniforms.light = uniform_location(gl, r.terrain_plain_program, "u_light");
    // With no program there is nothing to look up. The fog_on location is not fetched here, in
    // step with draw_terrain, which sets it only for the fragment version.
    if (r.terrain_vertex_fog_program != 0) {
        r.terrain_vertex_fog_uniforms.vp = uniform_location(gl, r.terrain_vertex_fog_program, "u_vp");
        r.terrain_vertex_fog_uniforms.light = uniform_location(gl, r.terrain_vertex_fog_program, "u_light");
        r.terrain_vertex_fog_uniforms.fog = uniform_location(gl, r.terrain_vertex_fog_program, "u_fog");
    }
    r.screen_quad_tex = uniform_location(gl, r.screen_quad_program, "u_tex");
    r.unit_uniforms = lookup_model_uniforms(gl, r.unit_program);
    r.static_colour_uniforms = lookup_model_uniforms(gl, r.static_colour_program);
    r.building_uniforms = lookup_model_uniforms(gl, r.building_program);
    r.blob_shadow_vp = uniform_location(gl, r.blob_shadow_program, "u_vp");
    r.overlay_vp = uniform_location(gl, r.overlay_program, "u_vp");
}

// The terrain chunks, the stream buffers, the fog and minimap textures and the
// plain meshes.
void build_buffers(Renderer& r, const Sim& sim) {
    const GlContext& gl = r.gl;
    // A failure here ends start-up, whereas renderer_load_map reports the same failure and goes on
    // without terrain.
    auto chunks = build_terrain_chunks(gl, sim.grid);
    if (auto* e = std::get_if<std::string>(&chunks)) throw Stop{std::move(*e)};
    r.terrain_chunks = std::move(std::get<std::vector<TerrainChunk>>(chunks));

    // The null data pointer reserves room only; the contents come later through uploads.
    r.quad_vbo = required(create_buffer(gl, GL_ARRAY_BUFFER, nullptr, kQuadVboBytes, GL_DYNAMIC_DRAW));
    // Everything visible and explored until the first fog refresh.
    const std::vector<uint8_t> white(65536, 255);
    // 65536 bytes are 128 x 128 texels of four bytes, each byte at its maximum.
    r.fog_tex = required(create_texture_128(white, gl));
    r.minimap_tex = required(create_texture_128(white, gl));

    const PropMesh lathe = build_prop_meshes();
    // The push order fixes each mesh's index: the lathe mesh is 0 and the art meshes follow as 1
    // to 6. Reordering the builders would make existing indices name other shapes.
    r.meshes.push_back(required_mesh(create_mesh_buffers(gl, byte_view(lathe.vertices), lathe.indices)));
    using ArtBuilder = std::vector<ArtVertex> (*)();
    // build_art_spires stands twice on purpose of position: indices 5 and 6 each get buffers of
    // their own with the same shape.
    const ArtBuilder art[6] = {build_art_figure, build_art_gem,    build_art_blocks,
                               build_art_crystal, build_art_spires, build_art_spires};
    for (const ArtBuilder make : art) {
        const std::vector<ArtVertex> v = make();
        r.meshes.push_back(required_mesh(create_mesh_buffers(gl, byte_view(v), index_list(v.size()))));
    }

    r.shadow_vbo = required(create_buffer(gl, GL_ARRAY_BUFFER, nullptr, kShadowVboBytes, GL_DYNAMIC_DRAW));
    std::vector<uint16_t> shadow_indices;
    shadow_indices.reserve(kMaxShadows * 6);
    // Two triangles per quad over the four vertices push_shadow_quad writes: q = 2 gives b = 8 and
    // the indices 8, 9, 10, 8, 10, 11. The 712 quads the vertex buffer holds end at index 2847,
    // well inside 16 bits.
    for (uint32_t q = 0; q < kMaxShadows; ++q) {
        const uint16_t b = static_cast<uint16_t>(4 * q);
        push_quad_indices(shadow_indices, {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)});
    }
    // The byte size is the index count times two, the size of a uint16_t.
    r.shadow_ibo = required(create_buffer(gl, GL_ELEMENT_ARRAY_BUFFER, shadow_indices.data(),
                                          shadow_indices.size() * 2, GL_STATIC_DRAW));
    r.overlay_vbo = required(create_buffer(gl, GL_ARRAY_BUFFER, nullptr, kOverlayVboBytes, GL_DYNAMIC_DRAW));
}

// The sentinel's skinned model; without the skinned program no skinned model loads.
void load_start_skinned(Renderer& r) {
    const GlContext& gl = r.gl;
    // The slots are sized before anything can fail, so a missing program or model leaves empty
    // slots rather than a short table.
    r.skinned_models.resize(kSkinnedSlots);
    auto skinned = skinned_mesh_program(gl);
    if (auto* e = std::get_if<std::string>(&skinned)) {
        print_error_line("skinned characters disabled: " + *e);
    } else {
        // Stored before the loop because upload_skinned_model is handed the whole Renderer.
        r.skinned_program = std::get<SkinnedProgram>(skinned);
        for (const SkinnedModelRow& row : hesh_skinned_rows()) {
            // Rows of other kinds are passed over at start-up; renderer_load_map asks
            // load_faction_models for the models of a map's two peoples.
            if (row.kind != kSentinelKind) continue;
            auto up = upload_skinned_model(r, row);
            if (auto* err = std::get_if<std::string>(&up))
                print_error_line("skinned " + std::string(row.file) + " disabled: " + *err);
            else
                r.skinned_models[kSentinelKind] = std::move(std::get<SkinnedModelGpu>(up));
        }
    }
}

// The props' baked models into static slots 5 on; without the baked program none loads.
void load_props(Renderer& r) {
    const GlContext& gl = r.gl;
    r.static_slots.resize(kStaticSlotsAtStart);
    auto baked = static_mesh_program(gl);
    if (auto* e = std::get_if<std::string>(&baked)) {
        print_error_line("baked buildings disabled: " + *e);
    } else {
        r.baked_program = std::get<BakedProgram>(baked);
        size_t slot = 5;
        for (const StaticModelRow& row : prop_rows()) {
            const AssetBytes bytes = read_asset(row.file, row.blob);
            auto parsed = parse_static_asset(bytes.bytes());
            // One variant carries the outcome of both stages: a parse error is moved into it,
            // otherwise the upload's result replaces the empty text, and a single test below
            // reports either failure.
            std::variant<StaticModelGpu, std::string> up = std::string();
            if (auto* err = std::get_if<std::string>(&parsed)) up = std::move(*err);
            else up = upload_static_parts(r, std::move(std::get<StaticAsset>(parsed)));
            if (auto* err = std::get_if<std::string>(&up))
                print_error_line("prop " + std::string(row.file) + " disabled: " + *err);
            else
                r.static_slots[slot] = std::move(std::get<StaticModelGpu>(up));
            // The slot advances even when a prop fails, so each row keeps its number: the second
            // row is slot 6 whether or not the first one loaded.
            ++slot;
        }
    }
}

// Room for every per-frame list, so a frame allocates nothing.
void reserve_frame_lists(Renderer& r) {
    // Each shadow takes 24 floats, four vertices of six. Lists that frames append to are only
    // reserved here, while tables addressed by index are given their full size.
    r.shadow_vertices.reserve(kMaxShadows * 24);
    r.world_overlay.reserve(kOverlayVertexCap);
    r.hud_overlay.reserve(kOverlayVertexCap);
    // The variable's mere presence turns skinned drawing off, even with the value "0".
    r.skinned_on = env_present("KALVO_NO_SKIN") ? 0 : 1;
    r.draw_items.reserve(kMaxUnits);
    r.draw_order.reserve(kMaxUnits);
    r.bone_palettes.reserve(kBonePaletteFloats);
    r.shadow_requests.reserve(64);
    // Both the solid and the fading set get one entry per skinned slot, with room for 64 instances
    // in each inner list.
    for (auto& lists : {&r.skinned_instances, &r.skinned_instances_fading}) {
        lists->resize(kSkinnedSlots);
        for (SkinnedLists& pair : *lists)
            for (auto& list : pair) list.reserve(64);
    }
    r.unit_anim.assign(kMaxUnits, ClipState{});
    r.prev_lod.assign(kDrawKeys, 0);
    r.part_slots.resize(kPartSlots);
    r.static_instances.resize(kStaticSlotsAtStart);
    r.unit_fade_slots.assign(kMaxUnits, std::nullopt);
    r.unit_models.resize(kUnitModelSlots);
    r.building_models.resize(kBuildingModelSlots);
    r.fade_records.reserve(kMaxFadeRecords);
}

// The ore prop's static parts, then those KALVO_STATIC_PARTS names.
void install_start_parts(Renderer& r) {
    // A failure of the ore prop is only reported, and the extra parts are still tried.
    const AssetBytes ore = read_asset(kOrePropFile, ore_prop_blob());
    auto installed = install_static_parts(r, ore.bytes());
    if (auto* e = std::get_if<std::string>(&installed)) print_error_line("static part skipped: " + *e);
    install_extra_static_parts(r);
}

// A Stop thrown by any step skips all later ones. reserve_frame_lists must stay ahead of
// install_start_parts because it gives part_slots its size.
void build(Renderer& r, const Sim& sim) {
    build_programs(r);
    lookup_uniforms(r);
    build_buffers(r, sim);
    r.start_unit_counts = count_start_units(sim);
    load_start_skinned(r);
    load_props(r);
    r.minimap = minimap_base_image(sim);
    reserve_frame_lists(r);
    install_start_parts(r);
}

}  // namespace

// Only the lowest team bit counts, so teams 0, 1 and 3 give {1, 2}. These totals are what
// push_bench_bars measures the live units against.
std::array<uint64_t, 2> count_start_units(const Sim& sim) {
    std::array<uint64_t, 2> counts{};
    for (const Unit& u : sim.units) ++counts[u.team & 1];
    return counts;
}

// Takes over the GL context before any step uses it. On failure the half-built record is dropped
// and only the message is returned.
std::variant<std::unique_ptr<Renderer>, std::string> renderer_new(GlContext gl, const Sim& sim) {
    auto r = std::make_unique<Renderer>();
    r->gl = std::move(gl);
    try {
        build(*r, sim);
    } catch (Stop& stop) {
        return std::move(stop.text);
    }
    return r;
}

// The old chunk buffers are deleted before the new ones are built. If the rebuild fails the chunk
// list stays empty and draw_terrain draws nothing.
void renderer_load_map(Renderer& r, const Sim& sim) {
    for (const TerrainChunk& c : r.terrain_chunks) r.gl.glDeleteBuffers(1, &c.vbo);
    r.terrain_chunks.clear();
    auto chunks = build_terrain_chunks(r.gl, sim.grid);
    if (auto* e = std::get_if<std::string>(&chunks)) print_error_line("terrain rebuild failed: " + *e);
    else r.terrain_chunks = std::move(std::get<std::vector<TerrainChunk>>(chunks));
    r.minimap = minimap_base_image(sim);
    // The dirty flag and the fog tick go back to the values a new Renderer starts with.
    r.minimap_dirty = 1;
    r.fog_tick = 0xFFFFFFFFu;
    r.start_unit_counts = count_start_units(sim);
    // Filled in place rather than cleared, so the table keeps one entry per unit slot; the fade
    // slots below are treated alike.
    std::fill(r.unit_anim.begin(), r.unit_anim.end(), ClipState{});
    r.fade_records.clear();
    std::fill(r.unit_fade_slots.begin(), r.unit_fade_slots.end(), std::nullopt);
    r.building_cache.clear();
    // Packs the two peoples into 16 bits, the first in the low byte: peoples 1 and 2 give 1 | 2 <<
    // 8 = 513. The shift binds tighter than the or.
    load_faction_models(r, static_cast<uint16_t>(sim.people[0] | sim.people[1] << 8));
    r.prop_yaw_cache.clear();
    // Emptied so that no fog of the previous map carries over.
    r.fog_shown.clear();
    r.fog_target.clear();
}

// The order of the names is the order of the result. glGetString gives null on an error, which
// becomes an empty string here.
std::array<std::string, 4> gl_info(const Renderer& r) {
    const GLenum names[4] = {GL_RENDERER, GL_VERSION, GL_VENDOR, GL_SHADING_LANGUAGE_VERSION};
    std::array<std::string, 4> out;
    for (int k = 0; k < 4; ++k) {
        const GLubyte* s = r.gl.glGetString(names[k]);
        out[k] = s ? reinterpret_cast<const char*>(s) : "";
    }
    return out;
}
