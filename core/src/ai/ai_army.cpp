/*
 * Trains one team's army and sends it out, carrying on from the AiPass that the economy half
 * filled. ai_army counts units into an AiMix and, unless the pass is saving ore, train_army uses
 * it to pick what barracks and workshops make, paid from the pass's own ore count. It then sorts
 * the combat units by place and activity. A visible threat near a building claims the idle ones
 * and ends the pass; otherwise idle field units go to the attack target, and a large enough group
 * at the rally tile follows as a wave.
 */
#include "ai/ai_army.h"

#include <algorithm>
#include <vector>

#include "ai/ai_orders.h"
#include "sim/dist.h"
#include "sim/fog.h"
#include "sim/place.h"
#include "sim/rules.h"
#include "sim/tables.h"

namespace {

constexpr int64_t kHomeReach = 20480;       // farther from home than this is the field
constexpr int64_t kThreatReach = 14336;     // enemies this near a building are a threat
constexpr int64_t kRallyReach = 9216;       // wave units gather this near the rally tile
constexpr int64_t kOffBaseScore = 40960;    // remembered buildings that are not a base wait
constexpr int64_t kWaveSpacing = 900;       // ticks between waves
constexpr int64_t kWaveShrinkTicks = 600;   // the needed size drops by one this often
constexpr size_t kMaxRaiders = 64;

bool oru_or_thalm(uint8_t people) { return people == kPeopleOru || people == kPeopleThalm; }

// Makes unsigned profile fields signed, so that arithmetic with signed counts cannot wrap a
// negative value into a huge one.
int64_t u64(uint64_t v) { return static_cast<int64_t>(v); }

std::optional<uint8_t> breaker_rule(const AiPass& p, const AiMix& m) {
    if (m.front() >= 4 && m.have[5] < u64(p.profile->breaker_cap) && m.knows_enemy) return uint8_t{5};
    return std::nullopt;
}

uint8_t standard_choice(const AiPass& p, const AiMix& m) {
    const AiProfile& pr = *p.profile;
    const int64_t h0 = m.have[0], h1 = m.have[1], h3 = m.have[3], h6 = m.have[6];
    if (!oru_or_thalm(p.people)) {
        // A second jackal waits while the enemy fields almost no ranged units or casters.
        const bool few_ranged = static_cast<uint8_t>(m.enemy[1] + m.enemy[3]) <= 1;
        if (m.age >= 2 && m.front() >= 3 && h6 < u64(pr.jackal_cap) && !(h6 > 0 && m.counter_play && few_ranged))
            return 6;
        if (m.age >= 2 && h3 < u64(pr.caster_cap) && m.front() >= 3) return 3;
        // Settles at two of kind 0 for each kind 1: with 2 and 1, 3 > 2 picks kind 1; with 2 and
        // 2, 3 > 4 fails and kind 0 follows until there are 4.
        return h0 + 1 > 2 * h1 ? 1 : 0;
    }
    if (m.age >= 2 && h3 < u64(pr.caster_cap) && m.front() >= 3) return 3;
    const int64_t share = u64(p.tuning->ranged_share_pct[p.level]);
    // The + 1 counts the unit about to be trained. With a share of 40, three of kind 0 and two of
    // kind 1 give 200 < 240, so kind 1 is next; with three of each, 300 < 280 fails and kind 0 is
    // next.
    return 100 * h1 < share * (h0 + h1 + 1) ? 1 : 0;
}

// Queued units count beside the live ones; otherwise each pass would order the same missing unit
// again while the first is still in training.
void count_mix(const Sim& sim, const AiPass& p, AiMix& m) {
    m.counter_play = p.profile->counter_play != 0;
    m.age = sim.age[p.team];
    for (const AiSighting& s : sim.ai_memory[p.team].sightings) m.knows_enemy = m.knows_enemy || s.kind != kAiSightingEmpty;
    for (const Unit& u : sim.units)
        if (unit_live(u) && u.team == p.team && u.kind < kUnitKinds) ++m.have[u.kind];
    for (const Building& b : sim.buildings) {
        if (!building_standing(b) || b.team != p.team) continue;
        for (uint8_t i = 0; i < b.queue_len && i < kMaxProduction; ++i)
            if (b.queue[i] < kUnitKinds) ++m.have[b.queue[i]];
    }
}

void count_enemy(const Sim& sim, const AiPass& p, AiMix& m) {
    for (size_t i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        if (!unit_live(u) || u.team != p.enemy || u.kind >= kUnitKinds) continue;
        if (!unit_visible(sim, p.team, static_cast<uint16_t>(i))) continue;
        if (m.enemy[u.kind] < 255) ++m.enemy[u.kind];
    }
}

// A trained unit joins the counts the next building's choice reads.
void count_trained(AiMix& m, uint8_t item) {
    switch (item) {
        case 1: case 3: case 5: case 6: ++m.have[item]; break;
        // These come only from ai_workshop_item, which train_army calls once before its loop, so
        // no later choice in the pass reads their counts.
        case 7: case 8: case 9: break;
        default: ++m.have[0]; break;
    }
}

// Gives each open barracks and workshop at most one order a pass. The workshop item is chosen
// beforehand, and its price is held back from the barracks.
void train_army(Sim& sim, AiPass& p, AiMix& m) {
    const AiProfile& pr = *p.profile;
    std::optional<uint8_t> workshop_item;
    int64_t reserve = 0;
    if (p.people == kPeopleHesh) {
        bool open = false;
        for (const Building& b : sim.buildings)
            if (building_standing(b) && b.team == p.team && b.kind == kBuildingWorkshop && building_finished(b) &&
                b.queue_len < pr.queue_limit) {
                open = true;
                break;
            }
        if (open) workshop_item = ai_workshop_item(p, m);
        if (workshop_item) {
            // A dear item far out of reach does not hold the barracks back.
            const int64_t cost = unit_stats(p.people, *workshop_item).ore_cost;
            // An item costing 500 is reserved from 250 ore on; at 249, 498 < 500 drops the
            // reserve. Items of 400 or less are reserved at any ore.
            reserve = (2 * p.ore < cost && cost > 400) ? 0 : cost;
        }
    }
    const size_t n = sim.buildings.size();
    if (n == 0) return;
    // Before its attack tick a big enough army stops growing so ore goes to the economy.
    if (sim.tick < pr.attack_tick && !m.counter_play && p.army >= u64(pr.base_wave_size) + 3) return;
    int64_t ordered_supply = 0;
    // The first building served moves on by one every ten ticks, so scarce ore is not always spent
    // at the front of the list. At tick 230 with 5 buildings the order is 3, 4, 0, 1, 2.
    const size_t start = (sim.tick / 10) % n;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (start + k) % n;
        const Building& b = sim.buildings[i];
        if (b.team != p.team || !building_standing(b) || !building_finished(b) || b.queue_len >= pr.queue_limit)
            continue;
        uint8_t item = 0;
        if (b.kind == kBuildingBarracks) {
            item = ai_barracks_choice(p, m);
        } else if (b.kind == kBuildingWorkshop && workshop_item) {
            item = *workshop_item;
        } else {
            continue;
        }
        const UnitStats& row = unit_stats(p.people, item);
        if (b.kind == kBuildingBarracks && reserve >= 1 && p.ore < reserve + row.ore_cost) continue;
        if (p.ore < row.ore_cost) continue;
        // supply_used was counted before this loop, so the supply ordered in it is added;
        // otherwise several buildings could together pass the cap.
        if (p.supply_used + ordered_supply + row.supply > p.supply_cap) continue;
        if (check_train(sim, p.team, static_cast<uint16_t>(i), item)) continue;
        ai_issue_order(sim, p.team, cmd_train(static_cast<uint16_t>(i), item));
        p.ore -= row.ore_cost;
        ordered_supply += row.supply;
        count_trained(m, item);
    }
}

// Only idle units reach home and field_idle, split by kHomeReach. Busy units near home are in no
// list, so a wave or guard order does not redirect them.
struct UnitLists {
    std::vector<uint16_t> home, field_idle, field_busy, raiders;   // A, B, C, D
};

UnitLists sort_units(const Sim& sim, const AiPass& p, const std::optional<TilePos>& home_pos, int32_t hx,
                     int32_t hy) {
    UnitLists l;
    l.home.reserve(kMaxUnits);
    l.field_idle.reserve(kMaxUnits);
    l.field_busy.reserve(kMaxUnits);
    l.raiders.reserve(kMaxRaiders);
    // Jackals and gliders are kept out of guard and waves only while more than two other fighters
    // live; with two or fewer they are sorted like the rest.
    int64_t fighters = 0;
    for (const Unit& u : sim.units)
        fighters += (unit_live(u) && u.team == p.team && u.kind != kUnitWorker && u.kind != kUnitJackal &&
                     u.kind != kUnitGlider) ? 1 : 0;
    for (size_t i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        if (!unit_live(u) || u.team != p.team || u.kind == kUnitWorker || u.hold != 0) continue;
        const uint16_t idx = static_cast<uint16_t>(i);
        if ((u.kind == kUnitJackal || u.kind == kUnitGlider) && fighters > 2) {
            if (l.raiders.size() < kMaxRaiders) l.raiders.push_back(idx);
            continue;
        }
        // A unit that stands idle with an attack-move still set counts as busy, so its march is
        // not overwritten.
        const bool idle = u.activity == kActIdle && u.attack_move_x < 0;
        // A homeless team has only field units: its idle ones head straight for the attack target,
        // and the home list stays empty, so no wave forms.
        if (!home_pos) {
            (idle ? l.field_idle : l.field_busy).push_back(idx);
            continue;
        }
        const int64_t d = dist_estimate(int64_t{u.x} - hx, int64_t{u.y} - hy);
        if (idle) (d > kHomeReach ? l.field_idle : l.home).push_back(idx);
        else if (d > kHomeReach) l.field_busy.push_back(idx);
    }
    return l;
}

// The enemy unit nearest the reference point among those close to any building.
std::optional<uint16_t> nearest_threat(const Sim& sim, const AiPass& p, int32_t rx, int32_t ry) {
    std::optional<uint16_t> best;
    int64_t best_d = 0;
    for (size_t i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        if (!unit_live(u) || u.team != p.enemy || !unit_visible(sim, p.team, static_cast<uint16_t>(i))) continue;
        bool near = false;
        for (const Building& b : sim.buildings)
            if (building_standing(b) && b.team == p.team &&
                dist_estimate(int64_t{u.x} - b.centre_x, int64_t{u.y} - b.centre_y) <= kThreatReach) {
                near = true;
                break;
            }
        if (!near) continue;
        const int64_t d = dist_estimate(int64_t{u.x} - rx, int64_t{u.y} - ry);
        if (!best || d < best_d) {
            best = static_cast<uint16_t>(i);
            best_d = d;
        }
    }
    return best;
}

bool in_grid(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kMapSide && y < kMapSide; }

// The best remembered enemy building, else the nearest unexplored lattice point
// around the enemy's start once the start itself has been seen, else the start.
TilePos attack_target(const Sim& sim, const AiPass& p, int32_t rx, int32_t ry) {
    std::optional<TilePos> best;
    int64_t best_score = 0;
    for (const AiSighting& s : sim.ai_memory[p.team].sightings) {
        if (s.kind == kAiSightingEmpty || s.kind >= kBuildingKinds) continue;
        const int64_t px = tile_centre(s.x + 1), py = tile_centre(s.y + 1);
        int64_t score = dist_estimate(px - rx, py - ry);
        // A base at distance 50000 beats another building at 10000, which scores 50960, so bases
        // are attacked first unless much farther away.
        if (building_stats(sim.people[p.enemy], s.kind).base == 0) score += kOffBaseScore;
        if (!best || score < best_score) {
            best = TilePos{s.x + 1, s.y + 1};
            best_score = score;
        }
    }
    if (best) return nearest_free_tile(sim, best->x, best->y);
    const TilePos es = sim.start[p.enemy];
    if (sim.fog != 0 && in_grid(es.x + 1, es.y + 1) && sim.explored[p.team][(es.y + 1) * kMapSide + es.x + 1] != 0) {
        const MapBounds& bd = sim.bounds;
        std::optional<int64_t> best_key;
        TilePos point{};
        for (int32_t x = bd.x0 + 4; x < bd.x1 - 3; x += 8) {
            for (int32_t y = bd.y0 + 4; y < bd.y1 - 3; y += 8) {
                if (!in_grid(x, y)) continue;
                const int32_t cell = y * kMapSide + x;
                if (sim.grid[cell] != kTileFree || sim.explored[p.team][cell] != 0) continue;
                // Twice the distance from the map's vertical centre line, equal for mirrored
                // columns: x 63 and 64 both give 1, x 0 and 127 both give 127.
                const int64_t t = x < 64 ? 127 - 2 * x : 2 * x - 127;
                // Packs three sort keys into one number: distance first, then nearness to the
                // centre line, then the smaller y. The lower two reach at most 127 * 128 + 127 =
                // 16383, under 65536, so they only break ties in distance.
                const int64_t key =
                    dist_estimate(int64_t{x - es.x - 1} * kTileUnits, int64_t{y - es.y - 1} * kTileUnits) * 65536 +
                    t * 128 + y;
                if (!best_key || key < *best_key) {
                    best_key = key;
                    point = TilePos{x, y};
                }
            }
        }
        if (best_key) return nearest_free_tile(sim, point.x, point.y);
    }
    return nearest_free_tile(sim, es.x + 1, es.y + 5);
}

bool any_ore(const Sim& sim, bool natural_only) {
    for (const OreNode& n : sim.ore_nodes)
        if (n.amount > 0 && (!natural_only || n.kelp_link == 0)) return true;
    return false;
}

bool has_base_building(const Sim& sim, uint8_t team) {
    for (const Building& b : sim.buildings)
        if (building_standing(b) && b.team == team && building_stats(b.people, b.kind).base != 0) return true;
    return false;
}

bool all_unhurt(const Sim& sim, uint8_t team) {
    for (const Unit& u : sim.units) {
        if (!unit_live(u) || u.team != team) continue;
        // A table value above INT16_MAX is compared as INT16_MAX, so a unit holding that many hit
        // points still counts as unhurt.
        const int32_t full = std::min<int32_t>(unit_stats(sim.people[team], u.kind).hit_points, INT16_MAX);
        if (u.hp < full) return false;
    }
    for (const Building& b : sim.buildings)
        if (building_standing(b) && b.team == team && building_finished(b) && b.hp < b.max_hp) return false;
    return true;
}

}  // namespace

// Counter-play answers come before breakers, and those before the standard mix. Each answer ends
// once its kind is far enough ahead, so the mix takes over again even while the enemy units stay
// in view.
uint8_t ai_barracks_choice(const AiPass& p, const AiMix& m) {
    const int64_t h0 = m.have[0], h1 = m.have[1];
    const bool jackal_pressure = m.enemy[6] >= 2 && h0 < h1 + 4;
    // Two of kind 8 in sight ask for kind 1 until there are 7 of them.
    const bool anti_air = m.enemy[8] > 0 && h1 < 2 * int64_t{m.enemy[8]} + 3;
    const bool breaker_pressure = m.enemy[5] >= 2 && h1 < h0 + 4;
    const int64_t breaker_cap = u64(p.profile->breaker_cap * p.tuning->breaker_cap_pct / 100);
    const bool breakers =
        oru_or_thalm(p.people) && m.age >= 2 && m.front() >= 4 && m.have[5] < breaker_cap && m.knows_enemy;
    if (m.counter_play) {
        if (jackal_pressure || anti_air) return anti_air ? 1 : 0;
        if (breaker_pressure) return 1;
    }
    if (breakers) return 5;
    return standard_choice(p, m);
}

std::optional<uint8_t> ai_workshop_item(const AiPass& p, const AiMix& m) {
    const AiProfile& pr = *p.profile;
    if (m.front() >= 6 && m.age >= 4 && m.have[9] < u64(pr.kaur_cap)) return uint8_t{9};
    // Each path in this block returns, so the ballista rule further down is reached only when the
    // gliders are at their cap.
    if (m.age >= 3 && m.have[8] < u64(pr.glider_cap)) {
        // With counter-play and no enemy breakers or ballistas seen, siege comes before gliders.
        if (static_cast<uint8_t>(m.enemy[5] + m.enemy[7]) == 0 && m.counter_play) {
            if (m.front() >= 5 && m.have[7] < u64(pr.ballista_cap)) {
                if (m.knows_enemy) return uint8_t{7};
                return std::nullopt;
            }
            return breaker_rule(p, m);
        }
        if (m.front() >= 4) return uint8_t{8};
        // Returning none also leaves the reserve in train_army at zero, so the barracks can build
        // up the front first.
        return std::nullopt;
    }
    if (m.front() >= 5 && m.age >= 3 && m.have[7] < u64(pr.ballista_cap)) {
        if (m.knows_enemy || !m.counter_play) return uint8_t{7};
        return std::nullopt;
    }
    return breaker_rule(p, m);
}

// Grows with each wave sent up to the cap, then shrinks with waiting, but never below 6. With a
// base of 8, growth 2, cap 20 and 3 waves sent it starts at 14; 1900 ticks after the last wave,
// 1900 / 600 = 3 comes off and 11 are needed.
int64_t ai_wave_needed(const Sim& sim, const AiPass& p) {
    const AiProfile& pr = *p.profile;
    const int64_t base = std::max<int64_t>(6, u64(pr.base_wave_size) + p.tuning->wave_size_delta[p.level]);
    int64_t s = std::min(u64(pr.wave_size_cap), int64_t{sim.waves_sent[p.team]} * u64(pr.wave_growth) + base);
    const int64_t since = std::max<int64_t>({2400, pr.attack_tick, sim.last_wave_tick[p.team]});
    const int64_t elapsed = std::max<int64_t>(0, int64_t{sim.tick} - since);
    s = std::max<int64_t>(0, s - elapsed / kWaveShrinkTicks);
    return std::max<int64_t>(s, 6);
}

bool ai_wave_held(const Sim& sim, const AiPass& p) {
    const int64_t tick = sim.tick;
    const bool waiting = tick < int64_t{p.profile->attack_tick} ||
                         (sim.waves_sent[p.team] > 0 && tick < int64_t{sim.last_wave_tick[p.team]} + kWaveSpacing);
    if (!waiting) return false;
    if (p.level != kAiChill) return true;
    return all_unhurt(sim, p.team);
}

void ai_army(Sim& sim, AiPass& p) {
    AiMix mix;
    count_mix(sim, p, mix);
    // Either flag stops all army training for the pass, so ore gathers for the building, age or
    // hero the economy half wants.
    if (!p.saving && !p.hero_saving) {
        if (mix.counter_play) count_enemy(sim, p, mix);
        train_army(sim, p, mix);
    }

    // Home is the main building, else any building; the homeless steer by their first unit.
    std::optional<TilePos> home;
    int32_t hx = 0, hy = 0;
    for (int pass = 0; pass < 2 && !home; ++pass) {
        for (const Building& b : sim.buildings) {
            if (!building_standing(b) || b.team != p.team || (pass == 0 && b.kind != kBuildingMain)) continue;
            home = TilePos{b.tile_x, b.tile_y};
            hx = b.centre_x;
            hy = b.centre_y;
            break;
        }
    }
    int32_t rx = hx, ry = hy;
    if (!home) {
        for (const Unit& u : sim.units)
            if (unit_live(u) && u.team == p.team) {
                rx = u.x;
                ry = u.y;
                break;
            }
    }
    const TilePos rally = ai_rally_tile(sim, p.team);
    UnitLists lists = sort_units(sim, p, home, hx, hy);

    // Defence outranks attack: the return leaves out both the field order and the wave. With no
    // idle unit to send, the threat is passed over and the pass goes on.
    if (const std::optional<uint16_t> threat = nearest_threat(sim, p, rx, ry);
        threat && !(lists.home.empty() && lists.field_idle.empty())) {
        std::vector<uint16_t> guard = lists.home;
        guard.insert(guard.end(), lists.field_idle.begin(), lists.field_idle.end());
        const Unit& e = sim.units[*threat];
        ai_write_order(sim, p.team, cmd_attack_move(tile_of(e.x), tile_of(e.y)), guard);
        return;
    }

    const TilePos target = attack_target(sim, p, rx, ry);
    if (!lists.field_idle.empty()) ai_write_order(sim, p.team, cmd_attack_move(target.x, target.y), lists.field_idle);

    int64_t needed = ai_wave_needed(sim, p);
    const bool no_base = !home || !has_base_building(sim, p.team);
    bool all_go = false;
    // With income run dry waiting gains nothing: all gathered units go, even a single one, and the
    // hold is skipped.
    if (p.workers == 0 || !any_ore(sim, false) ||
        (p.people == kPeopleThalm && p.ore <= 149 && !any_ore(sim, true))) {
        needed = 1;
        all_go = true;
    }
    if (no_base) all_go = true;
    const bool held = !all_go && ai_wave_held(sim, p);

    std::vector<uint16_t> wave;
    wave.reserve(lists.home.size());
    const int64_t cx = tile_centre(rally.x), cy = tile_centre(rally.y);
    for (uint16_t i : lists.home) {
        const Unit& u = sim.units[i];
        if (no_base || dist_estimate(int64_t{u.x} - cx, int64_t{u.y} - cy) <= kRallyReach) wave.push_back(i);
    }
    const int64_t size = static_cast<int64_t>(wave.size());
    // Up to two more than needed go and the rest stay: with 8 needed, 15 gathered send 10, while 7
    // send none.
    const int64_t count = all_go ? size : std::min(needed + 2, size);
    if (count <= 0 || held || (count < needed && !no_base)) return;
    ai_write_order(sim, p.team, cmd_attack_move(target.x, target.y),
                   std::span(wave.data(), static_cast<size_t>(count)));
    // The wave counts as sent even when its order found no slot.
    sim.last_wave_tick[p.team] = static_cast<int32_t>(sim.tick);
    // Stopping at 255 keeps the counter from wrapping to 0, which would bring back the small first
    // wave and drop the spacing.
    if (sim.waves_sent[p.team] < 255) ++sim.waves_sent[p.team];
}
