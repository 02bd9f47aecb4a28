#pragma once
// Small matches for the opponent's tests: open floor, both sides computer-played,
// main buildings placed at chosen starts, five workers each, no ore unless added.
#include <memory>
#include <vector>

#include "../sim/fixture.h"
#include "sim/command.h"
#include "sim/place.h"
#include "sim/sim.h"

struct AiMatch {
    uint8_t level = 1;
    uint8_t people = 0;
    int32_t ore = 300;
    uint8_t fog = 0;
    TilePos blue{20, 60}, red{105, 60};
};

inline std::unique_ptr<Sim> ai_match(const AiMatch& m) {
    GameMap map = open_map();
    map.starts = {m.blue, m.red};
    GameSetup setup;
    setup.start_ore = static_cast<uint32_t>(m.ore);
    setup.ai_level = {m.level, m.level};
    setup.people = {m.people, m.people};
    setup.ai_mask = 3;
    setup.fog = m.fog;
    std::unique_ptr<Sim> sim = game_new(map, setup, 1);
    sim->tick = 5;   // every level thinks on tick 5
    return sim;
}

inline uint16_t add_unit(Sim& sim, uint8_t team, uint8_t kind, int32_t tx, int32_t ty) {
    return spawn_unit(sim, team, kind, tx, ty).index;
}

inline uint16_t add_building(Sim& sim, uint8_t team, uint8_t kind, int32_t tx, int32_t ty, bool finished = true) {
    return place_building(sim, team, kind, tx, ty, finished);
}

inline void add_ore(Sim& sim, int32_t x, int32_t y, int32_t amount, uint16_t kelp_link = 0) {
    sim.ore_nodes.push_back({amount, amount, static_cast<int16_t>(x), static_cast<int16_t>(y), kelp_link});
}

// The team's pending orders in slot order (the order they were written in).
inline std::vector<OrderSlot> pending_orders(const Sim& sim, uint8_t team) {
    std::vector<OrderSlot> out;
    for (const OrderSlot& s : sim.orders)
        if (s.state != kOrderFree && s.team == team) out.push_back(s);
    return out;
}

inline std::vector<OrderSlot> orders_tagged(const Sim& sim, uint8_t team, CommandTag tag) {
    std::vector<OrderSlot> out;
    for (const OrderSlot& s : pending_orders(sim, team))
        if (s.command.tag == tag) out.push_back(s);
    return out;
}

inline void free_all_orders(Sim& sim) {
    for (OrderSlot& s : sim.orders) s.state = kOrderFree;
}
