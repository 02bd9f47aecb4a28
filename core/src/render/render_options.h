#pragma once
// Switches and triangle budgets the Renderer takes from the environment. The four
// switches and two budgets are read once per process, on the first frame, and kept;
// the vertex-fog and skinned switches are tested again by every renderer_new.
#include <cstdint>

struct RenderOptions {        // one byte each, 0 or 1
    uint8_t no_shadows = 0;   // KALVO_NO_SHADOWS
    uint8_t no_fogtex = 0;    // KALVO_NO_FOGTEX
    uint8_t no_minimap = 0;   // KALVO_NO_MINIMAP
    uint8_t no_fade = 0;      // KALVO_NO_FADE
};
static_assert(sizeof(RenderOptions) == 4);

struct ModelBudgets {
    uint64_t lod0 = 16000;    // KALVO_LOD0_BUDGET: triangles of full-detail skinned models
    uint64_t skinned = 28000; // KALVO_SKIN_BUDGET: triangles of all skinned models drawn
};

constexpr uint64_t kDefaultLod0Budget = 16000;
constexpr uint64_t kDefaultSkinBudget = 28000;

// A switch value (null: unset) is on when it is valid UTF-8, not empty and not "0".
bool switch_value_on(const char* value);
// A budget value (null: unset): decimal digits after at most one "+", fitting in 64
// bits; anything else gives the default.
uint64_t parse_usize(const char* value, uint64_t fallback);
// The number rule on the named variable.
uint64_t env_usize(const char* name, uint64_t fallback);
// Set at all, whatever the value (even empty or "0").
bool env_present(const char* name);

RenderOptions read_render_options();
ModelBudgets read_model_budgets();
// The values of the first call of the process.
RenderOptions render_flags();
ModelBudgets model_budgets();
