#pragma once
// How units and buildings enter the match, and the tile searches that turn a
// wanted point into a tile a unit can stand on. Every tie-break is fixed so the
// same state always gives the same tile.
#include <cstdint>
#include <optional>

#include "sim/sim.h"

struct SpawnResult {
    bool ok = false;
    uint16_t index = 0;   // the new unit's slot; the list length when refused
};

// The free tile nearest (x, y) (clamped to the grid) on the first square ring that
// has one; ties go to the column nearest the map's centre line, then the smaller
// row. With nothing free within 63 rings, the clamped tile itself.
TilePos nearest_free_tile(const Sim& sim, int32_t x, int32_t y);

// A fresh unit on the free tile nearest (tx, ty), in the first free slot. Refused
// only when 512 units exist. A worker is given the nearest ore node worth mining.
SpawnResult spawn_unit(Sim& sim, uint8_t team, uint8_t kind, int32_t tx, int32_t ty);

// Adds a building whose footprint's top-left is (tx, ty) and marks the footprint in
// the grid; an unfinished one starts at a tenth of its hit points. The flow-field
// cache is left alone: the callers clear it.
uint16_t place_building(Sim& sim, uint8_t team, uint8_t kind, int32_t tx, int32_t ty, bool finished);

// A building that appears already built: a thalm KELP FARM brings its ore node,
// units standing on the footprint step off it, and the flow-field cache is cleared.
uint16_t place_finished_building(Sim& sim, uint8_t team, uint8_t kind, int32_t tx, int32_t ty);

// Sets every tile of the building's footprint to value (a footprint, or free floor
// again when it goes).
void mark_footprint(Sim& sim, const Building& b, uint8_t value);

// Units standing on the building's footprint step to the nearest free tile and
// start their path afresh.
void move_units_off_footprint(Sim& sim, const Building& b);

// The free tile of the ring around the building nearest the point (px, py) in
// 1/1024 tile; with the whole ring blocked, the free tile nearest its centre.
TilePos exit_tile(const Sim& sim, uint16_t building, int32_t px, int32_t py);

// Where a newly trained unit goes: the building's rally tile, else none for a
// worker, else five tiles beyond the building's edge on the map-centre side.
std::optional<TilePos> rally_tile(const Sim& sim, uint16_t building, bool for_worker);
