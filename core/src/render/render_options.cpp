/*
 * Reads rendering switches and model budgets from environment variables. switch_value_on and
 * parse_usize interpret the text, the read functions fill the structs, and render_flags and
 * model_budgets keep the first result, so later changes to the environment have no effect on them.
 */
#include "render/render_options.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "text/utf8.h"

bool switch_value_on(const char* value) {
    if (!value) return false;
    const std::string_view v(value);
    if (!utf8_valid(v)) return false;
    // The text is compared, not parsed: "0" is off, while "00" and "false" are on.
    return !v.empty() && v != "0";
}

uint64_t parse_usize(const char* value, uint64_t fallback) {
    if (!value) return fallback;
    std::string_view v(value);
    if (!utf8_valid(v) || v.empty()) return fallback;
    if (v == "+" || v == "-") return fallback;
    if (v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return fallback;
    uint64_t n = 0;
    for (const char ch : v) {
        // A minus sign, a space or a second plus fails here, so the whole value is rejected.
        if (ch < '0' || ch > '9') return fallback;
        const uint64_t digit = static_cast<uint64_t>(ch - '0');
        // Tests for overflow before multiplying, since unsigned arithmetic would wrap silently. A
        // value too large gives the fallback, not a clamped maximum.
        if (n > (UINT64_MAX - digit) / 10) return fallback;
        n = n * 10 + digit;
    }
    return n;
}

uint64_t env_usize(const char* name, uint64_t fallback) { return parse_usize(std::getenv(name), fallback); }

bool env_present(const char* name) { return std::getenv(name) != nullptr; }

RenderOptions read_render_options() {
    RenderOptions o;
    o.no_shadows = switch_value_on(std::getenv("KALVO_NO_SHADOWS")) ? 1 : 0;
    o.no_fogtex = switch_value_on(std::getenv("KALVO_NO_FOGTEX")) ? 1 : 0;
    o.no_minimap = switch_value_on(std::getenv("KALVO_NO_MINIMAP")) ? 1 : 0;
    o.no_fade = switch_value_on(std::getenv("KALVO_NO_FADE")) ? 1 : 0;
    return o;
}

ModelBudgets read_model_budgets() {
    ModelBudgets b;
    // An unset or malformed variable leaves the default budget; an explicit 0 is kept.
    b.lod0 = env_usize("KALVO_LOD0_BUDGET", kDefaultLod0Budget);
    b.skinned = env_usize("KALVO_SKIN_BUDGET", kDefaultSkinBudget);
    return b;
}

// Function-local statics: the first call initialises them once, from any thread.
RenderOptions render_flags() {
    static const RenderOptions flags = read_render_options();
    return flags;
}

ModelBudgets model_budgets() {
    static const ModelBudgets budgets = read_model_budgets();
    return budgets;
}
