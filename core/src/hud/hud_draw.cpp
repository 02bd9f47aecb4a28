#include "hud/hud_draw.h"

#include <algorithm>
#include <cmath>

#include "base/invariant.h"
#include "sim/tables.h"

void hud_rect(std::vector<ColorVertex>& list, uint32_t color, float x, float y, float w, float h) {
    push_overlay_quad(list, virtual_to_clip(x, y), virtual_to_clip(x + w, y), virtual_to_clip(x + w, y + h),
                      virtual_to_clip(x, y + h), color);
}

void hud_line(std::vector<ColorVertex>& list, Vec2 a, Vec2 b, float width, uint32_t color) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    // A line of no length still gets its (empty) quad, so every line costs the same.
    const float len = std::max(std::sqrt(dx * dx + dy * dy), 0.001f);
    const float ox = -dy / len * width / 2.0f, oy = dx / len * width / 2.0f;
    push_overlay_quad(list, virtual_to_clip(a.x + ox, a.y + oy), virtual_to_clip(a.x - ox, a.y - oy),
                      virtual_to_clip(b.x - ox, b.y - oy), virtual_to_clip(b.x + ox, b.y + oy), color);
}

float hud_text_centred(std::vector<ColorVertex>& list, std::string_view text, uint32_t color, float y, float p) {
    const float x = 320.0f - text_width(text, p) / 2.0f;
    draw_text(list, text, color, x, y, p);
    return x;
}

std::optional<uint32_t> site_percent(const Building& b) {
    // The build time times ten is a 16-bit value, as the match compares it.
    const uint16_t full = uint16_t(10u * building_stats(b.people, b.kind).build_time);
    KALVO_INVARIANT(full != 0);
    if (building_standing(b) && b.build_progress >= full) return std::nullopt;
    return std::min<uint32_t>(uint32_t(b.build_progress) * 100u / full, 100u);
}
