/*
 * Draws command buttons with their cost chips and refusal tooltip, and the text box that follows
 * the cursor over a building or ore node. draw_command_card fetches the widgets and hands them to
 * draw_card_widgets, which draws all the buttons first and the tooltip last, so no button is drawn
 * over it. Under a pad, card_highlight takes the cursor's place in deciding which button is
 * hovered.
 */
#include "hud/card_panel.h"

#include <algorithm>
#include <optional>
#include <string>

#include "client/hud_widgets.h"
#include "hud/hud_draw.h"
#include "sim/tables.h"

namespace {

constexpr uint32_t kTipBack = 0xEB0C0C28u, kTipText = 0xFF7896FFu;

struct ButtonColors { uint32_t border, fill, label; };

// A disabled button still gets the gold border when hovered, but its fill and label don't change.
ButtonColors button_colors(bool enabled, bool hovered) {
    if (enabled) return {hovered ? kHudGold : kHudButtonBorder, hovered ? kHudHoverFill : 0xE1683E24u, kHudWhite};
    return {hovered ? kHudGold : 0xFF564846u, 0xD72E2422u, kHudDimGrey};
}

// Under a pad only card widgets can be hovered, matched by their slot number in `param`.
bool widget_hovered(const Widget& w, const Client& client) {
    if (client.input_mode != 0) return hud_point_in(client.cursor, w.x, w.y, w.w, w.h);
    return w.kind == kWidgetCard && client.card_highlight && w.param == *client.card_highlight;
}

struct Tooltip { std::string refusal, cost; float x = 0.0f; };

void draw_widget(std::vector<ColorVertex>& list, const Widget& w, const Client& client,
                 std::optional<Tooltip>& tip) {
    const bool hovered = widget_hovered(w, client);
    // Only the lowest bit of `enabled` decides; other bits don't affect the drawing.
    const bool enabled = (w.enabled & 1) != 0;
    const ButtonColors c = button_colors(enabled, hovered);
    // The border is a larger rectangle under the fill, which leaves a 1 pixel rim showing on each
    // side.
    hud_rect(list, c.border, w.x - 1.0f, w.y - 1.0f, w.w + 2.0f, w.h + 2.0f);
    hud_rect(list, c.fill, w.x, w.y, w.w, w.h);
    if (!w.two_line) {
        draw_text(list, w.text, c.label, w.x + 8.0f, w.y + 6.0f, 2.0f);
        return;
    }
    // Without chips the label is centred, so a height of 40 puts it 13 down. With chips it moves
    // up to 5 to leave room for their row at 20.
    draw_text(list, w.text, c.label, w.x + 8.0f, w.chips.empty() ? w.y + (w.h - 14.0f) / 2.0f : w.y + 5.0f, 2.0f);
    float cx = w.x + 8.0f;
    bool chip_says_it = false;
    for (const WidgetChip& chip : w.chips) {
        draw_text(list, chip.text, chip.color, cx, w.y + 20.0f, 2.0f);
        cx += text_width(chip.text, 2.0f) + 8.0f;
        chip_says_it = chip_says_it || chip.text == w.refusal;
    }
    // No tooltip when a chip already shows the same words, nor under a pad, where the bottom panel
    // gives the reason. If several widgets qualify, the last one wins.
    if (client.input_mode != 0 && hovered && !enabled && !w.refusal.empty() && !chip_says_it) {
        tip = Tooltip{w.refusal, w.sub_text, w.x};
    }
}

}  // namespace

void draw_command_card(std::vector<ColorVertex>& list, const Sim& sim, const Client& client) {
    if (client.tactical_open) return;
    draw_card_widgets(list, hud_command_card(sim, client), client);
}

void draw_card_widgets(std::vector<ColorVertex>& list, const std::vector<Widget>& widgets, const Client& client) {
    std::optional<Tooltip> tip;
    for (const Widget& w : widgets) draw_widget(list, w, client, tip);
    if (!tip) return;
    const std::string text = tip->cost.empty() ? tip->refusal : tip->refusal + "  (COSTS " + tip->cost + ")";
    const float w = text_width(text, 2.0f);
    // Keeps the text inside the right edge, then the left: at width 200, a button at x = 500 puts
    // it at 422. Text too wide for both starts at 6.
    const float x = std::max(std::min(tip->x, 622.0f - w), 6.0f);
    hud_rect(list, kTipBack, x - 4.0f, 410.0f, w + 8.0f, 20.0f);
    draw_text(list, text, kTipText, x, 413.0f, 2.0f);
}

void draw_hover_box(std::vector<ColorVertex>& list, const Sim& sim, const Client& client) {
    if (client.input_mode == 2) return;
    std::string text;
    uint32_t color = kHudCyan;
    // The hovered index is checked against the list before use. A building goes before ore, and a
    // hovered unit alone shows no box.
    if (client.hovered_building && *client.hovered_building < sim.buildings.size()) {
        const Building& b = sim.buildings[*client.hovered_building];
        const bool own = b.team == client.team;
        const BuildingStats& row = building_stats(b.people, b.kind);
        const std::optional<uint32_t> pct = site_percent(b);
        const std::string suffix = pct ? " (" + std::to_string(*pct) + "%)" : std::string();
        text = std::string(own ? "YOUR " : "ENEMY ") + row.name + suffix + " " + std::to_string(b.hp) + "/" +
               std::to_string(b.max_hp);
        color = own ? kHudCyan : kHudRed;
    } else if (client.hovered_ore && *client.hovered_ore < sim.ore_nodes.size()) {
        const OreNode& node = sim.ore_nodes[*client.hovered_ore];
        text = std::string(node.kelp_link > 0 ? "KELP " : "ORE ") + std::to_string(node.amount);
    } else {
        return;
    }
    const float w = text_width(text, 2.0f);
    const float tx = std::min(client.cursor.x + 16.0f, 626.0f - w);
    // The cap ends the box at 350 - 3 + 20 = 367, just above the building panel's top of 372
    // outside pad mode.
    const float ty = std::min(client.cursor.y + 22.0f, 350.0f);
    hud_rect(list, kHudPanel, tx - 4.0f, ty - 3.0f, w + 8.0f, 20.0f);
    draw_text(list, text, color, tx, ty, 2.0f);
}
