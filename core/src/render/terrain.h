#pragma once
// The ground of a match: 64 static buffers of 16 by 16 tiles, built once per map
// from the tile grid. Floors are tinted by hashed value noise, rock and wall rise as
// shaded blocks, and open floor gets tufts, grass and pebbles from a per-tile hash,
// so the same map always gives the same ground without stored data.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "render/gl_api.h"

struct ModelVertex {          // terrain and flat-colour meshes, 28 bytes
    float pos[3];             // tiles, z up
    float normal[3];          // not always unit length (grass blades)
    uint32_t color;           // R | G << 8 | B << 16 | A << 24; A: team weight, 255 on terrain
};
static_assert(sizeof(ModelVertex) == 28);

struct TerrainChunk {
    uint32_t vbo = 0;
    uint32_t vertex_count = 0;
    uint32_t column = 0, row = 0;   // 0..7 each
};

constexpr int32_t kChunkTiles = 16;
constexpr int32_t kChunksPerSide = 8;

using Rgb = std::array<int32_t, 3>;

// The per-tile hash words H and I.
struct TileHash {
    uint32_t h, i;
};
TileHash tile_hash(int32_t x, int32_t y);
// Value noise in -1..1 at integer point (x, y) for cell size 7 (coarse) or 3 (fine).
float value_noise(int32_t x, int32_t y, int32_t cell);
// Colour of the terrain corner (x, y) for a base colour; alpha 255.
uint32_t terrain_tint(const Rgb& base, int32_t x, int32_t y);
// A four-sided pyramid of 12 vertices standing on z = 0.
void terrain_quad(std::vector<ModelVertex>& list, const Rgb& color, float cx, float cy, float d, float height);

// The triangles of chunk (column, row) of a 16,384-byte grid.
std::vector<ModelVertex> chunk_vertices(std::span<const uint8_t> grid, int32_t column, int32_t row);
// All 64 chunks, row 0 first, each uploaded to a static buffer.
std::variant<std::vector<TerrainChunk>, std::string> build_terrain_chunks(const GlContext& gl,
                                                                          std::span<const uint8_t> grid);

// Whether the chunk's box (heights 0 to 1.2) touches the 640 by 480 screen of a
// camera at (cam_x, cam_y) with the zoom as half the visible width.
bool chunk_on_screen(int32_t column, int32_t row, float cam_x, float cam_y, float zoom);

// The lathe figure: 226 vertices and 1,344 indices.
struct PropMesh {
    std::vector<ModelVertex> vertices;
    std::vector<uint16_t> indices;
};
PropMesh build_prop_meshes();
