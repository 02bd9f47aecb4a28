#pragma once
// A Client looking at the middle of an open floor, with units and ore placed by
// tile, for the selection, order, card and dispatcher tests.
#include <memory>

#include "client/camera.h"
#include "client/client.h"
#include "sim/sim.h"
#include "sim_fixture.h"

// A live unit standing at (x, y) in tiles.
inline Unit unit_at(uint8_t team, uint8_t kind, float x, float y) {
    Unit u;
    u.team = team;
    u.kind = kind;
    u.x = u.prev_x = static_cast<int32_t>(x * 1024.0f);
    u.y = u.prev_y = static_cast<int32_t>(y * 1024.0f);
    u.hp = 50;
    u.alive = 1;
    return u;
}

struct World {
    std::unique_ptr<Sim> sim;
    Client client;
};

// Camera (64, 64) at zoom 14: one tile along a map axis is 16.16 pixels sideways.
inline World world(bool full_match = true, uint8_t people = 1) {
    World w{open_sim(full_match), client_new(Vec2{64, 64}, 14)};
    w.sim->people = {people, people};
    w.client.people = people;
    return w;
}

inline uint16_t add_unit(World& w, Unit u) {
    w.sim->units.push_back(u);
    return static_cast<uint16_t>(w.sim->units.size() - 1);
}

inline uint16_t add_building(World& w, Building b) {
    w.sim->buildings.push_back(b);
    return static_cast<uint16_t>(w.sim->buildings.size() - 1);
}

// Where a unit at (x, y) tiles is drawn.
inline Vec2 screen_of(const World& w, const Unit& u) { return world_to_screen(w.client, u); }
inline Vec2 screen_at(const World& w, Vec2 map, float height) {
    return map_to_screen(w.client.camera, w.client.zoom, map, height);
}

inline void see_all(Sim& sim, uint8_t team) {
    sim.visible[team].fill(1);
    sim.explored[team].fill(1);
}
