#pragma once
// The uploaded models the Renderer keeps: levels of detail with their buffers and
// textures, static parts, skinned characters with their clips, and the static
// models of the catalogue peoples as up to three named parts.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "assets/model.h"

struct LodGpu {
    uint32_t vbo = 0, ibo = 0;
    uint32_t albedo_tex = 0;       // RGB565
    uint32_t detail_tex = 0;       // RGBA8
    uint32_t base_index_count = 0; // the body; tools lie behind it
    std::array<uint32_t, 10> tool_ranges{};  // five (start, count) pairs
};

// One model texture on the GPU, shared by every LOD whose texture holds the same
// bytes; the bytes are kept to find it again, and it is deleted with its last user.
struct SharedTexture {
    uint32_t id = 0;
    uint32_t width = 0, format = 0, type = 0;
    std::vector<uint8_t> bytes;
    uint32_t users = 0;
};

struct StaticModelGpu {
    std::vector<LodGpu> lods;
    std::array<float, 5> factors{};
};

struct SkinnedModelGpu {
    std::optional<uint64_t> work_clip;
    std::optional<uint64_t> ability_clip;
    uint64_t idle_clip = 0, walk_clip = 0, attack_clip = 0, die_clip = 0, carry_clip = 0;
    std::vector<LodGpu> lods;      // at least two
    SkinnedAsset asset;            // clips and tool ranges; vertex, index and texture bytes released
    uint64_t lod0_triangles = 0, lod1_triangles = 0;
    float scale = 1.0f;
    std::array<float, 3> tint{1.0f, 1.0f, 1.0f};
};

struct FactionStaticPart {
    std::string_view name;         // the catalogue's own text; empty past the part count
    uint64_t slot = 0;             // index into static_slots
    std::array<float, 3> pivot{};
};

struct FactionStaticModel {
    std::array<FactionStaticPart, 3> parts{};
    uint64_t part_count = 0;
    float height = 0.0f;
    float scale = 1.0f;
    float second = 0.0f;
};
