#include "text/overlay.h"

namespace {

// A triangle fits while the list holds at most cap - 3 vertices.
void push_triangle(std::vector<ColorVertex>& list, ClipPoint a, ClipPoint b, ClipPoint c, uint32_t color) {
    if (list.size() + 3 > kOverlayVertexCap) return;
    list.push_back({a.x, a.y, a.z, color});
    list.push_back({b.x, b.y, b.z, color});
    list.push_back({c.x, c.y, c.z, color});
}

}  // namespace

void push_overlay_quad(std::vector<ColorVertex>& list, ClipPoint p0, ClipPoint p1, ClipPoint p2, ClipPoint p3,
                       uint32_t color) {
    push_triangle(list, p0, p1, p2, color);
    push_triangle(list, p0, p2, p3, color);
}
