#pragma once
// The single entry point of player intent: one InputEvent carried out on the
// Client, reading the match and writing orders through the order operations. It
// moves the cursor and camera, follows pointer gestures, runs the tactical map and
// hands everything else to selection, orders and the command card.
#include <cstdint>

#include "client/client.h"
#include "client/input_event.h"
#include "sim/sim.h"

constexpr float kDragPixels = 5.0f;           // a map press moved further becomes a box
constexpr float kTacticalX = 108.0f, kTacticalY = 30.0f, kTacticalSize = 424.0f;

void client_action(Client& client, const InputEvent& event, Sim& sim);
// Runs a HUD widget's action after a pointer release on it.
void hud_button(Client& client, uint8_t kind, uint8_t param, Sim& sim);
