#pragma once
// The two records every screen is drawn from: rectangles of the menu layer in the
// 640 by 480 virtual space, and triangles of the overlay lists in clip space. Colour
// words are 0xAABBGGRR: red in the lowest byte, alpha in the top byte.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/screen.h"

struct ColorRect {            // one solid rectangle; later ones are drawn over earlier ones
    float x = 0.0f, y = 0.0f; // left, top
    float w = 0.0f, h = 0.0f;
    uint32_t color = 0;
    friend bool operator==(const ColorRect&, const ColorRect&) = default;
};

struct ColorVertex {          // one overlay vertex, clip space
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t color = 0;
    friend bool operator==(const ColorVertex&, const ColorVertex&) = default;
};

struct ClipPoint {            // a corner handed to push_overlay_quad, clip space
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The overlay vertex buffer holds this many vertices; a list never grows past it.
constexpr size_t kOverlayVertexCap = 131072;

// Appends the quad p0 p1 p2 p3 as the triangles (p0, p1, p2) and (p0, p2, p3), all
// six vertices in one colour. Each triangle goes in only when its three vertices
// still fit under the cap, so at the very end the first half of a quad may stand
// alone; what does not fit is dropped silently.
void push_overlay_quad(std::vector<ColorVertex>& list, ClipPoint p0, ClipPoint p1, ClipPoint p2, ClipPoint p3,
                       uint32_t color);

// A point of the virtual 640 by 480 screen in clip space (z = 0).
inline ClipPoint virtual_to_clip(float x, float y) {
    return ClipPoint{x / kScreenHalfW - 1.0f, 1.0f - y / kScreenHalfH, 0.0f};
}
