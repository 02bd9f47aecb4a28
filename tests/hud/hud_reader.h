#pragma once
// Reads a HUD vertex list back the way a test compares it: quads as rectangles in
// the 640 by 480 screen, and texts found by their shape wherever they were drawn.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/font.h"
#include "text/overlay.h"

struct ReadRect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    uint32_t color = 0;
    size_t at = 0;   // index of its first vertex
};

struct ReadText {
    float x = 0.0f, y = 0.0f;   // top-left of the first glyph
    uint32_t color = 0;         // the text's own colour (not its shadow's)
    size_t at = 0;              // index of its first (shadow) vertex
};

inline float screen_x(const ColorVertex& v) { return (v.x + 1.0f) * 320.0f; }
inline float screen_y(const ColorVertex& v) { return (1.0f - v.y) * 240.0f; }

// Every whole quad of the list by the box its six vertices span (a thick line
// reads as its bounding box).
inline std::vector<ReadRect> read_rects(const std::vector<ColorVertex>& list) {
    std::vector<ReadRect> out;
    for (size_t q = 0; q + 6 <= list.size(); q += 6) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (size_t i = q; i < q + 6; ++i) {
            x0 = std::fmin(x0, screen_x(list[i]));
            y0 = std::fmin(y0, screen_y(list[i]));
            x1 = std::fmax(x1, screen_x(list[i]));
            y1 = std::fmax(y1, screen_y(list[i]));
        }
        out.push_back({x0, y0, x1 - x0, y1 - y0, list[q].color, q});
    }
    return out;
}

inline bool near(float a, float b, float tol = 2e-3f) { return std::fabs(a - b) <= tol; }

// The first quad that is exactly this rectangle in this colour.
inline std::optional<ReadRect> find_rect(const std::vector<ColorVertex>& list, float x, float y, float w, float h,
                                         uint32_t color) {
    for (const ReadRect& r : read_rects(list)) {
        if (r.color == color && near(r.x, x) && near(r.y, y) && near(r.w, w) && near(r.h, h)) return r;
    }
    return std::nullopt;
}

// Every place a copy of `shape` (shadow runs, then as many text runs, drawn at
// the origin) lies in the list, moved but not scaled.
inline std::vector<ReadText> find_shape(const std::vector<ColorVertex>& list, const std::vector<ColorVertex>& shape) {
    std::vector<ReadText> out;
    if (shape.empty() || shape.size() > list.size()) return out;
    const size_t half = shape.size() / 2;
    for (size_t at = 0; at + shape.size() <= list.size(); ++at) {
        const float dx = screen_x(list[at]) - screen_x(shape[0]), dy = screen_y(list[at]) - screen_y(shape[0]);
        bool same = true;
        for (size_t i = 0; same && i < shape.size(); ++i) {
            const ColorVertex& v = list[at + i];
            same = near(screen_x(v), screen_x(shape[i]) + dx) && near(screen_y(v), screen_y(shape[i]) + dy) &&
                   v.color == list[at + (i < half ? 0 : half)].color;
        }
        if (!same) continue;
        out.push_back({dx, dy, list[at + half].color, at});
        at += shape.size() - 1;
    }
    return out;
}

// Every place the text was drawn by draw_text at pixel size p, by its shape alone.
inline std::vector<ReadText> find_texts(const std::vector<ColorVertex>& list, std::string_view text, float p) {
    std::vector<ColorVertex> shape;
    draw_text(shape, text, 0xFFFFFFFFu, 0.0f, 0.0f, p);
    return find_shape(list, shape);
}

// The resource panel's scaled text: its y (before scaling) and colour, if drawn.
inline std::optional<ReadText> find_scaled_text(const std::vector<ColorVertex>& list, std::string_view text,
                                                float scale) {
    std::vector<ColorVertex> shape;
    draw_text_scaled(ScaledOverlay{&shape, scale, 0.0f, 0.0f}, text, 0xFFFFFFFFu, 0.0f);
    const std::vector<ReadText> all = find_shape(list, shape);
    if (all.empty()) return std::nullopt;
    ReadText t = all.front();
    t.y /= scale;
    return t;
}

// The first place the text was drawn, if anywhere.
inline std::optional<ReadText> find_text(const std::vector<ColorVertex>& list, std::string_view text, float p) {
    const std::vector<ReadText> all = find_texts(list, text, p);
    if (all.empty()) return std::nullopt;
    return all.front();
}

// Is the text drawn at (x, y), size p, in this colour?
inline bool has_text_at(const std::vector<ColorVertex>& list, std::string_view text, uint32_t color, float x, float y,
                        float p) {
    for (const ReadText& t : find_texts(list, text, p)) {
        if (t.color == color && near(t.x, x) && near(t.y, y)) return true;
    }
    return false;
}

struct ReadLine {
    float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f;   // the ends, screen
    float width = 0.0f;
    uint32_t color = 0;
};

// The thick line whose quad starts at vertex `at`: its corners are the ends pushed
// out to either side by half the width.
inline ReadLine read_line(const std::vector<ColorVertex>& list, size_t at) {
    const ColorVertex &p0 = list[at], &p1 = list[at + 1], &p2 = list[at + 2], &p3 = list[at + 5];
    ReadLine l;
    l.ax = (screen_x(p0) + screen_x(p1)) / 2.0f;
    l.ay = (screen_y(p0) + screen_y(p1)) / 2.0f;
    l.bx = (screen_x(p2) + screen_x(p3)) / 2.0f;
    l.by = (screen_y(p2) + screen_y(p3)) / 2.0f;
    l.width = std::hypot(screen_x(p0) - screen_x(p1), screen_y(p0) - screen_y(p1));
    l.color = p0.color;
    return l;
}
