#include "render/frame.h"

#include <algorithm>

#include "base/saturate.h"

const Mat4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Mat4 camera_matrix(float cx, float cy, float zoom) {
    // s = sin 45, c = s cos 40, p = sin 40; depth k = s p / 90 and q = cos 40 / 90
    // keep the whole map inside the clip range.
    constexpr float s = 0.70710677f, c = 0.5416752f, p = 0.64278764f, k = 0.0050502163f, q = 0.008511605f;
    const float h = zoom * 480.0f / 640.0f;
    return Mat4{
        s / zoom,  c / h, k,  0.0f,
        -s / zoom, c / h, k,  0.0f,
        0.0f,      p / h, -q, 0.0f,
        -s * (cx - cy) / zoom, -c * (cx + cy) / h, -k * (cx + cy), 1.0f,
    };
}

float frame_dt(float last_time, float time) {
    if (!(last_time < time)) return 0.0f;
    const float dt = time - last_time;
    return dt < 0.25f ? dt : 0.0f;
}

std::array<uint8_t, 3> color_bytes(const std::array<float, 3>& rgb) {
    std::array<uint8_t, 3> out{};
    for (size_t i = 0; i < 3; ++i) out[i] = uint8_t(std::clamp(saturate_cast<int32_t>(rgb[i] * 255.0f), 0, 255));
    return out;
}

std::array<float, 24> map_quad_vertices(float x, float y, float size) {
    const float x0 = x / 320.0f - 1.0f, x1 = (x + size) / 320.0f - 1.0f;
    const float y0 = 1.0f - y / 240.0f, y1 = 1.0f - (y + size) / 240.0f;
    return {x0, y0, 0, 0, x1, y0, 1, 0, x1, y1, 1, 1, x0, y0, 0, 0, x1, y1, 1, 1, x0, y1, 0, 1};
}
