#pragma once
// A full match on an empty floor for the economy tests: no computer players, no
// fog, no ore unless a test adds it, and a base building for each side far away
// in the corners so the match is not decided under the test's feet.
#include <memory>

#include "fixture.h"
#include "sim/dist.h"
#include "sim/place.h"
#include "sim/sim.h"

struct Econ {
    std::unique_ptr<Sim> sim;
    Sim& s() { return *sim; }

    explicit Econ(uint8_t people0 = kPeopleHesh, uint8_t people1 = kPeopleHesh) : sim(empty_sim()) {
        sim->full_match = 1;
        sim->ai_mask = 0;
        sim->people = {people0, people1};
        sim->ore = {1000, 1000};
        place_building(*sim, 0, kBuildingBarracks, 3, 3, true);
        place_building(*sim, 1, kBuildingBarracks, 120, 120, true);
    }
    uint16_t unit(uint8_t team, uint8_t kind, int tx, int ty) { return spawn_unit(*sim, team, kind, tx, ty).index; }
    uint16_t building(uint8_t team, uint8_t kind, int tx, int ty, bool finished = true) {
        return place_building(*sim, team, kind, tx, ty, finished);
    }
    uint16_t node(int tx, int ty, int32_t amount, uint16_t kelp_link = 0) {
        sim->ore_nodes.push_back({amount, amount, static_cast<int16_t>(tx), static_cast<int16_t>(ty), kelp_link});
        return static_cast<uint16_t>(sim->ore_nodes.size() - 1);
    }
};

// The smallest offset along x whose distance estimate is at least d.
inline int32_t offset_for(int64_t d) {
    int32_t dx = 0;
    while (dist_estimate(dx, 0) < d) ++dx;
    return dx;
}
