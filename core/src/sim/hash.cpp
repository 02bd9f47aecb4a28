/*
 * Folds a match into one FNV-1a value by feeding fields in a fixed sequence. state_hash starts
 * with the tick, the random state and the units, then stops early unless a full match is being
 * played. Otherwise it goes on to ore, ages, buildings, statistics and the computer opponent's
 * memory, and adds the fog grids when fog is on. Fixed-size arrays go in whole, without lengths,
 * so a leftover value in an unused entry counts as much as a live one.
 */
#include "sim/hash.h"

#include "sim/sim.h"

namespace {

// FNV-1a 64; integers are fed as their little-endian bytes, lowest first.
struct Fnv {
    uint64_t h = 0xcbf29ce484222325ull;
    // The xor comes before the multiply, which is what makes this the 1a variant. The product
    // wraps modulo 2^64 by the rules of unsigned arithmetic.
    void byte(uint8_t b) { h = (h ^ b) * 0x100000001b3ull; }
    void u8(uint8_t v) { byte(v); }
    void i8(int8_t v) { byte(static_cast<uint8_t>(v)); }
    void u16(uint16_t v) {
        byte(static_cast<uint8_t>(v));
        byte(static_cast<uint8_t>(v >> 8));
    }
    // Signed values go through the unsigned type of the same width, so -1 is fed as the two bytes
    // FF FF.
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u32(uint32_t v) {
        for (int s = 0; s < 32; s += 8) byte(static_cast<uint8_t>(v >> s));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v) {
        for (int s = 0; s < 64; s += 8) byte(static_cast<uint8_t>(v >> s));
    }
    void grid(const TileGrid& g) {
        for (uint8_t b : g) byte(b);
    }
};

// Waypoints, the previous position and the previous facing are drawing and path
// state a replay rebuilds; they stay out.
void feed_unit(Fnv& f, const Unit& u) {
    f.i32(u.x);
    f.i32(u.y);
    f.u8(u.facing);
    f.u8(u.team);
    f.u8(u.kind);
    f.u8(u.state);
    f.u8(u.alive);
    f.u8(u.attack_cooldown);
    f.u8(u.action_timer);
    f.u8(u.activity);
    f.u8(u.flow_mode);
    f.u8(u.stuck);
    f.u8(u.waypoint_count);
    f.u8(u.waypoint_index);
    f.i16(u.hp);
    f.u16(u.state_ticks);
    f.i16(u.dest_x);
    f.i16(u.dest_y);
    f.u16(u.target);
    f.i32(u.arrival_radius);
    f.u8(u.worker_task);
    f.u8(u.carried_ore);
    f.i8(u.ore_node);
    f.u8(u.mining_ticks);
    f.i16(u.attack_move_x);
    f.i16(u.attack_move_y);
    f.u8(u.hold);
    f.u8(u.energy);
    f.u8(u.buff_ticks);
    f.u8(u.debuff_ticks);
    f.u8(u.cast_ticks);
    f.i16(u.task_building);
    f.u16(u.ability_cooldown);
    f.u8(u.queue_len);
    // The whole queue is fed, not just queue_len entries. Orders that reset queue_len leave the
    // old entries in place, and those still shape the hash.
    for (uint8_t q : u.queued_attack_move) f.u8(q);
    for (int i = 0; i < kMaxQueuedMoves; ++i) {
        f.u16(u.queued_x[i]);
        f.u16(u.queued_y[i]);
    }
    f.i16(u.patrol_x);
    f.i16(u.patrol_y);
}

// The centre is derived from the tile; the shot and shine counters only drive drawing.
void feed_building(Fnv& f, const Building& b) {
    f.u8(b.team);
    f.u8(b.kind);
    f.u8(b.alive);
    f.u8(b.collapse);
    f.u8(b.queue_len);
    f.u8(b.hit_flash);
    f.u8(b.footprint);
    f.u8(b.tower_cooldown);
    for (uint8_t q : b.queue) f.u8(q);
    f.i16(b.tile_x);
    f.i16(b.tile_y);
    f.i16(b.hp);
    f.i16(b.max_hp);
    f.u16(b.production_progress);
    f.u16(b.anim_phase);
    f.u16(b.build_progress);
    f.i16(b.rally_x);
    f.i16(b.rally_y);
    f.i32(b.repair_rem);
    f.i32(b.repair_cost_rem);
    // Only walking camps and brood pits carry these, so other buildings keep short hashes.
    if (b.walking != 0 || b.kelp_bonus != 0) {
        f.u8(b.walking);
        f.u16(b.walk_ticks);
        f.i16(b.walk_x);
        f.i16(b.walk_y);
        f.u16(b.kelp_bonus);
    }
}

}  // namespace

uint64_t state_hash(const Sim& sim) {
    Fnv f;
    f.u32(sim.tick);
    f.u64(sim.random_state);
    for (const Unit& u : sim.units) feed_unit(f, u);
    // A hesh-against-hesh match keeps the hashes it always had.
    if (sim.people[0] != 0 || sim.people[1] != 0) {
        f.u8(sim.people[0]);
        f.u8(sim.people[1]);
    }
    // Matches without the full rules end here, so a change to ore, buildings or fog in them does
    // not show in the hash.
    if (sim.full_match == 0) return f.h;

    f.i32(sim.ore[0]);
    f.i32(sim.ore[1]);
    f.u8(sim.winner);
    f.u8(sim.waves_sent[0]);
    f.u8(sim.waves_sent[1]);
    f.u8(sim.age[0]);
    f.u8(sim.age[1]);
    f.u8(sim.ai_level[0]);
    f.u8(sim.ai_level[1]);
    f.i32(sim.last_wave_tick[0]);
    f.i32(sim.last_wave_tick[1]);
    f.u32(sim.base_lost_at[0]);
    f.u32(sim.base_lost_at[1]);
    for (const Building& b : sim.buildings) feed_building(f, b);
    // Only the amount is fed, not the node's place. A node added during the match still changes
    // the hash, because it adds four more bytes.
    for (const OreNode& n : sim.ore_nodes) f.i32(n.amount);
    for (const TeamStats& s : sim.stats) {
        f.u16(s.units_trained);
        f.u16(s.units_lost);
        f.u16(s.enemies_slain);
        f.u16(s.buildings_completed);
        f.u16(s.buildings_lost);
        f.u32(s.ore_delivered);
    }
    for (const AiMemory& m : sim.ai_memory) {
        for (const AiSighting& s : m.sightings) {
            f.u8(s.kind);
            f.i16(s.x);
            f.i16(s.y);
        }
    }
    if (sim.fog == 1) {
        for (int t = 0; t < 2; ++t) {
            f.grid(sim.visible[t]);
            f.grid(sim.explored[t]);
        }
    }
    return f.h;
}
