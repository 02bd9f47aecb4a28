// The 5 by 7 font: glyph lookup, run layout, the two vertex writers and the cap.
#include "text/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<ColorRect> rects_of(std::string_view text, float x = 0.0f, float y = 0.0f, float px = 2.0f) {
    std::vector<ColorRect> out;
    text_rects(out, text, 0xffffffffu, x, y, px);
    return out;
}

std::vector<ColorRect> shifted(std::vector<ColorRect> rects, float dx) {
    for (auto& r : rects) r.x += dx;
    return rects;
}

// The virtual-screen point of a clip-space vertex.
struct Point { float x, y; };
Point to_virtual(const ColorVertex& v) { return {(v.x + 1.0f) * 320.0f, (1.0f - v.y) * 240.0f}; }

void expect_corner(const ColorVertex& v, float x, float y) {
    const Point p = to_virtual(v);
    EXPECT_NEAR(p.x, x, 1e-3f);
    EXPECT_NEAR(p.y, y, 1e-3f);
    EXPECT_EQ(v.z, 0.0f);
}

}  // namespace

struct GlyphCase { const char* what; uint32_t code; uint64_t want; };
TEST(FontGlyph, LookupAndFolding) {
    const GlyphCase cases[] = {
        {"W: rows 11 11 11 15 15 15 0a", 'W', 0x0a151515111111ull},
        {"w folds onto W", 'w', 0x0a151515111111ull},
        {"! is the first entry", '!', 0x04000404040404ull},
        {"_ is the last entry", '_', 0x1f000000000000ull},
        {"z folds onto Z", 'z', 0x1f10080402011full},
        {"{ is not folded onto [", '{', 0},
        {"` is not folded onto @", '`', 0},
        {"| and ~ have no glyph", '|', 0},
        {"~", '~', 0},
        {"the double quote is blank", '"', 0},
        {"the at sign is blank", '@', 0},
        {"the backslash is blank", '\\', 0},
        {"space is blank", ' ', 0},
        {"code 0 is blank", 0, 0},
        {"e acute is blank", 0xE9, 0},
        {"the last code point is blank", 0x10FFFF, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(font_glyph(c.code), c.want);
    }
}

TEST(FontGlyph, TableShape) {
    // Exactly seven blanks in "!".."_" and no bit outside the five columns.
    int blanks = 0;
    for (uint32_t code = 33; code <= 95; ++code) {
        const uint64_t g = font_glyph(code);
        if (g == 0) ++blanks;
        EXPECT_EQ(g & 0xffe0e0e0e0e0e0e0ull, 0u) << "code " << code;
    }
    EXPECT_EQ(blanks, 7);
}

TEST(TextRects, RunsOfW) {
    const auto r = rects_of("W");
    ASSERT_EQ(r.size(), 17u);   // 2, 2, 2, 3, 3, 3, 2 runs per row
    // Row 0 lights columns 0 and 4, row 6 columns 1 and 3, each a 2 by 2 rectangle.
    EXPECT_EQ(r[0], (ColorRect{0, 0, 2, 2, 0xffffffffu}));
    EXPECT_EQ(r[1], (ColorRect{8, 0, 2, 2, 0xffffffffu}));
    EXPECT_EQ(r[15], (ColorRect{2, 12, 2, 2, 0xffffffffu}));
    EXPECT_EQ(r[16], (ColorRect{6, 12, 2, 2, 0xffffffffu}));
}

struct RectsCase { const char* what; std::string text; float x, y, px; std::vector<ColorRect> want; };
TEST(TextRects, Layout) {
    const uint32_t c = 0xffffffffu;
    const RectsCase cases[] = {
        {"- is one run across row 3", "-", 0, 0, 2, {{0, 6, 10, 2, c}}},
        {"the corner is the text's top-left", "-", 100, 50, 3, {{100, 59, 15, 3, c}}},
        {"the second character starts 6 px on", "--", 0, 0, 2, {{0, 6, 10, 2, c}, {12, 6, 10, 2, c}}},
        {"the full stop: a two-pixel run in rows 5 and 6", ".", 0, 0, 1, {{1, 5, 2, 1, c}, {1, 6, 2, 1, c}}},
        {"the empty text", "", 5, 5, 2, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(rects_of(k.text, k.x, k.y, k.px), k.want);
    }
}

TEST(TextRects, BlankCharactersAdvanceThePen) {
    const auto a = rects_of("A");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(rects_of("a"), a);
    // Each of these draws nothing but still takes a full 12-unit cell at px 2.
    const char* blanks[] = {"{", "|", "}", "~", "`", " ", "\"", "\xc3\xa9" /* e acute */,
                            "\xe2\x82\xac" /* euro sign */, "\xff" /* a stray byte */};
    for (const char* b : blanks) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(rects_of(b).empty());
        EXPECT_EQ(rects_of(std::string(b) + "A"), shifted(a, 12.0f));
        EXPECT_EQ(rects_of(std::string(b) + b + "A"), shifted(a, 24.0f));
    }
}

struct WidthCase { const char* what; std::string text; float px; float want; };
TEST(TextWidth, CountsCharactersNotBytes) {
    const WidthCase cases[] = {
        {"one character at px 2", "A", 2, 10},
        {"five at px 2: 12n - 2", "HELLO", 2, 58},
        {"px 3", "AB", 3, 33},
        {"e acute is one character of two bytes", "\xc3\xa9" "A", 2, 22},
        {"a four-byte character", "\xf0\x9f\x98\x80", 2, 10},
        {"a stray byte is one character", "\xff" "A", 2, 22},
        {"a cut-off sequence counts byte by byte", "\xe2\x82", 2, 22},
        {"the empty text follows the same rule", "", 2, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text_width(c.text, c.px), c.want);
    }
}

struct ShadowCase { uint32_t color; uint32_t shadow; };
TEST(DrawText, ShadowFirstWithScaledAlpha) {
    const ShadowCase cases[] = {
        {0xff123456u, 0xc8000000u},   // 255 -> 200
        {0x80123456u, 0x64000000u},   // 128 -> 100
        {0x00123456u, 0x00000000u},   // 0 -> 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        std::vector<ColorVertex> v;
        draw_text(v, "-", c.color, 100, 50, 2);
        ASSERT_EQ(v.size(), 12u);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i].color, c.shadow);
        for (int i = 6; i < 12; ++i) EXPECT_EQ(v[i].color, c.color);
    }
}

TEST(DrawText, QuadGeometry) {
    std::vector<ColorVertex> v;
    draw_text(v, "-", 0xffffffffu, 100, 50, 2);
    ASSERT_EQ(v.size(), 12u);
    // The shadow sits half a pixel down and right; each quad is (tl, tr, br), (tl, br, bl).
    const float sx = 101, sy = 57, tx = 100, ty = 56;
    const float corners[2][6][2] = {
        {{sx, sy}, {sx + 10, sy}, {sx + 10, sy + 2}, {sx, sy}, {sx + 10, sy + 2}, {sx, sy + 2}},
        {{tx, ty}, {tx + 10, ty}, {tx + 10, ty + 2}, {tx, ty}, {tx + 10, ty + 2}, {tx, ty + 2}},
    };
    for (int q = 0; q < 2; ++q) {
        for (int i = 0; i < 6; ++i) expect_corner(v[q * 6 + i], corners[q][i][0], corners[q][i][1]);
    }
    // The screen's corners map onto clip space's exactly.
    std::vector<ColorVertex> w;
    draw_text(w, ".", 0xffffffffu, 319, 234, 1);   // text row 5 is x 320..322, y 239..240
    ASSERT_EQ(w.size(), 24u);
    EXPECT_EQ(w[12].x, 0.0f);
    EXPECT_EQ(w[12].y, 1.0f - 239.0f / 240.0f);
}

TEST(DrawText, EmptyTextAppendsNothing) {
    std::vector<ColorVertex> v;
    draw_text(v, "", 0xffffffffu, 10, 10, 2);
    draw_text(v, "   ", 0xffffffffu, 10, 10, 2);
    EXPECT_TRUE(v.empty());
}

TEST(DrawTextScaled, GeometryAndForcedAlpha) {
    std::vector<ColorVertex> v;
    draw_text_scaled(ScaledOverlay{&v, 1.25f, 0, 0}, "-", 0x00112233u, 10);
    ASSERT_EQ(v.size(), 12u);
    // Shadow: the run at (15.5, 20.5) 15 by 3 before scaling; opaque black at 200.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i].color, 0xc8000000u);
    expect_corner(v[0], 15.5f * 1.25f, 20.5f * 1.25f);
    expect_corner(v[2], 30.5f * 1.25f, 23.5f * 1.25f);
    // Text: pen at 14, row 3 at y 10 + 9; its alpha is forced to 255.
    for (int i = 6; i < 12; ++i) EXPECT_EQ(v[i].color, 0xff112233u);
    expect_corner(v[6], 17.5f, 23.75f);
    expect_corner(v[8], 36.25f, 27.5f);

    // About another centre: p -> c + s (p - c).
    std::vector<ColorVertex> w;
    draw_text_scaled(ScaledOverlay{&w, 2.0f, 100, 100}, "-", 0xff000000u, 10);
    ASSERT_EQ(w.size(), 12u);
    expect_corner(w[6], 100 + 2 * (14 - 100), 100 + 2 * (19 - 100));
    expect_corner(w[8], 100 + 2 * (29 - 100), 100 + 2 * (22 - 100));
}

// Vertices already in the list before one quad or one text run pair (shadow + text).
struct CapCase { size_t before; size_t after_quad; size_t after_text; int shadow_tris; };
TEST(OverlayCap, EachTriangleTestedAlone) {
    const CapCase cases[] = {
        {131066, 131072, 131072, 2},   // the whole shadow quad fits, the text quad does not
        {131067, 131070, 131070, 1},   // only the shadow's first triangle
        {131069, 131072, 131072, 1},   // the last three vertices
        {131070, 131070, 131070, 0},   // full: nothing
        {131072, 131072, 131072, 0},
    };
    const ColorVertex filler{9, 9, 9, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        std::vector<ColorVertex> q(c.before, filler);
        push_overlay_quad(q, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 7);
        EXPECT_EQ(q.size(), c.after_quad);
        if (q.size() >= c.before + 3) {
            // The first triangle is (p0, p1, p2).
            EXPECT_EQ(q[c.before + 2], (ColorVertex{1, 1, 0, 7}));
        }

        std::vector<ColorVertex> t(c.before, filler);
        draw_text(t, "-", 0xffffffffu, 0, 0, 2);
        EXPECT_EQ(t.size(), c.after_text);
        for (size_t i = c.before; i < t.size(); ++i) EXPECT_EQ(t[i].color, 0xc8000000u);
        EXPECT_EQ((t.size() - c.before) / 3, size_t(c.shadow_tris));
    }
}
