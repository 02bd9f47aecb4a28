// The key-bindings page and the pause and end-of-match pages.
#include <string>

#include "app/app_draw.h"
#include "app/menu_paint.h"
#include "app/menu_rows.h"
#include "text/font.h"

namespace {

// One line of the page with both columns at the same height. The heights run in steps of 22, from
// 88 to 396, and pad may be null where a line has keyboard text only.
struct BindingRow {
    float y;
    const char* pad;     // left column: the gamepad
    const char* keys;    // right column: keyboard and mouse
};
// The doubled blanks align key names with their actions.
constexpr BindingRow kBindings[] = {
    {88, "A  SELECT  HOLD:PAINT", "CLICK SELECT  DRAG BOX"},
    {110, "X  ORDER / 2ND ITEM", "DOUBLE-CLICK  SAME TYPE"},
    {132, "B  CANCEL / CLEAR", "RIGHT-CLICK  ORDER"},
    {154, "Y  BASE / COMMANDS", "SHIFT  QUEUE / ADD"},
    {176, "L1 SELECT ARMY IN VIEW", "WASD ARROWS  PAN"},
    {198, "R1 ZOOM NEAR / FAR", "Q E R F  CARD SLOTS"},
    {220, "L2+A/B/X/Y  RECALL", "B BUILD  A ATTACK-MOVE"},
    {242, "L2+R2+A/B/X/Y  ASSIGN", "S STOP  V PATROL  H HOLD"},
    {264, "R2  QUEUE (HOLD)", "1-9 RECALL  CTRL+1-9 SET"},
    {286, "D-PAD  JUMP TO ALERT,", "I IDLE  L ARMY  U HERO"},
    {308, "       IDLE, BASE, HERO", "F1-4 CAMERA  +CTRL SAVE"},
    {330, "SELECT TAP  ZOOM", "M MUTE  N MAP  TAB ZOOM"},
    {352, "SELECT HOLD  TAC. MAP", "SPACE BASE  H BASE IF NONE"},
    {374, "START  PAUSE", "CTRL+A ALL ON SCREEN"},
    {396, nullptr, "P / ESC  PAUSE"},
};

// Holds finished text; foe stays empty for figures that are not compared between the sides.
struct StatRow {
    const char* label;
    std::string you, foe;
};

}  // namespace

// The backdrop goes into the list first, beneath the texts that follow. Nothing here depends on
// the shell, so the page looks the same on each call.
void draw_key_bindings(std::vector<ColorRect>& list) {
    list.push_back({0.0f, 0.0f, 640.0f, 480.0f, 0xd7100603u});
    centred_text(list, "KEY BINDINGS", kMenuGold, 14.0f, 4.0f);
    divider_rects(list, kMenuBronze, kMenuGold, 50.0f, 166.0f);
    text_rects(list, "GAMEPAD", kMenuGold, 14.0f, 66.0f, 2.0f);
    for (const BindingRow& row : kBindings) {
        // The last line has a null pad, which must not reach text_rects.
        if (row.pad) text_rects(list, row.pad, kMenuCream, 14.0f, row.y, 2.0f);
    }
    text_rects(list, "KEYBOARD + MOUSE", kMenuGold, 316.0f, 66.0f, 2.0f);
    for (const BindingRow& row : kBindings) text_rects(list, row.keys, kMenuCream, 316.0f, row.y, 2.0f);
    centred_text(list, "ANY BUTTON: BACK", kMenuGrey, 462.0f, 2.0f);
}

// The rows come from draw_menu_rows, the same list that activate_pause acts on. Nine rows from 128
// at a pitch of 30 end at 394, just above the goal at 412; another row would run into it.
void draw_pause_page(const AppShell& shell, std::vector<ColorRect>& list) {
    constexpr const char* kHints[3] = {"START: RESUME", "ESC: RESUME   M: MUTE", "TAP RESUME TO CONTINUE"};
    list.push_back({0.0f, 0.0f, 640.0f, 480.0f, 0x960c0402u});
    text_rects(list, "PAUSED", kMenuGold, 250.0f, 70.0f, 4.0f);
    divider_rects(list, kMenuBronze, kMenuGold, 106.0f, 104.0f);
    draw_menu_rows(shell, list);
    // The goal is built from the setup of the running match, so without one the line is left out.
    if (shell.last_setup) {
        const std::string goal =
            match_banner_text(shell.last_setup->ai, shell.last_setup->tutorial, shell.settings.colorblind);
        centred_text(list, goal, kMenuCream, 412.0f, 2.0f);
    }
    // Modes above 2 share the last hint, which keeps the index inside the table.
    centred_text(list, kHints[std::min<uint8_t>(shell.input_mode, 2)], kMenuGrey, 446.0f, 2.0f);
}

// Ten ticks make a second and 600 a minute. 1234 ticks are 123 seconds, so 2 minutes and 3
// seconds, written "2:03". Minutes are not carried into hours: 36000 ticks give "60:00".
std::string match_time_text(uint32_t ticks) {
    const uint32_t seconds = (ticks / 10) % 60;
    return std::to_string(ticks / 600) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

void draw_end_page(const AppShell& shell, std::vector<ColorRect>& list) {
    const MatchSummary& m = shell.summary;
    if (m.tutorial == 2) return;
    list.push_back({0.0f, 0.0f, 640.0f, 480.0f, 0xff0c0402u});
    // Winner 0 is the player and 2 a draw; any other value counts as a defeat.
    if (m.winner == 0) centred_text(list, "VICTORY", kMenuGreen, 22.0f, 7.0f);
    else if (m.winner == 2) centred_text(list, "DRAW", kMenuWhite, 22.0f, 7.0f);
    else centred_text(list, "DEFEAT", kMenuRed, 22.0f, 7.0f);
    divider_rects(list, kMenuBronze, kMenuGold, 76.0f, 200.0f);
    text_rects(list, "YOU", 0xffffaa78u, 400.0f, 88.0f, 2.0f);
    text_rects(list, "FOE", 0xff7882ffu, 500.0f, 88.0f, 2.0f);
    // Index 0 is the player's side and index 1 the opponent's, matching the YOU and FOE columns.
    const TeamStats& b = m.stats[0];
    const TeamStats& r = m.stats[1];
    auto n = [](uint64_t v) { return std::to_string(v); };
    // The length is repeated as the bound of the loop below, so a new figure needs both changed.
    const StatRow rows[7] = {
        {"TIME", match_time_text(m.ticks), ""},
        {"UNITS BUILT", n(b.units_trained), n(r.units_trained)},
        {"UNITS LOST", n(b.units_lost), n(r.units_lost)},
        {"ENEMIES SLAIN", n(b.enemies_slain), n(r.enemies_slain)},
        {"BUILDINGS BUILT", n(b.buildings_completed), n(r.buildings_completed)},
        {"ORE GATHERED", n(b.ore_delivered), n(r.ore_delivered)},
        {"ACTIONS PER MINUTE", n(m.apm), ""},
    };
    // The last bar starts at 112 + 6 * 26 - 3 = 265 and ends at 287, which leaves a gap before the
    // menu at 322.
    for (int i = 0; i < 7; ++i) {
        const float y = 112.0f + 26.0f * static_cast<float>(i);
        list.push_back({96.0f, y - 3.0f, 448.0f, 22.0f, i % 2 == 0 ? 0xa0502214u : 0xa038160cu});
        text_rects(list, rows[i].label, kMenuCream, 106.0f, y + 1.0f, 2.0f);
        text_rects(list, rows[i].you, kMenuWhite, 400.0f, y + 1.0f, 2.0f);
        text_rects(list, rows[i].foe, kMenuWhite, 500.0f, y + 1.0f, 2.0f);
    }
    const std::vector<MenuRow> menu = menu_rows(shell);
    for (size_t i = 0; i < menu.size(); ++i) {
        // The same top, pitch and box size as row_geometry gives for MatchEnd. If they drift
        // apart, the drawn boxes no longer agree with that geometry.
        const float y = 322.0f + 36.0f * static_cast<float>(i);
        const bool selected = i == shell.cursor;
        panel_rects(list, selected, true, 120.0f, y, 400.0f, 30.0f);
        // Draws the label alone; a value or a disabled state of the row would not show here.
        centred_text(list, menu[i].label, selected ? kMenuWhite : kMenuCream, y + 8.0f, 2.0f);
    }
}
