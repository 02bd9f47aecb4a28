/*
 * Carries out one player input event on the Client and, through order calls, on the match. An
 * event enters at client_action, which drops non-finite numbers and then picks one of two
 * switches: the tactical map's short one while that map is open, or the full map switch. Pointer
 * input is a gesture kept in Client between events: the press records what it landed on, moves
 * update it, and the release acts and clears it. The cursor is the shared state, so handlers set
 * it before they pick, select or order with it. HUD clicks come back through hud_button.
 */
#include "client/dispatch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "audio/shared_bytes.h"
#include "client/camera.h"
#include "client/command_card.h"
#include "client/hud_widgets.h"
#include "client/client_update.h"
#include "client/orders.h"
#include "client/selection.h"

namespace {

// With the constants below, a fully pushed stick starts at 250 pixels per second and reaches 750
// after 0.8 seconds. Half deflection gives 0.5 to the power 1.4, about 0.38 of that, which leaves
// fine control near the centre.
constexpr float kStickBaseSpeed = 250.0f;     // pixels per second at full deflection
constexpr float kStickRampSeconds = 0.8f;     // to three times the base speed
constexpr float kStickCurve = 1.4f;
constexpr float kStickOverUnit = 0.4f;        // slower over a unit, so it is easy to land on
constexpr float kInvSqrt2 = 0.70710677f;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Keeps the cursor on the 640 by 480 virtual screen. A NaN would pass through std::clamp
// unchanged, so finiteness has to be checked before this is called.
Vec2 clamp_cursor(Vec2 p) { return {std::clamp(p.x, 0.0f, 639.0f), std::clamp(p.y, 0.0f, 479.0f)}; }

// Tags whose x and y are numbers; a non-finite one makes the event do nothing.
bool uses_point(InputTag tag) {
    switch (tag) {
        case InputTag::CursorStick:
        case InputTag::PanStick:
        case InputTag::PointerMove:
        case InputTag::CameraTo:
        case InputTag::PointerDown:
        case InputTag::PointerUp:
        case InputTag::Tap:
        case InputTag::DragPan: return true;
        default: return false;
    }
}

// Must run after the cursor has its new position: the hover is picked from it, and a paint stroke
// in progress then takes in what the brush now touches.
void after_cursor_move(Client& c, const Sim& sim) {
    hover_pick(c, sim);
    if (c.painting) brush_select(c, sim.units);
}

void cursor_stick(Client& c, const Sim& sim, Vec2 v) {
    c.stick_hold += c.dt;
    c.stick_used = true;
    const float len = std::hypot(v.x, v.y);
    float speed = kStickBaseSpeed * std::pow(std::fmin(len, 1.0f), kStickCurve) *
                  (1.0f + 2.0f * std::fmin(c.stick_hold / kStickRampSeconds, 1.0f));
    // The direction is normalised apart from the speed, so a stick vector longer than 1 goes no
    // faster than full deflection. The floor on the divisor keeps a centred stick from dividing by
    // zero.
    const float div = std::fmax(len, 0.0001f);
    const Vec2 dir{v.x / div, v.y / div};
    std::optional<Vec2> unit_at;
    // The hover comes from an earlier pick, so its index is checked against the unit list and the
    // unit must still be live before it may slow or attract the cursor.
    if (c.hovered_unit && *c.hovered_unit < sim.units.size() && unit_live(sim.units[*c.hovered_unit])) {
        speed *= kStickOverUnit;
        unit_at = world_to_screen(c, sim.units[*c.hovered_unit]);
    }
    Vec2 p{c.cursor.x + dir.x * speed * c.dt, c.cursor.y + dir.y * speed * c.dt};
    if (unit_at) {
        // Draws the cursor a fraction of the remaining way to the hovered unit. At 60 frames per
        // second that is 0.1 / 2, or 5 percent per event, and the cap holds it to 25 percent when
        // a frame is very long.
        const float pull = std::fmin(6.0f * c.dt, 0.5f) / 2.0f;
        p.x += (unit_at->x - p.x) * pull;
        p.y += (unit_at->y - p.y) * pull;
    }
    if (finite(p)) c.cursor = clamp_cursor(p);
    after_cursor_move(c, sim);
}

void pan_stick(Client& c, Vec2 v) {
    // The map is seen turned by 45 degrees, so a screen direction mixes both map axes: stick right
    // moves the camera by +0.707k in x and -0.707k in y. Scaling k by the zoom makes the pan
    // faster in proportion to it; at zoom 18 it covers 15 map units per second.
    const float k = c.zoom * 15.0f / 18.0f * c.dt;
    const Vec2 to{c.camera.x + (v.x - v.y) * kInvSqrt2 * k, c.camera.y + (-v.x - v.y) * kInvSqrt2 * k};
    if (finite(to)) move_camera(c, to);
}

void paint(Client& c, const Sim& sim, const InputEvent& e) {
    // Param 1 starts a stroke with a fresh selection, and other values only extend a stroke
    // already running. The end flag is read afterwards, so one event can start, select and finish
    // a stroke.
    if (e.param == 1) {
        clear_selection(c);
        c.painting = true;
        c.brush.reset();
        brush_select(c, sim.units);
    } else if (c.painting) {
        brush_select(c, sim.units);
    }
    if (e.modifier == 1) {
        c.painting = false;
        c.brush.reset();
    }
}

bool any_selected(const Client& c) {
    return std::any_of(c.selected.begin(), c.selected.end(), [](uint8_t f) { return f != 0; });
}

void card_step(Client& c, const Sim& sim, int step) {
    // Needs card_highlight to be set, which both callers check. Counting an empty card as one slot
    // avoids a modulo by zero, and adding n keeps a step back from going negative: slot 0 of 5
    // stepped by -1 gives (0 + 5 - 1) % 5 = 4.
    const auto n = static_cast<int>(std::max<size_t>(build_command_card(c, sim).size(), 1));
    c.card_highlight = static_cast<uint8_t>((static_cast<int>(*c.card_highlight) + n + step) % n);
}

void card_prev(Client& c, Sim& sim) {
    if (c.card_highlight) {
        card_step(c, sim, -1);
    } else if (c.selected_building) {
        run_button_hotkey(c, 'q', sim);
    } else {
        same_kind_on_screen(c, sim.units, false, 0);
    }
}

// Undoes one layer per call, innermost first: the card highlight, then targeting together with the
// build menu, then the selection. Leaving the card therefore keeps the units selected.
void cancel(Client& c) {
    if (c.card_highlight) {
        c.card_highlight.reset();
    } else if (c.target_mode.kind != TargetKind::None || c.build_menu) {
        c.target_mode = TargetMode{};
        c.build_menu = false;
    } else {
        clear_selection(c);
    }
}

// The first press puts the highlight on the card's first slot. A press while a slot is
// highlighted, with nothing selected or with an empty card, drops the highlight and cycles through
// the buildings instead.
void card_or_base(Client& c, Sim& sim) {
    const std::optional<uint8_t> old = c.card_highlight;
    c.card_highlight.reset();
    if (!old && (c.selected_building || !selected_units(c, sim.units).empty())) {
        if (!build_command_card(c, sim).empty()) {
            c.card_highlight = 0;
            return;
        }
    }
    cycle_buildings(c, sim);
}

void pointer_down(Client& c, Sim& sim, const InputEvent& e) {
    c.cursor = clamp_cursor({e.x, e.y});
    hover_pick(c, sim);
    const bool secondary = e.param == 1;
    const bool queue = e.modifier == 1 || c.queue_modifier;
    // The minimap is tested before the widgets and the ground, so a press on it never reaches
    // them. A primary press also starts a minimap gesture, which lets later moves keep dragging
    // the camera.
    if (const std::optional<Vec2> m = minimap_point(c, sim, c.cursor)) {
        if (secondary) {
            order_at_tile(c, sim, *m, queue);
        } else {
            move_camera(c, *m);
            c.pointer = PointerGesture{kPointerMinimap, 0, 0, c.cursor};
        }
        return;
    }
    if (secondary) {
        // While a target is being chosen, a secondary press only leaves that mode; it takes
        // another one to give an order.
        if (c.target_mode.kind != TargetKind::None) {
            c.target_mode = TargetMode{};
        } else {
            context_order(c, sim, queue);
        }
        return;
    }
    // A primary press on a widget or the ground only records itself; the action waits for
    // pointer_up. For a widget the gesture's two bytes hold kind and slot. For the map they hold
    // the dragging flag, 0 at first, and whether the selection is added to.
    const WidgetHit hit = hud_hit_test(sim, c, c.cursor);
    if (hit.kind != kWidgetNone) {
        c.pointer = PointerGesture{kPointerWidget, hit.kind, hit.param, c.cursor};
    } else {
        c.pointer = PointerGesture{kPointerMap, 0, static_cast<uint8_t>(e.modifier == 1 ? 1 : 0), c.cursor};
    }
}

void pointer_up(Client& c, Sim& sim, Vec2 point) {
    c.cursor = clamp_cursor(point);
    hover_pick(c, sim);
    // The gesture is copied and cleared before anything runs, so whatever the release triggers
    // starts with no press pending. A minimap gesture ends here without further action.
    const PointerGesture g = c.pointer;
    c.pointer = PointerGesture{};
    c.drag_box.reset();
    if (g.state == kPointerWidget) {
        const WidgetHit hit = hud_hit_test(sim, c, c.cursor);
        // The release must land on the same kind of widget as the press, and for the card on the
        // same slot too, so sliding off a button before letting go abandons the click.
        if (hit.kind == g.first && (hit.kind != kWidgetCard || hit.param == g.second)) hud_button(c, hit.kind, hit.param, sim);
    } else if (g.state == kPointerMap) {
        const bool dragging = g.first != 0, additive = g.second != 0;
        if (dragging) {
            // A drag made while targeting ends without selecting or confirming; only a press that
            // stayed put confirms the target.
            if (c.target_mode.kind == TargetKind::None) box_select(c, sim, g.press, c.cursor, additive);
        } else if (c.target_mode.kind != TargetKind::None) {
            confirm_target(c, sim);
        } else {
            click_select(c, sim, additive);
        }
    }
}

void pointer_move(Client& c, const Sim& sim, Vec2 point) {
    c.cursor = clamp_cursor(point);
    if (c.pointer.state == kPointerMap) {
        const Vec2 p = c.pointer.press;
        // Once set, the dragging flag stays set, so returning to the press point still ends as a
        // box. The distance must exceed 5 pixels: a move of (3, 4) is exactly 5 and still a click,
        // while (4, 4) is about 5.7 and a drag.
        if (std::hypot(c.cursor.x - p.x, c.cursor.y - p.y) > kDragPixels) c.pointer.first = 1;
        if (c.pointer.first != 0) c.drag_box = DragBox{p, c.cursor};
    } else if (c.pointer.state == kPointerMinimap) {
        if (const std::optional<PanelRect> r = minimap_rect(c, sim)) move_camera(c, panel_to_map(*r, c.cursor));
    }
    after_cursor_move(c, sim);
}

// A tap stands for a whole click: it confirms a target if one is being chosen and otherwise gives
// a context order. On the minimap it orders at that map point and leaves the cursor where it was.
void tap(Client& c, Sim& sim, Vec2 point) {
    if (const std::optional<Vec2> m = minimap_point(c, sim, point)) {
        order_at_tile(c, sim, *m, c.queue_modifier);
        return;
    }
    c.cursor = clamp_cursor(point);
    if (c.target_mode.kind != TargetKind::None) {
        confirm_target(c, sim);
    } else {
        hover_pick(c, sim);
        context_order(c, sim, c.queue_modifier);
    }
}

void drag_pan(Client& c, Vec2 pixels) {
    // Projecting both the drag and the origin and subtracting cancels the camera's own position,
    // leaving just the ground distance. The camera moves the opposite way, so the ground follows
    // the finger.
    const Vec2 g = screen_to_ground(c.camera, c.zoom, pixels);
    const Vec2 g0 = screen_to_ground(c.camera, c.zoom, Vec2{0.0f, 0.0f});
    const Vec2 to{c.camera.x - (g.x - g0.x), c.camera.y - (g.y - g0.y)};
    c.zoom_anchor.reset();
    if (finite(to)) move_camera(c, to);
}

void next_alert(Client& c) {
    const auto n = static_cast<uint32_t>(c.markers.size());
    if (n == 0) {
        set_toast(c, "NO ALERTS");
        return;
    }
    // Steps from the newest index downwards and wraps: with 3 markers and index 0 it visits 2, 1,
    // 0, then 2 again. The min covers a list that has shrunk; index 5 with 3 markers left becomes
    // 2.
    const uint32_t i = c.alert_index == 0 ? n : c.alert_index;
    c.alert_index = std::min(n - 1, i - 1);
    move_camera(c, c.markers[c.alert_index].pos);
}

// The tactical map covers the screen: only a few tags reach the match through it.
void tactical_action(Client& c, const InputEvent& e, Sim& sim);
// Declared ahead because tactical_action hands some tags on to it.
void map_action(Client& c, const InputEvent& e, Sim& sim);

// The map point under the cursor, or nothing when the cursor is outside the square, the match is
// not a full one or no panel rectangle is available. The far edges are excluded: x runs from 108
// to just under 532.
std::optional<Vec2> tactical_point(const Client& c, const Sim& sim) {
    if (sim.full_match == 0) return std::nullopt;
    const Vec2 p = c.cursor;
    if (!(p.x >= kTacticalX && p.x < kTacticalX + kTacticalSize && p.y >= kTacticalY &&
          p.y < kTacticalY + kTacticalSize)) {
        return std::nullopt;
    }
    const std::optional<PanelRect> r = minimap_rect(c, sim);
    if (!r) return std::nullopt;
    return panel_to_map(*r, p);
}

void tactical_action(Client& c, const InputEvent& e, Sim& sim) {
    const std::optional<Vec2> p = tactical_point(c, sim);
    switch (e.tag) {
        case InputTag::CursorStick:
        case InputTag::PointerMove:
        case InputTag::InputMode:
        case InputTag::Menu:
        // These tags keep the cursor, input mode and queue modifier current while the map is open.
        // Tags not listed in this switch are dropped, so a press cannot reach the HUD or the
        // ground beneath.
        case InputTag::QueueModifier: map_action(c, e, sim); break;
        case InputTag::Confirm:
            if (p) move_camera(c, *p);
            break;
        case InputTag::Order:
            if (p) order_at_tile(c, sim, *p, c.queue_modifier);
            break;
        case InputTag::CardOrBase:
            if (p) {
                ping_marker(c, *p);
                set_toast(c, "PING");
            }
            break;
        case InputTag::Cancel:
        // Closes the map only; the selection, targeting and card highlight stay as they were.
        case InputTag::Back: c.tactical_open = false; break;
        case InputTag::Tactical:
            if (e.param == 0) c.tactical_open = false;
            break;
        default: break;
    }
}

void map_action(Client& c, const InputEvent& e, Sim& sim) {
    const Vec2 xy{e.x, e.y};
    switch (e.tag) {
        case InputTag::CursorStick: cursor_stick(c, sim, xy); break;
        case InputTag::PanStick: pan_stick(c, xy); break;
        case InputTag::Confirm:
            // Confirm and Order both go to the card while a slot is highlighted or a target is
            // being chosen. They differ otherwise: Confirm selects under the cursor, while Order
            // commands the selected units or, with only a building selected, presses its `e`
            // hotkey.
            if (c.card_highlight || c.target_mode.kind != TargetKind::None) {
                run_button_slot(c, sim);
            } else {
                click_select(c, sim, c.queue_modifier);
            }
            break;
        case InputTag::Paint: paint(c, sim, e); break;
        case InputTag::Order:
            if (c.card_highlight || c.target_mode.kind != TargetKind::None) {
                run_button_slot(c, sim);
            } else if (!selected_units(c, sim.units).empty()) {
                context_order(c, sim, c.queue_modifier);
            } else if (c.selected_building) {
                run_button_hotkey(c, 'e', sim);
            }
            break;
        case InputTag::CardPrev: card_prev(c, sim); break;
        case InputTag::Cancel: cancel(c); break;
        case InputTag::CardNext:
            if (c.card_highlight) {
                card_step(c, sim, 1);
            } else {
                c.zoom_anchor.reset();
                c.zoom_target = toggled_zoom_target(c.zoom_target);
            }
            break;
        case InputTag::PointerMove: pointer_move(c, sim, xy); break;
        case InputTag::CameraTo: move_camera(c, xy); break;
        case InputTag::TrainKind: request_train(c, sim, e.param); break;
        case InputTag::CardOrBase: card_or_base(c, sim); break;
        case InputTag::InputMode: c.input_mode = e.param; break;
        case InputTag::PointerDown: pointer_down(c, sim, e); break;
        case InputTag::PointerUp: pointer_up(c, sim, xy); break;
        case InputTag::PointerCancel:
            c.pointer = PointerGesture{};
            c.drag_box.reset();
            break;
        case InputTag::Tap: tap(c, sim, xy); break;
        case InputTag::ZoomBy:
            // Pairs the ground point under the cursor with its screen position at the moment of
            // the request. The factor multiplies the target rather than the current zoom, so quick
            // steps add up: two of 1.1 make 1.21, within the clamp.
            c.zoom_anchor = ZoomAnchor{cursor_to_tile(c), c.cursor};
            c.zoom_target = clamp_zoom_target(c.zoom_target * e.x);
            break;
        case InputTag::DragPan: drag_pan(c, xy); break;
        case InputTag::SelectBase: select_base(c, sim.buildings); break;
        case InputTag::SelectOnScreen: same_kind_on_screen(c, sim.units, false, 0); break;
        case InputTag::TrainAtBase:
            if (c.selected_building) {
                request_train(c, sim, e.param);
            } else {
                set_toast(c, "SELECT YOUR BASE FIRST");
            }
            break;
        case InputTag::Hotkey: run_button_hotkey(c, e.code, sim); break;
        case InputTag::Menu: c.menu_request = true; break;
        case InputTag::Back:
            // With nothing left to cancel, Back asks for the menu; until then each press peels off
            // one layer through cancel.
            if (c.card_highlight || c.target_mode.kind != TargetKind::None || c.build_menu || any_selected(c) ||
                c.selected_building) {
                cancel(c);
            } else {
                c.menu_request = true;
            }
            break;
        case InputTag::GroupSet: control_group(c, sim.units, e.param, false); break;
        case InputTag::GroupAdd: control_group(c, sim.units, e.param, true); break;
        case InputTag::GroupRecall: recall_control_group(c, sim.units, e.param); break;
        case InputTag::NextIdleWorker: next_idle_worker(c, sim); break;
        case InputTag::SelectArmy: select_army_or_hero(c, sim.units, false); break;
        case InputTag::SelectHero: select_army_or_hero(c, sim.units, true); break;
        case InputTag::QueueModifier: c.queue_modifier = e.param != 0; break;
        case InputTag::SaveCamera: {
            // The modulo keeps any param inside the bookmark array. Slots count from 0 but the
            // toasts show them from 1.
            const int b = e.param % kBookmarks;
            c.bookmarks[b] = c.camera;
            set_toast(c, "CAMERA " + std::to_string(b + 1) + " SAVED");
            break;
        }
        case InputTag::RecallCamera: {
            const int b = e.param % kBookmarks;
            if (c.bookmarks[b]) {
                move_camera(c, *c.bookmarks[b]);
            } else {
                set_toast(c, "CAMERA " + std::to_string(b + 1) + " NOT SET");
            }
            break;
        }
        case InputTag::NextAlert: next_alert(c); break;
        // Any param but 1 closes the map, and an open request is refused outside a full match or
        // once there is a winner.
        case InputTag::Tactical: c.tactical_open = e.param == 1 && sim.full_match != 0 && sim.winner == kWinnerNone; break;
        case InputTag::ToggleMinimap: c.minimap_shown = !c.minimap_shown; break;
        case InputTag::ToggleMute: {
            // The flag is atomic because it is shared outside the Client. Relaxed order is enough
            // for a lone flag that publishes no other data.
            const uint8_t muted = audio_muted.load(std::memory_order_relaxed) == 0 ? 1 : 0;
            audio_muted.store(muted, std::memory_order_relaxed);
            set_toast(c, muted != 0 ? "SOUND OFF" : "SOUND ON");
            break;
        }
        default: break;   // TextChar, KeyCode: the App's menus read them
    }
}

}  // namespace

void client_action(Client& c, const InputEvent& e, Sim& sim) {
    // Checked once here so that the handlers can use the coordinates directly. ZoomBy reads only
    // x, as a factor, and so has its own test below.
    if (uses_point(e.tag) && !finite(Vec2{e.x, e.y})) return;
    if (e.tag == InputTag::ZoomBy && !std::isfinite(e.x)) return;
    if (c.tactical_open) {
        tactical_action(c, e, sim);
    } else {
        map_action(c, e, sim);
    }
}

void hud_button(Client& c, uint8_t kind, uint8_t param, Sim& sim) {
    if (kind == kWidgetCard) {
        const std::vector<CommandButton> card = build_command_card(c, sim);
        // The card is built anew for the click and may be shorter than the one the slot came from,
        // so a slot past its end does nothing.
        if (param < card.size()) run_button(c, card[param], sim);
        return;
    }
    post_sound_event(0);
    switch (kind) {
        case kWidgetBase: select_base(c, sim.buildings); break;
        case kWidgetAll: same_kind_on_screen(c, sim.units, false, 0); break;
        // Goes through the normal Cancel path, so CLEAR also takes one layer at a time: with a
        // build menu open it closes that and keeps the selection.
        case kWidgetClear: client_action(c, input_event(InputTag::Cancel), sim); break;
        case kWidgetIdle: next_idle_worker(c, sim); break;
        case kWidgetArmy: select_army_or_hero(c, sim.units, false); break;
        case kWidgetMap: c.minimap_shown = !c.minimap_shown; break;
        default: c.menu_request = true; break;
    }
}
