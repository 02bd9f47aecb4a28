/*
 * Paints the minimap and prepares the fog image on the CPU as RGBA bytes. minimap_base_image fixes
 * each cell's tile and terrain colour, and minimap_update needs both lists: it rewrites every
 * pixel from them, then stamps dots on top through minimap_dot. Terrain and dots use the same span
 * and origin, which keeps them aligned. The fog functions share one layout of 65,536 bytes, so the
 * output of fog_texture fits fog_blur, and the blurred result fits fog_ease as a target.
 */
#include "render/minimap.h"

#include <algorithm>
#include <cmath>

#include "base/invariant.h"
#include "base/saturate.h"

namespace {

constexpr std::array<uint8_t, 3> kVoidColor = {14, 12, 20};

// The longer side serves both axes, so the map keeps its proportions. The floor of 8 also keeps
// the division in minimap_update away from zero.
int32_t span_of(const Sim& sim) {
    return std::max({sim.bounds.x1 - sim.bounds.x0, sim.bounds.y1 - sim.bounds.y0, int32_t{8}});
}

// Samples at the cell's centre. With span 64 and origin 10, cell 0 gives 0.5 / 128 * 64 + 10 =
// 10.25 and cell 127 gives 73.75, so both ends fall inside the map.
int32_t cell_to_tile(int32_t cell, int32_t span, int32_t origin) {
    const float f = std::min((static_cast<float>(cell) + 0.5f) / 128.0f, 1.0f);
    return saturate_cast<int32_t>(f * static_cast<float>(span) + static_cast<float>(origin));
}

bool tile_inside(int32_t tx, int32_t ty) { return tx >= 0 && ty >= 0 && tx < 128 && ty < 128; }

size_t tile_index(int32_t tx, int32_t ty) { return static_cast<size_t>(ty * 128 + tx); }

// Red sits in the lowest byte, the order in which minimap_dot unpacks it.
uint32_t word(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

}  // namespace

MinimapImage minimap_base_image(const Sim& sim) {
    MinimapImage img;
    // Cells skipped by the loops below keep these defaults: void colour and tile -1, which
    // minimap_update draws transparent.
    img.base_colors.assign(kMinimapCells, kVoidColor);
    img.cell_tiles.assign(kMinimapCells, -1);
    img.pixels.assign(static_cast<size_t>(kMinimapCells) * 4, 0);
    img.last_tick = -1;
    const MapBounds& b = sim.bounds;
    const int32_t s = span_of(sim);
    for (int32_t i = 0; i < kMinimapSide; ++i) {
        const int32_t ty = cell_to_tile(i, s, b.y0);
        // On a map narrower than the span, the surplus rows or columns fall outside. With bounds
        // 100 by 60 from 0, row 76 samples 59.8 and is kept, while row 77 samples 60.5 and is
        // skipped.
        if (ty < b.y0 || ty >= b.y1) continue;
        for (int32_t j = 0; j < kMinimapSide; ++j) {
            const int32_t tx = cell_to_tile(j, s, b.x0);
            if (tx < b.x0 || tx >= b.x1) continue;
            const size_t cell = static_cast<size_t>(i * 128 + j);
            img.cell_tiles[cell] = ty * 128 + tx;
            std::array<uint8_t, 3> col = kVoidColor;
            if (tx < 128 && ty < 128) {
                switch (sim.grid[tile_index(tx, ty)]) {
                case kTileFree: {
                    // Faint diagonal stripes on open ground.
                    const int32_t k = ((ty - tx) % 4 + 4) % 4;
                    // The double modulo above keeps k in 0 to 3 for negative differences too: ty 0
                    // and tx 1 give -1, then 3, and so the colour 55, 102, 51.
                    col = {uint8_t(52 + k), uint8_t(96 + 2 * k), uint8_t(48 + k)};
                    break;
                }
                case kTileRock: col = {112, 110, 120}; break;
                case kTileWall: col = {186, 160, 108}; break;
                default: break;
                }
            }
            img.base_colors[cell] = col;
        }
    }
    return img;
}

void minimap_dot(std::span<uint8_t> pixels, float x, float y, int32_t r, uint32_t w) {
    if (r <= 0) return;
    const int32_t fx = saturate_cast<int32_t>(floorf(x));
    const int32_t fy = saturate_cast<int32_t>(floorf(y));
    const uint32_t c = w | 0xFF000000u;
    // The square reaches one pixel further right and down than left and up: r 2 at 10 covers 9 to
    // 12. The 64-bit counters keep fy + r from overflowing when the point was saturated to the
    // int32 limit.
    for (int64_t row = int64_t(fy) - r + 1; row <= int64_t(fy) + r; ++row) {
        // Pixels off the image are dropped one by one, so a dot at the border is cut off and does
        // not wrap to the next row.
        if (row < 0 || row > 127) continue;
        for (int64_t col = int64_t(fx) - r + 1; col <= int64_t(fx) + r; ++col) {
            if (col < 0 || col > 127) continue;
            const size_t at = static_cast<size_t>(row * 128 + col) * 4;
            KALVO_INVARIANT(at + 3 < pixels.size());
            pixels[at] = uint8_t(c & 0xFF);
            pixels[at + 1] = uint8_t((c >> 8) & 0xFF);
            pixels[at + 2] = uint8_t((c >> 16) & 0xFF);
            pixels[at + 3] = 0xFF;
        }
    }
}

void minimap_update(MinimapImage& image, const Sim& sim, const Client& client,
                    const std::array<uint8_t, 6>& team_rgb) {
    // Only the lowest bit counts, which keeps the index within the two teams.
    const uint8_t team = client.team & 1;
    const bool fog = sim.fog != 0;
    const TileGrid& visible = sim.visible[team];
    const TileGrid& explored = sim.explored[team];
    KALVO_INVARIANT(image.cell_tiles.size() == size_t(kMinimapCells));
    KALVO_INVARIANT(image.base_colors.size() == size_t(kMinimapCells));
    image.pixels.resize(static_cast<size_t>(kMinimapCells) * 4);
    // Every cell is rewritten, which also wipes the dots of the previous update; the dots must
    // therefore come after this loop.
    for (size_t c = 0; c < size_t(kMinimapCells); ++c) {
        const int32_t t = image.cell_tiles[c];
        std::array<uint8_t, 3> rgb = image.base_colors[c];
        uint8_t alpha = 255;
        if (t < 0) {
            alpha = 0;
        } else if (fog) {
            // A tile number past the visibility grids cannot be looked up, so under fog it gets
            // the unexplored colour.
            if (t >= kMapTiles) {
                rgb = {4, 4, 8};
            } else if (visible[size_t(t)]) {
                // as it is
            } else if (explored[size_t(t)]) {
                // Fixed-point dimming to about 55% for red and green and 60% for blue, which gives
                // a cooler tint: 200, 200, 200 becomes 110, 110, 120.
                rgb = {uint8_t((uint32_t(rgb[0]) * 36047u) >> 16), uint8_t((uint32_t(rgb[1]) * 36047u) >> 16),
                       uint8_t((uint32_t(rgb[2]) * 39324u) >> 16)};
            } else {
                rgb = {4, 4, 8};
            }
        }
        image.pixels[c * 4] = rgb[0];
        image.pixels[c * 4 + 1] = rgb[1];
        image.pixels[c * 4 + 2] = rgb[2];
        image.pixels[c * 4 + 3] = alpha;
    }

    const float x0 = static_cast<float>(sim.bounds.x0), y0 = static_cast<float>(sim.bounds.y0);
    const float s = static_cast<float>(span_of(sim));
    // Takes a position in tiles and maps it to cells, the reverse of cell_to_tile. Later dots
    // cover earlier ones, so units end up on top of buildings, props and ore.
    auto dot = [&](float px, float py, int32_t r, uint32_t w) {
        minimap_dot(image.pixels, (px - x0) / s * 128.0f, (py - y0) / s * 128.0f, r, w);
    };
    auto explored_at = [&](int32_t tx, int32_t ty) { return tile_inside(tx, ty) && explored[tile_index(tx, ty)]; };
    auto visible_at = [&](int32_t tx, int32_t ty) { return tile_inside(tx, ty) && visible[tile_index(tx, ty)]; };

    for (const OreNode& n : sim.ore_nodes) {
        if (n.kelp_link != 0 || n.amount <= 0) continue;
        // Explored is enough here, so ore stays on the map after sight is lost; enemy units
        // further down need current sight.
        if (fog && !explored_at(n.x, n.y)) continue;
        // Large while more than a third is left: with capacity 300, amount 101 gives r 2 and 100
        // gives r 1. The 64-bit product cannot overflow.
        const int32_t r = int64_t(3) * n.amount > int64_t(n.capacity) ? 2 : 1;
        dot(static_cast<float>(n.x) + 0.5f, static_cast<float>(n.y) + 0.5f, r, 0x5AD6FFu);
    }
    for (const MapProp& p : sim.props) {
        if (p.kind == 0) continue;
        if (fog && !explored_at(p.x, p.y)) continue;
        const uint32_t w = p.kind == 1 ? word(190, 240, 255) : 0xFFA0C8D2u;
        dot(static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f, 1, w);
    }
    const uint32_t team_word[2] = {word(team_rgb[0], team_rgb[1], team_rgb[2]),
                                   word(team_rgb[3], team_rgb[4], team_rgb[5])};
    for (size_t bi = 0; bi < sim.buildings.size(); ++bi) {
        const Building& b = sim.buildings[bi];
        if (b.alive == 0 || b.collapse != 0 || b.hp < 1) continue;
        const bool enemy = (b.team & 1) != team;
        uint32_t w = team_word[b.team & 1];
        if (fog && enemy) {
            // The size test comes first because the list may be shorter than the building list; an
            // index beyond it counts as not seen.
            const bool seen = bi < client.seen_buildings.size() && client.seen_buildings[bi] == 1;
            if (!seen) continue;
            bool in_sight = false;
            // One visible tile of the footprint is enough, and the search stops at the first.
            for (int32_t dy = 0; dy < b.footprint && !in_sight; ++dy)
                for (int32_t dx = 0; dx < b.footprint && !in_sight; ++dx)
                    in_sight = visible_at(b.tile_x + dx, b.tile_y + dy);
            // A remembered building out of sight is drawn at half brightness. The mask clears the
            // bit that the shift carries from each channel into the one below it.
            if (!in_sight) w = (w >> 1) & 0x7F7F7Fu;
        }
        // Positions are in 1024ths of a tile, so 5632 is 5.5 tiles; the shift by 10 used for units
        // gives the whole tile, 5.
        dot(static_cast<float>(b.centre_x) / 1024.0f, static_cast<float>(b.centre_y) / 1024.0f,
            b.footprint > 2 ? 3 : 2, w);
    }
    for (const Unit& u : sim.units) {
        if (u.alive == 0 || u.state == kStateDying) continue;
        const bool enemy = (u.team & 1) != team;
        if (fog && enemy && !visible_at(u.x >> 10, u.y >> 10)) continue;
        dot(static_cast<float>(u.x) / 1024.0f, static_cast<float>(u.y) / 1024.0f, 1, team_word[u.team & 1]);
    }
    image.last_tick = static_cast<int32_t>(sim.tick);
}

void fog_texture(const Sim& sim, uint8_t team, std::vector<uint8_t>& bytes) {
    bytes.resize(65536);
    const TileGrid& visible = sim.visible[team & 1];
    const TileGrid& explored = sim.explored[team & 1];
    for (size_t j = 0; j < size_t(kMapTiles); ++j) {
        const bool v = visible[j] != 0;
        bytes[4 * j] = v ? 255 : 0;
        // Sight implies green as well, so green is never below red.
        bytes[4 * j + 1] = (v || explored[j] != 0) ? 255 : 0;
        bytes[4 * j + 2] = 0;
        bytes[4 * j + 3] = 255;
    }
}

std::vector<uint8_t> fog_blur(std::span<const uint8_t> raw) {
    KALVO_INVARIANT(raw.size() == 65536);
    // Holds the horizontal pass at full precision, two channels for each texel. A sum is at most 4
    // * 255 = 1020, too large for a byte.
    std::vector<uint16_t> sums(2 * 16384);
    auto at = [](int32_t x, int32_t y) { return static_cast<size_t>(std::clamp(y, 0, 127) * 128 + std::clamp(x, 0, 127)); };
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x)
            for (size_t ch = 0; ch < 2; ++ch)
                sums[at(x, y) * 2 + ch] = static_cast<uint16_t>(raw[at(x - 1, y) * 4 + ch] + 2 * raw[at(x, y) * 4 + ch] +
                                                                raw[at(x + 1, y) * 4 + ch]);
    std::vector<uint8_t> out(65536);
    for (int32_t y = 0; y < 128; ++y) {
        for (int32_t x = 0; x < 128; ++x) {
            const size_t t = at(x, y);
            for (size_t ch = 0; ch < 2; ++ch) {
                // The vertical pass brings the total weight to 16, so a uniform 255 gives 4080 /
                // 16 = 255 again. A lone 255 becomes 63 at its centre, 31 beside it and 15 at the
                // corners.
                const uint32_t v = uint32_t(sums[at(x, y - 1) * 2 + ch]) + 2u * sums[t * 2 + ch] + sums[at(x, y + 1) * 2 + ch];
                out[t * 4 + ch] = static_cast<uint8_t>(std::min(v / 16u, 255u));
            }
            out[t * 4 + 2] = 0;
            out[t * 4 + 3] = 255;
        }
    }
    return out;
}

void fog_ease(std::vector<uint8_t>& shown, std::span<const uint8_t> target, float dt) {
    KALVO_INVARIANT(target.size() == 65536);
    // A size mismatch covers the first call with an empty list. Copying all four channels here
    // also sets blue and alpha, which the easing below leaves alone.
    if (dt == 0.0f || shown.size() != target.size()) {
        shown.assign(target.begin(), target.end());
        return;
    }
    // The minimum of 1 keeps the fog moving when a short frame would round to no step at all. A dt
    // of 0.1 allows about 153 up and 51 down.
    const int32_t up = std::max(1, saturate_cast<int32_t>(dt * 255.0f * 6.0f));
    const int32_t down = std::max(1, saturate_cast<int32_t>(dt * 255.0f * 2.0f));
    for (size_t t = 0; t < 16384; ++t) {
        for (size_t ch = 0; ch < 2; ++ch) {
            const int32_t s = shown[t * 4 + ch];
            // The change never passes the target, so the sum stays within 0 to 255 and the cast
            // loses nothing.
            const int32_t d = std::clamp(int32_t(target[t * 4 + ch]) - s, -down, up);
            shown[t * 4 + ch] = static_cast<uint8_t>(s + d);
        }
    }
}
