/*
 * Draws the top and left edge from the Sim and Client as they are this frame, storing nothing.
 * Apart from the resource panel and the clock, the regions disappear while the tactical map is
 * open. Highlights come from testing the cursor against the same rectangle that is filled, so a
 * moved button needs both changed together unless its rectangle comes from the widget list.
 */
#include "hud/top_panel.h"

#include <cstdio>
#include <string>

#include "client/hud_widgets.h"
#include "client/selection.h"
#include "hud/hud_draw.h"
#include "sim/rules.h"

namespace {

constexpr uint32_t kIdleText = hud_rgba(255, 190, 120, 255);
constexpr uint32_t kTopButtonFill = 0xD7502818u;

}  // namespace

void draw_resource_panel(std::vector<ColorVertex>& list, const Sim& sim, const Client& client) {
    const uint8_t team = client.team;
    const Supply supply = supply_used_and_cap(sim, team);
    const float s = client.ui_scale;
    hud_rect(list, kHudPanel, 6.0f * s, 6.0f * s, 196.0f * s, 58.0f * s);
    const ScaledOverlay target{&list, s, 0.0f, 0.0f};
    draw_text_scaled(target, "ORE " + std::to_string(sim.ore[team]), kHudGold, 11.0f);
    const std::string sup = "SUP " + std::to_string(supply.used) + "/" + std::to_string(supply.cap);
    // Use above the cap counts as full too, not just an exact match.
    draw_text_scaled(target, sup, supply.used >= supply.cap ? kHudRed : kHudWhite, 37.0f);
}

std::string clock_text(uint32_t tick) {
    char text[24];
    // Ten ticks make a second and 600 a minute, so tick 754 reads 1:15. Minutes are not split into
    // hours: tick 36000 reads 60:00.
    std::snprintf(text, sizeof text, "%u:%02u", tick / 600, (tick / 10) % 60);
    return text;
}

void draw_match_clock(std::vector<ColorVertex>& list, const Sim& sim, const Client& client) {
    const std::string text = clock_text(sim.tick);
    const float w = text_width(text, 2.0f);
    const float cx = client.tactical_open ? 596.0f : 320.0f;
    const float x = cx - w / 2.0f;
    hud_rect(list, kHudPanel, x - 8.0f, 6.0f, w + 16.0f, 26.0f);
    draw_text(list, text, kHudWhite, x, 12.0f, 2.0f);
}

void draw_idle_button(std::vector<ColorVertex>& list, const Sim& sim, const Client& client) {
    const size_t n = idle_workers(client, sim).size();
    if (n == 0 || client.tactical_open) return;
    // Mode 0 is the gamepad, where the cursor does not light the button and the key hint is drawn
    // beside it instead.
    const bool hovered = client.input_mode != 0 && hud_point_in(client.cursor, 6.0f, 68.0f, 112.0f, 24.0f);
    hud_rect(list, hovered ? kHudHoverFill : kHudPanel, 6.0f, 68.0f, 112.0f, 24.0f);
    draw_text(list, "IDLE " + std::to_string(n), kIdleText, 12.0f, 74.0f, 2.0f);
    if (client.input_mode == 0) draw_text(list, "D-PAD DN", kHudDimGrey, 124.0f, 74.0f, 2.0f);
}

void draw_group_rows(std::vector<ColorVertex>& list, const Sim& sim, const Client& client) {
    if (client.tactical_open) return;
    int32_t row = 0;
    for (int32_t g = 0; g < kControlGroups; ++g) {
        const std::vector<uint16_t>& members = client.groups[size_t(g)];
        uint32_t live = 0;
        bool all_selected = true;
        for (uint16_t m : members) {
            // The index is checked against the unit list before the lookup, so a member beyond its
            // end simply counts as not live.
            live += (m < sim.units.size() && unit_live(sim.units[m])) ? 1 : 0;
            // Dead members count too: a group is gold only when all of it is selected.
            all_selected = all_selected && m < client.selected.size() && client.selected[m] != 0;
        }
        // An empty group leaves all_selected true, but it has no live member and is dropped here
        // before the colour is chosen.
        if (live == 0) continue;
        // The row number advances only for groups that are drawn, so skipped groups leave no gap.
        const float y = 98.0f + 20.0f * float(row++);
        hud_rect(list, kHudPanel, 6.0f, y, 62.0f, 18.0f);
        // Labels follow the number keys: group 0 reads 1 and group 9 reads 0.
        const std::string text = std::to_string((g + 1) % 10) + ":" + std::to_string(live);
        draw_text(list, text, all_selected ? kHudGold : kHudWhite, 10.0f, y + 4.0f, 2.0f);
    }
}

void draw_top_bar_buttons(std::vector<ColorVertex>& list, const Sim& sim, const Client& client) {
    if (client.tactical_open) return;
    for (const Widget& w : hud_top_bar(sim, client, false)) {
        // Both bits, 2 and 4, must be set in the kind: 7 passes, 5 does not.
        if ((w.kind & 6) != 6) continue;
        const bool hovered = client.input_mode == 1 && hud_point_in(client.cursor, w.x, w.y, w.w, w.h);
        // One unit larger on each side than the fill drawn next, which leaves a thin border
        // showing.
        hud_rect(list, hovered ? kHudGold : kHudButtonBorder, w.x - 1.0f, w.y - 1.0f, w.w + 2.0f, w.h + 2.0f);
        hud_rect(list, hovered ? kHudHoverFill : kTopButtonFill, w.x, w.y, w.w, w.h);
        const float tw = text_width(w.text, 2.0f);
        // The map button's text turns white while the minimap is shown, whether or not the cursor
        // is on it.
        const uint32_t color = (w.kind == kWidgetMap && client.minimap_shown) ? kHudWhite : kHudGold;
        draw_text(list, w.text, color, w.x + (w.w - tw) / 2.0f, w.y + (w.h - 14.0f) / 2.0f, 2.0f);
    }
}
