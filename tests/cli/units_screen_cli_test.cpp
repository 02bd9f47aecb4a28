// The benchmark battle's screenshot under Xvfb with Mesa, as a tuner compares
// switches: a skinned budget of 0 draws what skinned models off draw, and shadows
// off removes one draw and two triangles per shadow.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run_kalvo.h"
#include "test_support.h"

namespace {

struct ShotCounts {
    long draws = -1, triangles = -1;
};

// Draw calls and triangles of the tick-20 screenshot (before any unit dies) with
// one more environment entry.
ShotCounts shot_counts(const std::string& extra) {
    const std::string shot = testing::TempDir() + "kalvo_units_" + std::to_string(std::hash<std::string>{}(extra)) + ".ppm";
    const KalvoRun r = run_kalvo({"--screenshot", shot, "--windowed", "--shot-ticks", "20"},
                                 {"ASAN_OPTIONS=detect_leaks=0", extra});
    std::remove(shot.c_str());
    EXPECT_EQ(r.status, 0) << extra << "\n" << r.err;
    const auto lines = lines_starting(lines_of(r.out), "screenshot " + shot + ": ");
    if (lines.size() != 1) {
        ADD_FAILURE() << extra << "\n" << r.out;
        return {};
    }
    return {std::stol(field_of(lines[0], "draw_calls")), std::stol(field_of(lines[0], "triangles"))};
}

}  // namespace

TEST(UnitsScreenCli, SkinBudgetZeroDrawsAsSkinnedOff) {
    NEED_DISPLAY();
    const ShotCounts base = shot_counts("KALVO_UNITS_TEST=1");
    const ShotCounts budget0 = shot_counts("KALVO_SKIN_BUDGET=0");
    const ShotCounts no_skin = shot_counts("KALVO_NO_SKIN=1");
    EXPECT_EQ(budget0.draws, no_skin.draws);
    EXPECT_EQ(budget0.triangles, no_skin.triangles);
    EXPECT_GT(base.triangles, no_skin.triangles) << "skinned figures have more triangles than flat ones";
}

TEST(UnitsScreenCli, NoShadowsRemovesOneDrawAndTwoTrianglesPerShadow) {
    NEED_DISPLAY();
    const ShotCounts base = shot_counts("KALVO_UNITS_TEST=1");
    const ShotCounts none = shot_counts("KALVO_NO_SHADOWS=1");
    EXPECT_EQ(base.draws - none.draws, 1);
    // Every one of the 130 units casts one; no fade record and no caster yet.
    EXPECT_EQ(base.triangles - none.triangles, 2 * 130);
}
