#pragma once
// Turns each frame's merged Pad into InputEvents: dead-zoned sticks, edge-triggered
// buttons, the SELECT long hold, the A tap against the A paint stroke, and the L2
// layer that turns face buttons and the d-pad into control groups.
#include <cstdint>
#include <vector>

#include "client/input_event.h"
#include "client/pad.h"

constexpr float kStickDeadZone = 0.18f;
constexpr float kStickScale = 0.82f;        // 1 - dead zone: the rim gives length 1
constexpr float kSelectLongHold = 0.3f;     // seconds of SELECT that open the tactical map
constexpr float kPaintHold = 0.25f;         // seconds of A that turn a tap into a paint stroke

struct PadMapper {            // all zero in a new Scene
    Pad prev;                 // the previous frame's pad
    float a_hold = 0.0f;      // seconds A has been held outside the L2 layer
    float select_hold = 0.0f;
    bool painting = false;
    bool select_long = false; // the long-SELECT event went out for this press
    uint8_t queue_state = 0;  // the queue modifier last reported
    bool a_in_layer = false;  // A went down inside the L2 layer: no tap or paint until released
};

// Appends this frame's events to `events` and keeps the pad as `prev`.
void pad_to_events(PadMapper& mapper, const Pad& pad, std::vector<InputEvent>& events, float dt);
