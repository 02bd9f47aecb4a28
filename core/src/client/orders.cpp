/*
 * Turns the selection, a cursor or map point and the pending target mode into commands for the
 * simulation. A ground point is first resolved to a tile or a footprint and checked, then the
 * command gets a sequence number and is written to a slot for the tick after the current one. Most
 * orders go through issue_order; training does its own write so that it can word its own note.
 * Rule refusals set a toast and write nothing. Marker and target mode belong to the Client, so
 * they change at once, before the simulation acts on the order.
 */
#include "client/orders.h"

#include <algorithm>
#include <cmath>

#include "base/invariant.h"
#include "base/saturate.h"
#include "client/camera.h"
#include "client/selection.h"
#include "sim/dist.h"
#include "sim/orders.h"
#include "sim/rules.h"
#include "sim/tables.h"

namespace {

constexpr int32_t kBuildersPerSite = 3;
constexpr int32_t kCampWalkTiles = 25;   // the walking camp moves less than this far on each axis

struct Tile {
    int32_t x = 0, y = 0;
};

// The tile holding a ground point, also outside the map (abilities may aim there).
Tile floor_tile(Vec2 g) {
    // Floor, not a plain cast, because a cast rounds toward zero: -0.3 must give tile -1, outside
    // the map, and not tile 0. The saturating cast keeps huge coordinates within int32_t.
    return {saturate_cast<int32_t>(std::floor(g.x)), saturate_cast<int32_t>(std::floor(g.y))};
}

bool in_map(Tile t) { return t.x >= 0 && t.x < kMapSide && t.y >= 0 && t.y < kMapSide; }

Vec2 tile_middle(Tile t) { return {static_cast<float>(t.x) + 0.5f, static_cast<float>(t.y) + 0.5f}; }

void mark_order(Client& c, Vec2 pos, uint8_t kind) { c.order_marker = OrderMarker{pos, 0.0f, kind}; }

// Orders carry no text of their own for the player; the last one is kept for the
// tutorial and the scripts, with the count of units it was given to.
void note_order(Client& c, std::string text) {
    // Call this after a successful write, so that the count and the text leave out dropped orders.
    ++c.orders_issued;
    c.last_order_text = std::move(text);
}

// The building a Rally may be set on: standing, finished and one that produces.
std::optional<uint16_t> rally_building(const Client& c, const Sim& sim) {
    // The selection holds an index, so it is checked against the current list before use.
    if (!c.selected_building || *c.selected_building >= sim.buildings.size()) return std::nullopt;
    const Building& b = sim.buildings[*c.selected_building];
    // Odd building kinds are turned down here; the even ones count as producers.
    if (!building_standing(b) || !building_finished(b) || b.kind % 2 != 0) return std::nullopt;
    return c.selected_building;
}

// The footprint of a building of `size` tiles centred on the ground point.
Tile centred_footprint(Vec2 g, int32_t size) {
    // Rounds the top-left corner to the nearest tile line. With size 3 and g.x 10.2 the corner is
    // floor(9.2) = 9, covering tiles 9 to 11. With size 4 it is floor(8.7) = 8, and from g.x 10.5
    // on it becomes 9.
    const float half = static_cast<float>(size) * 0.5f;
    return {saturate_cast<int32_t>(std::floor(g.x - half + 0.5f)), saturate_cast<int32_t>(std::floor(g.y - half + 0.5f))};
}

// The walking camp's new top-left with its middle under the ground point.
Tile camp_footprint(Vec2 g, int32_t size) {
    // Works from the whole tile under the point, so the footprint moves when the cursor enters
    // another tile. With size 4 both 10.2 and 10.9 give 8, where centred_footprint would give 8
    // and 9.
    const Tile t = floor_tile(g);
    return {t.x - size / 2, t.y - size / 2};
}

bool within_walk(const Building& b, Tile t) {
    // Widened to 64 bits because a saturated tile minus the building's tile could overflow 32. The
    // limit is exclusive: from tile_x 10, tile 34 is 24 away and passes, 35 is refused.
    return std::abs(static_cast<int64_t>(t.x) - b.tile_x) < kCampWalkTiles &&
           std::abs(static_cast<int64_t>(t.y) - b.tile_y) < kCampWalkTiles;
}

void confirm_place(Client& c, Sim& sim, uint8_t kind, Vec2 g) {
    const int32_t size = building_stats(c.people, kind).footprint;
    const Tile tl = centred_footprint(g, size);
    // A refused site keeps the target mode, so the player can move the cursor and confirm again.
    // Having no worker selected ends the mode.
    if (std::optional<std::string> no = check_build_site(sim, c.team, kind, tl.x, tl.y)) {
        set_toast(c, *no);
        return;
    }
    std::vector<uint16_t> workers = split_workers(selected_units(c, sim.units), sim.units).workers;
    if (workers.empty()) {
        set_toast(c, "SELECT A WORKER");
        c.target_mode = TargetMode{};
        return;
    }
    // The nearest three go; the others keep what they are doing.
    const int64_t cx = int64_t{tl.x} * 1024 + int64_t{size} * 512;
    // Both centres are in 1024ths of a tile, like unit positions: corner 9 with size 3 gives 9216
    // + 1536 = 10752, which is tile 10.5.
    const int64_t cy = int64_t{tl.y} * 1024 + int64_t{size} * 512;
    auto dist = [&](uint16_t i) { return dist_estimate(sim.units[i].x - cx, sim.units[i].y - cy); };
    // Stable, so workers at equal distance stay in selection order and the same three are picked
    // for the same input.
    std::stable_sort(workers.begin(), workers.end(), [&](uint16_t a, uint16_t b) { return dist(a) < dist(b); });
    if (workers.size() > kBuildersPerSite) workers.resize(kBuildersPerSite);
    if (issue_order(c, sim, cmd_build(kind, tl.x, tl.y), workers, false)) {
        mark_order(c, {static_cast<float>(tl.x) + static_cast<float>(size) * 0.5f,
                       static_cast<float>(tl.y) + static_cast<float>(size) * 0.5f},
                   kOrderMarkMove);
    }
    c.target_mode = TargetMode{};
}

void confirm_relocate(Client& c, Sim& sim, uint16_t index, Vec2 g) {
    // The camp may have fallen since targeting began; its index is then no longer usable and the
    // mode ends without a toast.
    if (!standing_at(sim.buildings, index)) {
        c.target_mode = TargetMode{};
        return;
    }
    const Building& b = sim.buildings[index];
    const int32_t n = b.footprint;
    const Tile tl = camp_footprint(g, n);
    // Confirming on the camp's present place is refused like a walk that is too long. Both this
    // and a blocked site leave the mode on for another try.
    const bool same = tl.x == b.tile_x && tl.y == b.tile_y;
    if (same || !within_walk(b, tl)) {
        set_toast(c, "TOO FAR TO WALK");
        return;
    }
    if (!can_relocate(sim, index, tl.x, tl.y)) {
        set_toast(c, "BLOCKED");
        return;
    }
    if (issue_order(c, sim, cmd_relocate(index, tl.x, tl.y), {}, false)) {
        const float half = static_cast<float>(n) * 0.5f;
        mark_order(c, {static_cast<float>(tl.x) + half, static_cast<float>(tl.y) + half}, kOrderMarkMove);
    }
    c.target_mode = TargetMode{};
}

}  // namespace

bool issue_order(Client& c, Sim& sim, const Command& command, std::span<const uint16_t> units, bool queue) {
    const uint16_t seq = c.order_seq++;
    if (!write_order_slot(sim, c.team, command, units, sim.tick + 1, seq, queue)) return false;
    // Orders to buildings pass no units, so a rally is noted with " x0".
    note_order(c, command_debug_fmt(command) + " x" + std::to_string(units.size()));
    return true;
}

void request_train(Client& c, Sim& sim, uint8_t item) {
    const uint8_t team = c.team;
    std::optional<uint16_t> producer;
    // The selected building wins only if it still stands and can make the item. Age-ups are
    // decided by the building kind alone; the kUnitKinds test keeps other out-of-range items away
    // from trains_kind.
    if (c.selected_building && standing_at(sim.buildings, *c.selected_building)) {
        const Building& b = sim.buildings[*c.selected_building];
        const bool makes = is_age_up(item) ? b.kind == kBuildingMain
                                           : item < kUnitKinds && trains_kind(b.people, b.kind, item);
        if (makes) producer = c.selected_building;
    }
    if (!producer) producer = best_producer(sim, team, item);
    if (!producer) {
        set_toast(c, "NO BUILDING FOR THAT");
        return;
    }
    // Asked before a sequence number is taken, so a refused request uses none up.
    if (std::optional<std::string> no = check_train(sim, team, *producer, item)) {
        set_toast(c, *no);
        return;
    }
    // Repeats the steps of issue_order by hand because the note should read "Train" and a name,
    // not the command's debug text. Keep the two in step on numbering and due tick.
    const uint16_t seq = c.order_seq++;
    if (!write_order_slot(sim, team, cmd_train(*producer, item), {}, sim.tick + 1, seq, false)) return;
    // Age-up items 100..102 lie outside the unit kinds, so their name must not be looked up in the
    // unit stats.
    const char* name = is_age_up(item) ? kind_label(item) : unit_stats(sim.people[team & 1], item).name;
    note_order(c, std::string("Train ") + name);
}

// The first match decides, in this order: own building needing work, unit of another team,
// building of another team, ore, bare ground. Moving a test changes what a click on overlapping
// things does.
void context_order(Client& c, Sim& sim, bool queue) {
    const std::vector<uint16_t> sel = selected_units(c, sim.units);
    const Vec2 ground = cursor_to_tile(c);
    if (sel.empty()) {
        const std::optional<uint16_t> b = rally_building(c, sim);
        const std::optional<TilePos> t = ground_tile(ground);
        if (b && t) issue_order(c, sim, cmd_rally(*b, t->x, t->y), {}, false);
        return;
    }
    // Workers repair or finish an own building; the rest of the selection is left alone.
    if (const std::optional<uint16_t> own = pick_building(c, sim, c.cursor, true, c.team)) {
        const Building& b = sim.buildings[*own];
        if (!building_finished(b) || b.hp < b.max_hp) {
            const std::vector<uint16_t> workers = split_workers(sel, sim.units).workers;
            // Without workers, or with a unit in front of the building, the click falls through to
            // the tests below.
            if (!workers.empty() && !unit_under_cursor(c, sim, c.cursor, false, 0)) {
                if (issue_order(c, sim, cmd_help(*own), workers, false)) mark_order(c, building_tiles(b), kOrderMarkMove);
                return;
            }
        }
    }
    const std::optional<uint16_t> u = unit_under_cursor(c, sim, c.cursor, false, 0);
    // An own unit under the cursor is not a target; the search goes on with what lies behind it.
    if (u && sim.units[*u].team != c.team) {
        if (issue_order(c, sim, cmd_attack(*u), sel, false)) mark_order(c, unit_tiles(sim.units[*u]), kOrderMarkAttack);
        return;
    }
    const std::optional<uint16_t> e = pick_building(c, sim, c.cursor, false, 0);
    if (e && sim.buildings[*e].team != c.team) {
        // Units and buildings share one target number, and kTargetBuilding is added to mark a
        // building. The fallback walk aims at the centre's whole tile: 10752 / 1024 = 10.
        const Building& b = sim.buildings[*e];
        // A building remembered through the fog cannot be targeted: walk there fighting.
        const bool written = sim.fog == 0 || footprint_visible(sim, c.team, b)
                                 ? issue_order(c, sim, cmd_attack(static_cast<uint16_t>(kTargetBuilding + *e)), sel, false)
                                 : issue_order(c, sim, cmd_attack_move(b.centre_x / 1024, b.centre_y / 1024), sel, queue);
        if (written) mark_order(c, building_tiles(b), kOrderMarkAttack);
        return;
    }
    if (sim.full_match != 0) {
        if (const std::optional<uint16_t> o = ore_under_cursor(c, sim, c.cursor)) {
            const OreNode& node = sim.ore_nodes[*o];
            // A mixed selection gets two orders with separate sequence numbers: workers gather,
            // the others move to the node. One marker is set if either was written.
            const WorkerSplit split = split_workers(sel, sim.units);
            bool written = false;
            if (!split.workers.empty()) written |= issue_order(c, sim, cmd_gather(*o), split.workers, false);
            if (!split.others.empty()) written |= issue_order(c, sim, cmd_move(node.x, node.y), split.others, false);
            if (written) mark_order(c, tile_middle({node.x, node.y}), kOrderMarkMove);
            return;
        }
    }
    if (const std::optional<TilePos> t = ground_tile(ground)) {
        if (issue_order(c, sim, cmd_move(t->x, t->y), sel, queue)) mark_order(c, tile_middle({t->x, t->y}), kOrderMarkMove);
    }
}

void order_at_tile(Client& c, Sim& sim, Vec2 point, bool queue) {
    const std::optional<TilePos> t = ground_tile(point);
    if (!t) return;
    const Vec2 mid = tile_middle({t->x, t->y});
    const std::vector<uint16_t> sel = selected_units(c, sim.units);
    // This returns before the switch, so a pending target mode survives a click made with no units
    // selected.
    if (sel.empty()) {
        const std::optional<uint16_t> b = rally_building(c, sim);
        if (b && issue_order(c, sim, cmd_rally(*b, t->x, t->y), {}, false)) mark_order(c, mid, kOrderMarkMove);
        return;
    }
    bool written = false;
    uint8_t mark = kOrderMarkMove;
    // Attack-move and patrol end their mode even when no slot was free. Other modes, such as a
    // pending placement, stay on while the click acts as a plain move.
    switch (c.target_mode.kind) {
        case TargetKind::AttackMove:
            written = issue_order(c, sim, cmd_attack_move(t->x, t->y), sel, queue);
            c.target_mode = TargetMode{};
            mark = kOrderMarkAttack;
            break;
        case TargetKind::Patrol:
            written = issue_order(c, sim, cmd_patrol(t->x, t->y), sel, false);
            c.target_mode = TargetMode{};
            mark = kOrderMarkAttack;
            break;
        default: written = issue_order(c, sim, cmd_move(t->x, t->y), sel, queue); break;
    }
    if (written) mark_order(c, mid, mark);
}

void confirm_target(Client& c, Sim& sim) {
    const Vec2 g = cursor_to_tile(c);
    const Tile t = floor_tile(g);
    const Vec2 mid = tile_middle(t);
    // A copy, so the kind and payload used below stay fixed when a helper resets the Client's
    // mode.
    const TargetMode mode = c.target_mode;
    switch (mode.kind) {
        case TargetKind::None: return;
        // Place and Relocate return directly because they decide for themselves whether the mode
        // stays on. The cases that break reach the reset at the end, whether or not an order was
        // written.
        case TargetKind::Place: confirm_place(c, sim, static_cast<uint8_t>(mode.payload), g); return;
        case TargetKind::Relocate: confirm_relocate(c, sim, mode.payload, g); return;
        case TargetKind::AttackMove: {
            const std::vector<uint16_t> sel = selected_units(c, sim.units);
            if (!sel.empty() && in_map(t) && issue_order(c, sim, cmd_attack_move(t.x, t.y), sel, c.queue_modifier)) {
                mark_order(c, mid, kOrderMarkAttack);
            }
            break;
        }
        case TargetKind::Patrol: {
            const std::vector<uint16_t> sel = selected_units(c, sim.units);
            if (!sel.empty() && in_map(t) && issue_order(c, sim, cmd_patrol(t.x, t.y), sel, false)) {
                mark_order(c, mid, kOrderMarkAttack);
            }
            break;
        }
        case TargetKind::Rally:
            // The payload is the building whose rally point is set, so no units are passed.
            if (in_map(t) && issue_order(c, sim, cmd_rally(mode.payload, t.x, t.y), {}, false)) {
                mark_order(c, mid, kOrderMarkMove);
            }
            break;
        case TargetKind::Ability: {
            std::vector<uint16_t> casters;
            for (uint16_t i : selected_units(c, sim.units)) {
                const uint8_t k = sim.units[i].kind;
                // Casters can use the ability for any people, heroes only for kPeopleThalm. The
                // target tile is not tested against the map, unlike in the cases above.
                if (k == kUnitCaster || (c.people == kPeopleThalm && k == kUnitHero)) casters.push_back(i);
            }
            if (!casters.empty() && issue_order(c, sim, cmd_ability(t.x, t.y), casters, false)) {
                mark_order(c, mid, kOrderMarkAttack);
            }
            break;
        }
    }
    c.target_mode = TargetMode{};
}

std::optional<PlacementPreview> placement_preview(const Client& c, const Sim& sim) {
    const Vec2 g = cursor_to_tile(c);
    // Uses the same footprint helper as confirm_place, so the outline shown matches the tiles the
    // order will name. Change them together.
    if (c.target_mode.kind == TargetKind::Place) {
        const auto kind = static_cast<uint8_t>(c.target_mode.payload);
        const int32_t size = building_stats(c.people, kind).footprint;
        const Tile tl = centred_footprint(g, size);
        PlacementPreview p{tl.x, tl.y, static_cast<uint8_t>(size), {}};
        if (std::optional<std::string> no = check_build_site(sim, c.team, kind, tl.x, tl.y)) p.refusal = *no;
        return p;
    }
    // The payload is an index kept since targeting began, so it is bounds-checked before the
    // building is read.
    if (c.target_mode.kind == TargetKind::Relocate && c.target_mode.payload < sim.buildings.size()) {
        const uint16_t index = c.target_mode.payload;
        const Building& b = sim.buildings[index];
        const Tile tl = camp_footprint(g, b.footprint);
        PlacementPreview p{tl.x, tl.y, b.footprint, {}};
        if (!within_walk(b, tl)) {
            p.refusal = "TOO FAR TO WALK";
        } else if (!can_relocate(sim, index, tl.x, tl.y)) {
            p.refusal = "BLOCKED";
        }
        return p;
    }
    return std::nullopt;
}

WorkerSplit split_workers(std::span<const uint16_t> indices, std::span<const Unit> units) {
    // Both lists keep the order of the input, which confirm_place relies on to break ties in
    // distance. Each index must be valid for `units`.
    WorkerSplit s;
    for (uint16_t i : indices) {
        KALVO_INVARIANT(i < units.size());
        (units[i].kind == kUnitWorker ? s.workers : s.others).push_back(i);
    }
    return s;
}
