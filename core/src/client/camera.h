#pragma once
// The fixed isometric view between map and screen, the camera's limits and zoom
// easing, and the minimap and tactical-map panels. The view looks down at 40
// degrees with the map turned 45 degrees; it is orthographic and its width
// follows the zoom.
#include <cstdint>
#include <optional>

#include "client/client.h"
#include "client/vec2.h"
#include "lib/game_map.h"
#include "sim/sim.h"

constexpr float kCameraMin = 4.0f, kCameraMax = 124.0f;   // tiles, both axes
constexpr float kZoomMin = 9.0f, kZoomMax = 32.0f;        // zoom gestures stay within these
constexpr float kZoomSnap = 0.01f;
// Pixels a one-tile step along a map axis moves a point sideways, times the zoom.
constexpr float kTileStepPixels = 226.27417f;
// Heights above the ground at which things are drawn and picked, in tiles.
constexpr float kUnitHeight = 0.7f, kFlierHeight = 3.1f, kBuildingHeight = 0.9f, kOreHeight = 0.4f;
constexpr uint8_t kFlierKind = 8;

// A map point (tiles) at height h (tiles) to the screen for any camera.
Vec2 map_to_screen(Vec2 camera, float zoom, Vec2 map, float height);
// A unit's drawn position: its position in tiles at its kind's height.
Vec2 world_to_screen(const Client& client, const Unit& unit);
// The ground point (height 0) under a screen point for any camera.
Vec2 screen_to_ground(Vec2 camera, float zoom, Vec2 screen);
// The ground point under the Client's cursor.
Vec2 cursor_to_tile(const Client& client);
// The tile holding a map point; none outside 0..127.
std::optional<TilePos> ground_tile(Vec2 map);

// The camera centre kept within 4..124 tiles.
Vec2 clamp_camera(Vec2 camera);
// Moves the camera (clamped); any such move drops the zoom anchor.
void move_camera(Client& client, Vec2 centre);
// A zoom target for zoom gestures, within 9..32.
float clamp_zoom_target(float target);
// The zoom toggle: 30 when the target is below 24, else 18.
float toggled_zoom_target(float target);
// One frame of easing toward the zoom target, holding the anchored ground point
// under its screen point; clamps the camera.
void ease_zoom(Client& client);

// The minimap (or, open, the tactical map) panel: a square on screen and the map
// square it shows.
struct PanelRect {
    float x = 0.0f, y = 0.0f, size = 0.0f;   // screen
    float x0 = 0.0f, y0 = 0.0f, span = 0.0f; // tiles
};

// The panel of a full match; none in the benchmark battle or when hidden.
std::optional<PanelRect> minimap_rect(const Client& client, const Sim& sim);
// A screen point to the map square, clamped into it.
Vec2 panel_to_map(const PanelRect& rect, Vec2 point);
// The map point under a screen point inside the panel; none outside it.
std::optional<Vec2> minimap_point(const Client& client, const Sim& sim, Vec2 point);
