#pragma once
// Small full matches for HUD tests: an open floor, blue and red hesh with 300 ore,
// units and buildings placed by hand, and the HUD list of one frame.
#include <memory>
#include <optional>
#include <vector>

#include "hud/hud.h"
#include "hud_reader.h"
#include "sim/sim.h"

inline std::unique_ptr<Sim> hud_sim() {
    std::vector<uint8_t> grid(kMapTiles, 0);
    auto sim = sim_alloc(grid, {}, 1);
    sim->full_match = 1;
    sim->bounds = MapBounds{2, 2, 126, 126};
    sim->ore = {300, 300};
    return sim;
}

// A Client in keyboard-and-mouse mode, the cursor in a quiet spot of the view.
inline Client hud_client(uint8_t input_mode = 1) {
    Client c = client_new(Vec2{64.0f, 64.0f}, 14.0f);
    c.input_mode = input_mode;
    c.cursor = Vec2{300.0f, 200.0f};
    return c;
}

// A live unit at full hit points in the middle of tile (tx, ty); answers its index.
inline uint16_t add_unit(Sim& sim, uint8_t team, uint8_t kind, int32_t tx = 60, int32_t ty = 60) {
    Unit u;
    u.team = team;
    u.kind = kind;
    u.x = u.prev_x = tile_centre(tx);
    u.y = u.prev_y = tile_centre(ty);
    u.hp = int16_t(unit_stats(sim.people[team & 1], kind).hit_points);
    u.alive = 1;
    sim.units.push_back(u);
    return uint16_t(sim.units.size() - 1);
}

// A standing, finished building (or a site at `progress`); answers its index.
inline uint16_t add_building(Sim& sim, uint8_t team, uint8_t kind, int progress = -1) {
    Building b;
    b.team = team;
    b.people = sim.people[team & 1];
    b.kind = kind;
    b.footprint = building_stats(b.people, kind).footprint;
    b.tile_x = b.tile_y = int16_t(20 + 6 * sim.buildings.size());
    b.centre_x = b.tile_x * 1024 + b.footprint * 512;
    b.centre_y = b.tile_y * 1024 + b.footprint * 512;
    b.hp = b.max_hp = int16_t(building_stats(b.people, kind).hit_points);
    b.alive = 1;
    b.build_progress = progress >= 0 ? uint16_t(progress) : uint16_t(10u * building_stats(b.people, kind).build_time);
    sim.buildings.push_back(b);
    return uint16_t(sim.buildings.size() - 1);
}

inline std::vector<ColorVertex> hud_of(const Sim& sim, const Client& client,
                                       const std::optional<Subtitle>& subtitle = std::nullopt) {
    std::vector<ColorVertex> list;
    draw_hud_with(list, sim, client, subtitle);
    return list;
}
