#include "client/pad_mapper.h"

#include <algorithm>
#include <cmath>

namespace {

// Dead zone with rescaling, so a stick just past the zone starts from zero and the
// rim still reaches length 1. Returns false for a centred stick.
bool stick_vector(float sx, float sy, float& out_x, float& out_y) {
    const float m = std::sqrt(sx * sx + sy * sy);
    if (!(m > kStickDeadZone)) return false;
    const float k = std::min((m - kStickDeadZone) / kStickScale, 1.0f) / m;
    out_x = sx * k;
    out_y = sy * k;
    return out_x != 0.0f || out_y != 0.0f;
}

bool pressed(bool now, bool before) { return now && !before; }

// SELECT: a tap steps the card, a long hold opens the tactical map until release.
void select_button(PadMapper& mp, const Pad& pad, std::vector<InputEvent>& events, float dt) {
    const Pad& prev = mp.prev;
    if (pad.select) {
        mp.select_hold = prev.select ? mp.select_hold + dt : 0.0f;
        if (mp.select_hold >= kSelectLongHold && !mp.select_long) {
            mp.select_long = true;
            events.push_back(input_event(InputTag::Tactical, 1));
        }
    } else if (prev.select) {
        if (mp.select_long) {
            mp.select_long = false;
            events.push_back(input_event(InputTag::Tactical, 0));
        } else {
            events.push_back(input_event(InputTag::CardNext));
        }
    }
}

// Inside the L2 layer the face buttons and the d-pad recall control groups 0..7
// (R2 held: set them); entering it ends a paint stroke, and an A pressed in it
// neither taps nor paints until released.
void group_layer(PadMapper& mp, const Pad& pad, std::vector<InputEvent>& events) {
    const Pad& prev = mp.prev;
    const InputTag group = pad.r2 ? InputTag::GroupSet : InputTag::GroupRecall;
    const bool slots[8] = {
        pressed(pad.a, prev.a),               pressed(pad.b, prev.b),
        pressed(pad.x, prev.x),               pressed(pad.y, prev.y),
        pressed(pad.dpad[kDpadUp], prev.dpad[kDpadUp]),
        pressed(pad.dpad[kDpadDown], prev.dpad[kDpadDown]),
        pressed(pad.dpad[kDpadLeft], prev.dpad[kDpadLeft]),
        pressed(pad.dpad[kDpadRight], prev.dpad[kDpadRight]),
    };
    for (uint8_t s = 0; s < 8; ++s) {
        if (slots[s]) events.push_back(input_event(group, s));
    }
    if (mp.painting) {
        mp.painting = false;
        events.push_back(input_event(InputTag::Paint, 0, 1));
    }
    if (pad.a) mp.a_in_layer = true;
}

// A outside the layer: released before the hold time it confirms; held that long
// it starts a paint stroke (Paint 1), reports it every frame after (Paint 0 0) and
// ends it on release (Paint 0 1). A frame longer than the hold starts painting at
// once.
void a_button(PadMapper& mp, const Pad& pad, std::vector<InputEvent>& events, float dt) {
    const Pad& prev = mp.prev;
    if (!pad.a) {
        const bool was_in_layer = mp.a_in_layer;
        mp.a_in_layer = false;
        if (prev.a && !was_in_layer) {
            if (mp.painting) {
                mp.painting = false;
                events.push_back(input_event(InputTag::Paint, 0, 1));
            } else {
                events.push_back(input_event(InputTag::Confirm));
            }
        }
    } else if (!prev.a) {
        if (!mp.a_in_layer) {
            mp.painting = false;
            mp.a_hold = dt;
            if (dt >= kPaintHold) {
                mp.painting = true;
                events.push_back(input_event(InputTag::Paint, 1));
            }
        }
    } else if (!mp.a_in_layer) {
        mp.a_hold += dt;
        if (mp.painting) {
            events.push_back(input_event(InputTag::Paint, 0, 0));
        } else if (mp.a_hold >= kPaintHold) {
            mp.painting = true;
            events.push_back(input_event(InputTag::Paint, 1));
        }
    }
}

// The other buttons outside the layer, each on the frame it goes down.
void plain_buttons(const Pad& pad, const Pad& prev, std::vector<InputEvent>& events) {
    const struct { bool now, before; InputTag tag; } buttons[] = {
        {pad.x, prev.x, InputTag::Order},
        {pad.b, prev.b, InputTag::Cancel},
        {pad.l1, prev.l1, InputTag::CardPrev},
        {pad.y, prev.y, InputTag::CardOrBase},
        {pad.r1, prev.r1, InputTag::CardNext},
        {pad.dpad[kDpadUp], prev.dpad[kDpadUp], InputTag::NextAlert},
        {pad.dpad[kDpadDown], prev.dpad[kDpadDown], InputTag::NextIdleWorker},
        {pad.dpad[kDpadLeft], prev.dpad[kDpadLeft], InputTag::SelectBase},
        {pad.dpad[kDpadRight], prev.dpad[kDpadRight], InputTag::SelectHero},
    };
    for (const auto& b : buttons) {
        if (pressed(b.now, b.before)) events.push_back(input_event(b.tag));
    }
}

}  // namespace

void pad_to_events(PadMapper& mp, const Pad& pad, std::vector<InputEvent>& events, float dt) {
    const Pad& prev = mp.prev;
    float vx = 0.0f, vy = 0.0f;

    if (stick_vector(pad.lx, pad.ly, vx, vy)) events.push_back(input_event_xy(InputTag::CursorStick, vx, vy));
    if (stick_vector(pad.rx, pad.ry, vx, vy)) events.push_back(input_event_xy(InputTag::PanStick, vx, vy));
    if (pad.mouse) events.push_back(input_event_xy(InputTag::PointerMove, pad.mouse->x, pad.mouse->y));

    select_button(mp, pad, events, dt);
    if (pressed(pad.start, prev.start)) events.push_back(input_event(InputTag::Menu));

    // The queue modifier is off inside the L2 layer; it is sent only when it changes.
    const uint8_t q = (pad.r2 && !pad.l2) ? 1 : 0;
    if (q != mp.queue_state) {
        mp.queue_state = q;
        events.push_back(input_event(InputTag::QueueModifier, q));
    }

    if (pad.l2) {
        group_layer(mp, pad, events);
    } else {
        a_button(mp, pad, events, dt);
        plain_buttons(pad, prev, events);
    }
    mp.prev = pad;
}
