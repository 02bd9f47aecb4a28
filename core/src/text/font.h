#pragma once
// The built-in 5 by 7 font. Text is never rasterised: every horizontal run of lit
// font pixels becomes one solid rectangle, so a string is a short list of
// rectangles (menus) or of overlay quads (HUD) in the 640 by 480 virtual space.
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/overlay.h"

// The glyph of a character: row r (0 = top) in byte r, bit 4 the leftmost column.
// Lower-case a..z use the capitals; anything outside "!".."_" is blank (0).
uint64_t font_glyph(uint32_t code);

// Width of a text at pixel size px: (6n - 1) * px for its n characters (not bytes).
// Callers centre and right-align with it; it never lays the text out.
float text_width(std::string_view text, float px);

// Appends the rectangles of a text with its top-left corner at (x, y). No shadow.
void text_rects(std::vector<ColorRect>& list, std::string_view text, uint32_t color, float x, float y, float px);

// Appends the text as overlay triangles at (x, y), a black drop shadow first.
void draw_text(std::vector<ColorVertex>& list, std::string_view text, uint32_t color, float x, float y, float px);

struct ScaledOverlay {        // where the HUD's scaled numbers go
    std::vector<ColorVertex>* verts = nullptr;
    float scale = 1.0f;       // every point p becomes centre + scale * (p - centre)
    float cx = 0.0f, cy = 0.0f;
};

// The top bar's numbers: pixel size 3, pen at x = 14, always opaque, scaled about the
// target's centre.
void draw_text_scaled(const ScaledOverlay& target, std::string_view text, uint32_t color, float y);
