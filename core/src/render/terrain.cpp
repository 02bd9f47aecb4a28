/*
 * Turns the 128 by 128 tile grid into lit triangles, one list per chunk, and uploads each list to
 * its own buffer. Each tile first gets a tinted ground quad; rock and wall then get a block, while
 * other tiles get dark edge strips and, on floor, perhaps a decoration. Variation comes from
 * hashes of the tile coordinates alone, so chunks share no state and can be built in any order,
 * yet their colours meet at common borders. The helpers append to the caller's list and do not
 * clear it. Drawing code can ask chunk_on_screen, which uses chunk coordinates and the camera and
 * needs no mesh.
 */
#include "render/terrain.h"

#include <algorithm>
#include <cmath>

#include "base/invariant.h"
#include "base/saturate.h"
#include "base/screen.h"
#include "render/gl_util.h"

namespace {

// These are the byte values stored in the grid. Void is also what tile_class reports off the map.
constexpr uint8_t kFloor = 0, kRock = 1, kWall = 2, kVoid = 3;

// Rows are stored one after another, so tile (3, 2) is byte 2 * 128 + 3 = 259. Coordinates off the
// map are allowed and read as void, which lets callers ask about a neighbour without a bounds
// check.
uint8_t tile_class(std::span<const uint8_t> grid, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x > 127 || y > 127) return kVoid;
    return grid[static_cast<size_t>(y * 128 + x)];
}

bool inside(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x <= 127 && y <= 127; }

uint8_t clamp_channel(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Channels are clamped before packing because callers add offsets freely; an unclamped negative
// would spill over its neighbours' bits. For example {300, -5, 16} packs to 0xFF1000FF.
uint32_t rgba(const Rgb& c) {
    return uint32_t(clamp_channel(c[0])) | uint32_t(clamp_channel(c[1])) << 8 | uint32_t(clamp_channel(c[2])) << 16 |
           0xFF000000u;
}

Rgb channels(uint32_t word) {
    return {int32_t(word & 0xFF), int32_t((word >> 8) & 0xFF), int32_t((word >> 16) & 0xFF)};
}

// The result may leave 0..255 and stays that way until rgba clamps it.
Rgb offset(const Rgb& c, int32_t d) { return {c[0] + d, c[1] + d, c[2] + d}; }

void push(std::vector<ModelVertex>& list, float x, float y, float z, const float (&n)[3], uint32_t color) {
    list.push_back(ModelVertex{{x, y, z}, {n[0], n[1], n[2]}, color});
}

struct Corner {
    float x, y, z;
};

// First corner, second, third, first, third, fourth.
void quad(std::vector<ModelVertex>& list, const Corner (&c)[4], const float (&n)[3], const uint32_t (&col)[4]) {
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (const int k : kOrder) push(list, c[k].x, c[k].y, c[k].z, n, col[k]);
}

void flat_quad(std::vector<ModelVertex>& list, const Corner (&c)[4], const float (&n)[3], uint32_t color) {
    quad(list, c, n, {color, color, color, color});
}

constexpr float kUp[3] = {0.0f, 0.0f, 1.0f};

// Rounds toward minus infinity where C++ division rounds toward zero: -1 over 7 gives -1, not 0.
// This keeps the position inside a noise cell in 0..1 for negative coordinates too.
int32_t floor_div(int32_t a, int32_t b) {
    int32_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Hashes a lattice corner to a fixed value: the low ten bits, 0..1023, divided by 511.5 and less 1
// span -1..1. The seeds sx and sy give the two cell sizes unrelated patterns.
float corner_value(int32_t cx, int32_t cy, uint32_t sx, uint32_t sy) {
    uint32_t h = (static_cast<uint32_t>(cx) * 0x9e3779b1u + sx) ^ (static_cast<uint32_t>(cy) * 0x85ebca6bu + sy);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 13;
    return static_cast<float>(h & 0x3ffu) / 511.5f - 1.0f;
}

}  // namespace

// The word i is h with one more shift mixed in. That shift leaves the top 13 bits alone, so bits
// 19 to 31 are equal in both words and a choice taken from them is not independent of the same
// bits in the other word.
TileHash tile_hash(int32_t x, int32_t y) {
    const uint32_t h0 = (static_cast<uint32_t>(x) * 0x9e3779b1u) ^ (static_cast<uint32_t>(y) * 0x85ebca6bu);
    const uint32_t h1 = h0 ^ (h0 >> 15);
    const uint32_t h = h1 * 0x2c1b3c6du;
    return {h, h ^ (h >> 13)};
}

// Blends the values of the four lattice corners around the point, first along x and then along y.
// The cell must be positive, and any size other than 7 uses the second pair of seeds. For x = 10
// and cell 7, cx is 1, fx is 3/7 and the weight wx is about 0.394.
float value_noise(int32_t x, int32_t y, int32_t cell) {
    const uint32_t sx = cell == 7 ? 0xd1b76c81u : 0xa36ed902u;
    const uint32_t sy = cell == 7 ? 0x4e8d1803u : 0x9d1a3006u;
    const int32_t cx = floor_div(x, cell), cy = floor_div(y, cell);
    const float s = static_cast<float>(cell);
    const float fx = static_cast<float>(x - cell * cx) / s;
    const float fy = static_cast<float>(y - cell * cy) / s;
    // The smoothstep weights have zero slope at both ends, so the noise passes from cell to cell
    // without a visible crease.
    const float wx = fx * fx * (3.0f - 2.0f * fx);
    const float wy = fy * fy * (3.0f - 2.0f * fy);
    const float p = corner_value(cx, cy, sx, sy);
    const float q = corner_value(cx + 1, cy, sx, sy);
    const float r = corner_value(cx, cy + 1, sx, sy);
    const float t = corner_value(cx + 1, cy + 1, sx, sy);
    const float a = p + wx * (q - p);
    const float b = r + wx * (t - r);
    return a + wy * (b - a);
}

// Works on corners, not tiles: the four tiles around a corner compute the same colour if their
// base is the same, so the ground shades smoothly across tiles and chunks. Coarse noise moves red
// and blue in opposite directions, and the hash and fine noise move all channels together. With
// base {66, 138, 58}, j = 3, c = 1 and f = 0 the result is {82, 143, 46}.
uint32_t terrain_tint(const Rgb& base, int32_t x, int32_t y) {
    const int32_t j = static_cast<int32_t>(tile_hash(x, y).i & 7u);
    const float c = value_noise(x, y, 7);
    const float f = value_noise(x, y, 3);
    const int32_t a = j + saturate_cast<int32_t>(7.0f * f) - 3;
    const int32_t r = base[0] + a + saturate_cast<int32_t>(16.0f * c);
    const int32_t g = base[1] + a + saturate_cast<int32_t>(5.0f * c - 3.0f * f);
    const int32_t b = base[2] + a + saturate_cast<int32_t>(-12.0f * c);
    return rgba({r, g, b});
}

// Each side has its own three vertices, so it is shaded flat. The normals use a fixed upward part
// of 0.4 whatever the height, and the colour offsets from +10 to -16 add fixed shading on top of
// the lighting. No underside is made.
void terrain_quad(std::vector<ModelVertex>& list, const Rgb& color, float cx, float cy, float d, float height) {
    struct Side {
        float ax, ay, bx, by;
        float n[3];
        int32_t offset;
    };
    const Side sides[4] = {
        {cx - d, cy - d, cx + d, cy - d, {0.0f, -1.0f, 0.4f}, 10},
        {cx + d, cy - d, cx + d, cy + d, {1.0f, 0.0f, 0.4f}, -6},
        {cx + d, cy + d, cx - d, cy + d, {0.0f, 1.0f, 0.4f}, -16},
        {cx - d, cy + d, cx - d, cy - d, {-1.0f, 0.0f, 0.4f}, 0},
    };
    // The apex sits a little off centre so the stone looks less regular.
    const float apex_x = cx + 0.2f * d, apex_y = cy - 0.1f * d;
    for (const Side& s : sides) {
        const float len = sqrtf(s.n[0] * s.n[0] + s.n[1] * s.n[1] + s.n[2] * s.n[2]);
        const float n[3] = {s.n[0] / len, s.n[1] / len, s.n[2] / len};
        const uint32_t col = rgba(offset(color, s.offset));
        push(list, s.ax, s.ay, 0.0f, n, col);
        push(list, s.bx, s.by, 0.0f, n, col);
        push(list, apex_x, apex_y, height, n, col);
    }
}

namespace {

// Per-channel average of the four corner colours, rounded down.
Rgb corner_average(const uint32_t (&c)[4]) {
    Rgb sum{0, 0, 0};
    for (const uint32_t w : c) {
        const Rgb ch = channels(w);
        for (int k = 0; k < 3; ++k) sum[k] += ch[k];
    }
    return {sum[0] / 4, sum[1] / 4, sum[2] / 4};
}

// Used before a brightening offset so the sum stops at 255: a cap of 229 plus 26, or 250 plus 5.
Rgb capped(const Rgb& c, int32_t cap) { return {std::min(c[0], cap), std::min(c[1], cap), std::min(c[2], cap)}; }

// Darkens a band 0.2 tiles wide along each edge that borders rock or wall. At an inner corner two
// bands overlap, which does not show because they have the same height and colour.
void foot_strips(std::vector<ModelVertex>& list, std::span<const uint8_t> grid, int32_t x, int32_t y,
                 const Rgb& average) {
    const uint32_t col = rgba(offset(average, -34));
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Lifted just off the ground quad so the two do not fight for depth, and above the flat
    // patches of decoration at 0.003.
    const float z = 0.004f;
    struct Strip {
        int32_t nx, ny;
        Corner c[4];
    };
    const Strip strips[4] = {
        {x + 1, y, {{fx + 0.8f, fy, z}, {fx + 1.0f, fy, z}, {fx + 1.0f, fy + 1.0f, z}, {fx + 0.8f, fy + 1.0f, z}}},
        {x - 1, y, {{fx, fy, z}, {fx + 0.2f, fy, z}, {fx + 0.2f, fy + 1.0f, z}, {fx, fy + 1.0f, z}}},
        {x, y + 1, {{fx, fy + 0.8f, z}, {fx + 1.0f, fy + 0.8f, z}, {fx + 1.0f, fy + 1.0f, z}, {fx, fy + 1.0f, z}}},
        {x, y - 1, {{fx, fy, z}, {fx + 1.0f, fy, z}, {fx + 1.0f, fy + 0.2f, z}, {fx, fy + 0.2f, z}}},
    };
    for (const Strip& s : strips) {
        if (!inside(s.nx, s.ny)) continue;
        const uint8_t k = tile_class(grid, s.nx, s.ny);
        if (k == kRock || k == kWall) flat_quad(list, s.c, kUp, col);
    }
}

// Four hash bits pick one of sixteen kinds: 0 and 1 give a flat patch, 2 and 3 grass, 4 a pebble,
// and 5 to 15 leave the tile bare. The centre lies 0.1 to 0.8 into the tile on each axis.
void decoration(std::vector<ModelVertex>& list, int32_t x, int32_t y, const TileHash& th, const Rgb& average) {
    const uint32_t h = th.h, i = th.i;
    const float px = static_cast<float>(x) + static_cast<float>((i >> 16) & 7u) / 10.0f + 0.1f;
    const float py = static_cast<float>(y) + static_cast<float>((h >> 19) & 7u) / 10.0f + 0.1f;
    const uint32_t kind = (h >> 22) & 15u;
    if (kind <= 1) {
        const float r = static_cast<float>((h >> 26) & 3u) * 0.05f + 0.28f;
        // The sign of the coarse noise decides between a darker and a lighter patch, so patches
        // follow the same broad areas as the ground tint.
        const Rgb c = value_noise(x, y, 7) > 0.0f ? offset(average, -6) : offset(capped(average, 250), 5);
        const uint32_t col = rgba(c);
        const float z = 0.003f;
        push(list, px - r, py, z, kUp, col);
        push(list, px, py - 0.8f * r, z, kUp, col);
        push(list, px + r, py, z, kUp, col);
        push(list, px - r, py, z, kUp, col);
        push(list, px + r, py, z, kUp, col);
        push(list, px, py + 0.8f * r, z, kUp, col);
    } else if (kind <= 3) {
        const float a = static_cast<float>((i >> 16) & 3u) * 0.3f;
        const float tip = static_cast<float>((h >> 28) & 3u) * 0.03f + 0.2f;
        const uint32_t side = rgba(offset(average, -8));
        const uint32_t top = rgba(offset(capped(average, 229), 26));
        for (int b = 0; b < 3; ++b) {
            // Steps of 2.1 radians put the three blades about 120 degrees apart, and a turns the
            // whole clump by 0 to 1.89 radians.
            const float theta = (a + static_cast<float>(b)) * 2.1f;
            const float s = 0.07f * sinf(theta), c = 0.07f * cosf(theta);
            // Points almost straight up and is left unnormalised, so a blade is lit much like the
            // ground under it and does not go dark from one side.
            const float n[3] = {c, s, 1.0f};
            push(list, px - s, py + c, 0.0f, n, side);
            push(list, px + s, py - c, 0.0f, n, side);
            push(list, px + 2.2f * c, py + 2.2f * s, tip, n, top);
        }
    } else if (kind == 4) {
        terrain_quad(list, {138, 134, 130}, px, py, static_cast<float>((h >> 24) & 3u) * 0.015f + 0.07f, 0.09f);
    }
}

// Builds the sides in two bands, a dark one up to 40 percent of the height and a lighter one
// above. Walls are 1.15 high with a flat top; rocks are 0.45 to 0.94 high by hash and carry a
// shelf with a boulder.
void block(std::vector<ModelVertex>& list, std::span<const uint8_t> grid, int32_t x, int32_t y, uint8_t cls,
           const TileHash& th) {
    const uint32_t h = th.h, i = th.i;
    // An even number from 0 to 14 that brightens the top colour; the sides vary separately through
    // e, from -3 to 4.
    const int32_t g = static_cast<int32_t>((i >> 3) & 14u);
    const bool wall = cls == kWall;
    const float l = wall ? 1.15f : static_cast<float>((i >> 8) & 7u) * 0.07f + 0.45f;
    const Rgb top = wall ? Rgb{200 + g, 172 + g, 118 + g} : Rgb{144 + g, 142 + g, 150 + g};
    const Rgb w = wall ? Rgb{150, 132, 108} : Rgb{124, 122, 130};
    const int32_t e = static_cast<int32_t>((i >> 12) & 7u) - 3;
    const uint32_t low_col = rgba(offset(w, -22));
    const uint32_t high_col = rgba(offset(w, e));
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    struct Face {
        int32_t nx, ny;
        float ax, ay, bx, by;
        float n[3];
    };
    const Face faces[4] = {
        {x + 1, y, fx + 1.0f, fy, fx + 1.0f, fy + 1.0f, {1.0f, 0.0f, 0.0f}},
        {x - 1, y, fx, fy + 1.0f, fx, fy, {-1.0f, 0.0f, 0.0f}},
        {x, y + 1, fx + 1.0f, fy + 1.0f, fx, fy + 1.0f, {0.0f, 1.0f, 0.0f}},
        {x, y - 1, fx, fy, fx + 1.0f, fy, {0.0f, -1.0f, 0.0f}},
    };
    const float mid = 0.4f * l;
    for (const Face& f : faces) {
        // Sides between two tiles of the same class are left out; between walls, which share one
        // height, they would be buried. Rock beside wall keeps both sides, as do blocks on the
        // map's edge.
        if (inside(f.nx, f.ny) && tile_class(grid, f.nx, f.ny) == cls) continue;
        flat_quad(list, {{f.ax, f.ay, 0.0f}, {f.bx, f.by, 0.0f}, {f.bx, f.by, mid}, {f.ax, f.ay, mid}}, f.n, low_col);
        flat_quad(list, {{f.ax, f.ay, mid}, {f.bx, f.by, mid}, {f.bx, f.by, l}, {f.ax, f.ay, l}}, f.n, high_col);
    }
    if (wall) {
        flat_quad(list, {{fx, fy, l}, {fx + 1.0f, fy, l}, {fx + 1.0f, fy + 1.0f, l}, {fx, fy + 1.0f, l}}, kUp,
                  rgba(top));
        return;
    }
    // The shelf lies at 0.8 of the height, below the upper edge of the sides.
    const float m = 0.8f * l;
    flat_quad(list, {{fx, fy, m}, {fx + 1.0f, fy, m}, {fx + 1.0f, fy + 1.0f, m}, {fx, fy + 1.0f, m}}, kUp,
              rgba(offset(top, -10)));
    // Marks where the boulder starts, so the loop below moves its vertices and no earlier ones. It
    // maps heights 0..lp onto m..lp: with l = 0.5 the base goes from 0 to 0.4 while the apex stays
    // at 0.78.
    const size_t first = list.size();
    const float lp = l + 0.28f;
    terrain_quad(list, top, fx + 0.5f, fy + 0.5f, 0.5f - (static_cast<float>((h >> 20) & 3u) * 0.04f + 0.2f), lp);
    // The boulder sits on the rock's top, not on the ground.
    for (size_t k = first; k < list.size(); ++k) list[k].pos[2] = m + list[k].pos[2] * (lp - m) / lp;
}

}  // namespace

std::vector<ModelVertex> chunk_vertices(std::span<const uint8_t> grid, int32_t column, int32_t row) {
    KALVO_INVARIANT(grid.size() >= 16384);
    std::vector<ModelVertex> list;
    for (int32_t y = row * kChunkTiles; y < (row + 1) * kChunkTiles; ++y) {
        for (int32_t x = column * kChunkTiles; x < (column + 1) * kChunkTiles; ++x) {
            const uint8_t cls = tile_class(grid, x, y);
            // The base follows this tile's class even at shared corners, so void meets other
            // ground with a hard colour edge.
            const Rgb base = cls == kVoid ? Rgb{58, 50, 44} : Rgb{66, 138, 58};
            const uint32_t c[4] = {terrain_tint(base, x, y), terrain_tint(base, x + 1, y),
                                   terrain_tint(base, x + 1, y + 1), terrain_tint(base, x, y + 1)};
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            quad(list, {{fx, fy, 0.0f}, {fx + 1.0f, fy, 0.0f}, {fx + 1.0f, fy + 1.0f, 0.0f}, {fx, fy + 1.0f, 0.0f}},
                 kUp, c);
            const TileHash th = tile_hash(x, y);
            if (cls == kRock || cls == kWall) {
                block(list, grid, x, y, cls, th);
                // A block covers the whole tile, so strips and decoration would be hidden under
                // it.
                continue;
            }
            const Rgb average = corner_average(c);
            foot_strips(list, grid, x, y, average);
            if (cls == kFloor) decoration(list, x, y, th, average);
        }
    }
    return list;
}

// On success the caller owns the buffers, and chunk (column, row) is at index row * 8 + column. On
// failure the error text comes back and no buffer is left behind.
std::variant<std::vector<TerrainChunk>, std::string> build_terrain_chunks(const GlContext& gl,
                                                                          std::span<const uint8_t> grid) {
    KALVO_INVARIANT(grid.size() >= 16384);
    std::vector<TerrainChunk> chunks;
    chunks.reserve(kChunksPerSide * kChunksPerSide);
    for (int32_t row = 0; row < kChunksPerSide; ++row) {
        for (int32_t column = 0; column < kChunksPerSide; ++column) {
            const std::vector<ModelVertex> list = chunk_vertices(grid, column, row);
            auto vbo = create_buffer(gl, GL_ARRAY_BUFFER, list.data(), list.size() * sizeof(ModelVertex),
                                     GL_STATIC_DRAW);
            if (auto* e = std::get_if<std::string>(&vbo)) {
                // Buffers made for earlier chunks go with the failure.
                for (const TerrainChunk& done : chunks) gl.glDeleteBuffers(1, &done.vbo);
                return std::move(*e);
            }
            chunks.push_back(TerrainChunk{std::get<uint32_t>(vbo), static_cast<uint32_t>(list.size()),
                                          static_cast<uint32_t>(column), static_cast<uint32_t>(row)});
        }
    }
    return chunks;
}

// Projects the eight corners of the chunk's box and tests their bounding rectangle. The projection
// is linear, so nothing in the box can fall outside that rectangle, though a chunk may pass when
// just the rectangle's empty corner touches the screen. The zoom must be above zero.
bool chunk_on_screen(int32_t column, int32_t row, float cam_x, float cam_y, float zoom) {
    float min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY, max_y = -INFINITY;
    // The bits of k choose the corner: 1 for the far x, 2 for the far y, 4 for the top.
    for (int k = 0; k < 8; ++k) {
        const float wx = static_cast<float>(16 * column + ((k & 1) ? 16 : 0));
        const float wy = static_cast<float>(16 * row + ((k & 2) ? 16 : 0));
        const float z = (k & 4) ? 1.2f : 0.0f;
        const float dx = wx - cam_x, dy = wy - cam_y;
        const float xp = 0.707106769f * (dx - dy) / zoom;
        const float yp = (0.54167521f * (dx + dy) + 0.642787635f * z) / (0.75f * zoom);
        const float sx = kScreenW * (xp + 1.0f) / 2.0f;
        // Screen y grows downward, hence the sign change; a ground point at the camera lands in
        // the middle of the screen.
        const float sy = kScreenH * (1.0f - yp) / 2.0f;
        min_x = std::min(min_x, sx);
        max_x = std::max(max_x, sx);
        min_y = std::min(min_y, sy);
        max_y = std::max(max_y, sy);
    }
    return max_x >= 0.0f && min_x <= kScreenW && max_y >= 0.0f && min_y <= kScreenH;
}
