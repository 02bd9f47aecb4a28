/*
 * Advances the Client by one frame against the current match. client_update eases the zoom, drops
 * stale references and runs down timers, then in a full match refreshes markers, alerts and
 * pending modes before the audio and hover steps. Damage alerts and pings both pass through
 * push_marker, which also queues their sound, so the director must run after them to see this
 * frame's cues. The per-slot hit point lists carry state from one examined tick to the next.
 */
#include "client/client_update.h"

#include <algorithm>
#include <cmath>

#include "client/audio_director.h"
#include "client/camera.h"
#include "client/command_card.h"
#include "client/selection.h"
#include "sim/tables.h"

namespace {

// The tactical panel's inside, where the cursor stays while the map is open.
constexpr float kTacticalCursorX0 = 109.0f, kTacticalCursorX1 = 530.0f;
constexpr float kTacticalCursorY0 = 31.0f, kTacticalCursorY1 = 452.0f;

// The parentheses matter because + binds tighter than <<. Kind 2 gives 0x200 + 0x11 = 0x211.
SoundEvent marker_cue(uint8_t kind) { return (SoundEvent{kind} << 8) + 0x11; }

void push_marker(Client& c, uint8_t kind, Vec2 pos) {
    c.markers.push_back(Marker{pos, 0.0f, kind});
    c.director.queue.push_back(marker_cue(kind));
    // The list briefly holds nine markers before the oldest goes; client_new reserves room for
    // that ninth.
    if (c.markers.size() > static_cast<size_t>(kMaxMarkers)) c.markers.erase(c.markers.begin());
    c.alert_index = static_cast<uint32_t>(c.markers.size());
}

// Slots are reused: a dead unit's place can hold a new unit that was never chosen.
void prune_selection(Client& c, const Sim& sim) {
    for (size_t i = 0; i < c.selected.size(); ++i) {
        if (c.selected[i] != 0 && (i >= sim.units.size() || !unit_live(sim.units[i]))) c.selected[i] = 0;
    }
    for (std::vector<uint16_t>& g : c.groups) {
        // Groups also check the team, because a reused slot can now hold an enemy unit.
        std::erase_if(g, [&](uint16_t i) {
            return i >= sim.units.size() || sim.units[i].team != c.team || !unit_live(sim.units[i]);
        });
    }
    if (c.selected_building && !standing_at(sim.buildings, *c.selected_building)) c.selected_building.reset();
}

void note_seen_buildings(Client& c, const Sim& sim) {
    if (c.seen_buildings.size() < sim.buildings.size()) c.seen_buildings.resize(sim.buildings.size(), 0);
    for (size_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& b = sim.buildings[i];
        if (b.team == c.team || c.seen_buildings[i] != 0 || !building_standing(b)) continue;
        // The flag is never cleared here, so a building once seen stays known after fog covers it
        // again.
        if (sim.fog == 0 || footprint_visible(sim, c.team, b)) c.seen_buildings[i] = 1;
    }
}

void damage_alerts(Client& c, const Sim& sim) {
    // Several frames can fall within one tick, and only the first of them compares hit points. The
    // wide cast lets the starting value -1 differ from tick 0.
    if (static_cast<int64_t>(sim.tick) == c.alert_tick) return;
    c.alert_tick = static_cast<int32_t>(sim.tick);
    if (c.last_unit_hp.size() < sim.units.size()) c.last_unit_hp.resize(sim.units.size(), 0);
    if (c.last_building_hp.size() < sim.buildings.size()) c.last_building_hp.resize(sim.buildings.size(), 0);
    for (size_t i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        int16_t& last = c.last_unit_hp[i];
        if (u.team != c.team || !unit_live(u)) {
            // Zeroing the slot stops a later unit there from being measured against the old one:
            // after a unit with 80 dies, a new one with 40 raises no alert.
            last = 0;
            continue;
        }
        if (last > 0 && u.hp < last) add_marker(c, u.kind == kUnitWorker ? kMarkerWorkers : kMarkerArmy, unit_tiles(u));
        last = u.hp;
    }
    for (size_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& b = sim.buildings[i];
        int16_t& last = c.last_building_hp[i];
        if (b.team != c.team || !building_standing(b)) {
            last = 0;
            continue;
        }
        if (b.hp < last) add_marker(c, kMarkerBase, building_tiles(b));
        last = b.hp;
    }
}

void follow_selection(Client& c, const Sim& sim) {
    const std::vector<uint16_t> sel = selected_units(c, sim.units);
    const bool worker =
        std::any_of(sel.begin(), sel.end(), [&](uint16_t i) { return sim.units[i].kind == kUnitWorker; });
    TargetMode& m = c.target_mode;
    // Only workers build, so losing the last selected worker closes the menu and cancels a pending
    // placement. This is why the switch below leaves Place to its default case.
    if (!worker) {
        c.build_menu = false;
        if (m.kind == TargetKind::Place) m = TargetMode{};
    }
    switch (m.kind) {
        case TargetKind::Rally:
        case TargetKind::Relocate:
            if (!standing_at(sim.buildings, m.payload)) m = TargetMode{};
            break;
        case TargetKind::AttackMove:
        case TargetKind::Ability:
        case TargetKind::Patrol:
            if (sel.empty()) m = TargetMode{};
            break;
        default: break;
    }
}

void full_match_update(Client& c, const Sim& sim) {
    c.people = sim.people[c.team & 1];
    note_seen_buildings(c, sim);
    // Ageing comes before the damage check, so a marker made this frame starts at age 0 and
    // merging compares current ages.
    for (Marker& m : c.markers) m.age += c.dt;
    std::erase_if(c.markers, [](const Marker& m) { return m.age >= kMarkerSeconds; });
    damage_alerts(c, sim);
    if (sim.winner != kWinnerNone) {
        c.tactical_open = false;
    } else if (c.tactical_open) {
        c.cursor.x = std::clamp(c.cursor.x, kTacticalCursorX0, kTacticalCursorX1);
        c.cursor.y = std::clamp(c.cursor.y, kTacticalCursorY0, kTacticalCursorY1);
    }
    follow_selection(c, sim);
    if (c.card_highlight) {
        // The card depends on the target mode and build menu, so this must follow
        // follow_selection. A highlight on slot 5 of a card cut to two buttons moves to 1; the
        // empty case is split off because n - 1 would wrap.
        const size_t n = build_command_card(c, sim).size();
        if (n == 0) {
            c.card_highlight.reset();
        } else {
            c.card_highlight = static_cast<uint8_t>(std::min<size_t>(*c.card_highlight, n - 1));
        }
    }
}

}  // namespace

void client_update(Client& c, const Sim& sim) {
    if (!c.stick_used) c.stick_hold = 0.0f;
    ease_zoom(c);
    if (c.order_marker.kind != kOrderMarkNone) {
        c.order_marker.age += c.dt;
        if (c.order_marker.age > kOrderMarkerSeconds) c.order_marker.kind = kOrderMarkNone;
    }
    prune_selection(c, sim);
    c.toast_timer = std::fmax(c.toast_timer - c.dt, 0.0f);
    c.banner_timer = std::fmax(c.banner_timer - c.dt, 0.0f);
    c.ui_clock = std::fmod(c.ui_clock + c.dt, 100.0f);
    if (sim.full_match != 0) full_match_update(c, sim);
    audio_director(c.director, sim, c, c.dt);
    hover_pick(c, sim);
}

void add_marker(Client& c, uint8_t kind, Vec2 pos) {
    for (const Marker& m : c.markers) {
        // A merged alert leaves the old marker's age and since_alert alone, so a lasting fight
        // marks its area again after 10 s. A hit at (40, 40) is 10 tiles from a marker at (46,
        // 48), so it merges while that marker is young.
        if (m.kind == kind && m.age < kMarkerMergeSeconds &&
            std::hypot(m.pos.x - pos.x, m.pos.y - pos.y) < kMarkerMergeTiles) {
            return;
        }
    }
    push_marker(c, kind, pos);
    c.director.since_alert = 0.0f;
}

void ping_marker(Client& c, Vec2 pos) {
    push_marker(c, kMarkerPing, pos);
}
