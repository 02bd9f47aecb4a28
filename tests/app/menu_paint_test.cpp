// Emblem, divider and panel patterns and the banner texts of the menus.
#include "app/menu_paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Lengths of the runs of equal colour, in list order.
std::vector<size_t> colour_runs(const std::vector<ColorRect>& rects) {
    std::vector<size_t> runs;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (i == 0 || rects[i].color != rects[i - 1].color) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

}  // namespace

TEST(EmblemRects, ShapesAtRadius44) {
    std::vector<ColorRect> r;
    emblem_rects(r, 255, 76, 44);
    // disc 44, disc 41, diamond 38, diamond 34, diamond 22, disc 12.32, disc 5.28, 8 rays of 4 squares.
    EXPECT_EQ(colour_runs(r), (std::vector<size_t>{87, 81, 75, 67, 43, 25, 11, 32}));
    ASSERT_EQ(r.size(), 421u);
    EXPECT_EQ(r[0].color, 0xff3e76a8u);                      // bronze rim
    EXPECT_EQ(r[0].y, 76.0f - 43.0f);                        // m = -44 has no width
    EXPECT_EQ(r[43], (ColorRect{276, 76, 88, 1, 0xff3e76a8u}));   // the widest row
    EXPECT_EQ(r[87 + 81 + 75 + 33], (ColorRect{286, 76, 68, 1, 0xff80381cu}));   // blue diamond's middle
    EXPECT_EQ(r[87 + 81 + 75 + 67 + 43 + 25].color, 0xff2e120au);   // navy core
    // The ray squares' centres lie between radius 47 and 53.
    for (size_t i = r.size() - 32; i < r.size(); ++i) {
        EXPECT_EQ(r[i].w, 2.0f);
        EXPECT_EQ(r[i].color, 0xff5ad6ffu);
        const float d = std::hypot(r[i].x + 1.0f - 320.0f, r[i].y + 1.0f - 76.0f);
        EXPECT_GE(d, 47.0f - 1e-3f);
        EXPECT_LE(d, 53.0f + 1e-3f);
    }
}

TEST(EmblemRects, TransparentStillDrawsEverything) {
    std::vector<ColorRect> opaque, clear;
    emblem_rects(opaque, 255, 190, 60);
    emblem_rects(clear, 0, 190, 60);
    ASSERT_EQ(clear.size(), opaque.size());
    for (size_t i = 0; i < clear.size(); ++i) {
        EXPECT_EQ(clear[i].color, opaque[i].color & 0x00ffffffu);
        EXPECT_EQ(clear[i].x, opaque[i].x);
    }
}

TEST(EmblemRects, NonPositiveShapesAddNothing) {
    // At radius 4 the diamonds of radius -2 and -6 vanish: disc 4 (7 rows), disc 1 and
    // diamond 2 both navy (1 + 3), disc 1.12 (3), disc 0.48 (1), the rays.
    std::vector<ColorRect> r;
    emblem_rects(r, 255, 100, 4);
    EXPECT_EQ(colour_runs(r), (std::vector<size_t>{7, 4, 3, 1, 32}));
}

TEST(DividerRects, CoreOpaqueWhateverTheAlphas) {
    std::vector<ColorRect> r;
    divider_rects(r, 0x403e76a8u, 0x005ad6ffu, 100, 150);
    ASSERT_EQ(r.size(), 28u);   // rule, line, 11 diamond rows, 5 core rows, 2 caps of 5
    EXPECT_EQ(r[0], (ColorRect{170, 100, 300, 2, 0x403e76a8u}));
    EXPECT_EQ(r[1], (ColorRect{178, 104, 284, 1, 0x005ad6ffu}));
    const ColorRect core[5] = {{319, 100, 2, 1, 0xff80381cu}, {318, 101, 4, 1, 0xff80381cu},
                               {317, 102, 6, 1, 0xff80381cu}, {318, 103, 4, 1, 0xff80381cu},
                               {319, 104, 2, 1, 0xff80381cu}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r[13 + i], core[i]);
    EXPECT_EQ(r[2 + 5], (ColorRect{314, 102, 12, 1, 0x005ad6ffu}));   // the diamond's middle row
    EXPECT_EQ(r[18], (ColorRect{169, 99, 2, 1, 0x005ad6ffu}));        // left cap tip
    EXPECT_EQ(r[25], (ColorRect{467, 101, 6, 1, 0x005ad6ffu}));       // right cap middle
}

struct PanelCase { const char* what; bool selected, enabled; size_t count; uint32_t frame, fill; };
TEST(PanelRects, FrameFillAndDiamonds) {
    const PanelCase cases[] = {
        {"selected", true, true, 25, 0xff5ad6ffu, 0xf59c502eu},
        {"selected wins over disabled", true, false, 25, 0xff5ad6ffu, 0xf59c502eu},
        {"enabled", false, true, 3, 0xff3e76a8u, 0xe6481e10u},
        {"disabled", false, false, 3, 0xff544646u, 0xe1221816u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ColorRect> r;
        panel_rects(r, c.selected, c.enabled, 120, 214, 400, 30);
        ASSERT_EQ(r.size(), c.count);
        EXPECT_EQ(r[0], (ColorRect{118, 212, 404, 34, c.frame}));
        EXPECT_EQ(r[1], (ColorRect{120, 214, 400, 30, c.fill}));
        EXPECT_EQ(r[2], (ColorRect{120, 214, 400, 1, 0x1affffffu}));
        if (c.selected) {
            // Middle rows of the side diamonds, 10 units outside the box at its mid-height.
            EXPECT_EQ(r[3 + 5], (ColorRect{104, 229, 12, 1, 0xff5ad6ffu}));
            EXPECT_EQ(r[14 + 5], (ColorRect{524, 229, 12, 1, 0xff5ad6ffu}));
        }
    }
}

struct BannerCase { bool ai, tutorial, colorblind; const char* want; };
TEST(MatchBannerText, Goals) {
    const BannerCase cases[] = {
        {true, true, false, "TUTORIAL: FOLLOW THE STEPS ON SCREEN."},
        {false, true, true, "TUTORIAL: FOLLOW THE STEPS ON SCREEN."},
        {true, false, false, "GOAL: DESTROY THE RED BASE AND ALL ITS UNITS."},
        {true, false, true, "GOAL: DESTROY THE ENEMY BASE AND ALL ITS UNITS."},
        {false, false, false, "PRACTICE: NO OPPONENT. BUILD AND TRAIN FREELY."},
        {false, false, true, "PRACTICE: NO OPPONENT. BUILD AND TRAIN FREELY."},
    };
    for (const auto& c : cases) EXPECT_EQ(match_banner_text(c.ai, c.tutorial, c.colorblind), c.want);
}

TEST(NextMissionRow, PlainEnabledWithoutValue) {
    EXPECT_EQ(next_mission_row(), (MenuRow{"NEXT MISSION", "", true, true}));
}
