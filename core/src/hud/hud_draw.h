#pragma once
// What every HUD region draws with: the HUD's colours, solid rectangles and thick
// lines in the 640 by 480 virtual screen, and texts placed by their width. A text
// of n characters at pixel size p is (6n - 1) p wide, so centring never lays the
// text out twice.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "client/vec2.h"
#include "sim/sim.h"
#include "text/font.h"
#include "text/overlay.h"

// Colour words, red in the lowest byte.
constexpr uint32_t kHudPanel = 0xAF120A08u;         // panel background
constexpr uint32_t kHudGold = 0xFF5AD6FFu;          // titles, highlights, frame line
constexpr uint32_t kHudWhite = 0xFFFFFFFFu;
constexpr uint32_t kHudRed = 0xFF646EFFu;           // warnings
constexpr uint32_t kHudCyan = 0xFFFAF096u;          // status lines
constexpr uint32_t kHudGreen = 0xFF96FF82u;         // victory
constexpr uint32_t kHudHoverFill = 0xEBAA6E46u;
constexpr uint32_t kHudButtonBorder = 0xFFD29678u;
constexpr uint32_t kHudDimGrey = 0xFF8C807Du;
constexpr uint32_t kHudHintGrey = 0xFFD2C8C8u;

// A colour word from its four bytes.
constexpr uint32_t hud_rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}

// One solid rectangle (x, y) to (x + w, y + h) as a quad of the overlay list.
void hud_rect(std::vector<ColorVertex>& list, uint32_t color, float x, float y, float w, float h);

// A line from a to b, `width` units thick, as one quad.
void hud_line(std::vector<ColorVertex>& list, Vec2 a, Vec2 b, float width, uint32_t color);

// The text centred on x 320, its top at y; answers its left edge.
float hud_text_centred(std::vector<ColorVertex>& list, std::string_view text, uint32_t color, float y, float p);

// Is the point inside x <= px < x + w, y <= py < y + h?
inline bool hud_point_in(Vec2 p, float x, float y, float w, float h) {
    return x <= p.x && p.x < x + w && y <= p.y && p.y < y + h;
}

// How far a building site has come, 0..100 per cent; none for a standing,
// finished building. A collapsing building reads as a site again.
std::optional<uint32_t> site_percent(const Building& b);
