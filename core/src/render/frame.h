#pragma once
// One frame of the match view: the camera matrix, the frame clock, the per-frame
// lists built on the CPU, the fog and minimap texture refresh, then the GL passes
// in their fixed order. The frame only reads the match and the Client.
#include <array>
#include <cstdint>
#include <optional>

#include "client/client.h"
#include "render/frame_types.h"
#include "sim/sim.h"

struct Renderer;

// The camera matrix u_vp, column-major: the ground turned 45 degrees, seen from
// 40 degrees above, orthographic, half the view `zoom` tiles wide.
using Mat4 = std::array<float, 16>;
Mat4 camera_matrix(float cx, float cy, float zoom);
extern const Mat4 kIdentity;

// The frame step of smoothed quantities: time - last_time when that lies in
// 0 < dt < 0.25 s, else 0 (the first frame, a pause, a jump back, a hitch).
float frame_dt(float last_time, float time);

// A team colour as colour bytes: each channel x 255, truncated, at most 255.
std::array<uint8_t, 3> color_bytes(const std::array<float, 3>& rgb);

// The six vertices (x, y, u, v) of the minimap or tactical-map quad at a pixel
// square of the 640 x 480 screen, in clip space.
std::array<float, 24> map_quad_vertices(float x, float y, float size);

// Empties every per-frame list (they keep their room) and counts the frame; the
// first step of render_frame.
void begin_frame_lists(Renderer& renderer);

// Draws one frame of the match into the current GL context: time (seconds) drives
// the periodic motions; alpha (0..1) is how far the frame lies between the last
// tick and the next, and places every unit between its two positions.
// Answers the draw calls and triangles of every pass.
DrawCounts render_frame(Renderer& renderer, const Sim& sim, const Client& client, float alpha, float time);
