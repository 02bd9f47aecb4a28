// The skirmish and custom-map pages with their map picture, and the seed-code
// editor drawn over them.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/app_draw.h"
#include "app/launch.h"
#include "app/menu_paint.h"
#include "app/menu_rows.h"
#include "lib/builtin_maps.h"
#include "lib/seed_code.h"
#include "text/font.h"
#include "text/label_text.h"

namespace {

// Upper left corner of the 128 by 128 map field. The frames in draw_picture and the name's centre
// at x = 534 are written out to fit it and have to move along.
constexpr float kFieldX = 470.0f, kFieldY = 110.0f;

const char* const kDifficultyTexts[4] = {
    "SMALL, SLOW RAIDS. NONE BEFORE 10 MIN",
    "FIRST ATTACK AFTER 7 MIN. STEADY BUILD-UP",
    "PRESSURE FROM 5 MIN. COUNTER-BUILDS",
    "NEVER ATTACKS UNTIL YOU DO, OR 15 MIN",
};
// Entry 3 describes the roll that start_match makes for a people value of 3 or more.
const char* const kPeopleTexts[4] = {
    "STONE PRIEST-ENGINEERS. BALANCED, SIEGE AND AIR IN LATE AGES",
    "NOMADS. QUICK, LIGHT UNITS; THE WALKING CAMP RELOCATES",
    "ABYSSAL CULT. TOUGH UNITS GROWN AT THE BROOD PIT; KELP FARMS",
    "ANY OF THE THREE, ROLLED WHEN THE MATCH STARTS",
};
const char* const kCustomHints[3] = {
    "A ON SEED CODE: EDIT WITH THE D-PAD",
    "CLICK SEED CODE: TYPE OR PASTE (CTRL+V)",
    "TAP NEW RANDOM SEED FOR ANOTHER MAP",
};

bool custom_chosen(const AppShell& shell) {
    return shell.screen == Screen::CustomMap || shell.settings.sk_map % 5 == 4;
}

// Picks the map by the same rule as skirmish_setup, so the picture shows what a start would play;
// on the custom page the map row does not count.
MapChoice preview_choice(const AppShell& shell) {
    if (custom_chosen(shell)) return MapCode{format_seed_code(custom_seed_code(shell.settings))};
    return MapHand{kHandMapIds[shell.settings.sk_map % 5]};
}

// The cached map stays while its key is unchanged; otherwise the map is built
// anew, and a choice that builds nothing leaves the cache empty.
void refresh_preview(AppShell& shell) {
    const MapChoice choice = preview_choice(shell);
    // The key spells out the whole choice, so a custom setting that alters the seed code also
    // rebuilds the map.
    std::string key = map_choice_text(choice);
    if (shell.preview_cache && shell.preview_cache->key == key) return;
    shell.preview_cache.reset();
    if (auto launched = launch_generated_map(choice)) {
        shell.preview_cache = PreviewCache{std::move(key), std::move(launched->first)};
    }
}

uint32_t tile_colour(uint8_t cls) {
    switch (cls) {
    case 0: return 0xff34683au;
    case 1: return 0xff7e7476u;
    case 2: return 0xff74a8c4u;
    default: return 0xff140c0eu;
    }
}

float round_away(float v) { return std::round(v); }   // halves away from zero

void draw_start(std::vector<ColorRect>& list, float x, float y, uint32_t colour) {
    list.push_back({x - 1.0f, y - 1.0f, 6.0f, 6.0f, 0xff000000u});
    list.push_back({x, y, 4.0f, 4.0f, colour});
}

void draw_picture(const GameMap& map, std::vector<ColorRect>& list) {
    list.push_back({465.0f, 105.0f, 138.0f, 138.0f, kMenuBronze});
    list.push_back({467.0f, 107.0f, 134.0f, 134.0f, 0xff80381cu});
    list.push_back({469.0f, 109.0f, 130.0f, 130.0f, kMenuGold});
    list.push_back({kFieldX, kFieldY, 128.0f, 128.0f, 0xff100a0au});
    const MapBounds& b = map.bounds;
    // The longer side fills the 128 units and the shorter one keeps the same scale, starting at
    // the upper left. The 1 keeps the division valid for empty bounds.
    const int32_t span = std::max({b.y1 - b.y0, b.x1 - b.x0, 1});
    const float s = 128.0f / static_cast<float>(span);
    // Edges are rounded, not sizes, so neighbouring cells meet without a gap. With a span of 48
    // the scale is 2.667: edges fall on 0, 3, 5, 8 and the cells are 3, 2 and 3 wide.
    auto sx = [&](int32_t x) { return round_away(s * static_cast<float>(x - b.x0)); };
    auto sy = [&](int32_t y) { return round_away(s * static_cast<float>(y - b.y0)); };
    if (b.x1 > b.x0 && b.y1 > b.y0) {
        for (int32_t y = b.y0; y < b.y1; ++y) {
            const float top = kFieldY + sy(y);
            // On a span of 256 both edges of row 1 round to 1; the minimum still gives it one unit
            // of height, and row 2 starts at the same place.
            const float height = std::max(sy(y + 1) - sy(y), 1.0f);
            int32_t xa = b.x0;
            // Joins equal neighbours into one rectangle, so a row of classes 0 0 0 1 1 costs two
            // instead of five. xb ends at least one past xa, so the loop advances.
            while (xa < b.x1) {
                const uint8_t cls = static_cast<uint8_t>(map_cell(map, static_cast<uint32_t>(xa), static_cast<uint32_t>(y)));
                int32_t xb = xa + 1;
                while (xb < b.x1 &&
                       static_cast<uint8_t>(map_cell(map, static_cast<uint32_t>(xb), static_cast<uint32_t>(y))) == cls) {
                    ++xb;
                }
                // Void cells add nothing; the dark field shows there.
                if (cls != static_cast<uint8_t>(TileClass::Void)) {
                    list.push_back({kFieldX + sx(xa), top, std::max(sx(xb) - sx(xa), 1.0f), height, tile_colour(cls)});
                }
                xa = xb;
            }
        }
    }
    auto px = [&](int32_t x) { return kFieldX + s * static_cast<float>(x - b.x0); };
    auto py = [&](int32_t y) { return kFieldY + s * static_cast<float>(y - b.y0); };
    for (const MapOreNode& n : map.ore_nodes) list.push_back({px(n.x), py(n.y), 2.0f, 2.0f, kMenuGold});
    // Start 0 is marked blue and start 1 red; further starts get no mark.
    if (map.starts.size() > 0) draw_start(list, px(map.starts[0].x), py(map.starts[0].y), 0xffff8246u);
    if (map.starts.size() > 1) draw_start(list, px(map.starts[1].x), py(map.starts[1].y), 0xff4650ffu);
    const std::vector<std::string> name = word_wrap(map.name, 14);
    for (size_t i = 0; i < name.size(); ++i) {
        centred_text(list, name[i], kMenuGold, 252.0f + 18.0f * static_cast<float>(i), 2.0f, 534.0f);
    }
}

void draw_skirmish_texts(const AppShell& shell, std::vector<ColorRect>& list) {
    const Settings& s = shell.settings;
    const uint8_t map = s.sk_map % 5;
    // kBuiltinMaps is read by the same row number as kHandMapIds, so the two tables have to keep
    // one order.
    const char* description = map == 4 ? "THE MAP FROM THE CUSTOM MAP SCREEN" : kBuiltinMaps[map].description;
    const std::vector<std::string> lines = word_wrap(description, 44);
    for (size_t i = 0; i < lines.size() && i < 2; ++i) {
        centred_text(list, lines[i], kMenuCream, 384.0f + 20.0f * static_cast<float>(i), 2.0f);
    }
    centred_text(list, kDifficultyTexts[s.sk_diff % 4], kMenuGold, 432.0f, 2.0f);
    // Rows 6 and 7 hold the two people settings; the numbers follow the row order of the skirmish
    // menu. Anything added below is drawn only while the cursor is on them.
    if (shell.cursor != 6 && shell.cursor != 7) return;
    const uint8_t people = std::min<uint8_t>(shell.cursor == 6 ? s.sk_fac : s.sk_fac_en, 3);
    const std::string_view text = kPeopleTexts[people];
    // The long descriptions do not fit the screen on one line: two centred lines.
    if (text_width(text, 2.0f) > 624.0f) {
        const std::vector<std::string> wrapped = word_wrap(text, 50);
        for (size_t i = 0; i < wrapped.size() && i < 2; ++i) {
            centred_text(list, wrapped[i], kMenuCream, 448.0f + 16.0f * static_cast<float>(i), 2.0f);
        }
    } else {
        centred_text(list, text, kMenuCream, 456.0f, 2.0f);
    }
}

}  // namespace

// The cache is refreshed before the picture reads it, and the editor goes last so that its veil
// covers the whole page.
void draw_map_pages(AppShell& shell, std::vector<ColorRect>& list) {
    refresh_preview(shell);
    draw_menu_rows(shell, list);
    if (shell.preview_cache) draw_picture(shell.preview_cache->map, list);
    if (shell.screen == Screen::Skirmish) {
        draw_skirmish_texts(shell, list);
    } else {
        centred_text(list, format_seed_code(custom_seed_code(shell.settings)), kMenuGold, 346.0f, 2.0f);
        centred_text(list, kCustomHints[std::min<uint8_t>(shell.input_mode, 2)], kMenuGrey, 440.0f, 2.0f);
    }
    if (shell.editor) draw_seed_editor(*shell.editor, list);
}

// Shows one of two modes: typed text takes the place of the eight digit boxes, matching
// editor_step, which then reads the keys for the text.
void draw_seed_editor(const SeedEditor& e, std::vector<ColorRect>& list) {
    list.push_back({0.0f, 0.0f, 640.0f, 480.0f, 0xb40c0402u});
    panel_rects(list, true, true, 90.0f, 150.0f, 460.0f, 180.0f);
    text_rects(list, "ENTER SEED CODE", kMenuGold, 186.5f, 164.0f, 3.0f);
    if (!e.text.empty()) {
        std::string shown = e.text + "_";
        // Keeps the tail, where typing goes on: 40 characters plus the mark are 41, cut to the
        // last 33 and the mark.
        if (shown.size() >= 35) shown = shown.substr(shown.size() - 34);
        // The cap keeps the left edge at x = 110 or further right; wider text runs over to the
        // right.
        const float w = std::min(text_width(shown, 2.0f), 420.0f);
        text_rects(list, shown, kMenuWhite, 320.0f - w / 2.0f, 220.0f, 2.0f);
        centred_text(list, "ENTER: LOAD CODE  BACKSPACE: ERASE", kMenuCream, 284.0f, 2.0f);
    } else {
        for (uint32_t i = 0; i < 8; ++i) {
            const float x = 128.0f + 48.0f * static_cast<float>(i);
            if (i == e.digit_cursor) {
                list.push_back({x, 206.0f, 40.0f, 56.0f, 0xffb4643cu});
                list.push_back({x, 206.0f, 40.0f, 2.0f, kMenuGold});
                list.push_back({x, 260.0f, 40.0f, 2.0f, kMenuGold});
                text_rects(list, "+", kMenuGold, x + 14.0f, 190.0f, 2.0f);
                text_rects(list, "-", kMenuGold, x + 14.0f, 268.0f, 2.0f);
            } else {
                list.push_back({x, 206.0f, 40.0f, 56.0f, 0xff4c2012u});
            }
            // Each digit stands for five bits of the seed, so 32 symbols cover it. The view has no
            // terminator and points at this loop's own c.
            const char c = kSeedAlphabet[e.digits[i] % 32];
            text_rects(list, std::string_view(&c, 1), kMenuWhite, x + 10.0f, 222.0f, 3.0f);
        }
        centred_text(list, "UP/DOWN: CHANGE  LEFT/RIGHT: MOVE", kMenuCream, 284.0f, 2.0f);
    }
    if (!e.error.empty()) {
        const float w = std::min(text_width(e.error, 2.0f), 440.0f);
        text_rects(list, e.error, kMenuRed, 320.0f - w / 2.0f, 250.0f, 2.0f);
    }
    text_rects(list, "A: OK   B: CANCEL", kMenuGrey, 219.0f, 308.0f, 2.0f);
}
