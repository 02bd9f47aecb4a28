#pragma once
// The whole state of one match: units, buildings, ore, the tile grid and its
// spatial hash, fog, pending orders, recent events, per-team economy and the tick.
// A plain record with fixed capacities; every match operation takes it as an
// argument. It is a few MB, lives on the heap and is never copied per frame.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/tile_units.h"
#include "lib/game_map.h"
#include "path/astar.h"
#include "path/flow.h"
#include "sim/ai_sightings.h"
#include "sim/command.h"
#include "sim/event.h"
#include "sim/spatial_hash.h"
#include "sim/tables.h"

constexpr int32_t kMaxUnits = 512;
constexpr int32_t kMaxBuildings = 64;
constexpr int32_t kMaxOreNodes = 48;
constexpr int32_t kMaxHeroes = 8;
constexpr int32_t kMaxWaypoints = 16;
constexpr int32_t kMaxQueuedMoves = 4;
constexpr int32_t kMaxProduction = 5;


// Tile grid values: the map's TileClass bytes 0..3, and building footprints.
constexpr uint8_t kTileFree = 0, kTileRock = 1, kTileWall = 2, kTileVoid = 3, kTileBuilding = 4;

static_assert(kHashMaxUnits == kMaxUnits, "the spatial hash holds every unit");

// Unit target: a unit index, kTargetBuilding + a building index, or kNoTarget.
constexpr uint16_t kTargetBuilding = 512;
constexpr uint16_t kNoTarget = 65535;

// Unit activity.
constexpr uint8_t kActIdle = 0, kActMove = 1, kActAttack = 2, kActAutoAttack = 3, kActAttackMove = 4;
// Unit state.
constexpr uint8_t kStateIdle = 0, kStateMoving = 1, kStateActing = 2, kStateDying = 3;
// Worker task.
constexpr uint8_t kTaskNone = 0, kTaskToOre = 1, kTaskMining = 2, kTaskCarrying = 3, kTaskToBuilding = 4,
                  kTaskBuilding = 5;
// Walking-camp state.
constexpr uint8_t kWalkSettled = 0, kWalkRising = 1, kWalkWalking = 2, kWalkSettling = 3;
// A walk settles after this many steps (twice the order's reach of 24 tiles), so a
// camp that a wall sends sideways and back does not walk forever.
constexpr uint8_t kMaxWalkSteps = 48;
// Winner.
constexpr uint8_t kWinnerBlue = 0, kWinnerRed = 1, kWinnerDraw = 2, kWinnerNone = 255;

struct Unit {
    std::array<uint16_t, kMaxWaypoints> waypoints{};     // tile indices of the current path
    std::array<uint16_t, kMaxQueuedMoves> queued_x{};    // queued destination tiles
    std::array<uint16_t, kMaxQueuedMoves> queued_y{};
    int32_t x = 0, y = 0;
    int32_t prev_x = 0, prev_y = 0;                      // position at the start of the tick
    int32_t arrival_radius = 0;                          // how close to the destination centre counts
    std::array<uint8_t, kMaxQueuedMoves> queued_attack_move{};   // 1: the queued entry is an attack-move
    uint16_t state_ticks = 0;                            // ticks in the current state, saturating
    int16_t hp = 0;                                      // 0: dead or dying
    int16_t dest_x = 0, dest_y = 0;                      // destination tile
    uint16_t target = kNoTarget;
    int16_t attack_move_x = -1, attack_move_y = -1;      // running attack-move or patrol leg
    int16_t task_building = -1;                          // building a worker builds or repairs
    uint16_t ability_cooldown = 0;
    int16_t patrol_x = -1, patrol_y = -1;                // the other end of a patrol
    uint8_t facing = 0;
    uint8_t prev_facing = 0;
    uint8_t team = 0;
    uint8_t kind = 0;
    uint8_t attack_cooldown = 0;
    uint8_t action_timer = 0;                            // 4 after an attack, mining or building step
    uint8_t activity = kActIdle;
    uint8_t stuck = 0;                                   // ticks without useful progress
    uint8_t waypoint_count = 0, waypoint_index = 0;
    uint8_t worker_task = kTaskNone;
    uint8_t carried_ore = 0;
    int8_t ore_node = -1;
    uint8_t mining_ticks = 0;
    uint8_t energy = 0;                                  // 0..100
    uint8_t buff_ticks = 0, debuff_ticks = 0, cast_ticks = 0;
    uint8_t queue_len = 0;                               // queued destinations
    uint8_t state = kStateIdle;
    uint8_t alive = 0;
    uint8_t flow_mode = 0;                               // steers by a flow field, not waypoints
    uint8_t hold = 0;
};

struct Building {
    int32_t centre_x = 0, centre_y = 0;                  // tile * 1024 + footprint * 512
    int32_t repair_rem = 0;                              // hit-point fraction between repair steps
    int32_t repair_cost_rem = 0;                         // ore fraction between repair steps
    int16_t tile_x = 0, tile_y = 0;                      // top-left tile of the footprint
    int16_t hp = 0, max_hp = 0;
    uint16_t build_progress = 0;                         // finished at 10 * build time
    uint16_t production_progress = 0;                    // ticks of work on the queue head
    uint16_t anim_phase = 0;
    int16_t rally_x = -1, rally_y = -1;
    uint16_t walk_ticks = 0;
    int16_t walk_x = -1, walk_y = -1;                    // walking-camp destination
    uint16_t kelp_bonus = 0;                             // extra production of a BROOD PIT
    uint8_t team = 0, people = 0, kind = 0;
    uint8_t footprint = 0;
    uint8_t collapse = 0;                                // 0 standing; counts up after destruction
    uint8_t queue_len = 0;
    std::array<uint8_t, kMaxProduction> queue{};         // unit kinds 0..9, age-ups 100..102
    uint8_t hit_flash = 0;
    uint8_t tower_cooldown = 0;
    uint8_t walking = kWalkSettled;
    uint8_t alive = 0;
    // Left out of the state hash.
    uint8_t walk_steps = 0;                              // steps since the last Relocate
    uint8_t shot_counter = 0;                            // drawing only; wraps, rises with every tower shot
    uint8_t shine_counter = 0;                           // drawing only
};

struct OreNode {              // one ore site or kelp-farm node
    int32_t amount = 0, capacity = 0;
    int16_t x = 0, y = 0;
    uint16_t kelp_link = 0;   // 0: map site, else 1 + index of the farm that owns it
};

struct MapProp {
    int16_t x = 0;
    uint8_t kind = 0;
    int16_t y = 0;
};

struct TeamStats {
    uint32_t ore_delivered = 0;
    uint16_t units_trained = 0;
    uint16_t units_lost = 0;        // saturating
    uint16_t enemies_slain = 0;     // saturating
    uint16_t buildings_completed = 0;
    uint16_t buildings_lost = 0;
};

struct GameSetup {
    uint32_t start_ore = 300;
    std::array<uint8_t, 2> ai_level{1, 1};   // 0 EASY, 1 NORMAL, 2 HARD, 3 CHILL
    std::array<uint8_t, 2> people{0, 0};     // 0 hesh, 1 oru, 2 thalm
    uint8_t ai_mask = 2;                      // bit 0: blue is computer-played, bit 1: red
    uint8_t fog = 1;                          // 1 = on
};

using TileGrid = std::array<uint8_t, kMapTiles>;

struct Sim {
    std::optional<uint64_t> hash_at_600;
    std::optional<uint64_t> hash_at_3000;
    std::vector<Unit> units;                           // slots; a clear alive flag is free
    TileGrid grid{};
    SpatialHash spatial;                               // the live units by cell, for the unit pass
    FlowFieldCache flow_cache;
    PathScratch path_scratch;
    std::array<OrderSlot, kMaxOrderSlots> orders{};
    std::array<int32_t, kMaxUnits> unit_damage{};      // damage dealt this tick, applied after the pass
    std::vector<Building> buildings;                   // placement order; never removed
    std::vector<OreNode> ore_nodes;
    std::array<int32_t, kMaxBuildings> building_damage{};
    std::array<uint8_t, kMaxBuildings> builder_counts{};   // saturating at 255
    std::vector<SimEvent> events;                      // the last 8 ticks
    std::vector<uint16_t> heroes;                      // live heroes, at most 8
    std::array<TileGrid, 2> visible{};                 // per team: seen in the last fog update
    std::array<TileGrid, 2> explored{};                // per team: ever seen
    std::vector<MapProp> props;
    std::string map_name;
    ClockHook clock = zero_clock;
    uint64_t random_state = 0;                         // PCG32; the tick never draws from it
    uint64_t random_inc = 109;
    std::array<int32_t, 2> ore{};
    std::array<int32_t, 2> last_wave_tick{};
    std::array<uint32_t, 2> base_lost_at{};            // first tick seen without a base, 0 while it has one
    TickTiming timing;
    uint64_t last_hash = 0;
    MapBounds bounds{2, 2, 126, 126};
    std::array<TilePos, 2> start{};
    std::array<AiMemory, 2> ai_memory{};
    std::array<TeamStats, 2> stats{};
    uint32_t tick = 0;                                 // the first tick run is tick 1
    int32_t path_budget = 0;
    std::array<uint16_t, 2> order_seq{};               // next sequence number of AI orders; wraps
    std::array<uint8_t, 2> people{};
    std::array<uint8_t, 2> waves_sent{};               // saturating at 255
    std::array<uint8_t, 2> age{1, 1};
    std::array<uint8_t, 2> ai_level{1, 1};
    uint8_t full_match = 0;
    uint8_t fog = 0;
    uint8_t ai_mask = 2;
    uint8_t winner = kWinnerNone;
};

// A unit is live when its slot is used and it is not dying.
inline bool unit_live(const Unit& u) { return u.alive != 0 && u.state != kStateDying; }
// A building stands while alive, above 0 hit points and not collapsing.
inline bool building_standing(const Building& b) { return b.alive != 0 && b.hp > 0 && b.collapse == 0; }
// Finished at 10 times its row's build time (compared as 16-bit values).
inline bool building_finished(const Building& b) {
    return b.build_progress >= static_cast<uint16_t>(10u * building_stats(b.people, b.kind).build_time);
}

// An empty match around a tile grid (16384 bytes) and a unit list, with the
// already-seeded random state. Allocation failure stops the process.
std::unique_ptr<Sim> sim_alloc(std::span<const uint8_t> grid, std::vector<Unit> units, uint64_t random_state);

// A full match on the map, ready for its first tick. A map with fewer than two
// start tiles stops the process.
std::unique_ptr<Sim> game_new(const GameMap& map, GameSetup setup, uint64_t seed);
