// The commands that play like a player: camera, pointer, pad buttons, key
// presses, selection and orders, each through client frames.
#include <algorithm>
#include <cmath>

#include "base/invariant.h"
#include "base/report.h"
#include "client/selection.h"
#include "text/utf8.h"
#include "script_commands.h"
#include "script_filters.h"
#include "sim/rules.h"
#include "sim/tables.h"

namespace {

constexpr LineResult kContinue = LineEnd::Continue;

InputEvent pointer_at(Vec2 p) { return input_event_xy(InputTag::PointerMove, p.x, p.y); }
InputEvent key_event(char32_t key) { return input_event_code(InputTag::Hotkey, static_cast<uint32_t>(key)); }

// Uses the camera and zoom of this moment, so the point is stale once the camera moves. Call it
// after the frame that moves the camera, as cmd_build does.
Vec2 ground_point(const ScriptState& s, float x, float y) {
    return ground_to_screen(s.scene.client.camera, s.scene.client.zoom, x, y);
}

// A key that arms a targeting mode, then, with a point, the pointer on the
// ground there and a press of A to confirm it.
LineResult key_then_point(ScriptState& s, Words w, char32_t key) {
    // The key goes in before the point is read, so a bad coordinate leaves the mode armed. With
    // fewer than two arguments the command ends here: "rally 5" only arms, and the 5 is not read.
    script_frame(s, key_event(key));
    if (w.size() < 3) return kContinue;
    SCRIPT_TRY(x, script_arg_float(w, 1));
    SCRIPT_TRY(y, script_arg_float(w, 2));
    // The pointer gets its own frame so that it is already on the target when A goes down.
    script_frame(s, pointer_at(ground_point(s, x, y)));
    press_a(s);
    // press_a only clears the button; this frame is the first in which the client sees it up.
    script_frame(s);
    return kContinue;
}

}  // namespace

void idle_frames(ScriptState& s, uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) script_frame(s);
}

// Holds A for two frames, then clears it without running another. The caller must run a frame
// before the next press, or the two presses merge into one long hold.
void press_a(ScriptState& s) {
    s.pad.a = true;
    idle_frames(s, 2);
    s.pad.a = false;
}

LineResult cmd_pan(ScriptState& s, Words w) {
    SCRIPT_TRY(dx, script_arg_float(w, 1));
    s.pad.rx = dx;
    SCRIPT_TRY(dy, script_arg_float(w, 2));
    s.pad.ry = dy;
    // The stick stays tilted for 30 frames when no count is given.
    idle_frames(s, script_arg_count(w, 3).value_or(30));
    // Centred again, with one frame to pass that on, so the pan doesn't run on into the next
    // command.
    s.pad.rx = s.pad.ry = 0.0f;
    script_frame(s);
    return kContinue;
}

LineResult cmd_drag(ScriptState& s, Words w) {
    SCRIPT_TRY(x, script_arg_float(w, 1));
    SCRIPT_TRY(y, script_arg_float(w, 2));
    // Both ends are fixed before A goes down; later camera movement doesn't shift them.
    const Vec2 start = s.scene.client.cursor;
    const Vec2 end = script_world_to_screen(s.scene, x, y);
    // At least one step: a count of 0 would divide by zero below and never move the pointer.
    const uint64_t steps = std::max<uint64_t>(script_arg_count(w, 3).value_or(4), 1);
    s.pad.a = true;
    // A is held for nine frames with the pointer still at the start before the movement begins.
    idle_frames(s, 9);
    for (uint64_t i = 1; i <= steps; ++i) {
        // Runs from 1/steps to exactly 1, so the last move lands on the end point. With 4 steps
        // from 100 to 200 the pointer goes to 125, 150, 175 and 200.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        script_frame(s, pointer_at({start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t}));
    }
    s.pad.a = false;
    script_frame(s);
    return kContinue;
}

// Takes a point in the world and converts it, while cmd_cursorpx passes its numbers on as screen
// coordinates.
LineResult cmd_cursor(ScriptState& s, Words w) {
    SCRIPT_TRY(x, script_arg_float(w, 1));
    SCRIPT_TRY(y, script_arg_float(w, 2));
    script_frame(s, pointer_at(script_world_to_screen(s.scene, x, y)));
    return kContinue;
}

LineResult cmd_cursorpx(ScriptState& s, Words w) {
    SCRIPT_TRY(x, script_arg_float(w, 1));
    SCRIPT_TRY(y, script_arg_float(w, 2));
    script_frame(s, pointer_at({x, y}));
    return kContinue;
}

LineResult cmd_center(ScriptState& s, Words w) {
    SCRIPT_TRY(x, script_arg_float(w, 1));
    SCRIPT_TRY(y, script_arg_float(w, 2));
    script_frame(s, input_event_xy(InputTag::CameraTo, x, y));
    return kContinue;
}

LineResult cmd_zoom(ScriptState& s, Words) {
    s.pad.r1 = true;
    script_frame(s);
    s.pad.r1 = false;
    // The button is down for one frame only; these bring the command to 30 frames in all.
    idle_frames(s, 29);
    return kContinue;
}

LineResult cmd_zoomclose(ScriptState& s, Words w) {
    // The view divides by the zoom: only a finite zoom above 0 is taken.
    std::optional<float> z = w.size() > 1 ? parse_script_float(w[1]) : std::nullopt;
    // A zoom such as 0, -2 or infinity is not an error: it falls back to 7, like a missing one.
    if (z && !(std::isfinite(*z) && *z > 0.0f)) z.reset();
    // Both are set, so the zoom is at its target at once and has no way left to go.
    s.scene.client.zoom = s.scene.client.zoom_target = z.value_or(7.0f);
    script_frame(s);
    return kContinue;
}

LineResult cmd_follow(ScriptState& s, Words w) {
    // Without a count this empties follow_unit, which ends the following.
    s.follow_unit = script_arg_count(w, 1);
    script_frame(s);
    return kContinue;
}

LineResult cmd_tactical(ScriptState& s, Words w) {
    // Only "off" sends 0; no word, or any other word, sends 1.
    const bool close = w.size() > 1 && w[1] == "off";
    script_frame(s, input_event(InputTag::Tactical, close ? 0 : 1));
    return kContinue;
}

LineResult cmd_press(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("press needs a button");
    if (auto e = set_pad_button(s.pad, w[1], true)) return *e;
    idle_frames(s, 2);
    // The result is not looked at, because the same button name was already accepted above.
    set_pad_button(s.pad, w[1], false);
    script_frame(s);
    return kContinue;
}

LineResult cmd_hold(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("hold needs a button");
    if (auto e = set_pad_button(s.pad, w[1], true)) return *e;
    SCRIPT_TRY(ticks, script_arg_float(w, 2));
    // Counts ticks through script_tick, where cmd_press runs frames. The button stays down
    // throughout and the release is seen in the frame after the loop.
    for (uint64_t i = 0, n = float_count(ticks); i < n; ++i) script_tick(s);
    set_pad_button(s.pad, w[1], false);
    script_frame(s);
    return kContinue;
}

LineResult cmd_hot(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("hot needs a key");
    // Only the first character of the word is sent: "hot build" presses b.
    script_frame(s, key_event(utf8_next(w[1], 0).code));
    return kContinue;
}

LineResult cmd_stop(ScriptState& s, Words) {
    script_frame(s, key_event('s'));
    return kContinue;
}

LineResult cmd_holdpos(ScriptState& s, Words) {
    script_frame(s, key_event('h'));
    return kContinue;
}

LineResult cmd_ability(ScriptState& s, Words w) { return key_then_point(s, w, 'q'); }
LineResult cmd_attackmove(ScriptState& s, Words w) { return key_then_point(s, w, 'a'); }
LineResult cmd_rally(ScriptState& s, Words w) { return key_then_point(s, w, 'f'); }

LineResult cmd_select(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("select needs a kind");
    Client& client = s.scene.client;
    // Cleared before the search, so a word that matches no unit leaves an empty selection and no
    // error.
    clear_selection(client);
    const uint64_t limit = script_arg_count(w, 2).value_or(UINT64_MAX);
    // Flags are written straight into the client instead of going through input. Indices come from
    // the sim's unit array, and without a count the limit is the largest value, so every match is
    // taken.
    for (uint64_t i : units_matching_word(*s.scene.sim, client.team, w[1], limit)) client.selected[i] = 1;
    script_frame(s);
    return kContinue;
}

LineResult cmd_selectb(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("selectb needs a building kind");
    // Read before anything changes, so an unknown kind leaves the old selection alone.
    SCRIPT_TRY(kind, parse_building_kind(w[1]));
    Client& client = s.scene.client;
    const Sim& sim = *s.scene.sim;
    client.selected.fill(0);
    const std::optional<uint64_t> found = next_building_of_kind(sim.buildings, 0, client.team, kind);
    // Reset before the result is used: when no such building stands, neither units nor a building
    // stay selected.
    client.selected_building.reset();
    if (found) {
        client.selected_building = static_cast<uint16_t>(*found);
        const Building& b = sim.buildings[*found];
        // Centres are in 1/1024 tile, and CameraTo takes tiles: 10752 becomes 10.5.
        script_frame(s, input_event_xy(InputTag::CameraTo, static_cast<float>(b.centre_x) / 1024.0f,
                                       static_cast<float>(b.centre_y) / 1024.0f));
    }
    script_frame(s);
    return kContinue;
}

LineResult cmd_selectbuilding(ScriptState& s, Words) {
    script_frame(s, input_event(InputTag::CardOrBase));
    return kContinue;
}

LineResult cmd_train(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("train needs a unit kind or age2|age3|age4");
    // Ages and unit kinds share one code field of the same event, so the age words are tested
    // before the word is parsed as a unit kind.
    uint8_t code = 0;
    if (w[1] == "age2") code = kItemAgeII;
    else if (w[1] == "age3") code = kItemAgeIII;
    else if (w[1] == "age4") code = kItemAgeIV;
    else {
        SCRIPT_TRY(kind, parse_unit_kind(w[1]));
        code = kind;
    }
    const uint64_t n = script_arg_count(w, 2).value_or(1);
    // One event a frame, so "train worker 3" style counts take three frames; a count of 0 runs
    // none.
    for (uint64_t i = 0; i < n; ++i) script_frame(s, input_event(InputTag::TrainKind, code));
    return kContinue;
}

LineResult cmd_build(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("build needs a building kind");
    SCRIPT_TRY(kind, parse_building_kind(w[1]));
    SCRIPT_TRY(x, script_arg_float(w, 2));
    SCRIPT_TRY(y, script_arg_float(w, 3));
    // The last check. Up to here nothing has been touched, so a refused line leaves selection,
    // camera and pointer as they were.
    if (kind == kBuildingMain) return std::string("the Foundry cannot be built");
    Client& client = s.scene.client;
    const Sim& sim = *s.scene.sim;
    const float size = building_stats(sim.people[client.team & 1], kind).footprint;
    // x and y name the corner, but camera and pointer aim at the middle: corner 10 with a
    // footprint of 3 gives 11.5.
    const float cx = x + size / 2.0f, cy = y + size / 2.0f;
    // Indexed by building kind, so the order must follow the kind numbers, and a new kind needs
    // its key here.
    static constexpr char kKeys[] = {0, 'q', 'e', 'r', 't'};

    // The nearest one or two workers get the order, as a player would pick them.
    auto workers = nearest_units(sim, client.team, x, y);
    // Sorts by distance, then by index, so equal distances give the same workers on every run.
    std::sort(workers.begin(), workers.end());
    clear_selection(client);
    // Takes one worker when there is only one. With none, the steps below still run on an empty
    // selection.
    for (size_t i = 0; i < workers.size() && i < 2; ++i) client.selected[workers[i].second] = 1;

    // Must come before the pointer is placed, since ground_point projects through the camera as
    // this frame leaves it.
    script_frame(s, input_event_xy(InputTag::CameraTo, cx, cy));
    script_frame(s, key_event('b'));
    script_frame(s, key_event(static_cast<char32_t>(kKeys[kind])));
    script_frame(s, pointer_at(ground_point(s, cx, cy)));
    press_a(s);
    script_frame(s);
    // The outcome is reported, not judged: the mode and message show what the client made of the
    // press, and the script goes on either way.
    print_line("BUILD " + std::string(w[1]) + " at (" + fmt_shortest(x) + "," + fmt_shortest(y) +
               "): mode=" + target_mode_text(client.target_mode) + " msg=" + fmt_quoted(client.toast_text));
    return kContinue;
}

LineResult cmd_walkcamp(ScriptState& s, Words w) {
    script_frame(s, input_event(InputTag::CardOrBase));
    script_frame(s, key_event('t'));
    // Read after the two events, so a bad coordinate ends the line with those already sent.
    SCRIPT_TRY(x, script_arg_float(w, 1));
    SCRIPT_TRY(y, script_arg_float(w, 2));
    script_frame(s, pointer_at(ground_point(s, x, y)));
    press_a(s);
    script_frame(s);
    const Sim& sim = *s.scene.sim;
    const std::optional<uint16_t> main = first_main_building(sim, 0);
    // Stays "9" when team 0 has no main building; otherwise "1" while it walks and "0" when it
    // doesn't.
    std::string walk = "9";
    if (main) {
        KALVO_INVARIANT(*main < sim.buildings.size());
        walk = sim.buildings[*main].walking != 0 ? "1" : "0";
    }
    const Client& client = s.scene.client;
    print_line("WALKCAMP mode=" + target_mode_text(client.target_mode) + " msg=" + fmt_quoted(client.toast_text) +
               " walk=" + walk);
    return kContinue;
}

LineResult cmd_focus(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("focus needs a state");
    const std::optional<uint8_t> state = parse_unit_state(w[1]);
    if (!state) return "unknown state " + std::string(w[1]);
    const uint64_t n = script_arg_count(w, 2).value_or(0);
    const bool fighters_only = w.size() > 3 && w[3] == "fighter";
    const Sim& sim = *s.scene.sim;
    std::optional<uint64_t> found = next_unit_in_state(sim.units, 0, *state, fighters_only);
    // Skips n matches, each search starting just past the last. With matches at 3, 8 and 9, n = 2
    // ends on 9; n = 3 runs out and leaves `found` empty.
    for (uint64_t i = 0; i < n && found; ++i) found = next_unit_in_state(sim.units, *found + 1, *state, fighters_only);
    // Also set when nothing was found, which drops the unit followed before.
    s.follow_unit = found;
    std::string unit = "None", pos = "None";
    if (found) {
        const Vec2 p = unit_tile_pos(sim.units, *found);
        unit = "Some(" + std::to_string(*found) + ")";
        pos = "Some((" + fmt_debug(p.x) + ", " + fmt_debug(p.y) + "))";
    }
    // Printed before the frame below runs, so the position is the one at the time of the search.
    print_line("FOCUS unit=" + unit + " state=" + std::string(w[1]) + " pos=" + pos);
    script_frame(s);
    return kContinue;
}
