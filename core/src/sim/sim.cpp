/*
 * Creates the state of a match: one entry point wraps a tile grid and a unit list in an otherwise
 * empty match, and the other builds on it to set up a full match from a map. The full setup places
 * main buildings, then ore, then workers, and each step relies on what the earlier ones left in
 * the state. Both entry points store the state hash last, so that it covers everything set before
 * it.
 */
#include "sim/sim.h"

#include <algorithm>
#include <new>
#include <utility>

#include "base/invariant.h"
#include "base/saturate.h"
#include "sim/fog.h"
#include "sim/hash.h"
#include "sim/pcg32.h"
#include "sim/place.h"

namespace {

// The path scratch and the flow-field cache make their buffers as they are built.
std::unique_ptr<Sim> new_sim() {
    try {
        auto sim = std::make_unique<Sim>();
        // Reserving full capacity here means the lists do not reallocate, and references into them
        // stay valid, while they grow within their limits.
        sim->units.reserve(kMaxUnits);
        sim->buildings.reserve(kMaxBuildings);
        sim->ore_nodes.reserve(kMaxOreNodes);
        sim->events.reserve(kMaxEvents);
        sim->heroes.reserve(kMaxHeroes);
        return sim;
    } catch (const std::bad_alloc&) {
        invariant_failed("match state allocation", __FILE__, __LINE__);
    }
}

// Map ore sites kept for the match: all of them when 48 or fewer, else the 48
// nearest either start (Chebyshev distance in tiles; equal distances keep map
// order), always in map order.
std::vector<size_t> kept_ore_sites(const GameMap& map, TilePos a, TilePos b) {
    const size_t n = map.ore_nodes.size();
    std::vector<size_t> keep(n);
    for (size_t i = 0; i < n; ++i) keep[i] = i;
    if (n <= static_cast<size_t>(kMaxOreNodes)) return keep;

    std::vector<std::pair<size_t, int64_t>> by_dist(n);
    for (size_t i = 0; i < n; ++i) {
        const MapOreNode& s = map.ore_nodes[i];
        // The larger of the column and row gaps: a site at (20, 30) is max(10, 20) = 20 from a
        // start at (10, 10). The nearer of the two starts counts.
        auto cheb = [&](TilePos t) {
            return std::max(std::abs(int64_t{s.x} - t.x), std::abs(int64_t{s.y} - t.y));
        };
        by_dist[i] = {i, std::min(cheb(a), cheb(b))};
    }
    std::stable_sort(by_dist.begin(), by_dist.end(),
                     [](const auto& l, const auto& r) { return l.second < r.second; });
    keep.resize(kMaxOreNodes);
    for (size_t i = 0; i < keep.size(); ++i) keep[i] = by_dist[i].first;
    // The choice is made, so the distance order is dropped. Positions here become node numbers,
    // and nearest_ore_node settles ties by the lower number.
    std::sort(keep.begin(), keep.end());
    return keep;
}

// Five workers in a row below the start area, spawned from the outer end (away
// from the map's centre line) inward.
void spawn_start_workers(Sim& sim, uint8_t team, TilePos start) {
    for (int32_t i = 0; i < 5; ++i) {
        // Left of centre dx runs -1, 0, 1, 2, 3 and right of it 3, 2, 1, 0, -1: the same five
        // columns, with the spawn order mirrored.
        const int32_t dx = start.x < 64 ? i - 1 : 3 - i;
        const SpawnResult r = spawn_unit(sim, team, kUnitWorker, start.x + dx, start.y + 4);
        if (!r.ok) continue;
        sim.units[r.index].facing = 64;
        sim.units[r.index].prev_facing = 64;
    }
}

}  // namespace

std::unique_ptr<Sim> sim_alloc(std::span<const uint8_t> grid, std::vector<Unit> units, uint64_t random_state) {
    // The copy below writes into a fixed array, so a larger grid would run past its end.
    KALVO_INVARIANT(grid.size() == static_cast<size_t>(kMapTiles));
    KALVO_INVARIANT(units.size() <= static_cast<size_t>(kMaxUnits));
    std::unique_ptr<Sim> sim = new_sim();
    std::copy(grid.begin(), grid.end(), sim->grid.begin());
    try {
        // Moving this list in replaces the one new_sim reserved, so the capacity has to be
        // reserved again on the incoming list.
        units.reserve(kMaxUnits);
    } catch (const std::bad_alloc&) {
        invariant_failed("match state allocation", __FILE__, __LINE__);
    }
    sim->units = std::move(units);
    sim->random_state = random_state;
    // PCG32 needs an odd increment, which doubling and adding one gives.
    sim->random_inc = 2 * kMatchStream + 1;
    for (OrderSlot& slot : sim->orders) slot.state = kOrderFree;
    // Units passed in by the caller are not entered in the spatial hash here; they start out
    // unhashed like the empty slots.
    sim->spatial.entry_of.fill(kNotHashed);
    for (auto& dirs : sim->flow_cache.directions) std::fill(dirs.begin(), dirs.end(), uint8_t{255});
    for (AiMemory& m : sim->ai_memory) ai_memory_clear(m);
    sim->last_hash = state_hash(*sim);
    return sim;
}

std::unique_ptr<Sim> game_new(const GameMap& map, GameSetup setup, uint64_t seed) {
    KALVO_INVARIANT(map.starts.size() >= 2);
    // Only the generator's state is handed on; sim_alloc derives the increment from the same
    // stream constant, so the two belong together.
    const Pcg32 rng = pcg32_seed(seed, kMatchStream);
    std::unique_ptr<Sim> sim = sim_alloc(map.grid, {}, rng.state);
    Sim& s = *sim;

    s.bounds = map.bounds;
    s.ore = {clamp_cast<int32_t>(setup.start_ore), clamp_cast<int32_t>(setup.start_ore)};
    s.ai_level = setup.ai_level;
    s.ai_mask = setup.ai_mask;
    s.fog = setup.fog;
    // A people value above the last one becomes thalm, so 7 is stored as 2.
    for (int t = 0; t < 2; ++t) s.people[t] = std::min<uint8_t>(setup.people[t], kPeopleThalm);
    s.full_match = 1;
    s.map_name = map.name;

    s.start = {map.starts[0], map.starts[1]};
    for (uint8_t t = 0; t < 2; ++t) place_building(s, t, kBuildingMain, s.start[t].x, s.start[t].y, true);

    for (size_t i : kept_ore_sites(map, s.start[0], s.start[1])) {
        const MapOreNode& site = map.ore_nodes[i];
        const int32_t amount = clamp_cast<int32_t>(site.amount);
        // The amount is given twice because a site starts full, and the closing 0 marks it as a
        // map site, not a farm's node.
        s.ore_nodes.push_back({amount, amount, clamp_cast<int16_t>(site.x), clamp_cast<int16_t>(site.y), 0});
    }
    s.props.reserve(map.props.size());
    for (const PropPlacement& p : map.props)
        s.props.push_back({clamp_cast<int16_t>(p.x), p.kind, clamp_cast<int16_t>(p.y)});

    // Has to follow the ore loop, because spawn_unit gives each worker its nearest node, and the
    // main buildings, whose tiles must already be marked as taken.
    for (uint8_t t = 0; t < 2; ++t) spawn_start_workers(s, t, s.start[t]);

    if (s.fog != 0) fog_update(s);
    // The hash from sim_alloc described the empty match, so it is taken again now that everything
    // is in place.
    s.last_hash = state_hash(s);
    return sim;
}
