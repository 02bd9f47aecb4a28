/*
 * Chooses one panel for the bottom strip from the Client's state and appends its rectangles and
 * text to the caller's vertex list. draw_bottom_panel returns after the first panel that applies,
 * so two never share the strip, and each helper relies on the check made there. input_mode picks
 * texts and heights: 0 is the pad, 1 the mouse, and higher values get the touch hints. Nothing is
 * kept between frames; sizes, percentages and hints are worked out anew on each call.
 */
#include "hud/bottom_panel.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/invariant.h"
#include "client/command_card.h"
#include "client/orders.h"
#include "hud/hud_draw.h"
#include "sim/rules.h"
#include "sim/tables.h"

namespace {

constexpr uint32_t kBarBack = 0xB2000000u, kBuildFill = 0xFF4CCCFFu, kMakeFill = 0xFFFFE566u;
constexpr uint32_t kDamaged = 0xFF78AAE6u, kIdle = 0xFFB4AAAAu, kPadHintBack = 0x8C110A07u;

// `mouse` serves every input mode other than the pad, touch included.
struct TargetText { const char* title; const char* pad; const char* mouse; };

TargetText target_text(TargetKind kind) {
    switch (kind) {
        case TargetKind::Place: return {"BUILD", "A:PLACE  B:CANCEL", "CLICK:PLACE  RIGHT-CLICK/ESC:CANCEL"};
        case TargetKind::AttackMove:
            return {"ATTACK-MOVE", "A:TARGET  B:CANCEL", "CLICK:TARGET  RIGHT-CLICK/ESC:CANCEL"};
        case TargetKind::Rally: return {"RALLY POINT", "A:SET  B:CANCEL", "CLICK:SET  RIGHT-CLICK/ESC:CANCEL"};
        case TargetKind::Ability: return {"ABILITY", "A:CAST  B:CANCEL", "CLICK:CAST  RIGHT-CLICK/ESC:CANCEL"};
        case TargetKind::Relocate: return {"WALK THE CAMP TO", "A:GO  B:CANCEL", "CLICK:GO  RIGHT-CLICK/ESC:CANCEL"};
        case TargetKind::Patrol: return {"PATROL TO", "A:TARGET  B:CANCEL", "CLICK:TARGET  RIGHT-CLICK/ESC:CANCEL"};
        case TargetKind::None: break;
    }
    // None must be filtered out by the caller, as draw_bottom_panel does. The empty result holds
    // null pointers, from which targeting_bar would build a std::string.
    KALVO_INVARIANT(kind != TargetKind::None);
    return {};
}

void targeting_bar(std::vector<ColorVertex>& list, const Sim& sim, const Client& client) {
    hud_rect(list, kHudPanel, 6.0f, 396.0f, 628.0f, 78.0f);
    const TargetText t = target_text(client.target_mode.kind);
    std::string title = t.title;
    // Only in Place mode is the payload read as a building kind, whose name then follows the
    // title.
    if (client.target_mode.kind == TargetKind::Place) {
        title += std::string(" ") + building_stats(client.people, uint8_t(client.target_mode.payload)).name;
    }
    draw_text(list, title, kHudGold, 14.0f, 402.0f, 3.0f);
    draw_text(list, client.input_mode == 0 ? t.pad : t.mouse, kHudWhite, 14.0f, 428.0f, 2.0f);
    const std::optional<PlacementPreview> preview = placement_preview(client, sim);
    if (preview && !preview->refusal.empty()) {
        // Starts 16 pixels after the title, whose width varies with the building name: a title 100
        // wide puts the refusal at x = 130.
        draw_text(list, preview->refusal, kHudRed, 14.0f + text_width(title, 3.0f) + 16.0f, 406.0f, 2.0f);
    }
}

// The queue's later items as one letter each.
const char* queue_letter(uint8_t item) {
    // Indexed by unit kind. If kUnitKinds grew without a new letter here, the added entry would be
    // a null pointer.
    static constexpr const char* kLetters[kUnitKinds] = {"F", "A", "W", "S", "H", "B", "J", "L", "G", "K"};
    // Age-ups share the queue with units but have no entry in the table, so they must be caught
    // before the lookup.
    if (is_age_up(item)) return "R";
    KALVO_INVARIANT(item < kUnitKinds);
    return kLetters[item];
}

// What the head of a producing building's queue is and how far it has come.
void production_line(std::vector<ColorVertex>& list, const Building& b, float y2) {
    // Needs a queue that isn't empty; building_panel checks queue_len before the call.
    const uint8_t e = b.queue[0];
    const bool age = is_age_up(e);
    // An age-up and a unit keep their duration in different tables, so the kind of item decides
    // which is read. The result divides twice below and must not be zero.
    const uint32_t time = age ? age_up(e).ticks : unit_stats(b.people, e).train_time;
    KALVO_INVARIANT(time != 0);
    // Progress is widened before the multiplication and the result capped: 150 of 600 ticks shows
    // 25%, and an overrun stays at 100%.
    const uint32_t pct = std::min<uint32_t>(uint32_t(b.production_progress) * 100u / time, 100u);
    // Units from this people's barracks are shown as growing, under their general kind label
    // instead of the people's own unit name. An age-up there still reads as being made.
    const bool growing = b.people == kPeopleThalm && b.kind == kBuildingBarracks && !age;
    const char* name = (age || growing) ? kind_label(e) : unit_stats(b.people, e).name;
    const std::string text = std::string(growing ? "GROWING " : "MAKING ") + name + " " + std::to_string(pct) + "%";
    draw_text(list, text, kHudCyan, 14.0f, y2, 3.0f);
    hud_rect(list, kBarBack, 440.0f, y2 + 4.0f, 120.0f, 14.0f);
    const float ratio = std::min(float(b.production_progress) / float(time), 1.0f);
    // The fill sits 2 pixels inside the 120 by 14 back, leaving 116 of width: a ratio of 0.25
    // draws 29.
    hud_rect(list, kMakeFill, 442.0f, y2 + 6.0f, 116.0f * ratio, 10.0f);
    const size_t queued = std::min<size_t>(b.queue_len, kMaxProduction);
    // Starts at 1 because the head is already spelled out on the left. Letters step by 14 pixels,
    // so item 1 is at x = 570 and item 2 at 584; the cap keeps the index below kMaxProduction.
    for (size_t i = 1; i < queued; ++i) {
        draw_text(list, queue_letter(b.queue[i]), kHudGold, 570.0f + 14.0f * float(i - 1), y2 + 4.0f, 2.0f);
    }
}

// Under a pad, what Y, L1/R1, A and B do on the card, at the panel's right.
void pad_card_hints(std::vector<ColorVertex>& list, const Sim& sim, const Client& client) {
    const char* first = "Y:COMMANDS";
    const char* second = "L1:1ST X:2ND B:BACK";
    uint32_t first_color = kHudGold;
    // Declared outside the branch because `first` may point into its text, which must live until
    // the draw calls.
    std::string reason;
    if (client.card_highlight) {
        const std::vector<CommandButton> cards = build_command_card(client, sim);
        const size_t slot = *client.card_highlight;
        // A highlight past the end of the current card falls to the plain picking hint. A slot
        // with a reason shows that reason in red instead of offering A.
        if (slot < cards.size() && !cards[slot].reason.empty()) {
            reason = cards[slot].reason;
            first = reason.c_str();
            first_color = kHudRed;
            second = "L1/R1:PICK  Y:CLOSE";
        } else {
            first = "L1/R1:PICK  A:OK";
            second = "Y/B:CLOSE";
        }
    }
    // Subtracting the text width aligns both lines to the right at x = 628.
    draw_text(list, first, first_color, 628.0f - text_width(first, 2.0f), 390.0f, 2.0f);
    draw_text(list, second, kHudGold, 628.0f - text_width(second, 2.0f), 408.0f, 2.0f);
}

void building_panel(std::vector<ColorVertex>& list, const Sim& sim, const Client& client, const Building& b) {
    const bool pad = client.input_mode == 0;
    const BuildingStats& row = building_stats(b.people, b.kind);
    const float top = pad ? 388.0f : 372.0f, y1 = top + 6.0f, y2 = pad ? 420.0f : 404.0f;
    hud_rect(list, kHudPanel, 6.0f, top, 628.0f, 474.0f - top);
    const std::string head =
        std::string(row.name) + "  HP " + std::to_string(b.hp) + "/" + std::to_string(b.max_hp);
    draw_text(list, head, kHudWhite, 14.0f, y1, 3.0f);
    // A percentage means the building is still a site, and this goes before the queue and walking
    // states.
    if (const std::optional<uint32_t> pct = site_percent(b)) {
        draw_text(list, "BUILDING " + std::to_string(*pct) + "%", kHudCyan, 14.0f, y2, 3.0f);
        hud_rect(list, kBarBack, 440.0f, y2 + 4.0f, 120.0f, 14.0f);
        // Whole-number arithmetic fits the fill into the 116 pixel inside of the bar: 50% gives
        // 116 * 50 / 100 = 58.
        hud_rect(list, kBuildFill, 442.0f, y2 + 6.0f, float(116u * *pct / 100u), 10.0f);
    } else if (b.queue_len > 0) {
        production_line(list, b, y2);
    } else {
        // The starting text covers every walking state not named below.
        const char* text = "UNPACKING";
        uint32_t color = kHudCyan;
        // Has to come before the plain settled case, which would otherwise report a damaged
        // building as idle.
        if (b.walking == kWalkSettled && b.hp < b.max_hp) {
            text = "DAMAGED - RIGHT-CLICK WITH WORKERS";
            color = kDamaged;
        } else if (b.walking == kWalkSettled) {
            text = "IDLE";
            color = kIdle;
        } else if (b.walking == kWalkRising) {
            text = "PACKING UP";
        } else if (b.walking == kWalkWalking) {
            text = "WALKING";
        }
        draw_text(list, text, color, 14.0f, y2, 3.0f);
    }
    if (pad) pad_card_hints(list, sim, client);
}

// The selected live units of any team, in index order.
std::vector<uint16_t> selected_live(const Sim& sim, const Client& client) {
    std::vector<uint16_t> out;
    const size_t n = std::min(sim.units.size(), client.selected.size());
    for (size_t i = 0; i < n; ++i) {
        if (client.selected[i] == 1 && unit_live(sim.units[i])) out.push_back(uint16_t(i));
    }
    return out;
}

// `sel` must hold at least one index, as the first unit is read without a check. That unit's team
// supplies the people for all the names and for the hit point maximum.
void unit_panel(std::vector<ColorVertex>& list, const Sim& sim, const Client& client,
                const std::vector<uint16_t>& sel) {
    // One counter per unit kind, so the line lists kinds in table order, not in order of
    // selection.
    std::array<uint32_t, kUnitKinds> counts{};
    for (uint16_t i : sel) {
        KALVO_INVARIANT(sim.units[i].kind < kUnitKinds);
        ++counts[sim.units[i].kind];
    }
    const Unit& first = sim.units[sel[0]];
    // Guards the two-team lookup of the people on the next line.
    KALVO_INVARIANT(first.team < 2);
    const uint8_t people = sim.people[first.team];
    const bool pad = client.input_mode == 0;
    const float top = pad ? 396.0f : 384.0f;
    hud_rect(list, kHudPanel, 6.0f, top, 628.0f, 474.0f - top);
    std::string line1 = "SELECTED " + std::to_string(sel.size());
    for (uint8_t k = 0; k < kUnitKinds; ++k) {
        if (counts[k] != 0) line1 += "  " + std::to_string(counts[k]) + " " + unit_stats(people, k).name;
    }
    // A long mixed selection drops to the small size rather than run off the panel.
    const float p1 = text_width(line1, 3.0f) > 604.0f ? 2.0f : 3.0f;
    draw_text(list, line1, kHudWhite, 14.0f, top + 6.0f, p1);
    std::string line2;
    // Hit points, energy and cargo appear only for a single unit. The trailing spaces part them
    // from the input hint appended next, as in "HP 40/50  CARRY 5   Y:COMMANDS".
    if (sel.size() == 1) {
        line2 = "HP " + std::to_string(first.hp) + "/" + std::to_string(unit_stats(people, first.kind).hit_points);
        if (first.kind == kUnitCaster || first.kind == kUnitHero) line2 += "  ENERGY " + std::to_string(first.energy);
        if (first.kind == kUnitWorker) line2 += "  CARRY " + std::to_string(first.carried_ore);
        line2 += "   ";
    }
    if (client.input_mode == 0) {
        line2 += client.card_highlight ? "L1/R1:PICK  A:OK  Y/B:CLOSE" : "Y:COMMANDS  X:ORDER  B:CLEAR";
    } else if (client.input_mode == 1) {
        line2 += "RIGHT-CLICK:MOVE/ATTACK/MINE";
    } else {
        line2 += "HOLD OR 2-FINGER TAP:ORDER";
    }
    draw_text(list, line2, kHudGold, 14.0f, pad ? 426.0f : 416.0f, 2.0f);
}

void input_hints(std::vector<ColorVertex>& list, const Client& client) {
    // y and h place the back panel; y1 and y2 are the screen heights of the two text lines, not
    // offsets within it.
    struct Hints { float y, h; uint32_t back; const char* first; float y1; const char* second; float y2; };
    static constexpr Hints kHints[3] = {
        {428.0f, 46.0f, kPadHintBack, "A:SELECT  HOLD A:PAINT  Y:BASE  X:ORDER  R1:ZOOM", 432.0f,
         "D-PAD:ALERT IDLE BASE HERO  SEL:MAP  START:PAUSE", 452.0f},
        {396.0f, 48.0f, kHudPanel, "CLICK:SELECT  DRAG:BOX  RIGHT-CLICK:ORDER  P:PAUSE", 401.0f,
         "CTRL+1-9:GROUP  I:IDLE  L:ARMY  N:MAP  H:BASE", 421.0f},
        {396.0f, 78.0f, kHudPanel, "TAP:SELECT  DRAG:BOX  HOLD OR 2-FINGER TAP:ORDER", 402.0f,
         "2-FINGER DRAG:PAN  PINCH:ZOOM", 422.0f},
    };
    // The rows stand in input_mode order, and a mode above 2 uses the touch row instead of reading
    // past the table.
    const Hints& h = kHints[std::min<uint8_t>(client.input_mode, 2)];
    hud_rect(list, h.back, 6.0f, h.y, 628.0f, h.h);
    draw_text(list, h.first, kHudHintGrey, 14.0f, h.y1, 2.0f);
    draw_text(list, h.second, kHudHintGrey, 14.0f, h.y2, 2.0f);
}

}  // namespace

void draw_bottom_panel(std::vector<ColorVertex>& list, const Sim& sim, const Client& client) {
    if (client.target_mode.kind != TargetKind::None) {
        targeting_bar(list, sim, client);
        return;
    }
    // An index past the end of the building list falls through to the units instead of being read.
    if (client.selected_building && *client.selected_building < sim.buildings.size()) {
        building_panel(list, sim, client, sim.buildings[*client.selected_building]);
        return;
    }
    // Tested by live units, not by raw flags, so a selection whose units have all died gives way
    // to the hints.
    const std::vector<uint16_t> sel = selected_live(sim, client);
    if (!sel.empty()) {
        unit_panel(list, sim, client, sel);
        return;
    }
    // The hints stay away once the match is decided or while the tactical map is open.
    if (sim.winner == kWinnerNone && !client.tactical_open) input_hints(list, client);
}
