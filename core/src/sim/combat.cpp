/*
 * Decides whom units, towers and healers act on and what a hit is worth. A unit first acquires a
 * target through the spatial hash or the building list, then each engagement measures the distance
 * to the target's edge and either strikes or closes in. Hits are added to the damage sums in the
 * Sim and leave hit points alone, while heal transfers change hit points directly. Targets share
 * one number range: values from kTargetBuilding up are buildings, lower ones are units, so a
 * target must pass target_valid before it is engaged.
 */
#include "sim/combat.h"

#include <algorithm>

#include "base/invariant.h"
#include "path/astar.h"
#include "path/flow.h"
#include "sim/dist.h"
#include "sim/place.h"
#include "sim/sim_events.h"
#include "sim/reach.h"

namespace {

// The row depends on the people the team plays as well as on the unit kind, so the same kind can
// have different numbers on each side.
const UnitStats& row_of(const Sim& sim, const Unit& u) { return unit_stats(sim.people[u.team & 1], u.kind); }

// The hashed units of the team's enemies. Hashed units stay live through the pass:
// deaths are applied after it.
const HashRuns& enemy_runs(const Sim& sim, uint8_t team) { return sim.spatial.team[(team & 1) ^ 1]; }

// A collapsing building is still alive in the list, hence the separate collapse test.
bool building_targetable(const Building& b, uint8_t team) {
    return b.team != team && b.alive != 0 && b.collapse == 0 && b.hp >= 1;
}

// Truncates, so a small hit can become 0; callers raise the result to at least 1.
int32_t percent_of(int32_t v, int32_t pct) { return v * pct / 100; }

// Shots of ranged units: kind 0 for spears and gliders, 6 for the ballista, 1 for the rest.
uint8_t shot_event_kind(uint8_t attacker_kind) {
    if (attacker_kind == kUnitRanged || attacker_kind == kUnitGlider) return 0;
    if (attacker_kind == kUnitBallista) return 6;
    return 1;
}

void attack(Sim& sim, Unit& u, uint16_t target, int32_t tx, int32_t ty) {
    const UnitStats& row = row_of(sim, u);
    bool splashed = false;
    bool at_glider = false;
    if (target >= kTargetBuilding) {
        // Buildings share one armour class and take no part in the bonuses of apply_attack. A hit
        // on a building does not splash either.
        const int32_t d = std::max(1, percent_of(row.damage, damage_percent(row.damage_type, kArmourBuilding)));
        sim.building_damage[target - kTargetBuilding] += d;
    } else {
        sim.unit_damage[target] += deal_unit_damage(sim, u.team, u.kind, target);
        at_glider = sim.units[target].kind == kUnitGlider;
        if (row.splash_pct >= 1) {
            splash_damage(sim, u.team, u.kind, target);
            splashed = true;
        }
    }
    // Events serve drawing only, so melee hits and battles that are not full matches skip them;
    // the damage above is counted in either case.
    if (sim.full_match != 0 && row.range >= kRangedReach) {
        uint8_t kind = shot_event_kind(u.kind);
        // The flags are bits above the kind values, so one byte carries both: a glider's shot at
        // another glider is 0 + 32 + 64 = 96 if its row has the flying flag.
        if ((row.flags & kFlagFlies) != 0) kind |= kEventFromFlier;
        if (at_glider) kind |= kEventAtGlider;
        push_sim_event(sim, kind, u.team, u.x, u.y, tx, ty);
        if (splashed) push_sim_event(sim, kEventRing, u.team, tx, ty, row.splash_radius, 1);
    }
    const int32_t c = row.attack_cooldown;
    int32_t wait = c;
    if (u.buff_ticks > 0) {
        // A buff shortens the wait to 10/13, about 1.3 times the rate: 20 becomes 15. The floor of
        // 1 matters for tiny cooldowns, where 1 * 10 / 13 would be 0. A buff takes precedence over
        // a debuff.
        wait = c < 3 ? 1 : c * 10 / 13;
    } else if (u.debuff_ticks > 0) {
        // A debuff lengthens the wait by a third, 20 to 26, and the cap keeps it within the one
        // byte of attack_cooldown.
        wait = std::min(c * 4 / 3, 250);
    }
    u.attack_cooldown = static_cast<uint8_t>(wait);
    u.action_timer = 4;
}

}  // namespace

bool target_valid(const Sim& sim, uint8_t team, uint16_t target) {
    if (target >= kTargetBuilding) {
        const size_t b = target - kTargetBuilding;
        return b < sim.buildings.size() && building_targetable(sim.buildings[b], team);
    }
    return target < sim.units.size() && unit_live(sim.units[target]) && sim.units[target].team != team;
}

void acquire_target(Sim& sim, Unit& u) {
    const UnitStats& row = row_of(sim, u);
    // A holding unit looks only a little past its weapon range since it will not chase; others use
    // the full acquisition reach.
    const int64_t r_units = u.hold ? int64_t{row.range} + kHoldReachUnits : kAcquireReach;
    const int64_t r_buildings = u.hold ? int64_t{row.range} + kHoldReachBuildings : kAcquireReach;
    const bool hits_gliders = (row.flags & kFlagHitsGliders) != 0;

    int32_t best = -1;
    int64_t best_d = 0;
    // One cell more than the whole cells in the radius, because the unit can stand anywhere inside
    // its own cell.
    const int32_t reach = static_cast<int32_t>(r_units / kHashCellUnits) + 1;
    for_hash_cells(enemy_runs(sim, u.team), u.x, u.y, reach, [&](const HashEntry& o) {
        if (o.kind == kUnitGlider && !hits_gliders) return;
        const int32_t j = o.unit;
        const int64_t dx = int64_t{o.x} - u.x, dy = int64_t{o.y} - u.y;
        // The estimate is at least 15/16 of the larger offset.
        const int64_t m = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        // A cheap early rejection that drops no candidate in range. With a reach of 1600, an
        // offset of 1710 gives at least 1710 - 106 = 1604 and is skipped, while 1700 gives 1594
        // and goes on to the full estimate.
        if (m - m / 16 > r_units) return;
        const int64_t d = dist_estimate(dx, dy);
        if (d > r_units) return;
        // Equal distances go to the lower index, so the choice does not depend on the order in
        // which the hash cells are visited.
        if (best < 0 || d < best_d || (d == best_d && j < best)) {
            best = j;
            best_d = d;
        }
    });
    if (best >= 0) {
        const Unit& o = sim.units[best];
        u.target = static_cast<uint16_t>(best);
        u.dest_x = static_cast<int16_t>(tile_of(o.x));
        u.dest_y = static_cast<int16_t>(tile_of(o.y));
    } else {
        // Buildings are considered only when no enemy unit is in reach, however near they are. The
        // scan runs in index order with a strict comparison, so ties again go to the lower index.
        int32_t bb = -1;
        for (size_t i = 0; i < sim.buildings.size(); ++i) {
            const Building& b = sim.buildings[i];
            if (!building_targetable(b, u.team)) continue;
            const int64_t d = dist_estimate(int64_t{b.centre_x} - u.x, int64_t{b.centre_y} - u.y);
            if (d > r_buildings) continue;
            if (bb < 0 || d < best_d) {
                bb = static_cast<int32_t>(i);
                best_d = d;
            }
        }
        // Nothing in reach leaves the unit's state and orders untouched.
        if (bb < 0) return;
        u.target = static_cast<uint16_t>(kTargetBuilding + bb);
        // The unit heads for an exit tile picked for its own position, as the building's centre
        // lies inside its footprint.
        const TilePos at = exit_tile(sim, static_cast<uint16_t>(bb), u.x, u.y);
        u.dest_x = static_cast<int16_t>(at.x);
        u.dest_y = static_cast<int16_t>(at.y);
    }
    // Old waypoints and flow mode belong to the previous destination and must go, or the unit
    // would keep following them.
    u.activity = kActAutoAttack;
    u.flow_mode = 0;
    u.waypoint_count = u.waypoint_index = 0;
    u.arrival_radius = 0;
}

namespace {

// Where the target stands and how far its edge lies from that point: 0 for a
// unit, half the footprint and a margin for a building.
struct TargetPoint {
    int32_t x = 0, y = 0;
    int64_t edge = 0;
};

TargetPoint target_point(const Sim& sim, uint16_t target) {
    if (target >= kTargetBuilding) {
        const Building& b = sim.buildings[target - kTargetBuilding];
        // A building three tiles wide has its edge one and a half tiles plus the margin from the
        // centre. Subtracting this lets range checks treat units and buildings alike; the result
        // can be negative for a unit standing very close.
        return {b.centre_x, b.centre_y, int64_t{b.footprint} * (kTileUnits / 2) + kBuildingEdgeMargin};
    }
    return {sim.units[target].x, sim.units[target].y, 0};
}

// In reach (edge distance a): face the target, then attack it, or back away when it
// is too close for this weapon.
Engagement strike(Sim& sim, Unit& u, const UnitStats& row, const TargetPoint& t, int64_t a) {
    Engagement out;
    // The unit turns even while its weapon is reloading, so it keeps facing the target between
    // attacks.
    u.facing = turn_toward(u.facing, facing_toward(t.x - u.x, t.y - u.y), kTurnAttacking);
    u.stuck = 0;
    // The steering point mirrors the target through the unit: a unit at 1000 with its target at
    // 1300 heads for 700. A holding unit stays put without attacking and reports its real edge
    // distance.
    if (a < row.min_range) {
        if (!u.hold) {
            // Too close for this weapon: step straight away from the target.
            out.steer = SteerPoint{u.x - (t.x - u.x), u.y - (t.y - u.y)};
        } else {
            out.edge = a;
        }
        return out;
    }
    if (u.attack_cooldown == 0) attack(sim, u, u.target, t.x, t.y);
    return out;
}

// A chased unit moved off the destination tile: follow it to its tile (tx, ty). In
// flow mode only once a field for that tile is cached (asking for one every tenth
// tick); otherwise every tenth tick, with a new path.
void follow_target_tile(Sim& sim, Unit& u, int32_t tx, int32_t ty) {
    if (tx == u.dest_x && ty == u.dest_y) return;
    // Until a field for the new tile exists the old destination stays, so the unit still has
    // something to follow. The tick test limits how often a moving target causes requests or new
    // paths.
    if (u.flow_mode) {
        if (flow_slot_find(sim.flow_cache, tx, ty).found) {
            u.dest_x = static_cast<int16_t>(tx);
            u.dest_y = static_cast<int16_t>(ty);
        } else if (sim.tick % 10 == 0) {
            flow_request(sim.flow_cache, tx, ty);
        }
    } else if (sim.tick % 10 == 0) {
        u.dest_x = static_cast<int16_t>(tx);
        u.dest_y = static_cast<int16_t>(ty);
        u.waypoint_count = u.waypoint_index = 0;
    }
}

// Out of reach (edge distance a, centre distance d): let go, or close in.
Engagement close_in(Sim& sim, Unit& u, const UnitStats& row, const TargetPoint& t, int64_t d, int64_t a) {
    Engagement out;
    out.edge = a;
    const bool building = u.target >= kTargetBuilding;
    // A holding unit does not chase; infantry stuck close to a unit gives it up.
    if (u.hold || (u.kind == kUnitInfantry && a < kInfantryGiveUpEdge && u.stuck >= 10 && !building)) {
        // Starting the count afresh keeps the infantry unit from giving up its next target at
        // once. For a holding unit the count is left as it was.
        if (!u.hold) u.stuck = 0;
        u.activity = kActIdle;
        u.target = kNoTarget;
        return out;
    }
    const bool flier = (row.flags & kFlagFlies) != 0;
    if (building) {
        out.steer = flier ? std::optional<SteerPoint>(SteerPoint{t.x, t.y}) : unit_steer(sim, u);
        return out;
    }
    follow_target_tile(sim, u, tile_of(t.x), tile_of(t.y));
    // Straight pursuit needs both a short distance and a walkable line; otherwise the unit goes by
    // its path or field. Fliers ignore the ground and always head straight for the target.
    if (flier || (d < kChaseStraightReach && line_walkable(sim.grid, u.x, u.y, t.x, t.y))) {
        out.steer = SteerPoint{t.x, t.y};
    } else {
        out.steer = unit_steer(sim, u);
    }
    return out;
}

}  // namespace

// The target must be valid, since target_point indexes the lists without checking. Only a target
// from acquire_target is dropped for distance; an ordered attack keeps chasing however far the
// target goes.
Engagement engage_target(Sim& sim, Unit& u) {
    const UnitStats& row = row_of(sim, u);
    const TargetPoint t = target_point(sim, u.target);
    const int64_t d = dist_estimate(int64_t{t.x} - u.x, int64_t{t.y} - u.y);
    const int64_t a = d - t.edge;
    // A target the unit picked itself is let go once it is well out of sight.
    if (u.activity == kActAutoAttack && d > t.edge + kGiveUpReach) {
        u.activity = kActIdle;
        u.target = kNoTarget;
        return {};
    }
    // The comparison includes the exact range, and it uses the edge distance so that large
    // buildings can be hit from outside.
    return a <= row.range ? strike(sim, u, row, t, a) : close_in(sim, u, row, t, d, a);
}

int32_t apply_attack(const Sim& sim, uint8_t team, uint8_t kind, int32_t base, uint8_t damage_type, int32_t range,
                     uint16_t target) {
    KALVO_INVARIANT(target < sim.units.size() && team < 2);
    const Unit& t = sim.units[target];
    const UnitStats& trow = row_of(sim, t);
    // The factors apply one after another, each truncating, so their order affects the result. A
    // base of 20 at 75 percent gives 15, the bane bonus 19, the shield 13 and a 90 percent aura
    // 11.
    int32_t d = std::max(1, percent_of(base, damage_percent(damage_type, trow.armour)));
    if ((unit_stats(sim.people[team], kind).flags & kFlagBane) != 0 && (trow.flags & kFlagFavouredTarget) != 0)
        d = d * 130 / 100;
    // The shield counts only for a unit that is holding and idle, and only against ranged
    // attackers; one that is fighting back gets no cover.
    if ((trow.flags & kFlagShield) != 0 && t.hold != 0 && range >= kRangedReach && t.activity == kActIdle)
        d = std::max(1, d * 70 / 100);
    // The first listed hero of the target's side standing close by softens the hit.
    for (uint16_t h : sim.heroes) {
        const Unit& hero = sim.units[h];
        // Heroes of the other side or too far away are passed over, and the break after the first
        // match keeps several heroes from stacking. A listed hero is within its own aura, at
        // distance 0.
        if (hero.team != t.team || dist_estimate(int64_t{hero.x} - t.x, int64_t{hero.y} - t.y) > kAuraRadius) continue;
        const uint8_t people = sim.people[t.team & 1];
        const bool hesh = people != kPeopleOru && people != kPeopleThalm;
        // Peoples other than the two named ones get the stronger protection: a hit of 20 becomes
        // 17 instead of 18.
        d = std::max(1, d * (hesh ? 85 : 90) / 100);
        break;
    }
    return d;
}

int32_t deal_unit_damage(const Sim& sim, uint8_t team, uint8_t kind, uint16_t target) {
    const UnitStats& row = unit_stats(sim.people[team & 1], kind);
    return apply_attack(sim, team, kind, row.damage, row.damage_type, row.range, target);
}

void splash_damage(Sim& sim, uint8_t team, uint8_t kind, uint16_t target) {
    const UnitStats& row = unit_stats(sim.people[team & 1], kind);
    // The share is taken from the base damage before armour, 40 percent of 25 being 10; each
    // victim's armour and bonuses then apply to it. There is no falloff towards the rim.
    const int32_t s = std::max(1, row.splash_pct * row.damage / 100);
    const int32_t r = row.splash_radius;
    const int32_t px = sim.units[target].x, py = sim.units[target].y;
    for_hash_cells(enemy_runs(sim, team), px, py, r / kHashCellUnits + 1, [&](const HashEntry& o) {
        // The main target has already taken the direct hit, and gliders are spared even when the
        // attacker can hit them.
        if (o.unit == target || o.kind == kUnitGlider) return;
        if (dist_estimate(int64_t{o.x} - px, int64_t{o.y} - py) > r) return;
        sim.unit_damage[o.unit] += apply_attack(sim, team, kind, s, row.damage_type, row.range, o.unit);
    });
}

void tower_shot(Sim& sim, uint16_t building) {
    Building& b = sim.buildings[building];
    const TowerWeapon& w = tower_weapon(b.people);
    const uint8_t before = b.tower_cooldown;
    b.tower_cooldown = before > 0 ? static_cast<uint8_t>(before - 1) : 0;
    // Firing at a count of 1 makes the interval equal the weapon's cooldown: a tower set to 20
    // fires again on the 20th turn after the shot.
    if (before <= 1) {
        int32_t best = -1;
        int64_t best_d = 0;
        for (size_t i = 0; i < sim.units.size(); ++i) {
            const Unit& o = sim.units[i];
            if (!unit_live(o) || o.team == b.team) continue;
            const int64_t d = dist_estimate(int64_t{o.x} - b.centre_x, int64_t{o.y} - b.centre_y);
            if (d > w.range) continue;
            if (best < 0 || d < best_d) {
                best = static_cast<int32_t>(i);
                best_d = d;
            }
        }
        if (best >= 0) {
            const Unit& t = sim.units[best];
            // Tower shots weigh armour only; bane, shield and hero aura belong to apply_attack and
            // play no part here.
            const int32_t d = std::max(1, percent_of(w.damage, damage_percent(w.damage_type, row_of(sim, t).armour)));
            sim.unit_damage[best] += d;
            const uint8_t kind = t.kind == kUnitGlider ? (kEventTowerShot | kEventAtGlider) : kEventTowerShot;
            push_sim_event(sim, kind, b.team, b.centre_x, b.centre_y, t.x, t.y);
            b.tower_cooldown = w.cooldown;
            ++b.shot_counter;   // wraps; the sound cues watch it
        } else {
            b.tower_cooldown = 3;   // look again shortly
        }
    }
    // On the turn of the shot the count equals the full cooldown, so the faster animation begins
    // one turn later.
    const bool reloading = b.tower_cooldown > 0 && b.tower_cooldown < w.cooldown;
    b.anim_phase = static_cast<uint16_t>(b.anim_phase + (reloading ? 4 : 1));
}

void heal_transfers(Sim& sim) {
    if (sim.full_match == 0 || sim.tick % 30 != 0) return;
    for (size_t h = 0; h < sim.units.size(); ++h) {
        const Unit& healer = sim.units[h];
        if (!unit_live(healer) || (row_of(sim, healer).flags & kFlagHealTransfer) == 0) continue;
        int32_t a = -1, b = -1;
        int32_t pa = 0, pb = 0;
        for (size_t i = 0; i < sim.units.size(); ++i) {
            const Unit& o = sim.units[i];
            if (!unit_live(o) || o.team != healer.team) continue;
            if (dist_estimate(int64_t{o.x} - healer.x, int64_t{o.y} - healer.y) > kAuraRadius) continue;
            const int32_t p = int32_t{o.hp} * 100 / std::max<int32_t>(1, row_of(sim, o).hit_points);
            // Health is compared in percent, so units with different maximums can be ranked.
            // Strict comparisons keep the first unit on ties, which makes both indices equal when
            // all allies nearby are equally healthy. The healer counts itself.
            if (a < 0 || p > pa) { a = static_cast<int32_t>(i); pa = p; }
            if (b < 0 || p < pb) { b = static_cast<int32_t>(i); pb = p; }
        }
        if (a < 0 || a == b || pa - pb < 15) continue;
        Unit& donor = sim.units[a];
        Unit& receiver = sim.units[b];
        const int32_t missing = int32_t{row_of(sim, receiver).hit_points} - receiver.hp;
        // At most 12 points move, so a donor with 14 or more keeps at least 2.
        if (donor.hp < 14 || missing < 1) continue;
        const int16_t m = static_cast<int16_t>(std::min(missing, 12));
        // With a donor at 90 of 100 and a receiver at 30 of 50, the gap is 30 percent and 12
        // points move, leaving 78 and 42. The change is immediate, so the next healer in the list
        // measures the new values.
        donor.hp = static_cast<int16_t>(donor.hp - m);
        receiver.hp = static_cast<int16_t>(receiver.hp + m);
        push_sim_event(sim, 1, healer.team, donor.x, donor.y, receiver.x, receiver.y);
    }
}
