#pragma once
// One frame of the match view: the camera matrix, the frame clock, the per-frame
// lists built on the CPU, the fog and minimap texture refresh, then the GL passes
// in their fixed order. The frame only reads the match and the Client.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The camera matrix u_vp, column-major: the ground turned 45 degrees, seen from
// 40 degrees above, orthographic, half the view `zoom` tiles wide.
using Mat4 = std::array<float, 16>;
Mat4 camera_matrix(float cx, float cy, float zoom);
extern const Mat4 kIdentity;

// The frame step of smoothed quantities: time - last_time when that lies in
// 0 < dt < 0.25 s, else 0 (the first frame, a pause, a jump back, a hitch).
float frame_dt(float last_time, float time);

constexpr size_t kFogBytes = 128 * 128 * 4;

// The raw fog image (R visible, G explored) softened with a 3 x 3 [1 2 1] kernel
// in R and G, edges clamped; B 0 and A 255 everywhere. `out` becomes 65,536 bytes.
void fog_blur(std::span<const uint8_t> raw, std::vector<uint8_t>& out);

// One frame of easing of the shown fog toward its target in R and G: clearing
// moves up to 6 x 255 per second, closing 2 x 255, at least 1 step either way.
void fog_ease(std::vector<uint8_t>& shown, std::span<const uint8_t> target, float dt);

// A team colour as colour bytes: each channel x 255, truncated, at most 255.
std::array<uint8_t, 3> color_bytes(const std::array<float, 3>& rgb);

// The six vertices (x, y, u, v) of the minimap or tactical-map quad at a pixel
// square of the 640 x 480 screen, in clip space.
std::array<float, 24> map_quad_vertices(float x, float y, float size);
