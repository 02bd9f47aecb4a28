/*
 * Keeps each team's remembered enemy buildings in step with what it can see. One call first drops
 * sightings that no longer hold, then adds standing enemy buildings in view, so slots freed by the
 * first loop can be filled by the second.
 */
#include "ai/ai_memory.h"

#include "sim/fog.h"
#include "sim/sim.h"

namespace {

// A standing building of another team still has its top-left on the tile.
bool enemy_building_at(const Sim& sim, uint8_t team, int32_t x, int32_t y) {
    for (const Building& b : sim.buildings)
        if (building_standing(b) && b.team != team && b.tile_x == x && b.tile_y == y) return true;
    return false;
}

bool tile_visible(const Sim& sim, uint8_t team, int32_t x, int32_t y) {
    // Keeps the index inside the grid; under fog, a sighting off the map would count as unseen and
    // stay.
    if (x < 0 || y < 0 || x >= kMapSide || y >= kMapSide) return false;
    return sim.visible[team][y * kMapSide + x] != 0;
}

}  // namespace

void ai_memory_update(Sim& sim, uint8_t team) {
    const uint8_t t = team & 1;
    AiMemory& memory = sim.ai_memory[t];
    for (AiSighting& s : memory.sightings) {
        if (s.kind == kAiSightingEmpty) continue;
        // Under fog a sighting only goes once its tile is seen again.
        if (sim.fog != 0 && !tile_visible(sim, t, s.x, s.y)) continue;
        if (!enemy_building_at(sim, t, s.x, s.y)) s = AiSighting{};
    }
    for (size_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& b = sim.buildings[i];
        if (!building_standing(b) || b.team == t) continue;
        if (sim.fog != 0 && (b.footprint == 0 || !building_visible(sim, t, static_cast<uint16_t>(i)))) continue;
        // A building already on record takes no second slot. With all slots taken, a new one is
        // left out until a sighting is dropped.
        AiSighting* empty = nullptr;
        bool known = false;
        for (AiSighting& s : memory.sightings) {
            if (s.kind == kAiSightingEmpty) {
                if (empty == nullptr) empty = &s;
            } else if (s.x == b.tile_x && s.y == b.tile_y) {
                known = true;
                break;
            }
        }
        if (known || empty == nullptr) continue;
        empty->x = b.tile_x;
        empty->y = b.tile_y;
        empty->kind = b.kind;
    }
}
