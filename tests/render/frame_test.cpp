/*
 * Checks the renderer's frame arithmetic on plain values, without a GL context. The camera matrix
 * is held against map_to_screen, so that drawn geometry and the client's own projection agree on
 * where a map point lies. The other tests pin down the time step between frames, the conversion of
 * colours to bytes and the corners of the tactical map.
 */
#include "render/frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/camera.h"

namespace {

struct ClipPos { float x, y, z; };
// The matrix is column-major, with the translation in m[12] to m[14]. No w is computed, so the
// result is a clip position only while w stays 1; the checks of m[3] and m[15] below cover part of
// that.
ClipPos project(const Mat4& m, float x, float y, float z) {
    return ClipPos{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                m[2] * x + m[6] * y + m[10] * z + m[14]};
}

}  // namespace

TEST(CameraMatrix, AgreesWithTheClientsProjection) {
    struct Case { float cx, cy, zoom, x, y, z; };
    const Case cases[] = {
        {64, 64, 14, 64, 64, 0},   {64, 64, 14, 70, 60, 0},  {20.5f, 90, 9, 25, 95, 0.7f},
        {100, 12, 32, 90, 30, 3.1f}, {52, 31, 18, 40, 40, 0.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy << " zoom " << c.zoom << " point " << c.x << ","
                                        << c.y << "," << c.z);
        const ClipPos p = project(camera_matrix(c.cx, c.cy, c.zoom), c.x, c.y, c.z);
        const Vec2 screen = map_to_screen(Vec2{c.cx, c.cy}, c.zoom, Vec2{c.x, c.y}, c.z);
        // Clip space from -1 to 1 is stretched over 640 by 480 pixels, so clip (0, 0) is pixel
        // (320, 240). Screen y grows downwards, hence the flipped sign of p.y.
        EXPECT_NEAR(640.0f * (p.x + 1.0f) / 2.0f, screen.x, 0.02f);
        EXPECT_NEAR(480.0f * (1.0f - p.y) / 2.0f, screen.y, 0.02f);
    }
    const Mat4 m = camera_matrix(30, 40, 10);
    const ClipPos centre = project(m, 30, 40, 0);
    EXPECT_NEAR(centre.x, 0.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-6f);
    EXPECT_NEAR(centre.z, 0.0f, 1e-6f);
    // Nearer the viewer (further down the screen) is smaller depth; height brings it nearer too.
    EXPECT_GT(project(m, 31, 41, 0).z, project(m, 30, 40, 0).z);
    EXPECT_LT(project(m, 30, 40, 1).z, project(m, 30, 40, 0).z);
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_EQ(m[3], 0.0f);
}

TEST(FrameDt, OnlyShortForwardSteps) {
    struct Case { const char* what; float last, time, want; };
    // The comparison is exact, so the wanted steps are written as the same float subtraction:
    // 1.016f - 1.0f is not quite 0.016f.
    const Case cases[] = {
        {"a normal frame", 1.0f, 1.016f, 1.016f - 1.0f},
        {"the same time twice", 2.0f, 2.0f, 0.0f},
        {"time jumping back", 5.0f, 0.1f, 0.0f},
        {"a hitch of 0.25 s", 1.0f, 1.25f, 0.0f},
        {"just below the limit", 1.0f, 1.2f, 1.2f - 1.0f},
        {"first frame of a long run", 0.0f, 30.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(frame_dt(c.last, c.time), c.want);
    }
}

// Each channel is multiplied by 255 and cut, not rounded: 0.38 gives 96.9 and becomes 96. Values
// outside 0 to 1 end at 0 or 255.
TEST(ColorBytes, TruncatedAndCapped) {
    EXPECT_EQ(color_bytes({0.2f, 0.38f, 0.92f}), (std::array<uint8_t, 3>{51, 96, 234}));
    EXPECT_EQ(color_bytes({0.88f, 0.18f, 0.15f}), (std::array<uint8_t, 3>{224, 45, 38}));
    EXPECT_EQ(color_bytes({1.5f, -0.5f, 1.0f}), (std::array<uint8_t, 3>{255, 0, 255}));
}

TEST(MapQuad, TacticalMapCornersInClipSpace) {
    // Six vertices of x, y and two texture coordinates. On a 640 by 480 screen the left edge is
    // 108 / 320 - 1 = -0.6625 and the top 1 - 30 / 240 = 0.875. v[8] starts the bottom right
    // corner, v[20] the bottom left.
    const std::array<float, 24> v = map_quad_vertices(108, 30, 424);
    EXPECT_FLOAT_EQ(v[0], -0.6625f);
    EXPECT_FLOAT_EQ(v[1], 0.875f);
    EXPECT_FLOAT_EQ(v[8], 0.6625f);
    EXPECT_FLOAT_EQ(v[9], 1.0f - 454.0f / 240.0f);
    EXPECT_EQ((std::array<float, 2>{v[10], v[11]}), (std::array<float, 2>{1, 1}));
    EXPECT_EQ((std::array<float, 4>{v[20], v[21], v[22], v[23]}),
              (std::array<float, 4>{v[0], v[9], 0, 1}));
}
