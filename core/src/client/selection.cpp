/*
 * Finds what lies under a screen point and turns clicks, boxes, brush strokes, cycling and control
 * groups into changes of the Client. The pick tests project each candidate to the screen and keep
 * the nearest one inside a radius that follows the zoom; hovering, clicking and building cycling
 * rest on them. The selection is one flag per unit slot in `selected` plus an optional
 * `selected_building`. Flags and group members are plain indices that can outlive their unit, so
 * selected_units and recall_control_group test for life again when they read them.
 */
#include "client/selection.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/invariant.h"
#include "base/screen.h"
#include "client/camera.h"
#include "sim/tables.h"

namespace {

constexpr float kUnitPickRadius = 0.85f;     // times the pixel unit
constexpr float kUnitPickBand = 6.0f;        // pixels above and below the point
constexpr float kBuildingPickScale = 0.55f, kBuildingPickBase = 0.45f;
constexpr float kBuildingPickStretch = 1.3f; // vertical distances count more: buildings are low
constexpr float kOrePickRadius = 1.3f;
constexpr float kBoxSideSlack = 4.0f, kBoxTopSlack = 8.0f;

// Dividing by the zoom makes every pick radius built on this shrink as `zoom` grows, so `zoom`
// must not be zero.
float pixel_unit(const Client& c) { return kTileStepPixels / c.zoom; }

// Half-open on both axes: x = 0 is on the screen, x = kScreenW is not.
bool on_screen(Vec2 s) { return s.x >= 0.0f && s.x < kScreenW && s.y >= 0.0f && s.y < kScreenH; }

const char* worker_word(uint8_t people) {
    switch (people) {
        case kPeopleOru: return "TINKERS";
        case kPeopleThalm: return "HAULERS";
        default: return "MASONS";
    }
}

bool own_live(const Client& c, const Unit& u) { return u.team == c.team && unit_live(u); }

// Also drops the selected building, through clear_selection. The index must be below kMaxUnits,
// checked before the write.
void select_only(Client& c, uint16_t unit) {
    clear_selection(c);
    KALVO_INVARIANT(unit < kMaxUnits);
    c.selected[unit] = 1;
}

// The group's number as the player reads it: groups 0..8 are keys 1..9, group 9 is 0.
int shown_group(uint8_t g) { return g == 9 ? 0 : g + 1; }

}  // namespace

// Positions are stored in 1024ths of a tile: x = 1536 gives 1.5, the middle of the second tile.
Vec2 unit_tiles(const Unit& u) {
    return {static_cast<float>(u.x) / 1024.0f, static_cast<float>(u.y) / 1024.0f};
}

Vec2 building_tiles(const Building& b) {
    return {static_cast<float>(b.centre_x) / 1024.0f, static_cast<float>(b.centre_y) / 1024.0f};
}

// The range test has to come first, since it guards the read of the list.
bool standing_at(std::span<const Building> buildings, size_t index) {
    return index < buildings.size() && building_standing(buildings[index]);
}

bool tile_visible(const Sim& sim, uint8_t team, int32_t tx, int32_t ty) {
    // Teams above 1 have no sight map here. The column test matters too: tx = -1 in row 1 would
    // otherwise read the last tile of row 0.
    if (team > 1 || tx < 0 || tx >= kMapSide || ty < 0 || ty >= kMapSide) return false;
    return sim.visible[team][static_cast<size_t>(ty * kMapSide + tx)] != 0;
}

// tile_x and tile_y are the low corner: a footprint of 3 at tile_x 10 covers columns 10 to 12.
// Tiles off the map count as unseen, so a building at the edge needs no special case.
bool footprint_visible(const Sim& sim, uint8_t team, const Building& b) {
    for (int32_t y = b.tile_y; y < b.tile_y + b.footprint; ++y) {
        for (int32_t x = b.tile_x; x < b.tile_x + b.footprint; ++x) {
            if (tile_visible(sim, team, x, y)) return true;
        }
    }
    return false;
}

bool building_seen(const Client& c, size_t index) {
    return index < c.seen_buildings.size() && c.seen_buildings[index] != 0;
}

std::optional<uint16_t> unit_under_cursor(const Client& c, const Sim& sim, Vec2 p, bool team_only, uint8_t team) {
    const float radius = kUnitPickRadius * pixel_unit(c);
    std::optional<uint16_t> best;
    float best_d = 0.0f;
    for (size_t i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        if (!unit_live(u) || (team_only && u.team != team)) continue;
        // Fog is judged for the Client's team, not for the `team` argument. Own units skip the
        // test; others must stand on a tile seen right now.
        if (sim.fog != 0 && u.team != c.team && !tile_visible(sim, c.team, tile_of(u.x), tile_of(u.y))) continue;
        const Vec2 s = world_to_screen(c, u);
        const float dx = s.x - p.x;
        // Vertical offsets inside the band cost nothing: 5 pixels count as 0 and 10 count as 4.
        // This stretches the pick circle upwards and downwards.
        const float dy = std::fmax(std::fabs(s.y - p.y) - kUnitPickBand, 0.0f);
        const float d = std::sqrt(dx * dx + dy * dy);
        // best_d starts at 0, so `!best` is what lets the first hit in. The strict comparison then
        // keeps the lower index on a tie.
        if (d <= radius && (!best || d < best_d)) {
            best = static_cast<uint16_t>(i);
            best_d = d;
        }
    }
    return best;
}

std::optional<uint16_t> pick_building(const Client& c, const Sim& sim, Vec2 p, bool team_only, uint8_t team) {
    const float px = pixel_unit(c);
    std::optional<uint16_t> best;
    float best_d = 0.0f;
    for (size_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& b = sim.buildings[i];
        if (!building_standing(b) || (team_only && b.team != team)) continue;
        // Unlike units, enemy buildings need only have been seen once, so they can be picked while
        // their tiles are back in fog.
        if (sim.fog != 0 && b.team != c.team && !building_seen(c, i)) continue;
        const Vec2 s = map_to_screen(c.camera, c.zoom, building_tiles(b), kBuildingHeight);
        const float dx = s.x - p.x;
        const float dy = (s.y - p.y) * kBuildingPickStretch;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The radius grows with the footprint: a side of 3 gives 0.55 * 3 + 0.45 = 2.1 pixel
        // units.
        const float radius = (kBuildingPickScale * static_cast<float>(b.footprint) + kBuildingPickBase) * px;
        if (d <= radius && (!best || d < best_d)) {
            best = static_cast<uint16_t>(i);
            best_d = d;
        }
    }
    return best;
}

std::optional<uint16_t> ore_under_cursor(const Client& c, const Sim& sim, Vec2 p) {
    const float radius = kOrePickRadius * pixel_unit(c);
    std::optional<uint16_t> best;
    float best_d = 0.0f;
    for (size_t i = 0; i < sim.ore_nodes.size(); ++i) {
        const OreNode& n = sim.ore_nodes[i];
        // An exhausted node stays in the list, keeping its index, but can't be picked.
        if (n.amount < 1) continue;
        if (sim.fog != 0) {
            const bool in_map = n.x >= 0 && n.x < kMapSide && n.y >= 0 && n.y < kMapSide;
            // Ore needs explored ground, not current sight. The map and team tests must precede
            // the lookup because they keep its index in range.
            if (!in_map || c.team > 1 || sim.explored[c.team][static_cast<size_t>(n.y * kMapSide + n.x)] == 0) {
                continue;
            }
        }
        // A kelp farm's node sits under the farm it belongs to.
        Vec2 at{static_cast<float>(n.x) + 0.5f, static_cast<float>(n.y) + 0.5f};
        // kelp_link is a building index plus one: 0 means no farm, 1 means building 0. A link past
        // the end of the list leaves the node at its own tile centre.
        if (n.kelp_link > 0 && n.kelp_link - 1u < sim.buildings.size()) at = building_tiles(sim.buildings[n.kelp_link - 1u]);
        const Vec2 s = map_to_screen(c.camera, c.zoom, at, kOreHeight);
        const float d = std::hypot(s.x - p.x, s.y - p.y);
        if (d <= radius && (!best || d < best_d)) {
            best = static_cast<uint16_t>(i);
            best_d = d;
        }
    }
    return best;
}

void hover_pick(Client& c, const Sim& sim) {
    c.hovered_unit = unit_under_cursor(c, sim, c.cursor, false, 0);
    // Both are reset before the early return so that no hover from an earlier frame survives. At
    // most one of the three ends up set: a unit beats a building, a building beats ore, and
    // without a full match only units are tried.
    c.hovered_building.reset();
    c.hovered_ore.reset();
    if (c.hovered_unit || sim.full_match == 0) return;
    c.hovered_building = pick_building(c, sim, c.cursor, false, 0);
    if (!c.hovered_building) c.hovered_ore = ore_under_cursor(c, sim, c.cursor);
}

std::vector<uint16_t> selected_units(const Client& c, std::span<const Unit> units) {
    std::vector<uint16_t> out;
    // The shorter length bounds the loop, since the unit list and the flag array may differ in
    // size.
    const size_t n = std::min(units.size(), c.selected.size());
    for (size_t i = 0; i < n; ++i) {
        if (c.selected[i] != 0 && own_live(c, units[i])) out.push_back(static_cast<uint16_t>(i));
    }
    return out;
}

std::vector<uint16_t> idle_workers(const Client& c, const Sim& sim) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        // An idle activity alone isn't enough: a worker still carrying ore or tied to a building
        // is left out.
        if (own_live(c, u) && u.kind == kUnitWorker && u.worker_task == kTaskNone && u.activity == kActIdle &&
            u.carried_ore == 0 && u.task_building < 0) {
            out.push_back(static_cast<uint16_t>(i));
        }
    }
    return out;
}

std::vector<uint16_t> team_buildings(std::span<const Building> buildings, uint8_t team) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < buildings.size(); ++i) {
        if (buildings[i].team == team && building_standing(buildings[i])) out.push_back(static_cast<uint16_t>(i));
    }
    return out;
}

// Leaves the groups, idle_cursor and last_click alone, so cycling and double clicks work across a
// cleared selection.
void clear_selection(Client& c) {
    c.selected.fill(0);
    c.selected_building.reset();
}

void click_select(Client& c, const Sim& sim, bool additive) {
    const std::optional<uint16_t> u = unit_under_cursor(c, sim, c.cursor, true, c.team);
    // A double click needs an own unit under the second click, and compares only time and distance
    // with the first: 0.3 s and 5 pixels apart passes, exactly 0.4 s doesn't. It replaces the
    // selection even when `additive` is set.
    if (u && c.last_click && c.clock - c.last_click->time < kDoubleClickSeconds &&
        std::hypot(c.cursor.x - c.last_click->point.x, c.cursor.y - c.last_click->point.y) < kDoubleClickPixels) {
        // Forgetting the click makes a third quick click start a new pair instead of counting as
        // another double click.
        c.last_click.reset();
        same_kind_on_screen(c, sim.units, true, sim.units[*u].kind);
        return;
    }
    // Recorded whether or not a unit was hit, and before the additive return, so either kind of
    // click can open a double click.
    c.last_click = ClickRecord{c.clock, c.cursor};
    if (additive) {
        // Adding a unit drops the selected building; an additive click that hits no unit leaves
        // the selection as it was.
        if (u) {
            c.selected_building.reset();
            c.selected[*u] = 1;
        }
        return;
    }
    clear_selection(c);
    if (u) {
        c.selected[*u] = 1;
    } else {
        // A building is tried only when no own unit was hit. A miss here stores an empty value, so
        // a click on bare ground deselects.
        c.selected_building = pick_building(c, sim, c.cursor, true, c.team);
    }
}

void box_select(Client& c, const Sim& sim, Vec2 a, Vec2 b, bool additive) {
    if (!additive) clear_selection(c);
    // The corners may come in any order, so a drag up and to the left works like one down and to
    // the right.
    const float x0 = std::fmin(a.x, b.x), x1 = std::fmax(a.x, b.x);
    const float y0 = std::fmin(a.y, b.y), y1 = std::fmax(a.y, b.y);
    bool any = false;
    const size_t n = std::min(sim.units.size(), c.selected.size());
    for (size_t i = 0; i < n; ++i) {
        const Unit& u = sim.units[i];
        if (!own_live(c, u)) continue;
        const Vec2 s = world_to_screen(c, u);
        // The slack takes units just outside the box: with x from 100 to 200, a unit drawn at 96
        // or 204 still counts.
        if (s.x >= x0 - kBoxSideSlack && s.x <= x1 + kBoxSideSlack && s.y >= y0 - kBoxTopSlack &&
            s.y <= y1 + kBoxTopSlack) {
            c.selected[i] = 1;
            any = true;
        }
    }
    if (any) {
        c.selected_building.reset();
        return;
    }
    // An additive box without units keeps the earlier selection, including a selected building.
    if (additive) return;
    for (size_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& bd = sim.buildings[i];
        if (bd.team != c.team || !building_standing(bd)) continue;
        const Vec2 s = map_to_screen(c.camera, c.zoom, building_tiles(bd), kBuildingHeight);
        // Only reached when no unit was caught. Buildings get no slack, and just the first in
        // index order is taken because one slot holds the selection.
        if (s.x >= x0 && s.x <= x1 && s.y >= y0 && s.y <= y1) {
            c.selected_building = static_cast<uint16_t>(i);
            return;
        }
    }
}

// Adds own units near the line from the last brush point to the cursor, so a fast stroke leaves no
// gaps between frames. With `brush` empty the line is a single point; a value left from an earlier
// stroke would join the two.
void brush_select(Client& c, std::span<const Unit> units) {
    const Vec2 to = cursor_to_tile(c);
    const Vec2 from = c.brush.value_or(to);
    const float sx = to.x - from.x, sy = to.y - from.y;
    const float len2 = sx * sx + sy * sy;
    const bool point_only = std::sqrt(len2) < 0.001f;
    const size_t n = std::min(units.size(), c.selected.size());
    for (size_t i = 0; i < n; ++i) {
        if (!own_live(c, units[i])) continue;
        const Vec2 p = unit_tiles(units[i]);
        float qx = from.x, qy = from.y;
        if (!point_only) {
            // `t` is the nearest place on the line, held between its ends. For a line from (0,0)
            // to (4,0) and a unit at (5,1), t = 20 / 16 is cut to 1, the distance to (4,0) is
            // about 1.41, and the unit is taken. point_only keeps len2 = 0 out of this division.
            const float t = std::fmin(std::fmax(((p.x - from.x) * sx + (p.y - from.y) * sy) / len2, 0.0f), 1.0f);
            qx = from.x + sx * t;
            qy = from.y + sy * t;
        }
        if (std::hypot(p.x - qx, p.y - qy) <= kBrushTiles) c.selected[i] = 1;
    }
    c.brush = to;
}

// Replaces the whole selection. With use_kind false, `kind` is ignored and every own live unit on
// the screen is taken.
void same_kind_on_screen(Client& c, std::span<const Unit> units, bool use_kind, uint8_t kind) {
    clear_selection(c);
    const size_t n = std::min(units.size(), c.selected.size());
    for (size_t i = 0; i < n; ++i) {
        const Unit& u = units[i];
        if (!own_live(c, u) || (use_kind && u.kind != kind)) continue;
        if (on_screen(world_to_screen(c, u))) c.selected[i] = 1;
    }
}

void next_idle_worker(Client& c, const Sim& sim) {
    const std::vector<uint16_t> idle = idle_workers(c, sim);
    if (idle.empty()) {
        set_toast(c, std::string("NO IDLE ") + worker_word(c.people));
        return;
    }
    uint16_t pick = idle.front();
    for (uint16_t i : idle) {
        // Takes the first idle worker after the last one visited, else wraps to the front: with 3,
        // 7 and 12 idle and a cursor of 7, the picks are 12, then 3. The signed comparison lets a
        // negative cursor come before slot 0.
        if (static_cast<int32_t>(i) > c.idle_cursor) {
            pick = i;
            break;
        }
    }
    c.idle_cursor = pick;
    select_only(c, pick);
    move_camera(c, unit_tiles(sim.units[pick]));
}

void select_base(Client& c, std::span<const Building> buildings) {
    for (size_t i = 0; i < buildings.size(); ++i) {
        const Building& b = buildings[i];
        if (b.team == c.team && b.kind == kBuildingMain && building_standing(b) && building_finished(b)) {
            // Cleared only once a finished main building is found, so the toast path leaves the
            // selection untouched.
            clear_selection(c);
            c.selected_building = static_cast<uint16_t>(i);
            move_camera(c, building_tiles(b));
            return;
        }
    }
    set_toast(c, "NO BASE");
}

void cycle_buildings(Client& c, const Sim& sim) {
    const std::vector<uint16_t> own = team_buildings(sim.buildings, c.team);
    if (own.empty()) {
        set_toast(c, "NO BASE");
        return;
    }
    // A building under the cursor wins over cycling. Otherwise the next higher index follows the
    // selected one, and after the last `b` stays empty: with buildings 2 and 5, presses give 2, 5,
    // nothing, then 2 again.
    std::optional<uint16_t> b = pick_building(c, sim, c.cursor, true, c.team);
    if (!b) {
        if (c.selected_building) {
            for (uint16_t i : own) {
                if (i > *c.selected_building) {
                    b = i;
                    break;
                }
            }
        } else {
            b = own.front();
        }
    }
    clear_selection(c);
    c.selected_building = b;
    if (b) move_camera(c, building_tiles(sim.buildings[*b]));
}

void select_army_or_hero(Client& c, std::span<const Unit> units, bool hero) {
    std::vector<uint16_t> picked;
    const size_t n = std::min(units.size(), c.selected.size());
    for (size_t i = 0; i < n; ++i) {
        const Unit& u = units[i];
        // The army is every own live unit that isn't a worker, so heroes belong to it.
        if (own_live(c, u) && (hero ? u.kind == kUnitHero : u.kind != kUnitWorker)) {
            picked.push_back(static_cast<uint16_t>(i));
        }
    }
    if (picked.empty()) {
        set_toast(c, hero ? "NO HERO YET" : "NO ARMY YET");
        return;
    }
    // The list is gathered first so that finding nobody keeps the old selection. Only the hero
    // call moves the camera.
    clear_selection(c);
    for (uint16_t i : picked) c.selected[i] = 1;
    if (hero) move_camera(c, unit_tiles(units[picked.front()]));
}

void control_group(Client& c, std::span<const Unit> units, uint8_t group, bool add) {
    const std::vector<uint16_t> sel = selected_units(c, units);
    if (sel.empty()) {
        set_toast(c, "SELECT UNITS FIRST");
        return;
    }
    const uint8_t g = group % kControlGroups;
    std::vector<uint16_t>& members = c.groups[g];
    if (add) {
        for (uint16_t i : sel) {
            // Adding keeps the existing order and skips units already in the group.
            if (std::find(members.begin(), members.end(), i) == members.end()) members.push_back(i);
        }
    } else {
        members = sel;
    }
    set_toast(c, "GROUP " + std::to_string(shown_group(g)) + " SET: " + std::to_string(members.size()));
}

void recall_control_group(Client& c, std::span<const Unit> units, uint8_t group) {
    const uint8_t g = group % kControlGroups;
    std::vector<uint16_t>& members = c.groups[g];
    // Dead or lost members are removed from the stored group itself, not just skipped. The range
    // test comes first because it guards the read.
    std::erase_if(members, [&](uint16_t i) { return i >= units.size() || !own_live(c, units[i]); });
    if (members.empty()) {
        set_toast(c, "GROUP " + std::to_string(shown_group(g)) + " IS EMPTY");
        return;
    }
    clear_selection(c);
    for (uint16_t i : members) c.selected[i] = 1;
    // A second recall of the same group in time centres the camera on the members' mean position:
    // tiles (10,4) and (14,8) give (12,6). The empty group has already returned, so the division
    // is by at least 1.
    if (c.last_recall && c.last_recall->group == g && c.clock - c.last_recall->time < kDoubleTapSeconds) {
        float sx = 0.0f, sy = 0.0f;
        for (uint16_t i : members) {
            const Vec2 p = unit_tiles(units[i]);
            sx += p.x;
            sy += p.y;
        }
        const float n = static_cast<float>(members.size());
        move_camera(c, Vec2{sx / n, sy / n});
    }
    // Written after each successful recall, so a third quick tap centres the camera again.
    c.last_recall = GroupRecall{g, c.clock};
}
