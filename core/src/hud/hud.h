#pragma once
// The in-game HUD, drawn once per frame as coloured triangles into the Renderer's
// HUD overlay list over the 3D view and the map image. It is rebuilt from the Sim
// and the Client every frame, keeps nothing and changes nothing but the list.
//
// What each state of the match shows:
//   paused             ore, supply and the clock only (the pause page covers the rest)
//   tactical map open  ore, supply, the clock at the top right, the tactical overlay,
//                      the bottom panel without hints, hover box, toast, subtitle, end word
//   ordinary play      every region below
//   a winner           as in play plus the end word; no hints, no card, no top-bar buttons
#include <optional>
#include <vector>

#include "audio/shared_bytes.h"
#include "client/client.h"
#include "sim/sim.h"
#include "text/overlay.h"

// The frame's HUD with the subtitle the audio engine shows now.
void draw_hud(std::vector<ColorVertex>& hud, const Sim& sim, const Client& client);

// The same with a given subtitle line (none: no subtitle).
void draw_hud_with(std::vector<ColorVertex>& hud, const Sim& sim, const Client& client,
                   const std::optional<Subtitle>& subtitle);
