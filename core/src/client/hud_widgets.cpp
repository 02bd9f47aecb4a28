/*
 * Builds the HUD's clickable rectangles from the current match and client state. hud_widgets joins
 * the card row and the top bar into one list, and hud_hit_test walks that list for the first
 * rectangle under a point. Card buttons are laid out by trying up to three fits, each rebuilding
 * the whole row with less text or padding. Each card widget carries its slot number, which the
 * dispatcher uses to find the command again, so the order of the buttons must match
 * build_command_card.
 */
#include "client/hud_widgets.h"

#include <algorithm>
#include <cmath>

#include "client/selection.h"
#include "text/font.h"
#include "text/label_text.h"

namespace {

constexpr uint32_t kChipKeyOn = 0xff5ad6ffu, kChipKeyOff = 0xff8c807du;
constexpr uint32_t kChipCost = 0xff646effu, kChipRefusal = 0xff7896ffu, kChipPrice = 0xffffe8beu;
constexpr float kCardRight = 636.0f;
constexpr std::string_view kNotEnoughOre = "NOT ENOUGH ORE";

// Width of a text of n characters at pixel size 2: 12n - 2.
float label_width(std::string_view text) { return text_width(text, 2.0f); }

// Leaves the slot at 0 and the widget enabled with no refusal, as for every button outside the
// card.
Widget plain_widget(std::string text, float x, float y, float w, float h, uint8_t kind) {
    Widget wd;
    wd.text = std::move(text);
    wd.x = x;
    wd.y = y;
    wd.w = w;
    wd.h = h;
    wd.kind = kind;
    return wd;
}

// Gates both the top bar and the card, so outside a running full match the list has no widgets.
bool playing(const Sim& sim) { return sim.full_match != 0 && sim.winner == kWinnerNone; }

// An empty card offers the quick selections instead.
std::vector<Widget> quick_widgets(uint8_t mode) {
    struct Quick { const char* touch; const char* keys; uint8_t kind; };
    static constexpr Quick kQuick[] = {{"BASE", "[H] BASE", kWidgetBase},
                                       {"ARMY", "[L] ARMY", kWidgetArmy},
                                       {"ALL", "[CTRL+A] ALL", kWidgetAll},
                                       {"CLEAR", "[ESC] CLEAR", kWidgetClear}};
    std::vector<Widget> out;
    float x = 10.0f;
    for (const Quick& q : kQuick) {
        // Touch gets the bare words, other modes the ones with key hints. Each width follows its
        // text: BASE has 4 characters, so 46 + 16 = 62 wide, and the next button starts at 10 + 62
        // + 8 = 80.
        std::string text = mode == 2 ? q.touch : q.keys;
        const float w = label_width(text) + 16.0f;
        out.push_back(plain_widget(std::move(text), x, 446.0f, w, 26.0f, q.kind));
        x += w + 8.0f;
    }
    return out;
}

struct Fit { float pad; bool shorter; float gap; };   // one fitting attempt
// From roomy to tight: the second attempt only shortens the text, and the third also halves the
// padding and narrows the gap.
constexpr Fit kFits[3] = {{16.0f, false, 6.0f}, {16.0f, true, 6.0f}, {8.0f, true, 4.0f}};

Widget card_widget(const CommandButton& b, size_t index) {
    Widget w;
    w.refusal = b.reason;
    w.kind = kWidgetCard;
    // The slot is stored in one byte, so a card must stay within 256 buttons. A refused button is
    // marked disabled but keeps its slot and can still be hit, which is how a click gets to show
    // the refusal.
    w.param = uint8_t(index);
    w.enabled = b.reason.empty() ? 1 : 0;
    return w;
}

// One line: the label, or its name without the cost on the shorter attempts, with
// the hotkey in front under a keyboard.
Widget one_line_button(const CommandButton& b, size_t index, uint8_t mode, const Fit& fit) {
    std::string text = fit.shorter ? split_label(b.label).first : b.label;
    if (mode == 1) text = "[" + key_label(b.hotkey) + "] " + text;
    Widget w = card_widget(b, index);
    w.y = 446.0f;
    // The width is measured from the finished text, hotkey included, before the text is moved
    // away. MASON 50 has 8 characters: 94 + 16 = 110 on the first attempt.
    w.w = label_width(text) + fit.pad;
    w.h = 26.0f;
    w.text = std::move(text);
    return w;
}

// Two lines: the name on the first; the hotkey, the refusal (or its short chip) or
// the cost as chips on the second.
Widget two_line_button(const CommandButton& b, size_t index, uint8_t mode, const Fit& fit) {
    auto [text, number] = split_label(b.label);
    Widget w = card_widget(b, index);
    if (mode == 1) {
        std::string key = key_label(b.hotkey);
        if (!key.empty()) w.chips.push_back({std::move(key), w.enabled ? kChipKeyOn : kChipKeyOff});
    }
    if (!b.reason.empty()) {
        // Too little ore is shown by giving the cost its own colour instead of spelling out the
        // refusal. If the label has no cost, no chip is added for it.
        if (b.reason == kNotEnoughOre) {
            if (!number.empty()) w.chips.push_back({number, kChipCost});
        } else {
            w.chips.push_back({std::string(fit.shorter ? short_refusal(b.reason) : b.reason), kChipRefusal});
        }
    } else if (!number.empty()) {
        // The cost is copied into the chip here, not moved, because sub_text still needs it below.
        w.chips.push_back({number, kChipPrice});
    }
    float chips = 0.0f;
    for (size_t c = 0; c < w.chips.size(); ++c) chips += label_width(w.chips[c].text) + (c > 0 ? 8.0f : 0.0f);
    w.y = 434.0f;
    // As wide as the longer of the two lines, but never under 44 plus padding. For MASON 50 with a
    // one-character key, the name takes 58 and the chips 10 + 8 + 22 = 40, so the button is 58 +
    // 16 = 74 wide.
    w.w = fit.pad + std::max({label_width(text), chips, 44.0f});
    w.h = 38.0f;
    w.text = std::move(text);
    w.sub_text = std::move(number);
    w.two_line = 1;
    return w;
}

// The buttons side by side from x 10, `gap` apart; answers where the row ends.
float lay_out_row(const std::vector<CommandButton>& buttons, uint8_t mode, const Fit& fit, bool one_line,
                  std::vector<Widget>& out) {
    // Each attempt starts from an empty row, so nothing of a wider attempt is left behind.
    out.clear();
    float x = 10.0f;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Widget w = one_line ? one_line_button(buttons[i], i, mode, fit) : two_line_button(buttons[i], i, mode, fit);
        w.x = x;
        x += w.w + fit.gap;
        out.push_back(std::move(w));
    }
    // Includes the gap after the last button, so with a gap of 6 the last button must end by 630
    // for the row to pass the 636 limit.
    return x;
}

}  // namespace

// Matches the whole refusal text exactly, so a reworded refusal falls through and is shown in
// full. That fallback returns the caller's own view, which is valid only as long as the caller's
// text is.
std::string_view short_refusal(std::string_view refusal) {
    struct Short { std::string_view refusal, chip; };
    static constexpr Short kShort[] = {
        {"QUEUE FULL", "QUEUE"},           {"SUPPLY FULL", "SUPPLY"},
        {"NEEDS AGE II", "AGE II"},        {"NEEDS AGE III", "AGE III"},
        {"NEEDS AGE IV", "AGE IV"},        {"COOLING DOWN", "COOLDOWN"},
        {"STILL BUILDING", "BUILDING"},    {"NEEDS A BARRACKS", "BARRACKS"},
        {"NOT ENOUGH ENERGY", "ENERGY"},   {"ONE HERO AT A TIME", "1 HERO MAX"},
        {"ALREADY RESEARCHED", "DONE"},    {"ONE KA-UR AT A TIME", "1 KA-UR MAX"},
    };
    for (const Short& s : kShort) {
        if (s.refusal == refusal) return s.chip;
    }
    return refusal;
}

std::vector<Widget> hud_top_bar(const Sim& sim, const Client& client, bool with_idle) {
    std::vector<Widget> out;
    if (!playing(sim)) return out;
    // IDLE is added before the tactical map check, so it stays in the list while that map hides
    // PAUSE and MAP.
    if (with_idle) {
        const size_t n = idle_workers(client, sim).size();
        if (n > 0) out.push_back(plain_widget("IDLE " + std::to_string(n), 6.0f, 68.0f, 112.0f, 24.0f, kWidgetIdle));
    }
    if (client.tactical_open) return out;
    out.push_back(plain_widget("PAUSE", 558.0f, 6.0f, 76.0f, 24.0f, kWidgetPause));
    // MAP sits just below the minimap while it is shown.
    const float y = client.minimap_shown ? 44.0f + std::round(128.0f * client.ui_scale) : 36.0f;
    out.push_back(plain_widget("MAP", 590.0f, y, 44.0f, 20.0f, kWidgetMap));
    return out;
}

std::vector<Widget> hud_command_card(const Sim& sim, const Client& client) {
    // The tactical map covers the card: no button may take a click it does not show.
    if (!playing(sim) || client.tactical_open) return {};
    const std::vector<CommandButton> buttons = build_command_card(client, sim);
    const uint8_t mode = client.input_mode;
    // An empty card under a pad gives nothing, since the quick buttons are there for a pointer.
    if (buttons.empty()) return mode == 0 ? std::vector<Widget>{} : quick_widgets(mode);
    return lay_out_card(buttons, mode, mode == 0 || client.target_mode.kind != TargetKind::None);
}

std::vector<Widget> lay_out_card(const std::vector<CommandButton>& buttons, uint8_t mode, bool one_line) {
    std::vector<Widget> out;
    for (const Fit& fit : kFits) {
        // The third attempt stands even when it does not fit.
        if (lay_out_row(buttons, mode, fit, one_line, out) <= kCardRight) break;
    }
    return out;
}

// With no widgets under a pad, a hit test there finds nothing. The card comes first, so it would
// win over the top bar where the two overlap.
std::vector<Widget> hud_widgets(const Sim& sim, const Client& client) {
    if (client.input_mode == 0) return {};
    std::vector<Widget> out = hud_command_card(sim, client);
    std::vector<Widget> top = hud_top_bar(sim, client, true);
    out.insert(out.end(), std::make_move_iterator(top.begin()), std::make_move_iterator(top.end()));
    return out;
}

WidgetHit hud_hit_test(const Sim& sim, const Client& client, Vec2 point) {
    for (const Widget& w : hud_widgets(sim, client)) {
        // The left and top edges count as inside, the right and bottom ones do not, so a point on
        // an edge shared by two widgets belongs to just one. Disabled widgets are hit like the
        // others.
        if (w.x <= point.x && point.x < w.x + w.w && w.y <= point.y && point.y < w.y + w.h) return {w.kind, w.param};
    }
    return WidgetHit{};
}
