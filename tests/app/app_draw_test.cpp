// The menu layer: the title's fade, the speed label, the end page's time, the
// seed-code editor's faces and the map preview with its cache.
#include "app/app_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/launch.h"
#include "app/menu_paint.h"
#include "app_fixture.h"
#include "render/renderer.h"
#include "text/font.h"

namespace {

// Returns the rectangles in the order they were added, so list[0] is the bottom layer. app_draw
// also sets in_game and cursor_on on the renderer, which the tests read after this call.
std::vector<ColorRect> draw(TestApp& t) {
    std::vector<ColorRect> list;
    app_draw(t.shell(), list, t.app.scene, *t.app.renderer);
    return list;
}

uint32_t alpha_of(const ColorRect& r) { return r.color >> 24; }

// The rectangles a text would add at (x, y).
std::vector<ColorRect> text_at(std::string_view text, uint32_t color, float x, float y, float px) {
    std::vector<ColorRect> out;
    text_rects(out, text, color, x, y, px);
    return out;
}

// The part must appear as one unbroken run, in order and with exactly equal values. An empty part
// is found in any list, so callers should pass a text that yields rectangles.
bool contains(const std::vector<ColorRect>& list, const std::vector<ColorRect>& part) {
    return std::search(list.begin(), list.end(), part.begin(), part.end()) != list.end();
}

}  // namespace

TEST(AppDraw, TitleFade) {
    struct Case { float t; uint32_t veil_alpha; bool drawn; uint32_t text_alpha; };
    // The last three rows follow 255 * (2.4 - t) / 0.5 with the fraction dropped: 2.1 gives 153,
    // 2.38 gives 10 and 2.39 gives 5. At alpha 10 the title is still drawn and at 5 only the veil
    // is left. At t = 0 the veil is opaque while the text is present with alpha 0.
    const Case cases[] = {{0.0f, 255, true, 0}, {2.1f, 153, true, 153}, {2.38f, 10, true, 10}, {2.39f, 5, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        TestApp t;
        // Setting the clock directly gives the exact moment without running frames, which would
        // add their own time.
        t.shell().screen_time = c.t;
        const std::vector<ColorRect> list = draw(t);
        ASSERT_FALSE(list.empty());
        // The veil comes first and covers the full 640 by 480 screen. Alpha sits in the top byte
        // of a colour, hence the shift by 24.
        EXPECT_EQ(list[0], (ColorRect{0, 0, 640, 480, (c.veil_alpha << 24) | 0x0e0503u}));
        if (!c.drawn) {
            EXPECT_EQ(list.size(), 1u);
            continue;
        }
        EXPECT_TRUE(contains(list, text_at("KALVO", (c.text_alpha << 24) | 0x5ad6ffu, 204, 270, 8)));
        EXPECT_EQ(t.app.renderer->in_game, 0);
        EXPECT_EQ(t.app.renderer->cursor_on, 0);
    }
    // At t = 0 the emblem starts at radius 48.
    TestApp t;
    std::vector<ColorRect> emblem;
    emblem_rects(emblem, 255, 190, 48);
    EXPECT_TRUE(contains(draw(t), emblem));
}

TEST(AppDraw, SpeedLabelInAMatch) {
    struct Case { uint8_t speed; size_t rects_min; ColorRect box; };
    // Speed 1 shows no label. Both boxes are centred on x = 320: 265 + 110 / 2 and 253 + 134 / 2,
    // the wider one belonging to speed 0.
    const Case cases[] = {
        {1, 0, {}},
        {3, 1, {265, 62, 110, 22, 0xaf120a08u}},
        {0, 1, {253, 62, 134, 22, 0xaf120a08u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.speed});
        TestApp t;
        start_match(t.shell(), skirmish_setup(t.shell().settings), t.app.scene, *t.app.renderer);
        t.shell().settings.speed = c.speed;
        // Cleared after the launch, so the 1 expected below can only come from app_draw.
        t.app.renderer->in_game = 0;
        const std::vector<ColorRect> list = draw(t);
        EXPECT_EQ(t.app.renderer->in_game, 1);
        EXPECT_EQ(t.app.renderer->cursor_on, 1);
        if (c.rects_min == 0) {
            EXPECT_TRUE(list.empty());
            continue;
        }
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list[0], c.box);
    }
}

TEST(EndPage, TimeOfTheMatch) {
    struct Case { uint32_t ticks; const char* want; };
    // Ten ticks make a second and part seconds are dropped: 7234 is 12 minutes and 34 ticks, shown
    // as 12:03. Minutes run on past 59, since there is no hours field.
    const Case cases[] = {{1, "0:00"}, {600, "1:00"}, {7234, "12:03"}, {36000, "60:00"}};
    for (const Case& c : cases) EXPECT_EQ(match_time_text(c.ticks), c.want);
}

TEST(EndPage, ResultTitleAndStatisticRows) {
    TestApp t;
    t.shell().screen = Screen::MatchEnd;
    EXPECT_TRUE(draw(t).empty()) << "no summary: nothing";
    t.shell().summary = MatchSummary{};
    t.shell().summary.tutorial = 0;
    // Winner 2 is the value the page titles DRAW.
    t.shell().summary.winner = 2;
    t.shell().summary.ticks = 7234;
    const std::vector<ColorRect> list = draw(t);
    EXPECT_EQ(list[0], (ColorRect{0, 0, 640, 480, 0xff0c0402u}));
    EXPECT_TRUE(contains(list, text_at("DRAW", 0xffffffffu, 239.5f, 22, 7)));
    EXPECT_TRUE(contains(list, text_at("12:03", 0xffffffffu, 400, 113, 2)));
    EXPECT_EQ(t.app.renderer->in_game, 1) << "the match stays under the page";
}

TEST(SeedEditorOverlay, TypingFaceKeepsTheLast34Characters) {
    struct Case { size_t typed; float x; char first; };
    // The face adds an underscore to the text. 33 typed characters make 34 and still begin with A;
    // 34 make 35, so the A drops out and B leads. Both show 34 characters, so x stays at 117.
    const Case cases[] = {{33, 117, 'A'}, {34, 117, 'B'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SeedEditor e;
        for (size_t i = 0; i < c.typed; ++i) e.text += static_cast<char>('A' + i % 26);
        std::vector<ColorRect> list;
        draw_seed_editor(e, list);
        std::string shown = e.text + "_";
        // The min keeps the subtraction from wrapping below zero when the text is shorter than 34
        // characters.
        shown = shown.substr(shown.size() - std::min<size_t>(shown.size(), 34));
        EXPECT_EQ(shown.front(), c.first);
        EXPECT_TRUE(contains(list, text_at(shown, 0xffffffffu, c.x, 220, 2)));
    }
}

TEST(SeedEditorOverlay, DigitFaceAndWideErrors) {
    SeedEditor e;
    // Valid digits run from 0 to 31. The first entry lies outside that range and must show the
    // symbol of 33 - 32, while 31 shows the last symbol, Z.
    e.digits = {33, 0, 0, 0, 0, 0, 0, 31};
    e.error = "PLAYER COUNT NOT SUPPORTED FOR THAT SIZE";
    std::vector<ColorRect> list;
    draw_seed_editor(e, list);
    EXPECT_TRUE(contains(list, text_at("1", 0xffffffffu, 138, 222, 3))) << "digit 33 shows 1";
    // Digit boxes stand 48 units apart from x = 128 and the symbol starts 10 units inside, so the
    // first is at 138 and the eighth at 474.
    EXPECT_TRUE(contains(list, text_at("Z", 0xffffffffu, 128 + 48 * 7 + 10, 222, 3)));
    EXPECT_TRUE(contains(list, {ColorRect{128, 206, 40, 56, 0xffb4643cu}}));
    EXPECT_TRUE(contains(list, text_at(e.error, 0xff646effu, 100, 250, 2)));
}

TEST(MapPreview, ScaleBySpan) {
    struct Case { const char* what; uint8_t sk_map; float want_first_height_max; };
    // proto: 124-tile span (s just above 1); obelisk-ridge 64 (s = 2); hollow-bazaar 96 (s = 4/3).
    const Case cases[] = {{"128 map", 0, 2}, {"64 map", 2, 2}, {"96 map", 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestApp t;
        go_to_screen(t.shell(), Screen::Skirmish);
        t.shell().settings.sk_map = c.sk_map;
        const std::vector<ColorRect> list = draw(t);
        // The cache is filled by drawing, so it can only be read after draw().
        ASSERT_TRUE(t.shell().preview_cache);
        const GameMap& map = t.shell().preview_cache->map;
        const MapBounds& b = map.bounds;
        // The longer side of the map's bounds is stretched over 128 units: 64 tiles give 2, 96
        // give 4/3 and 124 give about 1.03.
        const float s = 128.0f / static_cast<float>(std::max(b.x1 - b.x0, b.y1 - b.y0));
        // Every tile rectangle lies in the field and bands are 1 or 2 units high at these scales.
        size_t tiles = 0;
        for (const ColorRect& r : list) {
            // The list holds the whole page, so tiles are picked out by their three colours.
            // Should those colours change, no rectangle would match and the count after the loop
            // would fail.
            if (r.color != 0xff34683au && r.color != 0xff7e7476u && r.color != 0xff74a8c4u) continue;
            ++tiles;
            EXPECT_GE(r.x, 470.0f);
            // The field runs from 470 to 470 + 128 = 598; the extra hundredth allows for float
            // rounding at scales such as 4/3.
            EXPECT_LE(r.x + r.w, 598.0f + 0.01f);
            EXPECT_GE(r.y, 110.0f);
            EXPECT_LE(r.h, c.want_first_height_max);
            EXPECT_GE(r.h, 1.0f);
        }
        EXPECT_GT(tiles, 0u);
        // 128 / 64 is exact in a float and can be compared directly; 4/3 is not, so the next line
        // allows a small tolerance.
        if (c.sk_map == 2) EXPECT_EQ(s, 2.0f);
        if (c.sk_map == 3) EXPECT_FLOAT_EQ(s, 4.0f / 3.0f);
    }
}

TEST(MapPreview, RebuiltOnlyWhenTheChoiceChanges) {
    TestApp t;
    go_to_screen(t.shell(), Screen::CustomMap);
    draw(t);
    ASSERT_TRUE(t.shell().preview_cache);
    // Kept for its address: an equal pointer later means the map object was not replaced. The key
    // is copied as a string, because the cache may be rebuilt under it.
    const GameMap* first = &t.shell().preview_cache->map;
    const std::string key = t.shell().preview_cache->key;
    t.press_dir(kDpadDown);
    t.press_dir(kDpadDown);
    draw(t);
    EXPECT_EQ(&t.shell().preview_cache->map, first) << "moving the cursor keeps the built map";
    EXPECT_EQ(t.shell().preview_cache->key, key);
    // Row 0 of the custom map page holds the style, so a right press there changes the choice that
    // the key stands for.
    t.shell().cursor = 0;
    t.press_dir(kDpadRight);
    draw(t);
    EXPECT_NE(t.shell().preview_cache->key, key) << "a new style builds a new map";
    // The skirmish page on the custom map shares the key.
    go_to_screen(t.shell(), Screen::Skirmish);
    t.shell().settings.sk_map = 4;
    // Taken before the draw, while the cache still belongs to the custom map page. sk_map 4
    // selects that same map, so drawing the skirmish page must leave the key alone.
    const std::string custom_key = t.shell().preview_cache->key;
    const std::vector<ColorRect> list = draw(t);
    EXPECT_EQ(t.shell().preview_cache->key, custom_key);
    EXPECT_TRUE(contains(list, text_at("THE MAP FROM THE CUSTOM MAP SCREEN", 0xffd6f4ffu,
                                       320 - text_width("THE MAP FROM THE CUSTOM MAP SCREEN", 2) / 2, 384, 2)));
}
