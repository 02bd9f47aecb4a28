#pragma once
// The one record that owns every GPU object of the game and every list a frame is
// built in. renderer_new makes it once per run from the platform's GL context and
// the first match; renderer_load_map points it at each new map.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/screen.h"
#include "render/frame_types.h"
#include "render/gl_api.h"
#include "render/gl_util.h"
#include "render/minimap.h"
#include "render/model_gpu.h"
#include "render/shaders.h"
#include "render/terrain.h"
#include "sim/sim.h"
#include "text/overlay.h"

constexpr size_t kShadowVboBytes = 68352;            // 712 shadows of four 24-byte vertices
// One full overlay list: the HUD list goes behind the world list when both fit
// (every real frame), else it is uploaded at byte 0 after the world draw.
constexpr size_t kOverlayVboBytes = kOverlayVertexCap * sizeof(ColorVertex);
constexpr size_t kQuadVboBytes = 96;                 // six 16-byte screen-quad vertices
constexpr size_t kBonePaletteFloats = 147456;        // 512 instances x 24 bones x 12

struct Renderer {
    GlContext gl;

    uint32_t terrain_fog_program = 0, terrain_plain_program = 0, terrain_vertex_fog_program = 0;
    uint32_t screen_quad_program = 0, unit_program = 0, static_colour_program = 0, building_program = 0;
    uint32_t blob_shadow_program = 0, overlay_program = 0;
    TerrainUniforms terrain_fog_uniforms, terrain_vertex_fog_uniforms, terrain_plain_uniforms;
    UniformLoc screen_quad_tex, blob_shadow_vp, overlay_vp;
    ModelUniforms unit_uniforms, static_colour_uniforms, building_uniforms;
    std::optional<SkinnedProgram> skinned_program;
    std::optional<BakedProgram> baked_program;

    uint32_t quad_vbo = 0;
    uint32_t shadow_vbo = 0, shadow_ibo = 0;
    uint32_t overlay_vbo = 0;
    uint32_t fog_tex = 0, minimap_tex = 0;
    std::vector<MeshGpu> meshes;                      // kMeshCount
    std::vector<TerrainChunk> terrain_chunks;

    std::vector<std::optional<SkinnedModelGpu>> skinned_models;   // 31: people x 10 + kind, 30 sentinel
    std::vector<std::optional<StaticModelGpu>> static_slots;      // 12, then grows
    std::vector<std::optional<StaticModelGpu>> part_slots;        // 7: 3 base, 4 spin, 5 crystal, 6 ore
    std::vector<std::optional<FactionStaticModel>> unit_models;   // 30: people x 10 + kind
    std::vector<std::optional<FactionStaticModel>> building_models;  // 15: people x 5 + kind
    std::vector<SharedTexture> model_textures;     // albedo and detail of every uploaded LOD
    std::unique_ptr<Showcase> showcase;

    std::array<std::vector<ModelInstance>, kMeshCount> mesh_instances, mesh_instances_fading;
    std::vector<std::vector<StaticInstance>> static_instances;    // parallel to static_slots
    std::vector<SkinnedLists> skinned_instances, skinned_instances_fading;   // 31 each
    std::vector<DrawItem> draw_items;
    std::vector<uint64_t> draw_order;
    std::vector<float> bone_palettes;
    std::vector<ClipState> unit_anim;                 // 512
    std::vector<uint8_t> prev_lod;                    // 720 draw keys
    std::vector<std::optional<FadeSlot>> unit_fade_slots;   // 512
    std::vector<FadeRecord> fade_records;
    std::vector<ShadowRequest> shadow_requests;
    std::vector<float> shadow_vertices;
    std::vector<ColorVertex> world_overlay, hud_overlay;
    std::vector<ColorRect> menu_list;
    std::vector<PropState> prop_yaw_cache;
    std::vector<BuildingCacheEntry> building_cache;
    std::vector<uint8_t> fog_pixels, fog_target, fog_shown;
    MinimapImage minimap;

    std::optional<PoseOverride> pose_override;
    std::optional<float> yaw_override;
    std::optional<uint64_t> solo_unit, solo_building;
    uint32_t viewport_w = kScreenWidth, viewport_h = kScreenHeight;
    std::array<std::array<float, 3>, 2> team_colors{{{0.2f, 0.38f, 0.92f}, {0.88f, 0.18f, 0.15f}}};
    std::array<uint64_t, 2> start_unit_counts{};
    std::array<float, 3> light_dir{0.496904f, 0.3478328f, 0.7950464f};   // along (10, 7, 16)
    uint32_t fog_tick = 0xFFFFFFFFu;
    uint32_t extra_passes = 0;
    float last_time = 0.0f;
    uint32_t frame_count = 0;
    float zoom = 14.0f;
    uint8_t force_lod = 0, forced_lod = 0;
    uint16_t people_pair_loaded = 0;
    uint8_t minimap_dirty = 1;
    uint8_t fog_texture_on = 0;
    uint8_t in_game = 1, cursor_on = 1;
    uint8_t cull_faces = 1;
    uint8_t animate = 1;
    uint8_t skinned_on = 1;
    uint8_t menu_view = 0, fog_upload = 0;
    std::array<uint8_t, 3> people_loaded{};
    uint8_t fog_team = 0;
};

// Builds the whole Renderer for the match, or the text of the failure that ends
// start-up. Optional parts that fail print one line on standard error each.
std::variant<std::unique_ptr<Renderer>, std::string> renderer_new(GlContext gl, const Sim& sim);

// Points a live Renderer at a new map: terrain, minimap, caches and the peoples' models.
void renderer_load_map(Renderer& r, const Sim& sim);

// GL_RENDERER, GL_VERSION, GL_VENDOR and GL_SHADING_LANGUAGE_VERSION.
std::array<std::string, 4> gl_info(const Renderer& r);

// The terrain pass: visible chunks with the fog or the plain program.
void draw_terrain(Renderer& r, float cam_x, float cam_y, float zoom, const float (&vp)[16], DrawCounts& counts);

// Uploads both overlay lists (world call) and draws one of them.
void draw_overlay_triangles(Renderer& r, const float (&vp)[16], bool world, DrawCounts& counts);

// Four shadow vertices of six floats around (x, y).
void push_shadow_quad(std::vector<float>& list, float x, float y, float r, float alpha);

// Counts of unit records with team bit 0 and with team bit 1.
std::array<uint64_t, 2> count_start_units(const Sim& sim);
