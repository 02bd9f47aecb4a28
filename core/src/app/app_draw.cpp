/*
 * Turns the current screen into coloured rectangles on a 640 by 480 canvas, appended to the
 * caller's list. app_draw first sets the Renderer's in-game and cursor flags, then picks a page.
 * The title, main menu, key bindings, pause, end and in-game screens are complete in one call and
 * return at once. The remaining pages share a veil and a header, and add their own rows and texts
 * after it.
 */
#include "app/app_draw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/launch.h"
#include "app/menu_paint.h"
#include "app/menu_rows.h"
#include "audio/shared_bytes.h"
#include "render/renderer.h"
#include "text/font.h"
#include "text/label_text.h"

namespace {

constexpr ColorRect veil(uint32_t color) { return ColorRect{0.0f, 0.0f, 640.0f, 480.0f, color}; }

// Swaps the top byte and keeps the colour; alpha must be at most 255, since higher bits are lost
// in the shift.
uint32_t with_alpha(uint32_t color, uint32_t alpha) { return (color & 0x00ffffffu) | (alpha << 24); }

void draw_speed_label(const AppShell& shell, std::vector<ColorRect>& list) {
    constexpr const char* kSpeeds[4] = {"0.5X", "1X", "1.5X", "2X"};
    // Normal speed shows no label.
    if (shell.settings.speed == 1) return;
    const std::string text = std::string("SPEED ") + kSpeeds[shell.settings.speed % 4];
    const float w = text_width(text, 2.0f);
    const float x = 320.0f - w / 2.0f;
    list.push_back({x - 8.0f, 62.0f, w + 16.0f, 22.0f, 0xaf120a08u});
    // The dark copy goes in first, one unit right and down, as the gold text's shadow.
    text_rects(list, text, 0xc8000000u, x + 1.0f, 67.0f, 2.0f);
    text_rects(list, text, kMenuGold, x, 66.0f, 2.0f);
}

// The title fades out between 1.9 s and 2.4 s; its emblem grows within 0.8 s.
void draw_title(const AppShell& shell, std::vector<ColorRect>& list) {
    const float t = shell.screen_time;
    uint32_t a = 255;
    // Falls from 255 to 0 in half a second: at 2.0 s it is about 204.
    if (t >= 1.9f) a = static_cast<uint32_t>(std::clamp(255.0f * (1.0f - 2.0f * (t - 1.9f)), 0.0f, 255.0f));
    list.push_back(veil(with_alpha(0x000e0503u, a)));
    // Nearly invisible by now, so only the veil is left.
    if (a < 8) return;
    const float g = std::min(t / 0.8f, 1.0f);
    const float r = 60.0f * (0.8f + 0.2f * g);
    // Texts fade in with the emblem's growth and out with the title. At 0.4 s the growth is half,
    // so the radius is 54 and the text alpha 127.
    const uint32_t ta = std::min<uint32_t>(static_cast<uint32_t>(std::trunc(g * static_cast<float>(a))), 255);
    emblem_rects(list, static_cast<uint8_t>(a), 190.0f, r);
    centred_text(list, "KALVO", with_alpha(kMenuGold, ta), 270.0f, 8.0f);
    centred_text(list, "OSKENVALE", with_alpha(kMenuCream, ta), 336.0f, 5.0f);
    divider_rects(list, with_alpha(kMenuBronze, ta), with_alpha(kMenuGold, ta), 384.0f, 220.0f);
    centred_text(list, "A SMALL RTS FOR A SMALL SCREEN", with_alpha(kMenuGrey, ta), 398.0f, 2.0f);
}

void draw_main_menu(const AppShell& shell, std::vector<ColorRect>& list) {
    constexpr const char* kHints[3] = {"A: SELECT   B: BACK", "CLICK: SELECT   ESC: BACK", "TAP: SELECT"};
    list.push_back(veil(0x96100603u));
    emblem_rects(list, 255, 76.0f, 44.0f);
    centred_text(list, "KALVO OSKENVALE", kMenuGold, 134.0f, 5.0f);
    divider_rects(list, kMenuBronze, kMenuGold, 178.0f, 250.0f);
    draw_menu_rows(shell, list);
    text_rects(list, "ALPHA BUILD", kMenuGrey, 8.0f, 464.0f, 2.0f);
    // Any input mode above 2 reads the touch hint, which keeps the index in the table.
    const char* hint = kHints[std::min<uint8_t>(shell.input_mode, 2)];
    // Placed by its own width, so hints of different length all end at x 632.
    text_rects(list, hint, kMenuGrey, 632.0f - text_width(hint, 2.0f), 464.0f, 2.0f);
}

void draw_submenu_header(Screen screen, std::vector<ColorRect>& list) {
    list.push_back(veil(0xbe100603u));
    const char* title = "SETTINGS";
    float y = 16.0f;
    if (screen == Screen::Campaign) title = "CAMPAIGN", y = 28.0f;
    if (screen == Screen::Skirmish) title = "SKIRMISH", y = 20.0f;
    if (screen == Screen::CustomMap) title = "CUSTOM MAP", y = 20.0f;
    centred_text(list, title, kMenuGold, y, 4.0f);
    const float w = text_width(title, 4.0f);
    // Titles narrower than 160 share one divider size, 80 + 24 = 104; wider ones stretch it.
    divider_rects(list, kMenuBronze, kMenuGold, y + 36.0f, std::max(w, 160.0f) / 2.0f + 24.0f);
}

void draw_campaign(const AppShell& shell, std::vector<ColorRect>& list) {
    draw_menu_rows(shell, list);
    // A cursor past the fourth mission keeps showing the last description instead of reading
    // beyond the table.
    const Mission& m = kMissions[std::min<uint64_t>(shell.cursor, 3)];
    const std::vector<std::string> lines = word_wrap(m.description, 44);
    for (size_t i = 0; i < lines.size(); ++i) {
        centred_text(list, lines[i], kMenuCream, 372.0f + 20.0f * static_cast<float>(i), 2.0f);
    }
    const std::string cleared = "MISSIONS CLEARED " + std::to_string(shell.settings.campaign) + "/4";
    centred_text(list, cleared, kMenuGrey, 440.0f, 2.0f);
}

void draw_settings(const AppShell& shell, std::vector<ColorRect>& list) {
    draw_menu_rows(shell, list);
    // Read afresh each frame from the shared audio byte, so the line follows a mute made
    // elsewhere.
    const bool muted = audio_muted.load(std::memory_order_relaxed) != 0;
    centred_text(list, muted ? "SOUND IS MUTED (M)" : "M MUTES ALL SOUND", kMenuGrey, 462.0f, 2.0f);
}

}  // namespace

void centred_text(std::vector<ColorRect>& list, std::string_view text, uint32_t color, float y, float px, float cx) {
    text_rects(list, text, color, cx - text_width(text, px) / 2.0f, y, px);
}

void app_draw(AppShell& shell, std::vector<ColorRect>& list, const Scene& scene, Renderer& renderer) {
    const Screen screen = shell.screen;
    if (screen == Screen::InGame) {
        renderer.in_game = 1;
        // In a match the pointer is hidden for touch only, going by the client's input mode. Menus
        // go by the shell's mode and show it for keyboard and mouse alone, never on the title.
        renderer.cursor_on = scene.client.input_mode != 2 ? 1 : 0;
    } else {
        // The pause and end pages still count as in game; settings opened from the pause page do
        // not.
        renderer.in_game = screen == Screen::Paused || screen == Screen::MatchEnd ? 1 : 0;
        renderer.cursor_on = screen != Screen::Splash && shell.input_mode == 1 ? 1 : 0;
    }
    switch (screen) {
    case Screen::InGame: draw_speed_label(shell, list); return;
    case Screen::Splash: draw_title(shell, list); return;
    case Screen::MainMenu: draw_main_menu(shell, list); return;
    case Screen::KeyBindings: draw_key_bindings(list); return;
    case Screen::Paused: draw_pause_page(shell, list); return;
    case Screen::MatchEnd: draw_end_page(shell, list); return;
    default: break;
    }
    // Reached by the campaign, skirmish, custom-map and settings pages only, as the cases above
    // have returned.
    draw_submenu_header(screen, list);
    if (screen == Screen::Campaign) draw_campaign(shell, list);
    if (screen == Screen::SettingsMenu) draw_settings(shell, list);
    // The map pages draw the editor themselves, so it is drawn once a frame.
    if (screen == Screen::Skirmish || screen == Screen::CustomMap) draw_map_pages(shell, list);
    else if (shell.editor) draw_seed_editor(*shell.editor, list);
}
