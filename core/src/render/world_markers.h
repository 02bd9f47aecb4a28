#pragma once
// The flat marks laid on or over the ground for the player: selection and team
// rings, health bars, the hover ring, the order marker, the placement preview and
// the paint ring. Rings go into the world list in tiles; bars into the HUD list in
// clip space.
#include <array>
#include <cstdint>
#include <vector>

#include "client/client.h"
#include "client/vec2.h"
#include "sim/sim.h"
#include "text/overlay.h"

struct Renderer;

// n quads between the inner and outer radius around (cx, cy) at height z.
void push_ring(std::vector<ColorVertex>& list, float cx, float cy, float inner, float outer, uint32_t segments,
               float z, uint32_t color);

// A bar of `width` pixels under its dark frame, filled to `fraction` (at least one
// pixel) in green, yellow or red; (x, y) is the bar's top centre in pixels.
void push_health_bar(std::vector<ColorVertex>& list, float x, float y, float width, float fraction);

// The bar width of a unit kind at a zoom, in pixels.
float health_bar_width(float zoom, uint8_t kind);

// A health bar is drawn when its ground point's screen x lies strictly inside
// -20..660 and its top's screen y strictly inside -20..500.
bool health_bar_on_screen(float screen_x, float top_y);

// The alpha byte of the placement fill: pulsing 0.28..0.42 allowed, 0.3..0.44 refused.
uint8_t placement_fill_alpha(float time, bool allowed);

// An alpha byte from 0..1: x 255, truncated toward zero, within 0..255.
uint8_t alpha_byte(float a);

// Whether a tile is seen now by a team, and whether it was ever seen; a tile off the
// map is neither.
bool tile_visible_to(const Sim& sim, uint8_t team, int32_t tx, int32_t ty);
bool tile_explored_by(const Sim& sim, uint8_t team, int32_t tx, int32_t ty);

// A colour word from a colour (each channel x 255, truncated, at most 255) and alpha.
uint32_t color_word(const std::array<float, 3>& rgb, uint8_t alpha);

// Selection ring, caster and hero team ring and health bar of one live unit at its
// drawn position p (tiles).
void push_unit_markers(Renderer& r, const Sim& sim, const Client& client, uint64_t index, Vec2 p, float alpha,
                       float time);

// The hovered unit's ring and the order marker.
void push_pointer_markers(Renderer& r, const Sim& sim, const Client& client, float alpha);
// The placement preview and the paint ring.
void push_placement_markers(Renderer& r, const Sim& sim, const Client& client, float time);

// A unit's drawn position between its last two ticks, in tiles.
Vec2 unit_position(const Unit& u, float alpha);
