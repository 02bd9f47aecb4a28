#pragma once
// The per-frame records the Renderer keeps lists of: draw items and their clip
// states, death fades, shadow requests, instances of the three kinds of model, the
// props' and buildings' small caches, and the showcase model.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "render/model_gpu.h"
#include "render/model_tables.h"

struct DrawCounts {
    uint32_t draw_calls = 0;
    uint32_t triangles = 0;
};

constexpr size_t kDrawKeys = 720;        // 512 units, 160 props, 48 fade records
constexpr size_t kMaxFadeRecords = 48;
constexpr size_t kMaxShadows = 712;
constexpr size_t kMeshCount = 7;         // lathe, figure, gem, blocks, crystal, spires, spires

struct DrawItem {
    uint64_t blending = 0;
    uint64_t prev_clip = 0;
    float prev_time = 0.0f;
    float blend = 1.0f;
    float x = 0.0f, y = 0.0f;
    float cos_yaw = 1.0f, sin_yaw = 0.0f;
    std::array<float, 4> color{};
    uint64_t clip = 0;
    float time = 0.0f;
    uint64_t key = 0;
    uint64_t model_slot = 0;
    float height_offset = 0.0f;
    float scale = 1.0f;
    float alpha = 1.0f;
    float depth = 0.0f;
    uint8_t tool_mask = 0;
};

struct ClipState {                       // 32 bytes, zero at a map load
    uint64_t clip = 0;
    uint64_t prev_clip = 0;
    float time = 0.0f;
    uint32_t frame_stamp = 0;
    float prev_time = 0.0f;
    float blend = 0.0f;
};
static_assert(sizeof(ClipState) == 32);

struct FadeSlot {
    uint64_t active = 0;
    uint64_t model_slot = 0;
    float x = 0.0f, y = 0.0f;
    float yaw = 0.0f;
    float age = 0.0f;
    uint8_t team = 0;
};

struct FadeRecord {
    uint64_t model_slot = 0;
    float x = 0.0f, y = 0.0f;
    float yaw = 0.0f;
    float age = 0.0f;
    uint8_t team = 0;
};

struct ShadowRequest {
    float x = 0.0f, y = 0.0f, radius = 0.0f, strength = 0.0f;
};

struct ModelInstance {
    std::array<float, 4> a{}, b{}, c{}, team{};
};

struct StaticInstance {
    std::array<float, 4> a{}, b{}, c{}, team{}, d{};
    std::array<float, 2> r{};
    std::array<float, 3> f{}, em{};
};
static_assert(sizeof(StaticInstance) == 28 * sizeof(float));

struct SkinnedInstance {
    std::array<float, 4> a{};
    float flash = 0.0f;
    float z_offset = 0.0f;
    float alpha = 1.0f;
    float scale = 1.0f;
    std::array<float, 4> color{};
    uint64_t palette_offset = 0;
    uint8_t tool_mask = 0;
};

// Two lists per skinned model slot: level of detail 0 and 1.
using SkinnedLists = std::array<std::vector<SkinnedInstance>, 2>;

struct PropState {                       // 16 bytes per map prop
    float yaw = 0.0f, alert = 0.0f, phase = 0.0f, unused = 0.0f;
};

struct BuildingCacheEntry {              // the walking camp's glide
    float target_x = 0.0f, target_y = 0.0f;
    float start_x = 0.0f, start_y = 0.0f;
    float shown_x = 0.0f, shown_y = 0.0f;
    float start_time = 0.0f;
    uint8_t valid = 0;
};

struct PoseOverride {
    std::string clip;
    float time = 0.0f;
};

struct ShowcasePart {
    StaticModelGpu model;
    std::string slot_name;
    float lift = 0.0f;
    bool hidden = false;
};

struct Showcase {
    std::optional<PoseOverride> pose;
    std::variant<std::vector<ShowcasePart>, SkinnedModelGpu> model;
    const FactionAssetRow* row = nullptr;
    float x = 0.0f, y = 0.0f;
    uint64_t lod = 0;
    uint64_t team = 0;
    float yaw = 0.0f;
};
