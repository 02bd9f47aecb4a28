#pragma once
// Decoded models as the Renderer uploads them: static models (buildings, props, ore)
// and skinned characters with 24 bones and their animation clips.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kSkinnedBones = 24;      // the skinning shader's bone palette
inline constexpr uint32_t kMaxLodVertices = 65535; // indices are 16-bit
inline constexpr size_t kFloatsPerFrame = kSkinnedBones * 12;  // 24 row-major 3x4 matrices

// One vertex, byte for byte as in the file and in the GPU buffer.
struct BakedVertex {
    float pos[3];          // z up, model units
    int8_t normal[4];      // x, y, z as value / 127, then 0
    int8_t tangent[4];     // x, y, z, then the bitangent sign as +127 or -127
    uint16_t uv[2];        // value / 65535
    uint8_t bones[4];
    uint8_t weights[4];    // sum 255
    uint8_t color[3];
    uint8_t material;      // below 64 textured; 64..191 vertex colour; 192.. team-tinted
};
static_assert(sizeof(BakedVertex) == 36);

// Where one attached tool's indices lie in its LOD's index list.
struct ToolRange {
    uint64_t start = 0;
    uint64_t count = 0;
};

// One level of detail: vertices, triangle indices and two textures of width x height.
struct BakedLod {
    std::vector<BakedVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<uint8_t> albedo;   // RGB565, two bytes a texel
    std::vector<uint8_t> detail;   // RGBA8, four bytes a texel
    std::vector<ToolRange> tool_ranges;
    uint64_t triangle_count = 0;   // index count / 3
    uint32_t texture_width = 0;
};

struct StaticPart {
    std::string name;
    std::vector<BakedLod> lods;    // most detailed first, at least one
    std::array<float, 5> values{}; // kept in file order for the Renderer
};

struct StaticAsset {
    std::vector<StaticPart> parts;
};

struct Clip {
    std::string name;
    std::vector<float> frames;     // frame_count x 288: each bone's skinning matrix per frame
    uint64_t frame_count = 0;
    float fps = 0.0f;
    int32_t event_frame = -1;      // frame where an action lands; negative: none
    float speed = 0.0f;            // ground speed at which the clip plays at its natural rate
    bool loops = false;
};

struct SkinnedAsset {
    std::vector<std::string> bone_names;             // 24
    std::vector<int16_t> parents;                    // 24, -1 for the root
    std::vector<std::array<float, 3>> bind_heads;    // 24
    std::vector<Clip> clips;
    std::vector<BakedLod> lods;
};
