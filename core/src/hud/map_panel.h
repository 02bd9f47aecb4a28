#pragma once
// The HUD around and over the map image the Renderer draws: the darkened screen,
// title and key line of the tactical map, the framed panel, the outline of what
// the camera sees, the alert and ping markers and the tutorial's marker; and, in
// the view itself, the tutorial's ENEMY arrow over its spot or at the border.
#include <vector>

#include "client/camera.h"
#include "client/client.h"
#include "sim/sim.h"
#include "text/overlay.h"

// A map point (tiles) on the panel.
Vec2 map_to_panel(const PanelRect& panel, Vec2 map);

// Everything on and around the minimap or tactical-map panel; nothing when
// neither is shown.
void draw_map_panel(std::vector<ColorVertex>& list, const Sim& sim, const Client& client);

// The tutorial's arrow in the view: over its spot when on screen, else on the
// border toward it, kept clear of the minimap's corner.
void draw_tutorial_pointer(std::vector<ColorVertex>& list, const Client& client);
