#pragma once
// The 128 by 128 minimap image and the fog-of-war image of one team. The terrain
// colours and the cell-to-tile map are computed once per map; a frame rewrites only
// the pixels (fog, ore, props, buildings, units), at most every other tick.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "client/client.h"
#include "sim/sim.h"

constexpr int32_t kMinimapSide = 128;
constexpr int32_t kMinimapCells = kMinimapSide * kMinimapSide;

struct MinimapImage {
    std::vector<std::array<uint8_t, 3>> base_colors;   // 16,384 terrain colours, row-major
    std::vector<int32_t> cell_tiles;                   // tile index per cell, -1 outside the map
    std::vector<uint8_t> pixels;                       // 65,536 RGBA bytes for the texture
    int32_t last_tick = -1;                            // Sim tick of the last update
};

// The map's playable area scaled by one span on both axes into the image.
MinimapImage minimap_base_image(const Sim& sim);
// Team colours: team 0 red, green, blue, then team 1.
void minimap_update(MinimapImage& image, const Sim& sim, const Client& client,
                    const std::array<uint8_t, 6>& team_rgb);
// A 2r by 2r square of colour w (alpha forced opaque) around the cell point (x, y).
void minimap_dot(std::span<uint8_t> pixels, float x, float y, int32_t r, uint32_t w);

// The raw fog image of a team (bit 0 counts): red 255 where in sight, green 255
// where in sight or explored; the list is set to exactly 65,536 bytes.
void fog_texture(const Sim& sim, uint8_t team, std::vector<uint8_t>& bytes);
// The 3 by 3 [1 2 1] blur of the red and green channels, edges clamped; blue 0,
// alpha 255.
std::vector<uint8_t> fog_blur(std::span<const uint8_t> raw);
// Moves the shown fog toward the target in red and green: fog clears at 6 and
// closes at 2 full steps a second, at least one step a frame; dt 0 snaps.
void fog_ease(std::vector<uint8_t>& shown, std::span<const uint8_t> target, float dt);
