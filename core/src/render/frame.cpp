#include "render/frame.h"

#include <algorithm>

#include "base/invariant.h"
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

void fog_blur(std::span<const uint8_t> raw, std::vector<uint8_t>& out) {
    KALVO_INVARIANT(raw.size() >= kFogBytes);
    constexpr int kSide = 128;
    // Horizontal sums of R and G per texel (at most 4 x 255), then the vertical
    // pass over them.
    std::vector<uint16_t> sums(size_t{kSide} * kSide * 2);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int l = std::max(x - 1, 0), r = std::min(x + 1, kSide - 1);
            for (int ch = 0; ch < 2; ++ch) {
                const auto at = [&](int xx) { return uint16_t(raw[(size_t(y) * kSide + xx) * 4 + ch]); };
                sums[(size_t(y) * kSide + x) * 2 + ch] = uint16_t(at(l) + 2 * at(x) + at(r));
            }
        }
    }
    out.assign(kFogBytes, 0);
    for (int y = 0; y < kSide; ++y) {
        const int u = std::max(y - 1, 0), d = std::min(y + 1, kSide - 1);
        for (int x = 0; x < kSide; ++x) {
            const size_t texel = size_t(y) * kSide + x;
            for (int ch = 0; ch < 2; ++ch) {
                const auto at = [&](int yy) { return uint32_t(sums[(size_t(yy) * kSide + x) * 2 + ch]); };
                out[texel * 4 + ch] = uint8_t(std::min<uint32_t>((at(u) + 2 * at(y) + at(d)) / 16, 255));
            }
            out[texel * 4 + 3] = 255;
        }
    }
}

void fog_ease(std::vector<uint8_t>& shown, std::span<const uint8_t> target, float dt) {
    KALVO_INVARIANT(shown.size() >= kFogBytes && target.size() >= kFogBytes);
    const int32_t up = std::max(1, saturate_cast<int32_t>(dt * 255.0f * 6.0f));
    const int32_t down = std::max(1, saturate_cast<int32_t>(dt * 255.0f * 2.0f));
    for (size_t texel = 0; texel < kFogBytes / 4; ++texel) {
        for (size_t ch = 0; ch < 2; ++ch) {
            uint8_t& v = shown[texel * 4 + ch];
            const int32_t step = std::clamp(int32_t(target[texel * 4 + ch]) - int32_t(v), -down, up);
            v = uint8_t(int32_t(v) + step);
        }
    }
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
