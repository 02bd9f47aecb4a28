/*
 * Answers whether a build, train or relocate request is allowed, and counts or finds what a team
 * owns, by scanning the match's unit, building and ore lists afresh on each call. The build check
 * runs the prerequisite check first and then looks at the site, while the train check draws on the
 * unit, queue and supply counts. The first test that fails decides the text the player sees, so
 * reordering tests changes messages. Positions in the lists serve as building and node numbers,
 * and in the searches for a best or nearest entry the lower position wins a tie.
 */
#include "sim/rules.h"

#include <algorithm>

#include "base/invariant.h"
#include "sim/dist.h"
#include "sim/reach.h"

namespace {

// Guards the two-entry per-team arrays such as sim.ore and sim.age, which a team of 2 or more
// would index past.
uint8_t team_index(uint8_t team) {
    KALVO_INVARIANT(team < 2);
    return team;
}

// Callers ask only when a row's age is above the team's own, and teams start at age 1, so 2 is the
// lowest age expected here.
const char* age_text(uint8_t age) {
    if (age < 3) return "NEEDS AGE II";
    if (age == 3) return "NEEDS AGE III";
    return "NEEDS AGE IV";
}

// Grid byte with everything off the grid reading as void.
uint8_t grid_at(const Sim& sim, int64_t x, int64_t y) {
    // The bounds test has to come before the index: cast to size_t, a negative coordinate would
    // become a huge offset.
    if (x < 0 || y < 0 || x >= kMapSide || y >= kMapSide) return kTileVoid;
    return sim.grid[static_cast<size_t>(y * kMapSide + x)];
}

}  // namespace

// A people value that is neither oru nor thalm is treated as hesh. The barracks lists differ only
// in their last unit: hesh get the jackal there and train the brute in the workshop, which trains
// nothing for the other two.
bool trains_kind(uint8_t people, uint8_t building_kind, uint8_t unit_kind) {
    const bool hesh = people != kPeopleOru && people != kPeopleThalm;
    switch (building_kind) {
        case kBuildingMain: return unit_kind == kUnitWorker || unit_kind == kUnitHero;
        case kBuildingBarracks:
            if (hesh)
                return unit_kind == kUnitInfantry || unit_kind == kUnitRanged || unit_kind == kUnitCaster ||
                       unit_kind == kUnitJackal;
            return unit_kind == kUnitInfantry || unit_kind == kUnitRanged || unit_kind == kUnitCaster ||
                   unit_kind == kUnitBrute;
        case kBuildingWorkshop:
            return hesh && (unit_kind == kUnitBrute || unit_kind == kUnitBallista || unit_kind == kUnitGlider ||
                            unit_kind == kUnitKaUr);
        default: return false;
    }
}

const char* kind_label(uint8_t item) {
    switch (item) {
        case kItemAgeII: return "AGE II";
        case kItemAgeIII: return "AGE III";
        case kItemAgeIV: return "AGE IV";
        default: return unit_stats(kPeopleThalm, item).name;   // above 9 stops the process
    }
}

uint32_t count_units(const Sim& sim, uint8_t team, uint8_t kind) {
    uint32_t n = 0;
    for (const Unit& u : sim.units) n += (unit_live(u) && u.team == team && u.kind == kind) ? 1 : 0;
    return n;
}

uint32_t count_buildings(const Sim& sim, uint8_t team, uint8_t kind, bool finished_only) {
    uint32_t n = 0;
    for (const Building& b : sim.buildings)
        if (building_standing(b) && b.team == team && b.kind == kind && (!finished_only || building_finished(b))) ++n;
    return n;
}

// Looks at the whole queue, so the item being worked on counts as well as those waiting behind it.
uint32_t count_queued(std::span<const Building> buildings, uint8_t team, uint8_t kind) {
    uint32_t n = 0;
    for (const Building& b : buildings) {
        if (!building_standing(b) || b.team != team) continue;
        // The second bound keeps the loop inside the five-entry queue array even if queue_len were
        // larger.
        for (uint8_t i = 0; i < b.queue_len && i < kMaxProduction; ++i) n += b.queue[i] == kind ? 1 : 0;
    }
    return n;
}

uint32_t count_standing_buildings(const Sim& sim, uint8_t team) {
    uint32_t n = 0;
    for (const Building& b : sim.buildings) n += (building_standing(b) && b.team == team) ? 1 : 0;
    return n;
}

// An age-up counts from the moment it is queued, even when it still waits behind units.
bool research_in_progress(std::span<const Building> buildings, uint8_t team) {
    for (const Building& b : buildings) {
        if (!building_standing(b) || b.team != team) continue;
        for (uint8_t i = 0; i < b.queue_len && i < kMaxProduction; ++i)
            if (is_age_up(b.queue[i])) return true;
    }
    return false;
}

bool has_finished_building(const Sim& sim, uint8_t team, uint8_t kind) {
    for (const Building& b : sim.buildings)
        if (building_standing(b) && b.team == team && b.kind == kind && building_finished(b)) return true;
    return false;
}

std::optional<uint16_t> first_main_building(const Sim& sim, uint8_t team) {
    for (size_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& b = sim.buildings[i];
        if (building_standing(b) && b.team == team && b.kind == kBuildingMain && building_finished(b))
            return static_cast<uint16_t>(i);
    }
    return std::nullopt;
}

std::string check_prerequisites(const Sim& sim, uint8_t team, uint8_t kind) {
    const uint8_t t = team_index(team);
    const uint8_t people = sim.people[t];
    const BuildingStats& row = building_stats(people, kind);   // kind 5 or more stops the process
    if (kind == kBuildingWorkshop && people != kPeopleHesh) return "CANNOT BUILD THAT";
    if (row.age > sim.age[t]) return age_text(row.age);
    // A prerequisite that is still under construction does not count; has_finished_building wants
    // it standing and complete.
    if (row.prerequisite != kNoPrerequisite && !has_finished_building(sim, t, row.prerequisite)) {
        if (people == kPeopleThalm) return "NEEDS A BROOD PIT";
        if (people == kPeopleOru) return "NEEDS A LOOM HALL";
        return "NEEDS A BARRACKS";
    }
    if (sim.ore[t] < row.ore_cost) return "NOT ENOUGH ORE";
    return {};
}

std::optional<std::string> check_build_site(const Sim& sim, uint8_t team, uint8_t kind, int32_t tx, int32_t ty) {
    // Must come before the prerequisite check, whose table lookup stops the process on an unknown
    // kind instead of refusing it.
    if (kind >= kBuildingKinds) return "CANNOT BUILD THAT";
    const uint8_t t = team_index(team);
    if (std::string why = check_prerequisites(sim, t, kind); !why.empty()) return why;
    // Destroyed buildings keep their place in the list, so they use up this limit too.
    if (sim.buildings.size() >= static_cast<size_t>(kMaxBuildings)) return "TOO MANY BUILDINGS";

    // 64-bit corners: order coordinates can be anything a writer put there.
    const int64_t s = building_stats(sim.people[t], kind).footprint;
    const int64_t x0 = tx, y0 = ty;
    for (int64_t y = y0; y < y0 + s; ++y)
        for (int64_t x = x0; x < x0 + s; ++x)
            if (x < 0 || y < 0 || x >= kMapSide || y >= kMapSide || grid_at(sim, x, y) != kTileFree) return "BLOCKED";

    // The footprint is widened by one tile on each side. With size 3 at column 10, a node in
    // columns 9 to 13 refuses the site if its row is also in range, and one in column 14 does not.
    // Exhausted nodes are ignored.
    for (const OreNode& n : sim.ore_nodes)
        if (n.amount > 0 && n.x >= x0 - 1 && n.x <= x0 + s && n.y >= y0 - 1 && n.y <= y0 + s) return "TOO CLOSE TO ORE";

    // Far edges inclusive on both sides: footprints need one free tile between them.
    for (const Building& b : sim.buildings) {
        // Tests only the alive flag, not building_standing, so a collapsing building goes on
        // blocking the site until that flag clears.
        if (b.alive == 0) continue;
        const int64_t bx = b.tile_x, by = b.tile_y, bs = b.footprint;
        // With a size 3 building at column 10, a new footprint starting at column 13 still
        // satisfies the column test, while one starting at column 14 leaves column 13 empty and
        // passes.
        if (bx <= x0 + s && x0 <= bx + bs && by <= y0 + s && y0 <= by + bs) return "TOO CLOSE TO A BUILDING";
    }

    // Centre of the footprint in 1/1024 tile: size 3 at column 10 gives 10240 + 1536 = 11776, or
    // 11.5 tiles. The reach of 24576 is 24 tiles, measured centre to centre, and the main building
    // need not be finished.
    const int64_t cx = x0 * 1024 + s * 512, cy = y0 * 1024 + s * 512;
    for (const Building& b : sim.buildings)
        if (building_standing(b) && b.team == t && b.kind == kBuildingMain &&
            dist_estimate(cx - b.centre_x, cy - b.centre_y) <= kBaseBuildReach)
            return std::nullopt;
    return "TOO FAR FROM YOUR BASE";
}

std::optional<std::string> check_train(const Sim& sim, uint8_t team, uint16_t building, uint8_t item) {
    const uint8_t t = team_index(team);
    if (building >= sim.buildings.size()) return "NO BUILDING";
    const Building& b = sim.buildings[building];
    if (b.team != t || !building_standing(b)) return "NO BUILDING";
    if (!building_finished(b)) return "STILL BUILDING";
    if (b.queue_len >= kMaxProduction) return "QUEUE FULL";

    if (is_age_up(item)) {
        if (b.kind != kBuildingMain) return "CANNOT TRAIN THAT";
        // Age-up items are numbered 100 to 102, so subtracting 98 gives the age they lead to, 2 to
        // 4.
        const uint8_t needed = static_cast<uint8_t>(item - 98);
        // One age-up queued anywhere in the team blocks all others, whichever age it leads to.
        if (sim.age[t] >= needed || research_in_progress(sim.buildings, t)) return "ALREADY RESEARCHED";
        // Ages are taken one at a time: at age 1, item 101 needs age 3, and 1 + 1 < 3 refuses it.
        if (sim.age[t] + 1 < needed) return item == kItemAgeIV ? "NEEDS AGE III" : "NEEDS AGE II";
        if (sim.ore[t] < age_up(item).ore_cost) return "NOT ENOUGH ORE";
        return std::nullopt;
    }
    if (item >= kUnitKinds || !trains_kind(b.people, b.kind, item)) return "CANNOT TRAIN THAT";
    // Age-ups have already returned above, so this holds back units only.
    if (b.walking != kWalkSettled) return "CAMP IS WALKING";
    const UnitStats& row = unit_stats(sim.people[t], item);
    if (row.age > sim.age[t]) return age_text(row.age);
    // Live and queued units are added together, so a second one cannot be ordered while the first
    // is still in training. A dying one no longer counts. The hero test below works the same way.
    if (item == kUnitKaUr && count_units(sim, t, kUnitKaUr) + count_queued(sim.buildings, t, kUnitKaUr) != 0) return "ONE KA-UR AT A TIME";
    if (item == kUnitHero && count_units(sim, t, kUnitHero) + count_queued(sim.buildings, t, kUnitHero) != 0)
        return "ONE HERO AT A TIME";
    if (sim.ore[t] < row.ore_cost) return "NOT ENOUGH ORE";
    // The used figure already includes queued units, so only the new unit is added. With 74 used
    // and a cap of 75, a unit of supply 2 is refused, but with 73 used it fits exactly.
    const Supply s = supply_used_and_cap(sim, t);
    if (s.used + static_cast<uint32_t>(row.supply) > s.cap) return "SUPPLY FULL";
    return std::nullopt;
}

// Supply is taken when a unit is queued, not when it appears, which stops several buildings from
// together queueing past the cap. Only finished buildings give supply, though unfinished ones
// still count as standing.
Supply supply_used_and_cap(const Sim& sim, uint8_t team) {
    const uint8_t t = team_index(team);
    const uint8_t people = sim.people[t];
    uint32_t used = 0, given = 0;
    bool any_standing = false;
    for (const Unit& u : sim.units)
        if (unit_live(u) && u.team == t) used += static_cast<uint32_t>(unit_stats(people, u.kind).supply);
    for (const Building& b : sim.buildings) {
        if (!building_standing(b) || b.team != t) continue;
        any_standing = true;
        // Age-ups are skipped because their numbers are not rows in the unit table.
        for (uint8_t i = 0; i < b.queue_len && i < kMaxProduction; ++i)
            if (!is_age_up(b.queue[i])) used += static_cast<uint32_t>(unit_stats(people, b.queue[i]).supply);
        if (building_finished(b)) given += static_cast<uint32_t>(building_stats(b.people, b.kind).supply);
    }
    // Without a standing building the cap follows the used figure instead of dropping to 0, so a
    // unit that costs supply is still over it.
    if (!any_standing) return {used, used};
    // The age sets a ceiling of 100 at age 1, rising to 175 at age 4. Buildings giving 60 at age 1
    // yield a cap of 60, and buildings giving 130 yield 100.
    return {used, std::min<uint32_t>(75u + 25u * sim.age[t], given)};
}

// The strict comparison keeps the earlier building on a tie: queue lengths 2, 1, 1 pick the
// second. A full queue or a walking camp is not filtered out here, so check_train still has to be
// asked about the result.
std::optional<uint16_t> best_producer(const Sim& sim, uint8_t team, uint8_t item) {
    std::optional<uint16_t> best;
    uint8_t best_len = 0;
    for (size_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& b = sim.buildings[i];
        if (!building_standing(b) || b.team != team || !building_finished(b)) continue;
        const bool makes = is_age_up(item) ? b.kind == kBuildingMain
                                           : item < kUnitKinds && trains_kind(b.people, b.kind, item);
        if (!makes) continue;
        if (!best || b.queue_len < best_len) {
            best = static_cast<uint16_t>(i);
            best_len = b.queue_len;
        }
    }
    return best;
}

uint8_t nearest_ore_node(const Sim& sim, int32_t x, int32_t y) {
    uint8_t best = kNoOreNode;
    int64_t best_d = 0;
    // Stopping before 255 keeps a real node number from being mistaken for kNoOreNode in the byte
    // answer.
    for (size_t i = 0; i < sim.ore_nodes.size() && i < kNoOreNode; ++i) {
        const OreNode& n = sim.ore_nodes[i];
        // A farm's node is passed over until it holds 24 ore, while a map site counts down to its
        // last unit of ore.
        if (n.amount <= 0 || (n.amount < 24 && n.kelp_link != 0)) continue;
        const int64_t d = dist_estimate(int64_t{x} - tile_centre(n.x), int64_t{y} - tile_centre(n.y));
        if (best == kNoOreNode || d < best_d) {
            best = static_cast<uint8_t>(i);
            best_d = d;
        }
    }
    return best;
}

std::optional<uint16_t> nearest_dropoff(const Sim& sim, uint8_t team, int32_t x, int32_t y) {
    std::optional<uint16_t> best;
    int64_t best_d = 0;
    for (size_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& b = sim.buildings[i];
        if (!building_standing(b) || b.team != team || !building_finished(b)) continue;
        if (b.kind != kBuildingMain && b.kind != kBuildingSupply) continue;
        const int64_t x0 = int64_t{b.tile_x} * 1024, y0 = int64_t{b.tile_y} * 1024;
        const int64_t s = int64_t{b.footprint} * 1024;
        // Clamping the point into the footprint gives the closest spot on the building. For size 3
        // at column 10 the columns span 10240 to 13312, so x = 15000 is 1688 away, and a point
        // inside is at distance 0.
        const int64_t px = std::clamp<int64_t>(x, x0, x0 + s), py = std::clamp<int64_t>(y, y0, y0 + s);
        const int64_t d = dist_estimate(x - px, y - py);
        if (!best || d < best_d) {
            best = static_cast<uint16_t>(i);
            best_d = d;
        }
    }
    return best;
}

// Checks the new footprint plus a border one tile wide. The camp's present tiles are left out, so
// it may shift by a single tile and overlap where it stands now.
bool can_relocate(const Sim& sim, uint16_t building, int32_t tx, int32_t ty) {
    KALVO_INVARIANT(building < sim.buildings.size());
    const Building& b = sim.buildings[building];
    const int64_t s = b.footprint, bx = b.tile_x, by = b.tile_y;
    const int64_t x0 = tx, y0 = ty;
    for (int64_t y = y0 - 1; y <= y0 + s; ++y) {
        for (int64_t x = x0 - 1; x <= x0 + s; ++x) {
            if (x >= bx && x < bx + s && y >= by && y < by + s) continue;   // the camp's own footprint
            const uint8_t cell = grid_at(sim, x, y);
            const bool inside = x >= x0 && x < x0 + s && y >= y0 && y < y0 + s;
            // Footprint tiles must be free, which also keeps them on the grid, since outside reads
            // as void. Border tiles may be rock, wall or void, but not part of another building.
            if (inside ? cell != kTileFree : cell == kTileBuilding) return false;
        }
    }
    // Unlike check_build_site, this lets a camp settle beside a kelp-farm node; only map sites
    // with ore left block it.
    for (const OreNode& n : sim.ore_nodes)
        if (n.amount > 0 && n.kelp_link == 0 && n.x >= x0 - 1 && n.x <= x0 + s && n.y >= y0 - 1 && n.y <= y0 + s)
            return false;
    return true;
}
