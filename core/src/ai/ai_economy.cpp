/*
 * Runs the economic half of a think pass for one team and returns the AiPass that the army half
 * goes on from. The steps share that record: ore is read once and lowered by each purchase, so
 * later steps see what is left, and units, supply and buildings are counted before the steps that
 * decide on them. Two flags, saving and hero_saving, hold back army training while something
 * dearer is out of reach. Building sites and the rally tile are found here too, both mirrored
 * between the map halves.
 */
#include "ai/ai_economy.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ai/ai_memory.h"
#include "ai/ai_orders.h"
#include "base/invariant.h"
#include "sim/place.h"
#include "sim/rules.h"
#include "sim/tables.h"

namespace {

constexpr size_t kMaxIdleWorkers = 32;
constexpr int64_t kTwoSitesOre = 450;       // a HARD team this rich builds two at once
constexpr int32_t kSiteReach = 10;          // rows and columns searched around a slot

int64_t building_cost(const AiPass& p, uint8_t kind) { return building_stats(p.people, kind).ore_cost; }
int64_t unit_cost(const AiPass& p, uint8_t kind) { return unit_stats(p.people, kind).ore_cost; }

// First standing building of the kind in list order, finished or not.
std::optional<uint16_t> first_standing(const Sim& sim, uint8_t team, uint8_t kind, bool finished_only) {
    for (size_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& b = sim.buildings[i];
        if (building_standing(b) && b.team == team && b.kind == kind && (!finished_only || building_finished(b)))
            return static_cast<uint16_t>(i);
    }
    return std::nullopt;
}

// Workers still carrying ore are left alone. Past 32 idle ones, the rest wait for a later pass.
void send_idle_workers(Sim& sim, const AiPass& p) {
    std::vector<uint16_t> idle;
    idle.reserve(kMaxIdleWorkers);
    for (size_t i = 0; i < sim.units.size() && idle.size() < kMaxIdleWorkers; ++i) {
        const Unit& u = sim.units[i];
        if (unit_live(u) && u.team == p.team && u.kind == kUnitWorker && u.worker_task == kTaskNone &&
            u.activity == kActIdle && u.carried_ore == 0)
            idle.push_back(static_cast<uint16_t>(i));
    }
    if (idle.empty()) return;
    std::optional<uint8_t> node = ai_pick_ore_node(sim, p.team, false);
    if (!node) node = ai_pick_ore_node(sim, p.team, true);
    if (node) ai_write_order(sim, p.team, cmd_gather(*node), idle);
}

// A worker on its way counts as well as one at work, so a building does not draw a fresh Help
// order on each pass.
bool served(const Sim& sim, uint8_t team, size_t building) {
    for (const Unit& u : sim.units)
        if (unit_live(u) && u.team == team && u.task_building == static_cast<int>(building) &&
            (u.worker_task == kTaskToBuilding || u.worker_task == kTaskBuilding))
            return true;
    return false;
}

// Builders to unfinished buildings and, when the level repairs, to badly hurt ones;
// one Help order a pass at most.
void send_builders(Sim& sim, const AiPass& p) {
    for (size_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& b = sim.buildings[i];
        if (!building_standing(b) || b.team != p.team) continue;
        uint32_t needed = 0;
        // Repair starts below 60 percent: of 1000 hit points, 599 gives 5990 < 6000 and 600 does
        // not qualify. Multiplying both sides avoids rounding.
        if (!building_finished(b))
            needed = static_cast<uint32_t>(p.profile->workers_per_construction);
        else if (p.profile->repairs != 0 && 10 * int32_t{b.hp} < 6 * int32_t{b.max_hp})
            needed = 1;
        if (needed == 0 || served(sim, p.team, i)) continue;
        std::array<uint16_t, kAiMaxNearestWorkers> w{};
        const uint32_t n = ai_nearest_workers(sim.units, p.team, b.centre_x, b.centre_y, needed, w);
        if (n == 0) continue;
        ai_write_order(sim, p.team, cmd_help(static_cast<uint16_t>(i)), std::span(w.data(), n));
        return;
    }
}

// Unfinished buildings count in their kind's total as well as in pending, so choose_building does
// not ask again for one already under way.
void take_counts(const Sim& sim, AiPass& p) {
    for (const Unit& u : sim.units) {
        if (!unit_live(u) || u.team != p.team) continue;
        if (u.kind == kUnitWorker) ++p.workers;
        else ++p.army;
    }
    const Supply s = supply_used_and_cap(sim, p.team);
    p.supply_used = s.used;
    p.supply_cap = s.cap;
    for (const Building& b : sim.buildings) {
        if (!building_standing(b) || b.team != p.team) continue;
        if (!building_finished(b)) ++p.pending;
        switch (b.kind) {
            case kBuildingSupply: ++p.supply_buildings; break;
            case kBuildingBarracks: ++p.barracks; break;
            case kBuildingTower: ++p.towers; break;
            case kBuildingWorkshop: p.workshops += p.people == kPeopleHesh ? 1 : 0; break;
            default: break;
        }
    }
}

// The kind to build next, or none; the first rule that holds decides.
std::optional<uint8_t> choose_building(const Sim& sim, const AiPass& p) {
    const AiProfile& pr = *p.profile;
    const int64_t allowed = (p.level == kAiHard && p.ore >= kTwoSitesOre) ? 2 : 1;
    if (p.pending >= allowed) return std::nullopt;
    const int64_t W = p.workers, U = p.supply_used, C = p.supply_cap, B = p.barracks, A = p.army;
    const bool has_barracks = has_finished_building(sim, p.team, kBuildingBarracks);
    int64_t barracks_wanted = static_cast<int64_t>(pr.barracks_wanted);
    if (ai_normal_or_hard(p) && pr.counter_play != 0)
        barracks_wanted += static_cast<int64_t>(p.tuning->extra_barracks_counter);

    if (B == 0 && W >= static_cast<int64_t>(pr.workers_before_barracks)) return kBuildingBarracks;
    // Fewer than 6 free supply asks for a supply building: 15 used of 20 gives 21 > 20. At ten
    // supply buildings or a cap of 100 the later rules get their turn instead.
    if (U + 6 > C) {
        if (p.supply_buildings <= 9 && C < 100) return kBuildingSupply;
    } else if (p.ore >= 450 && C <= 99 && U + 14 > C && p.supply_buildings < 10) {
        return kBuildingSupply;
    }
    // Without 400 ore the second barracks waits for an army of 6 and the third for 9, so
    // production grows with the army.
    if (B < barracks_wanted && has_barracks && (p.ore >= 400 || A >= 3 * B + 3)) return kBuildingBarracks;
    if (p.people == kPeopleHesh && p.workshops < static_cast<int64_t>(pr.workshops_wanted) &&
        sim.age[p.team] >= 2 && has_barracks && A >= 4 * p.workshops + 4)
        return kBuildingWorkshop;
    if (p.towers < static_cast<int64_t>(pr.towers_wanted) && has_barracks && A >= 3 * p.towers + 4)
        return kBuildingTower;
    return std::nullopt;
}

void place_next_building(Sim& sim, AiPass& p) {
    const std::optional<uint8_t> kind = choose_building(sim, p);
    if (!kind) return;
    // Holds army ore back until the price is covered. It is cleared before the site search, so a
    // blocked site does not stop training.
    p.saving = true;
    const std::optional<uint16_t> main = first_standing(sim, p.team, kBuildingMain, false);
    if (p.ore < building_cost(p, *kind) || !main) return;
    p.saving = false;
    const std::optional<TilePos> site = ai_find_site(sim, p.team, *kind, *main);
    if (!site) return;
    std::array<uint16_t, kAiMaxNearestWorkers> w{};
    const uint32_t n =
        ai_nearest_workers(sim.units, p.team, site->x * kTileUnits + kTileUnits, site->y * kTileUnits + kTileUnits,
                           static_cast<uint32_t>(p.profile->workers_per_construction), w);
    if (n == 0) return;
    ai_write_order(sim, p.team, cmd_build(*kind, site->x, site->y), std::span(w.data(), n));
    p.ore -= building_cost(p, *kind);
}

// A value from check_train means refusal. The result tells main_building_step whether its one
// order for the pass is spent.
bool train_if(Sim& sim, AiPass& p, uint16_t building, uint8_t item, int64_t cost) {
    if (check_train(sim, p.team, building, item) || p.ore < cost) return false;
    ai_issue_order(sim, p.team, cmd_train(building, item));
    p.ore -= cost;
    return true;
}

bool live_hero(const Sim& sim, uint8_t team) {
    for (const Unit& u : sim.units)
        if (unit_live(u) && u.team == team && u.kind == kUnitHero) return true;
    return false;
}

// Age flags, then at most one worker, age-up or hero at the main building.
void main_building_step(Sim& sim, AiPass& p) {
    const AiProfile& pr = *p.profile;
    const uint8_t age = sim.age[p.team];
    const int64_t A = p.army;
    const bool hesh = p.people == kPeopleHesh;

    // Hesh must own a finished workshop; the others need six more army units instead, 16 where the
    // profile asks for 10.
    bool ready3 = false;
    if (ai_normal_or_hard(p) && age == 2) {
        ready3 = hesh ? (A >= static_cast<int64_t>(pr.army_for_age3) &&
                         has_finished_building(sim, p.team, kBuildingWorkshop))
                      : A >= static_cast<int64_t>(pr.army_for_age3) + 6;
    }
    const bool ready4 = p.level == kAiHard && age == 3 && A >= static_cast<int64_t>(pr.army_for_age4) && p.ore >= 1000;
    const bool saving2 = ai_normal_or_hard(p) && !hesh && age == 1 && A >= static_cast<int64_t>(pr.army_for_age2) &&
                         p.ore < age_up(kItemAgeII).ore_cost;
    p.hero_saving = p.people == kPeopleThalm && pr.heroes != 0 && A >= 6 && age >= 2 && !live_hero(sim, p.team) &&
                    p.ore < unit_cost(p, kUnitHero);
    // The flags are settled before the returns below, so the army half still holds back when no
    // main building is finished or its queue is full. Or-ing keeps a flag raised by
    // place_next_building.
    p.saving = p.saving || saving2 || (ready3 && p.ore < age_up(kItemAgeIII).ore_cost) ||
               (ready4 && p.ore < age_up(kItemAgeIV).ore_cost);

    const std::optional<uint16_t> main = first_standing(sim, p.team, kBuildingMain, true);
    if (!main) return;
    const Building& b = sim.buildings[*main];
    // Leaves room for at least two entries even where the profile's limit is 1.
    if (b.queue_len >= std::max<uint8_t>(pr.queue_limit, 2)) return;
    const uint16_t m = *main;

    // Queued workers count towards the target: with 16 wanted, 14 live and 1 queued, one more is
    // ordered and then no further one.
    int64_t queued_workers = 0;
    for (uint8_t i = 0; i < b.queue_len && i < kMaxProduction; ++i) queued_workers += b.queue[i] == kUnitWorker ? 1 : 0;
    if (queued_workers + p.workers < static_cast<int64_t>(pr.worker_target) &&
        train_if(sim, p, m, kUnitWorker, unit_cost(p, kUnitWorker)))
        return;
    if (ai_normal_or_hard(p) && age == 1 && (p.ore >= 900 || A >= static_cast<int64_t>(pr.army_for_age2)) &&
        train_if(sim, p, m, kItemAgeII, age_up(kItemAgeII).ore_cost))
        return;
    if (ready3 && train_if(sim, p, m, kItemAgeIII, age_up(kItemAgeIII).ore_cost)) return;
    if (ready4 && train_if(sim, p, m, kItemAgeIV, age_up(kItemAgeIV).ore_cost)) return;
    if (pr.heroes != 0 && !(p.saving || p.hero_saving) && age >= 2) train_if(sim, p, m, kUnitHero, unit_cost(p, kUnitHero));
}

void set_rally_tiles(Sim& sim, const AiPass& p) {
    const TilePos rally = ai_rally_tile(sim, p.team);
    for (size_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& b = sim.buildings[i];
        // A rally tile already set, with x of 0 or more, is kept, so the order is not repeated on
        // each pass.
        if (!building_standing(b) || b.team != p.team || !building_finished(b) || b.rally_x >= 0) continue;
        if (b.kind != kBuildingBarracks && b.kind != kBuildingWorkshop) continue;
        ai_issue_order(sim, p.team, cmd_rally(static_cast<uint16_t>(i), rally.x, rally.y));
    }
}

}  // namespace

TilePos ai_rally_tile(const Sim& sim, uint8_t team) {
    const TilePos s = sim.start[team & 1];
    // Both offsets lie 13 columns from x + 1, towards the middle: a start at 10 gives 24 and one
    // at 114 gives 102.
    return s.x < 64 ? nearest_free_tile(sim, s.x + 14, s.y + 1) : nearest_free_tile(sim, s.x - 12, s.y + 1);
}

std::optional<TilePos> ai_find_site(const Sim& sim, uint8_t team, uint8_t kind, uint16_t main_building) {
    KALVO_INVARIANT(main_building < sim.buildings.size());
    const Building& m = sim.buildings[main_building];
    const uint8_t people = sim.people[team & 1];
    const int32_t n = static_cast<int32_t>(count_buildings(sim, team, kind, false));
    const int32_t s = building_stats(people, kind).footprint;
    int32_t dx = 0, dy = 0;
    switch (kind) {
        case kBuildingSupply:
            // Supply buildings spread to both sides of row offset -9: n from 0 to 4 gives -9, -13,
            // -1, -21 and 7.
            dy = n % 2 == 0 ? 4 * (n % 5) - 9 : -4 * (n % 5) - 9;
            dx = -6;
            break;
        case kBuildingBarracks: dy = 7 * (n % 3) - 7, dx = 9; break;
        case kBuildingTower: dy = 8 * (n % 2) - 4, dx = 13; break;
        case kBuildingWorkshop: dy = 11 - 22 * (n % 2), dx = 4; break;
        default: return std::nullopt;
    }
    const int32_t mx = m.tile_x, my = m.tile_y;
    const int32_t base_y = my + 1 + dy - s / 2;
    // On the right half every slot is the mirror image of the left half's.
    const bool left = m.centre_x < 64 * kTileUnits;
    // On the right the main building's column is mirrored first, 127 - (mx + 1) = 126 - mx, so the
    // same dx serves both sides. With dx 9 and s 3, a main building at 10 gives 19, and one at 115
    // gives 19 too.
    const int32_t base_x = left ? mx + 1 + dx - s / 2 : 126 - mx + dx - s / 2;
    std::optional<TilePos> best;
    int32_t best_d = 0;
    for (int32_t r = -kSiteReach; r <= kSiteReach; ++r) {
        for (int32_t c = -kSiteReach; c <= kSiteReach; ++c) {
            const int32_t d = r * r + c * c;
            // Only a strictly nearer tile replaces the best, so ties go to the first one scanned,
            // and the site check is skipped for the rest.
            if (best && d >= best_d) continue;
            // Mirrors the site back, counting its width because x is the left edge: base_x 19 with
            // s 3 gives 106, so tiles 19 to 21 become 106 to 108. The sign of c flips too, which
            // keeps the scan order and its ties mirrored.
            const int32_t x = left ? base_x + c : 128 - (base_x + s) - c;
            const int32_t y = base_y + r;
            if (check_build_site(sim, team, kind, x, y)) continue;
            best = TilePos{x, y};
            best_d = d;
        }
    }
    return best;
}

AiPass ai_economy(Sim& sim, uint8_t team) {
    AiPass p;
    p.team = team & 1;
    p.enemy = static_cast<uint8_t>(p.team ^ 1);
    p.level = ai_level_index(sim.ai_level[p.team]);
    p.people = sim.people[p.team];
    p.profile = &ai_profile(p.level);
    p.tuning = &ai_people_tuning(p.people);

    // Memory comes first, since ai_army reads the sightings for its target and its known-enemy
    // rules.
    ai_memory_update(sim, p.team);
    send_idle_workers(sim, p);
    p.ore = sim.ore[p.team];
    send_builders(sim, p);
    take_counts(sim, p);
    // The building has first claim on the ore; its saving flag and the lowered ore then bear on
    // what the main building may train.
    place_next_building(sim, p);
    main_building_step(sim, p);
    set_rally_tiles(sim, p);
    return p;
}
