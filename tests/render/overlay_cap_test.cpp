// The overlay lists the frame fills never pass the vertex buffer's share.
#include <gtest/gtest.h>

#include "text/overlay.h"

namespace {

TEST(OverlayCap, QuadsNearTheEnd) {
    struct Case {
        const char* what;
        size_t before, after;
    };
    // The limit is 131072 vertices, tested for each triangle and not for the quad: from 131067 the
    // first three fit and the next three would reach 131073. Whole triangles are dropped, so no
    // stray vertices are left behind.
    const Case cases[] = {
        {"131,066: the whole quad fits", 131066, 131072},
        {"131,067: only the first triangle", 131067, 131070},
        {"131,069: only the first triangle", 131069, 131072},
        {"131,070: nothing", 131070, 131070},
        {"full: nothing", 131072, 131072},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ColorVertex> list(c.before);
        push_overlay_quad(list, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 0xF23FEAFFu);
        EXPECT_EQ(list.size(), c.after);
    }
    std::vector<ColorVertex> list;
    push_overlay_quad(list, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, 7);
    // Both triangles start at p0 and share the diagonal from p0 to p2.
    const float xs[6] = {0, 1, 1, 0, 1, 0}, ys[6] = {0, 0, 1, 0, 1, 1};   // p0 p1 p2 p0 p2 p3
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list[size_t(i)], (ColorVertex{xs[i], ys[i], 0, 7}));
}

}  // namespace
