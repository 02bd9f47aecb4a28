/*
 * Builds the row list of the shell's current screen, paints it and carries out a press on one of
 * its rows. Rows have no identifier: the row number given to menu_activate is a position in the
 * list that menu_rows returns, so adding or moving a row means changing the matching case numbers
 * as well. A press edits shell.settings or changes the screen in place, and the returned
 * MenuAction carries what is left to the caller, such as starting a match or quitting. Edits set
 * shell.settings_dirty, which settings_text later checks before it produces a new file text.
 */
#include "app/menu_rows.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/launch.h"
#include "app/menu_input.h"
#include "app/menu_paint.h"
#include "audio/shared_bytes.h"
#include "base/saturate.h"
#include "lib/builtin_maps.h"
#include "lib/seed_code.h"
#include "text/font.h"

namespace {

// These tables are indexed by the number stored in Settings, so their order is part of the saved
// format: inserting an entry in the middle would change the meaning of existing files. The readers
// bring the number into range first, mostly by a remainder, which must match the table's length.
const char* const kSpeeds[4] = {"0.5X", "1X", "1.5X", "2X"};
// The order of the stored numbers is not the order in which the menu steps through them;
// activate_skirmish maps between the two.
const char* const kDifficulties[4] = {"EASY", "NORMAL", "HARD", "CHILL"};
const char* const kPeoples[4] = {"HESH", "ORU", "THALM", "RANDOM"};
const char* const kColours[4] = {"BLUE", "TEAL", "VIOLET", "GOLD"};
const char* const kOres[3] = {"POOR 150", "STANDARD 300", "RICH 600"};
const char* const kGraphics[3] = {"LOW", "MEDIUM", "HIGH"};
const char* const kStyles[5] = {"DUNES", "MESA", "RUINS", "CRYSTAL FOREST", "ABYSS"};
const char* const kSizes[3] = {"SMALL 64", "MEDIUM 96", "LARGE 128"};

// A button. Its value stays empty, which makes draw_menu_rows centre the label.
MenuRow plain(std::string label, bool enabled = true) { return MenuRow{std::move(label), "", enabled, true}; }
MenuRow value_row(std::string label, std::string value) { return MenuRow{std::move(label), std::move(value), true, false}; }
std::string on_off(bool on) { return on ? "ON" : "OFF"; }

// The non-negative remainder of a stepped value.
uint8_t step_mod(int value, int step, int m) { return static_cast<uint8_t>(((value + step) % m + m) % m); }
// Stops at both ends instead of wrapping: 10 stepped up stays 10 and 0 stepped down stays 0. The
// sum is made in int, so 0 - 1 is -1 and not 255 when it is clamped.
uint8_t step_clamp(uint8_t value, int step) { return static_cast<uint8_t>(std::clamp(int{value} + step, 0, 10)); }

// Returns a reference, so callers change the setting in place. The index must be 0 to 3; its order
// is that of the volume rows on both the settings and the pause screen.
uint8_t& volume_of(Settings& s, uint64_t i) {
    uint8_t* v[4] = {&s.master, &s.music, &s.sfx, &s.voice};
    return *v[i];
}

// Shared by end_rows and activate_end, which must agree on whether the NEXT MISSION row exists.
// The limit keeps mission + 1 at 3 or below.
bool won_mission_below_3(const MatchSummary& m) { return m.winner == 0 && m.campaign_won_flag && m.mission < 3; }

// One row for each mission, then BACK, so a row number below kMissionCount is also the mission's
// index.
std::vector<MenuRow> campaign_rows(const Settings& s) {
    std::vector<MenuRow> rows;
    for (uint8_t i = 0; i < kMissionCount; ++i) {
        const Mission& m = kMissions[i];
        // The comparison includes s.campaign itself: with campaign at 0 the first mission is open,
        // with 2 the first three are.
        const bool open = i <= s.campaign;
        // A button that nevertheless has a value; draw_menu_rows then sets the label on the left
        // and the value on the right instead of centring the label.
        rows.push_back(MenuRow{std::to_string(i + 1) + " " + hand_map_title(m.map_id),
                               open ? kDifficulties[m.difficulty % 4] : "LOCKED", open, true});
    }
    rows.push_back(plain("BACK"));
    return rows;
}

// The order here is the case order of activate_skirmish. Stored numbers are reduced while reading
// and not corrected in the settings, so sk_map 32 shows as entry 2.
std::vector<MenuRow> skirmish_rows(const Settings& s) {
    const uint8_t map = s.sk_map % 5;
    return {
        value_row("MAP", map == 4 ? "CUSTOM CODE" : kBuiltinMaps[map].title),
        value_row("DIFFICULTY", kDifficulties[s.sk_diff % 4]),
        value_row("OPPONENT", s.sk_ai ? "AI" : "NONE (PRACTICE)"),
        value_row("START ORE", kOres[s.sk_ore % 3]),
        value_row("FOG OF WAR", on_off(s.sk_fog)),
        value_row("MY COLOUR", s.colorblind ? "PALETTE" : kColours[s.team_color % 4]),
        value_row("MY PEOPLE", kPeoples[std::min<uint8_t>(s.sk_fac, 3)]),
        value_row("ENEMY PEOPLE", kPeoples[std::min<uint8_t>(s.sk_fac_en, 3)]),
        plain("START MATCH"),
        plain("BACK"),
    };
}

// The player count and the code come from the same SeedCode, so the two rows describe the same map
// even where it differs from the raw settings.
std::vector<MenuRow> custom_rows(const Settings& s) {
    const SeedCode code = custom_seed_code(s);
    const std::string text = format_seed_code(code);
    return {
        value_row("STYLE", kStyles[s.cu_style % 5]),
        value_row("SIZE", kSizes[s.cu_size % 3]),
        value_row("PLAYERS", std::to_string(code.players)),
        value_row("SEED CODE", text.size() > 6 ? text.substr(6) : text),
        plain("NEW RANDOM SEED"),
        plain("PLAY THIS MAP"),
        plain("BACK"),
    };
}

// The first four rows must stay the volumes in this order, because activate_settings passes their
// row number straight to volume_of.
std::vector<MenuRow> settings_rows(const Settings& s) {
    return {
        value_row("MASTER VOLUME", std::to_string(s.master)),
        value_row("MUSIC VOLUME", std::to_string(s.music)),
        value_row("EFFECTS VOLUME", std::to_string(s.sfx)),
        value_row("VOICE VOLUME", std::to_string(s.voice)),
        value_row("SUBTITLES", on_off(s.subtitles)),
        value_row("UI SCALE", s.ui_scale != 0 ? "LARGE" : "NORMAL"),
        value_row("COLOUR-BLIND PALETTE", on_off(s.colorblind)),
        value_row("EDGE SCROLL", on_off(s.edge_scroll)),
        value_row("GRAPHICS", kGraphics[s.gfx % 3]),
        value_row("GAME SPEED", kSpeeds[s.speed % 4]),
        value_row("MINIMAP", on_off(s.minimap)),
        plain("KEY BINDINGS"),
        plain("BACK"),
    };
}

// The volumes start at row 3 here, which is why activate_pause subtracts 3 before it calls
// volume_of.
std::vector<MenuRow> pause_rows(const Settings& s) {
    return {
        plain("RESUME"),
        plain("RESTART"),
        value_row("GAME SPEED", kSpeeds[s.speed % 4]),
        value_row("MASTER VOLUME", std::to_string(s.master)),
        value_row("MUSIC VOLUME", std::to_string(s.music)),
        value_row("EFFECTS VOLUME", std::to_string(s.sfx)),
        value_row("VOICE VOLUME", std::to_string(s.voice)),
        plain("SETTINGS"),
        plain("QUIT TO MENU"),
    };
}

// The list has between zero and three rows, depending on the summary. With tutorial at 2 there are
// none, and draw_end_page draws nothing either; with tutorial at 1 PLAY AGAIN is left out.
std::vector<MenuRow> end_rows(const AppShell& shell) {
    std::vector<MenuRow> rows;
    const MatchSummary& m = shell.summary;
    if (m.tutorial == 2) return rows;
    if (won_mission_below_3(m)) rows.push_back(next_mission_row());
    if (m.tutorial != 1) rows.push_back(plain("PLAY AGAIN"));
    rows.push_back(plain("MAIN MENU"));
    return rows;
}

// Returned when the press has been dealt with here and leaves nothing for the caller to do.
const MenuAction kNothing{};

// Value rows step by c, which is -1 or 1, while the two buttons look at dir, so that a step to the
// left on them does nothing. The on/off rows flip in either direction.
MenuAction activate_skirmish(AppShell& shell, uint64_t row, int dir, int c) {
    Settings& s = shell.settings;
    shell.settings_dirty = true;
    switch (row) {
    case 0: s.sk_map = step_mod(s.sk_map, c, 5); break;
    case 1: {
        // The cycle runs CHILL, EASY, NORMAL, HARD; anything else stands at EASY.
        constexpr uint8_t kCycle[4] = {3, 0, 1, 2};
        // Turns the stored number into its place in kCycle: 1 to 3 become 2, 3 and 0, anything
        // else becomes 1. Stepping HARD (2) forward goes from place 3 to place 0, which holds 3,
        // CHILL.
        const int place = s.sk_diff >= 1 && s.sk_diff <= 3 ? (s.sk_diff + 1) % 4 : 1;
        s.sk_diff = kCycle[step_mod(place, c, 4)];
        break;
    }
    case 2: s.sk_ai = !s.sk_ai; break;
    case 3: s.sk_ore = step_mod(s.sk_ore, c, 3); break;
    case 4: s.sk_fog = !s.sk_fog; break;
    case 5: s.team_color = step_mod(s.team_color, c, 4); break;
    case 6: s.sk_fac = step_mod(s.sk_fac, c, 4); break;
    case 7: s.sk_fac_en = step_mod(s.sk_fac_en, c, 4); break;
    case 8:
        if (dir != -1) return MenuAction{MenuAction::Start, skirmish_setup(s)};
        break;
    default:
        if (dir != -1) go_to_screen(shell, Screen::MainMenu);
        break;
    }
    return kNothing;
}

// Takes no ready-made step, because the seed row has to tell an activation (0) from a step to the
// right (1); the value rows use step, which treats both as forward.
MenuAction activate_custom(AppShell& shell, uint64_t row, int dir) {
    Settings& s = shell.settings;
    shell.settings_dirty = true;
    const int step = dir == 0 ? 1 : dir;
    switch (row) {
    case 0: s.cu_style = step_mod(s.cu_style, step, 5); break;
    case 1:
        s.cu_size = step_mod(s.cu_size, step, 3);
        // A small map holds at most two players. Stepping from large to small with four players
        // therefore lowers the count to 2; going back to a larger size does not restore it.
        s.cu_players = std::min<uint8_t>(s.cu_players, s.cu_size == 0 ? 2 : 4);
        break;
    case 2: {
        // The number of player counts to choose from: 2, 3 and 4 on the larger sizes, just 2 on a
        // small map.
        const int m = s.cu_size % 3 != 0 ? 3 : 1;
        // Counts from zero for the remainder and adds the 2 back: 4 stepped forward gives (2 + 1)
        // % 3 = 0, so 2 players. With m at 1 the result is 2 whatever the step.
        s.cu_players = static_cast<uint8_t>(step_mod(int{s.cu_players} - 2, step, m) + 2);
        break;
    }
    case 3:
        // Stepping left or right does not open the editor; this row has no neighbouring value to
        // go to.
        if (dir == 0) open_seed_editor(shell);
        break;
    case 4: new_random_seed(shell); break;
    case 5:
        if (dir != -1) return MenuAction{MenuAction::Start, custom_map_setup(s)};
        break;
    default:
        if (dir != -1) go_to_screen(shell, Screen::MainMenu);
        break;
    }
    return kNothing;
}

// Returns SettingsChanged for each row, so the caller can apply a new value at once.
MenuAction activate_settings(AppShell& shell, uint64_t row, int dir, int c) {
    Settings& s = shell.settings;
    shell.settings_dirty = true;
    switch (row) {
    case 0: case 1: case 2: case 3: volume_of(s, row) = step_clamp(volume_of(s, row), c); break;
    case 4: s.subtitles = !s.subtitles; break;
    // Flips between 0 and 1. Values above 1 count as 1, so the subtraction cannot go below zero.
    case 5: s.ui_scale = static_cast<uint8_t>(1 - std::min<uint8_t>(s.ui_scale, 1)); break;
    case 6: s.colorblind = !s.colorblind; break;
    case 7: s.edge_scroll = !s.edge_scroll; break;
    case 8: s.gfx = step_mod(s.gfx, c, 3); break;
    case 9: s.speed = step_mod(s.speed, c, 4); break;
    case 10: s.minimap = !s.minimap; break;
    case 11:
        if (dir != -1) go_to_screen(shell, Screen::KeyBindings);
        break;
    default:
        // BACK leads to the screen that opened the settings: the main menu and the pause menu each
        // store themselves in return_screen.
        if (dir != -1) go_to_screen(shell, shell.return_screen);
        break;
    }
    return MenuAction{MenuAction::SettingsChanged, std::nullopt};
}

// Marks the settings dirty case by case, since several rows here change no setting.
MenuAction activate_pause(AppShell& shell, uint64_t row, int dir, int c) {
    Settings& s = shell.settings;
    switch (row) {
    case 0: return MenuAction{MenuAction::Resume, std::nullopt};
    case 1: return MenuAction{MenuAction::Replay, std::nullopt};
    case 2:
        s.speed = step_mod(s.speed, c, 4);
        shell.settings_dirty = true;
        return kNothing;
    case 3: case 4: case 5: case 6: {
        uint8_t& v = volume_of(s, row - 3);
        // Activating a volume counts up and starts again at 0 after 10, so the whole range can be
        // reached with one button. Stepping left or right stops at the ends, as it does on the
        // settings screen.
        if (dir == 0) v = v > 9 ? 0 : static_cast<uint8_t>(v + 1);
        else v = step_clamp(v, dir);
        shell.settings_dirty = true;
        return MenuAction{MenuAction::SettingsChanged, std::nullopt};
    }
    case 7:
        go_to_screen(shell, Screen::SettingsMenu);
        shell.return_screen = Screen::Paused;
        return kNothing;
    default: return MenuAction{MenuAction::MainMenu, std::nullopt};
    }
}

// Must follow the same conditions as end_rows, since the row numbers shift with them.
MenuAction activate_end(const AppShell& shell, uint64_t row) {
    const MatchSummary& m = shell.summary;
    if (m.tutorial == 2) return MenuAction{MenuAction::MainMenu, std::nullopt};
    if (won_mission_below_3(m)) {
        if (row == 0) return MenuAction{MenuAction::Start, campaign_setup(static_cast<uint8_t>(m.mission + 1))};
        // Takes the NEXT MISSION row out of the count, so below this point row 0 is the first row
        // of the list without it.
        --row;
    }
    if (row == 0 && m.tutorial != 1) return MenuAction{MenuAction::Replay, std::nullopt};
    return MenuAction{MenuAction::MainMenu, std::nullopt};
}

}  // namespace

// Units are those of the 640 x 480 page. A left edge of 120 centres a row of width 400; the pitch
// includes the gap between boxes. The thirteen settings rows need the smaller pitch: the last
// starts at 68 + 12 * 30 = 428 and ends at 454.
RowGeometry row_geometry(Screen screen) {
    switch (screen) {
    case Screen::MainMenu: return {214, 120, 36, 30};
    case Screen::Campaign: return {100, 120, 36, 30};
    case Screen::Skirmish: return {82, 24, 29, 25};
    case Screen::CustomMap: return {82, 24, 36, 30};
    case Screen::SettingsMenu: return {68, 120, 30, 26};
    case Screen::Paused: return {128, 120, 30, 26};
    // draw_end_page places its boxes with its own copy of these numbers, so both have to change
    // together.
    case Screen::MatchEnd: return {322, 120, 36, 30};
    default: return {100, 120, 36, 30};
    }
}

// Builds a fresh list on each call, so no row can go stale after a setting changes. Screens
// without rows of this kind give an empty list.
std::vector<MenuRow> menu_rows(const AppShell& shell) {
    const Settings& s = shell.settings;
    switch (shell.screen) {
    case Screen::MainMenu:
        return {plain("CAMPAIGN"), plain("SKIRMISH"), plain("CUSTOM MAP"), plain("TUTORIAL"), plain("SETTINGS"),
                plain("QUIT")};
    case Screen::Campaign: return campaign_rows(s);
    case Screen::Skirmish: return skirmish_rows(s);
    case Screen::CustomMap: return custom_rows(s);
    case Screen::SettingsMenu: return settings_rows(s);
    case Screen::Paused: return pause_rows(s);
    case Screen::MatchEnd: return end_rows(shell);
    default: return {};
    }
}

// Mixes the old seed, the clock and a running roll, then keeps the bits a seed code can hold. It
// leaves settings_dirty alone; activate_custom sets it before calling.
void new_random_seed(AppShell& shell) {
    const float ms = shell.clock * 1000.0f;
    // The comparison also fails for NaN, so both a negative and an undefined clock give 0 instead
    // of an invalid conversion.
    const uint64_t t = ms > 0.0f ? saturate_cast<uint64_t>(std::trunc(ms)) : 0;
    // The roll carries over from press to press, and the added 7 moves it away from zero even when
    // the clock reads 0. The arithmetic is unsigned and may wrap.
    shell.roll = shell.roll * 0x9e3779b9ull + t + 7;
    uint64_t x = (shell.settings.cu_seed ^ 0x9b47c2e81d3f6a05ull ^ shell.roll) + 0x9e3779b97f4a7c15ull;
    // The SplitMix64 finishing steps: each shift and multiplication spreads a small change of the
    // input over many bits, so close clock values give unrelated seeds.
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    shell.settings.cu_seed = (x ^ (x >> 31)) & kSeedCodeMask;
}

MenuAction menu_activate(AppShell& shell, uint64_t row, int direction) {
    post_sound_event(sound_event(kSoundUiClick));
    // Activation (0) counts as a step forward for value rows. The original direction is passed on
    // as well, because buttons must tell a left step from a press.
    const int c = direction == -1 ? -1 : 1;
    switch (shell.screen) {
    case Screen::MainMenu:
        if (direction == -1) return kNothing;
        switch (row) {
        case 0: go_to_screen(shell, Screen::Campaign); return kNothing;
        case 1: go_to_screen(shell, Screen::Skirmish); return kNothing;
        case 2: go_to_screen(shell, Screen::CustomMap); return kNothing;
        case 3: return MenuAction{MenuAction::Start, tutorial_setup()};
        case 4:
            shell.return_screen = Screen::MainMenu;
            go_to_screen(shell, Screen::SettingsMenu);
            return kNothing;
        default: return MenuAction{MenuAction::Quit, std::nullopt};
        }
    case Screen::Campaign:
        if (direction == -1) return kNothing;
        if (row < kMissionCount) {
            // The same test as in campaign_rows, so a row shown as LOCKED cannot be started.
            if (row <= shell.settings.campaign)
                return MenuAction{MenuAction::Start, campaign_setup(static_cast<uint8_t>(row))};
            return kNothing;
        }
        go_to_screen(shell, Screen::MainMenu);
        return kNothing;
    case Screen::Skirmish: return activate_skirmish(shell, row, direction, c);
    case Screen::CustomMap: return activate_custom(shell, row, direction);
    case Screen::SettingsMenu: return activate_settings(shell, row, direction, c);
    case Screen::Paused: return activate_pause(shell, row, direction, c);
    case Screen::MatchEnd: return activate_end(shell, row);
    default: return kNothing;
    }
}

void draw_menu_rows(const AppShell& shell, std::vector<ColorRect>& list) {
    constexpr uint32_t kArrow = 0xff5ad6ffu;
    const std::vector<MenuRow> rows = menu_rows(shell);
    const RowGeometry g = row_geometry(shell.screen);
    for (size_t i = 0; i < rows.size(); ++i) {
        const MenuRow& row = rows[i];
        const float y = g.top + g.pitch * static_cast<float>(i);
        // While the seed editor is open no row is highlighted, though the cursor keeps its place.
        const bool selected = !shell.editor && i == shell.cursor;
        panel_rects(list, selected, row.enabled, g.left, y, kRowWidth, g.height);
        // Disabled is tested first, so a locked row stays grey even under the cursor.
        const uint32_t label_colour = !row.enabled ? 0xff8c807du : selected ? 0xffffffffu : 0xffd6f4ffu;
        const uint32_t value_colour = !row.enabled ? 0xff646effu : selected ? 0xff5ad6ffu : 0xff78c8e6u;
        // Centres the text in the box, taking it as 14 high: a box of 30 leaves 8 above it.
        const float ty = y + (g.height - 14.0f) / 2.0f;
        if (row.plain && row.value.empty()) {
            text_rects(list, row.label, label_colour, g.left + 200.0f - text_width(row.label, 2.0f) / 2.0f, ty, 2.0f);
            continue;
        }
        text_rects(list, row.label, label_colour, g.left + 14.0f, ty, 2.0f);
        const float w = text_width(row.value, 2.0f);
        // Right-aligns the value by its measured width. A value row ends 12 further left than a
        // button, which leaves room for the right arrow at 380.
        const float vx = (row.plain ? g.left + 386.0f : g.left + 374.0f) - w;
        text_rects(list, row.value, value_colour, vx, ty, 2.0f);
        if (!row.plain && selected) {
            // The left arrow follows the start of the value and so moves with its length; the
            // right one stays in place.
            text_rects(list, "<", kArrow, vx - 18.0f, ty, 2.0f);
            text_rects(list, ">", kArrow, g.left + 380.0f, ty, 2.0f);
        }
    }
}
