#pragma once
// The player's choices and their file: 24 lines of key=value, read once at start
// with a forgiving reader and written back whole whenever a menu changes something.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct AppShell;

struct Settings {
    uint64_t cu_seed = 31332706908;   // custom map: the 40-bit seed
    uint8_t master = 8;               // volumes 0..10
    uint8_t music = 6;
    uint8_t sfx = 8;
    uint8_t voice = 8;
    uint8_t ui_scale = 0;             // 1: HUD at 1.25 ("LARGE")
    uint8_t gfx = 1;                  // 0 LOW (no skinned models), 1 MEDIUM, 2 HIGH
    uint8_t speed = 1;                // game speed row: 0.5X, 1X, 1.5X, 2X
    uint8_t campaign = 0;             // missions 0..campaign unlocked; 4 = all four won
    uint8_t team_color = 0;           // BLUE, TEAL, VIOLET, GOLD
    uint8_t sk_map = 0;               // 0..32, used modulo 5: four hand-made maps, then the custom map
    uint8_t sk_diff = 0;              // EASY, NORMAL, HARD, CHILL
    uint8_t sk_ore = 1;               // POOR 150, STANDARD 300, RICH 600
    uint8_t sk_fac = 0;               // the player's people: hesh, oru, thalm, random
    uint8_t sk_fac_en = 3;            // the opponent's people, same coding
    uint8_t cu_style = 0;             // custom map style 0..4
    uint8_t cu_size = 1;              // small, medium, large
    uint8_t cu_players = 2;           // 2..4
    bool subtitles = true;
    bool colorblind = false;
    bool edge_scroll = true;
    bool sk_ai = true;                // false: practice, no opponent
    bool sk_fog = true;
    bool minimap = true;
    friend bool operator==(const Settings&, const Settings&) = default;
};

// Reads a settings file. Never fails: a line it cannot use keeps the default, or
// the last good value of its key; values above a range are clamped to its top.
Settings parse_settings(std::string_view text);

// The whole file text when the shell's settings changed since the last call (the
// dirty flag is cleared), else nothing.
std::optional<std::string> settings_text(AppShell& shell);
