/*
 * Carries commands from a fixed set of order slots into changes to units, buildings and ore.
 * write_order_slot fills a free slot; once it is due, apply_due_orders frees it and hands a copy
 * to apply_order, which filters the unit list and calls the handler for the command's tag.
 * Handlers check their target at that moment, not when the order was written, and return without
 * effect if it no longer holds. Unit handlers set intent such as activity, task, destination and
 * target. Building and cancelling a site also edit the tile grid, and must then clear the flow
 * cache.
 */
#include "sim/orders.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

#include "base/invariant.h"
#include "path/flow.h"
#include "sim/dist.h"
#include "sim/fog.h"
#include "sim/isqrt.h"
#include "sim/place.h"
#include "sim/rules.h"
#include "sim/sim_events.h"
#include "sim/reach.h"

namespace {

const char* tag_name(CommandTag tag) {
    switch (tag) {
        case CommandTag::Move: return "Move";
        case CommandTag::Attack: return "Attack";
        case CommandTag::AttackMove: return "AttackMove";
        case CommandTag::Gather: return "Gather";
        case CommandTag::Train: return "Train";
        case CommandTag::Build: return "Build";
        case CommandTag::Help: return "Help";
        case CommandTag::Stop: return "Stop";
        case CommandTag::Hold: return "Hold";
        case CommandTag::Rally: return "Rally";
        case CommandTag::Ability: return "Ability";
        case CommandTag::Cancel: return "Cancel";
        case CommandTag::Patrol: return "Patrol";
        case CommandTag::Relocate: return "Relocate";
    }
    return "Unknown";
}

// A building an order may name: in the list, alive, not collapsing, with hit points.
bool building_usable(const Sim& sim, uint16_t index) {
    if (index >= sim.buildings.size()) return false;
    const Building& b = sim.buildings[index];
    return b.alive != 0 && b.collapse == 0 && b.hp >= 1;
}

bool own_building(const Sim& sim, uint16_t index, uint8_t team) {
    // The usable test runs first and covers the range check, so the second read of the list stays
    // in bounds.
    return building_usable(sim, index) && sim.buildings[index].team == team;
}

bool is_thalm(uint8_t people) { return people == kPeopleThalm; }

// Ore an item costs: an age-up's price or the unit's.
int32_t item_cost(uint8_t people, uint8_t item) {
    return is_age_up(item) ? age_up(item).ore_cost : unit_stats(people, item).ore_cost;
}

uint8_t unit_flags(const Sim& sim, const Unit& u) { return unit_stats(sim.people[u.team & 1], u.kind).flags; }

// A fresh order to go to (X, Y): the fields every move-like order sets.
void start_leg(Unit& u, TilePos to, uint8_t activity, uint32_t n) {
    // A fresh order replaces everything pending, so queued legs and the patrol point go first.
    // Callers that want a patrol point, an attack-move goal or a target must set it after this
    // call, since it resets all three.
    u.queue_len = 0;
    u.patrol_x = u.patrol_y = -1;
    u.activity = activity;
    u.dest_x = static_cast<int16_t>(to.x);
    u.dest_y = static_cast<int16_t>(to.y);
    u.target = kNoTarget;
    // The threshold of five must match request_group_field, which asks for the field these units
    // will steer by.
    u.flow_mode = n >= 5 ? 1 : 0;
    // Bigger groups stop farther out so they do not crowd the goal tile.
    u.arrival_radius = static_cast<int32_t>(isqrt64(n) * kArriveGroupStep / 10 + kArriveGroupMargin);
    u.waypoint_count = u.waypoint_index = 0;
    u.stuck = 0;
    u.hold = 0;
    u.task_building = -1;
    u.attack_move_x = u.attack_move_y = -1;
}

// Serves both Stop and Hold. Workers cannot hold: either order leaves them idle, with no task and
// no ore node, so they do not go back to mining by themselves.
void clear_orders(Unit& u, bool hold) {
    u.activity = kActIdle;
    u.stuck = 0;
    u.waypoint_count = u.waypoint_index = 0;
    u.queue_len = 0;
    u.patrol_x = u.patrol_y = -1;
    u.attack_move_x = u.attack_move_y = -1;
    u.task_building = -1;
    u.target = kNoTarget;
    const bool worker = u.kind == kUnitWorker;
    u.hold = (hold && !worker) ? 1 : 0;
    if (worker) {
        u.worker_task = kTaskNone;
        u.ore_node = -1;
    }
}

// Groups of five or more steer by the destination's field (the request skips a
// target the cache or the queue already holds).
void request_group_field(Sim& sim, TilePos at, uint32_t n) {
    if (n >= 5) flow_request(sim.flow_cache, at.x, at.y);
}

// Handles Move, AttackMove and Patrol. The goal is snapped to a free tile once for the whole
// group, so all units share one destination and one field. Each unit then either appends the leg
// to its queue or starts it at once.
void apply_move(Sim& sim, const OrderSlot& slot, std::span<const uint16_t> units) {
    const uint32_t n = static_cast<uint32_t>(units.size());
    if (n == 0) return;
    const CommandTag tag = slot.command.tag;
    const TilePos at = nearest_free_tile(sim, slot.command.tx, slot.command.ty);
    request_group_field(sim, at, n);
    // Patrol always starts at once, even when it was given as a queued order.
    const bool queueable = slot.state == kOrderPendingQueued && tag != CommandTag::Patrol;
    for (uint16_t i : units) {
        Unit& u = sim.units[i];
        // An idle unit has nothing to wait for, so a queued order starts directly. Workers also
        // skip the queue and start at once.
        const bool busy = u.activity != kActIdle || u.attack_move_x >= 0 || u.queue_len != 0;
        if (queueable && u.kind != kUnitWorker && busy) {
            // With a full queue this unit ignores the order and keeps its current leg and its
            // queue as they are.
            if (u.queue_len >= kMaxQueuedMoves) continue;
            u.queued_x[u.queue_len] = static_cast<uint16_t>(at.x);
            u.queued_y[u.queue_len] = static_cast<uint16_t>(at.y);
            u.queued_attack_move[u.queue_len] = tag == CommandTag::AttackMove ? 1 : 0;
            ++u.queue_len;
            continue;
        }
        start_leg(u, at, tag == CommandTag::Move ? kActMove : kActAttackMove, n);
        // The patrol's other end is the tile the unit stands on now, so each unit in a group gets
        // its own. This has to follow start_leg, which sets both patrol fields to -1.
        if (tag == CommandTag::Patrol) {
            u.patrol_x = static_cast<int16_t>(tile_of(u.x));
            u.patrol_y = static_cast<int16_t>(tile_of(u.y));
        }
        if (tag != CommandTag::Move) {
            u.attack_move_x = static_cast<int16_t>(at.x);
            u.attack_move_y = static_cast<int16_t>(at.y);
        }
        // A direct move takes the worker off its job. An attack order, by contrast, leaves the
        // task and the node alone.
        if (u.kind == kUnitWorker) {
            u.worker_task = kTaskNone;
            u.ore_node = -1;
        }
    }
}

// One number names either kind of target: values from kTargetBuilding up are buildings, offset by
// that constant, and lower ones are units. Targets that are gone, on the order's own side or out
// of the team's sight cancel the whole order.
void apply_attack(Sim& sim, const OrderSlot& slot, std::span<const uint16_t> units) {
    const uint32_t n = static_cast<uint32_t>(units.size());
    if (n == 0) return;
    const uint16_t target = slot.command.target();
    TilePos at{};
    bool at_glider = false;
    if (target >= kTargetBuilding) {
        const uint16_t bi = static_cast<uint16_t>(target - kTargetBuilding);
        if (!building_usable(sim, bi) || sim.buildings[bi].team == slot.team) return;
        if (!building_visible(sim, slot.team, bi)) return;
        // The group walks to the border tile nearest its average position, so all units approach
        // the same side of the building. The sums are 64-bit because up to kMaxOrderUnits
        // positions are added, and the early return on an empty group keeps the division by n
        // valid.
        int64_t sx = 0, sy = 0;
        for (uint16_t i : units) {
            sx += sim.units[i].x;
            sy += sim.units[i].y;
        }
        at = exit_tile(sim, bi, static_cast<int32_t>(sx / n), static_cast<int32_t>(sy / n));
    } else {
        if (target >= sim.units.size()) return;
        const Unit& t = sim.units[target];
        if (!unit_live(t) || t.team == slot.team || !unit_visible(sim, slot.team, target)) return;
        at = {tile_of(t.x), tile_of(t.y)};
        at_glider = t.kind == kUnitGlider;
    }
    request_group_field(sim, at, n);
    for (uint16_t i : units) {
        Unit& u = sim.units[i];
        // Units that cannot hit a glider are skipped before any field changes, so they carry on
        // with their previous order.
        if (at_glider && (unit_flags(sim, u) & kFlagHitsGliders) == 0) continue;
        // Workers keep their task and ore node: they go back to it when the fight ends.
        start_leg(u, at, kActAttack, n);
        // Set after start_leg, which resets the target to kNoTarget.
        u.target = target;
    }
}

// Other units in the selection are ignored, so a mixed group can be sent to a node and only its
// workers react.
void apply_gather(Sim& sim, const OrderSlot& slot, std::span<const uint16_t> units) {
    const uint16_t node = slot.command.node();
    if (node >= sim.ore_nodes.size() || sim.ore_nodes[node].amount < 1) return;
    for (uint16_t i : units) {
        Unit& u = sim.units[i];
        if (u.kind != kUnitWorker) continue;
        u.ore_node = static_cast<int8_t>(node);
        u.activity = kActIdle;
        u.hold = 0;
        u.target = kNoTarget;
        u.attack_move_x = u.attack_move_y = -1;
        u.task_building = -1;
        // A worker already loaded is set to carrying, which keeps its load; the new node is stored
        // for later.
        u.worker_task = u.carried_ore == 0 ? kTaskToOre : kTaskCarrying;
    }
}

// The price is paid when the item joins the queue, not when it starts or finishes. apply_cancel
// pays back the same item_cost, so the two must stay in step.
void apply_train(Sim& sim, const OrderSlot& slot) {
    if (sim.winner != kWinnerNone) return;
    const uint16_t bi = slot.command.building();
    const uint8_t item = slot.command.kind;
    // A result that tests true is a refusal, and the order ends before any ore is taken.
    if (check_train(sim, slot.team, bi, item)) return;
    Building& b = sim.buildings[bi];
    // check_train has to refuse a full queue, because the write below has no bounds check of its
    // own.
    KALVO_INVARIANT(b.queue_len < kMaxProduction);
    sim.ore[slot.team] -= item_cost(sim.people[slot.team], item);
    b.queue[b.queue_len++] = item;
}

// Everything that can refuse the order comes before the ore is taken: the match being over, the
// site check, and having at least one live worker. After that the site is placed unfinished and
// all the listed workers are assigned to it.
void apply_build(Sim& sim, const OrderSlot& slot, std::span<const uint16_t> units) {
    if (sim.winner != kWinnerNone) return;
    const Command& c = slot.command;
    if (check_build_site(sim, slot.team, c.kind, c.tx, c.ty)) return;
    std::vector<uint16_t> workers;
    for (uint16_t i : units)
        if (sim.units[i].kind == kUnitWorker) workers.push_back(i);
    if (workers.empty()) return;
    sim.ore[slot.team] -= building_stats(sim.people[slot.team], c.kind).ore_cost;
    const uint16_t bi = place_building(sim, slot.team, c.kind, c.tx, c.ty, false);
    // place_building has to mark the tiles first. Otherwise the search for a free tile would
    // return the very tile the unit already stands on.
    move_units_off_footprint(sim, sim.buildings[bi]);
    // Cached fields were computed for the grid without this building, so they are dropped whenever
    // the grid changes.
    flow_cache_clear(sim.flow_cache);
    for (uint16_t i : workers) {
        Unit& u = sim.units[i];
        u.target = kNoTarget;
        u.attack_move_x = u.attack_move_y = -1;
        u.task_building = static_cast<int16_t>(bi);
        u.worker_task = kTaskToBuilding;
        u.activity = kActIdle;
        u.hold = 0;
        // Old waypoints lead to the previous goal, so they are discarded with it.
        u.waypoint_count = u.waypoint_index = 0;
    }
}

void apply_help(Sim& sim, const OrderSlot& slot, std::span<const uint16_t> units) {
    const uint16_t bi = slot.command.building();
    if (!own_building(sim, bi, slot.team)) return;
    const Building& b = sim.buildings[bi];
    // A building qualifies if it is unfinished or damaged; one that is finished and at full hit
    // points gives workers nothing to do.
    if (building_finished(b) && b.hp >= b.max_hp) return;
    for (uint16_t i : units) {
        Unit& u = sim.units[i];
        if (u.kind != kUnitWorker) continue;
        u.activity = kActIdle;
        u.worker_task = kTaskToBuilding;
        u.target = kNoTarget;
        u.attack_move_x = u.attack_move_y = -1;
        u.task_building = static_cast<int16_t>(bi);
        u.hold = 0;
        u.waypoint_count = u.waypoint_index = 0;
    }
}

void apply_rally(Sim& sim, const OrderSlot& slot) {
    const uint16_t bi = slot.command.building();
    if (!own_building(sim, bi, slot.team)) return;
    Building& b = sim.buildings[bi];
    // Any negative coordinate becomes -1, which rally_tile reads in x as no rally point. A large
    // one stops at the last tile, so 200 becomes 127.
    b.rally_x = static_cast<int16_t>(std::clamp(slot.command.tx, -1, 127));
    b.rally_y = static_cast<int16_t>(std::clamp(slot.command.ty, -1, 127));
}

// Every live unit within radius (inclusive) of (px, py).
template <class F>
void for_units_near(Sim& sim, int64_t px, int64_t py, int64_t radius, F&& f) {
    for (Unit& v : sim.units)
        if (unit_live(v) && dist_estimate(v.x - px, v.y - py) <= radius) f(v);
}

// Each listed unit casts by itself if it is a hero or a caster with 50 energy and no cooldown, so
// a group order can set off several casts in one tick. Other kinds pass through unchanged.
void apply_ability(Sim& sim, const OrderSlot& slot, std::span<const uint16_t> units) {
    // The command's tile is not clamped, so the point is kept in 64 bits. It is narrowed only
    // after the reach test has shown it to lie close to the unit.
    const int64_t px = tile_centre_wide(slot.command.tx), py = tile_centre_wide(slot.command.ty);
    for (uint16_t i : units) {
        Unit& u = sim.units[i];
        // Requiring 50 energy here also keeps the later subtraction from wrapping below zero in
        // its 8-bit field.
        if (u.energy < 50 || u.ability_cooldown != 0) continue;
        const uint8_t people = sim.people[u.team & 1];
        const uint8_t team = u.team;
        const bool in_reach = dist_estimate(px - u.x, py - u.y) <= kCastReach;
        // This branch does not look at in_reach, because the effect is centred on the hero
        // whatever point was clicked.
        if (u.kind == kUnitHero && !is_thalm(people)) {
            // A rallying cry around the hero itself.
            const int32_t hx = u.x, hy = u.y;
            for_units_near(sim, hx, hy, kAuraRadius, [&](Unit& v) {
                // The timer is set, not added to, so several casts on one unit refresh the effect
                // to 80 instead of stacking.
                if (v.team == team) v.buff_ticks = 80;
            });
            push_sim_event(sim, kEventRing, team, hx, hy, kAuraRadius, 0);
            u.ability_cooldown = 300;
            u.energy = static_cast<uint8_t>(u.energy - 50);
            u.cast_ticks = 20;
        } else if (u.kind == kUnitCaster && people == kPeopleOru) {
            // Leaving before any change means a cast out of reach costs neither energy nor
            // cooldown.
            if (!in_reach) continue;
            for_units_near(sim, px, py, kCastRadius, [&](Unit& v) {
                if (v.team == team) v.buff_ticks = 80;
            });
            push_sim_event(sim, kEventRing, team, static_cast<int32_t>(px), static_cast<int32_t>(py), kCastRadius, 0);
            u.ability_cooldown = 200;
            u.energy = static_cast<uint8_t>(u.energy - 50);
            u.cast_ticks = 16;
            u.facing = facing_toward(static_cast<int32_t>(px - u.x), static_cast<int32_t>(py - u.y));
        } else if (u.kind == kUnitCaster || u.kind == kUnitHero) {
            // hesh or thalm casters and the thalm hero curse enemies around the point.
            if (!in_reach) continue;
            for_units_near(sim, px, py, kCastRadius, [&](Unit& v) {
                if (v.team != team) v.debuff_ticks = 80;
            });
            push_sim_event(sim, kEventRing, team, static_cast<int32_t>(px), static_cast<int32_t>(py), kCastRadius, 1);
            u.ability_cooldown = u.kind == kUnitHero ? 250 : 150;
            u.energy = static_cast<uint8_t>(u.energy - 50);
            u.cast_ticks = 16;
            u.facing = facing_toward(static_cast<int32_t>(px - u.x), static_cast<int32_t>(py - u.y));
        }
    }
}

// What is cancelled depends on the building. A finished one first calls off its walk; only if it
// is settled does it drop the last queued item, so each order undoes one thing. An unfinished one
// is torn down.
void apply_cancel(Sim& sim, const OrderSlot& slot) {
    const uint16_t bi = slot.command.building();
    if (!own_building(sim, bi, slot.team)) return;
    Building& b = sim.buildings[bi];
    if (building_finished(b)) {
        if (b.walking != kWalkSettled) {
            b.walking = kWalkSettled;
            b.walk_ticks = 0;
            b.walk_x = b.walk_y = -1;
        } else if (b.queue_len > 0) {
            const uint8_t item = b.queue[--b.queue_len];
            // state_hash feeds the whole queue array, so the freed entry is zeroed to leave no
            // trace of the removed item.
            b.queue[b.queue_len] = 0;
            sim.ore[slot.team] += item_cost(sim.people[slot.team], item);
            // Progress belongs to the item at the front, while cancelling removes from the back.
            // With three items queued, two remain and the progress stays valid; it is reset only
            // when the front item itself was removed.
            if (b.queue_len == 0) b.production_progress = 0;
        }
        return;
    }
    if (b.kind == kBuildingMain) return;   // an unfinished main building stays
    // Three quarters of the price, rounded down: a cost of 50 gives 150 / 4 = 37.
    sim.ore[slot.team] += building_stats(b.people, b.kind).ore_cost * 3 / 4;
    // The entry stays in the list with alive at 0, so the indices held by units and orders still
    // name the same buildings.
    b.alive = 0;
    b.hp = 0;
    mark_footprint(sim, b, kTileFree);
    flow_cache_clear(sim.flow_cache);
    push_sim_event(sim, kEventDust, b.team, b.centre_x, b.centre_y, b.footprint * kTileUnits, 0);
}

// Only records the destination and starts the rising stage; the footprint on the grid is left as
// it is here.
void apply_relocate(Sim& sim, const OrderSlot& slot) {
    if (sim.winner != kWinnerNone) return;
    const uint16_t bi = slot.command.building();
    if (!own_building(sim, bi, slot.team)) return;
    Building& b = sim.buildings[bi];
    if (b.people != kPeopleOru || b.kind != kBuildingMain || b.build_progress < 15000 || b.walking != kWalkSettled)
        return;
    const int64_t tx = slot.command.tx, ty = slot.command.ty;
    if (tx == b.tile_x && ty == b.tile_y) return;
    // The larger of the two axis distances counts, so 24 tiles along both axes is accepted and 25
    // along either one is refused.
    if (std::max(std::abs(tx - b.tile_x), std::abs(ty - b.tile_y)) >= 25) return;
    if (!can_relocate(sim, bi, static_cast<int32_t>(tx), static_cast<int32_t>(ty))) return;
    b.walking = kWalkRising;
    b.walk_ticks = 0;
    b.walk_steps = 0;
    b.walk_x = static_cast<int16_t>(tx);
    b.walk_y = static_cast<int16_t>(ty);
}

}  // namespace

std::string command_debug_fmt(const Command& c) {
    char buf[96];
    const char* name = tag_name(c.tag);
    switch (c.tag) {
        case CommandTag::Stop:
        case CommandTag::Hold: return name;
        case CommandTag::Attack: std::snprintf(buf, sizeof buf, "%s { target: %u }", name, c.index); break;
        case CommandTag::Gather: std::snprintf(buf, sizeof buf, "%s { node: %u }", name, c.index); break;
        case CommandTag::Help:
        case CommandTag::Cancel: std::snprintf(buf, sizeof buf, "%s { building: %u }", name, c.index); break;
        case CommandTag::Train:
            std::snprintf(buf, sizeof buf, "%s { building: %u, kind: %u }", name, c.index, c.kind);
            break;
        case CommandTag::Build:
            std::snprintf(buf, sizeof buf, "%s { kind: %u, tx: %d, ty: %d }", name, c.kind, c.tx, c.ty);
            break;
        case CommandTag::Rally:
        case CommandTag::Relocate:
            std::snprintf(buf, sizeof buf, "%s { building: %u, tx: %d, ty: %d }", name, c.index, c.tx, c.ty);
            break;
        // Covers Move, AttackMove, Patrol and Ability, which carry only a tile.
        default: std::snprintf(buf, sizeof buf, "%s { tx: %d, ty: %d }", name, c.tx, c.ty); break;
    }
    return buf;
}

bool write_order_slot(Sim& sim, uint8_t team, const Command& command, std::span<const uint16_t> units,
                      uint32_t due_tick, uint16_t sequence, bool queued) {
    for (OrderSlot& s : sim.orders) {
        if (s.state != kOrderFree) continue;
        const size_t n = std::min(units.size(), static_cast<size_t>(kMaxOrderUnits));
        std::copy_n(units.begin(), n, s.units.begin());
        // The unused tail is zeroed so that no unit indices remain from the order that held this
        // slot before.
        std::fill(s.units.begin() + static_cast<std::ptrdiff_t>(n), s.units.end(), uint16_t{0});
        s.count = static_cast<uint16_t>(n);
        s.due_tick = due_tick;
        s.command = command;
        s.sequence = sequence;
        s.team = team;
        // Only apply_move tells the two pending states apart; for other commands a queued order
        // acts like a plain one.
        s.state = queued ? kOrderPendingQueued : kOrderPending;
        return true;
    }
    return false;
}

void apply_order(Sim& sim, const OrderSlot& slot) {
    KALVO_INVARIANT(slot.count <= kMaxOrderUnits);
    KALVO_INVARIANT(slot.team < 2);
    // The order's units: listed, in the list, live and on the order's side.
    std::array<uint16_t, kMaxOrderUnits> picked;
    // The list is filtered now, not when the order was written, because units may have died since.
    // Handlers rely on this and index sim.units without further checks. Only the first n entries
    // of picked are set, and the span exposes just those.
    size_t n = 0;
    for (size_t k = 0; k < slot.count; ++k) {
        const uint16_t i = slot.units[k];
        if (i < sim.units.size() && unit_live(sim.units[i]) && sim.units[i].team == slot.team) picked[n++] = i;
    }
    const std::span<const uint16_t> units(picked.data(), n);
    switch (slot.command.tag) {
        case CommandTag::Move:
        case CommandTag::AttackMove:
        case CommandTag::Patrol: apply_move(sim, slot, units); break;
        case CommandTag::Attack: apply_attack(sim, slot, units); break;
        case CommandTag::Gather: apply_gather(sim, slot, units); break;
        case CommandTag::Train: apply_train(sim, slot); break;
        case CommandTag::Build: apply_build(sim, slot, units); break;
        case CommandTag::Help: apply_help(sim, slot, units); break;
        case CommandTag::Stop:
        case CommandTag::Hold:
            for (uint16_t i : units) clear_orders(sim.units[i], slot.command.tag == CommandTag::Hold);
            break;
        case CommandTag::Rally: apply_rally(sim, slot); break;
        case CommandTag::Ability: apply_ability(sim, slot, units); break;
        case CommandTag::Cancel: apply_cancel(sim, slot); break;
        case CommandTag::Relocate: apply_relocate(sim, slot); break;
    }
}

// Searches all the slots again for each order applied, and ends when none is due. An order whose
// tick has already passed still counts as due.
void apply_due_orders(Sim& sim) {
    for (;;) {
        int best = -1;
        for (int i = 0; i < kMaxOrderSlots; ++i) {
            const OrderSlot& s = sim.orders[i];
            if (s.state == kOrderFree || s.due_tick > sim.tick) continue;
            if (best < 0) {
                best = i;
                continue;
            }
            const OrderSlot& b = sim.orders[best];
            // The parity term alternates which side goes first from one due tick to the next.
            const auto key = [](const OrderSlot& o) {
                // With equal sequences, due tick 100 gives team 0 the key 0 and puts it first; at
                // due tick 101 team 0 gets 1 and team 1 gets 0, so team 1 leads.
                return std::tuple(o.due_tick, o.sequence, static_cast<uint32_t>(o.team ^ (o.due_tick & 1u)));
            };
            if (key(s) < key(b)) best = i;
        }
        if (best < 0) return;
        // The copy lets the slot be freed before the order runs, so the handler does not depend on
        // the slot's contents.
        const OrderSlot copy = sim.orders[best];
        sim.orders[best].state = kOrderFree;
        apply_order(sim, copy);
    }
}
