#include "sim/hash.h"

#include <functional>

#include <gtest/gtest.h>

#include "fixture.h"
#include "sim/place.h"

namespace {

// A full match with fog on, two buildings, ten workers and three ore nodes.
std::unique_ptr<Sim> base_match() {
    GameMap map = open_map();
    map.ore_nodes = {{20, 20, 4000}, {100, 100, 6000}, {64, 64, 4000}};
    return game_new(map, GameSetup{}, 99);
}

std::unique_ptr<Sim> copy_of(const Sim& s) { return std::make_unique<Sim>(s); }

struct Mutation {
    const char* what;
    std::function<void(Sim&)> change;
};

// FNV-1a 64 of little-endian fields, written out here to pin the format.
struct RefFnv {
    uint64_t h = 0xcbf29ce484222325ull;
    void feed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 0x100000001b3ull;
    }
};

}  // namespace

TEST(StateHash, EveryHashedFieldChangesIt) {
    const auto base = base_match();
    ASSERT_EQ(base->fog, 1);
    ASSERT_GE(base->buildings.size(), 1u);
    const uint64_t h0 = state_hash(*base);
    const Mutation cases[] = {
        {"tick", [](Sim& s) { s.tick += 1; }},
        {"random state", [](Sim& s) { s.random_state ^= 1ull << 63; }},
        {"unit x", [](Sim& s) { s.units[3].x += 1; }},
        {"unit y", [](Sim& s) { s.units[3].y -= 1; }},
        {"unit facing", [](Sim& s) { s.units[3].facing += 1; }},
        {"unit team", [](Sim& s) { s.units[3].team ^= 1; }},
        {"unit kind", [](Sim& s) { s.units[3].kind = 5; }},
        {"unit state", [](Sim& s) { s.units[3].state = kStateMoving; }},
        {"unit alive", [](Sim& s) { s.units[3].alive = 0; }},
        {"attack cooldown", [](Sim& s) { s.units[3].attack_cooldown = 4; }},
        {"action timer", [](Sim& s) { s.units[3].action_timer = 4; }},
        {"activity", [](Sim& s) { s.units[3].activity = kActMove; }},
        {"flow mode", [](Sim& s) { s.units[3].flow_mode = 1; }},
        {"stuck counter", [](Sim& s) { s.units[3].stuck = 2; }},
        {"waypoint count", [](Sim& s) { s.units[3].waypoint_count = 2; }},
        {"waypoint index", [](Sim& s) { s.units[3].waypoint_index = 1; }},
        {"hit points", [](Sim& s) { s.units[3].hp -= 1; }},
        {"state ticks", [](Sim& s) { s.units[3].state_ticks = 9; }},
        {"destination x", [](Sim& s) { s.units[3].dest_x = 40; }},
        {"destination y", [](Sim& s) { s.units[3].dest_y = 40; }},
        {"target", [](Sim& s) { s.units[3].target = 7; }},
        {"arrival radius", [](Sim& s) { s.units[3].arrival_radius = 716; }},
        {"worker task", [](Sim& s) { s.units[3].worker_task = kTaskToOre; }},
        {"carried ore", [](Sim& s) { s.units[3].carried_ore = 5; }},
        {"ore node", [](Sim& s) { s.units[3].ore_node = 2; }},
        {"mining ticks", [](Sim& s) { s.units[3].mining_ticks = 3; }},
        {"attack-move x", [](Sim& s) { s.units[3].attack_move_x = 50; }},
        {"attack-move y", [](Sim& s) { s.units[3].attack_move_y = 50; }},
        {"hold", [](Sim& s) { s.units[3].hold = 1; }},
        {"energy", [](Sim& s) { s.units[3].energy = 51; }},
        {"buff ticks", [](Sim& s) { s.units[3].buff_ticks = 80; }},
        {"debuff ticks", [](Sim& s) { s.units[3].debuff_ticks = 80; }},
        {"cast ticks", [](Sim& s) { s.units[3].cast_ticks = 16; }},
        {"task building", [](Sim& s) { s.units[3].task_building = 1; }},
        {"ability cooldown", [](Sim& s) { s.units[3].ability_cooldown = 300; }},
        {"queue length", [](Sim& s) { s.units[3].queue_len = 1; }},
        {"queued attack-move flag 3", [](Sim& s) { s.units[3].queued_attack_move[3] = 1; }},
        {"queued x 0", [](Sim& s) { s.units[3].queued_x[0] = 9; }},
        {"queued y 3", [](Sim& s) { s.units[3].queued_y[3] = 9; }},
        {"patrol x", [](Sim& s) { s.units[3].patrol_x = 12; }},
        {"patrol y", [](Sim& s) { s.units[3].patrol_y = 12; }},
        {"people of red", [](Sim& s) { s.people[1] = kPeopleOru; }},
        {"ore of team 0", [](Sim& s) { s.ore[0] += 1; }},
        {"ore of team 1", [](Sim& s) { s.ore[1] -= 1; }},
        {"winner", [](Sim& s) { s.winner = kWinnerDraw; }},
        {"waves sent", [](Sim& s) { s.waves_sent[1] = 1; }},
        {"age", [](Sim& s) { s.age[0] = 2; }},
        {"AI level", [](Sim& s) { s.ai_level[1] = 3; }},
        {"last wave tick", [](Sim& s) { s.last_wave_tick[0] = 100; }},
        {"base lost at", [](Sim& s) { s.base_lost_at[1] = 100; }},
        {"building team", [](Sim& s) { s.buildings[1].team = 0; }},
        {"building kind", [](Sim& s) { s.buildings[1].kind = 2; }},
        {"building alive", [](Sim& s) { s.buildings[1].alive = 0; }},
        {"collapse counter", [](Sim& s) { s.buildings[1].collapse = 1; }},
        {"production queue length", [](Sim& s) { s.buildings[1].queue_len = 1; }},
        {"hit flash", [](Sim& s) { s.buildings[1].hit_flash = 3; }},
        {"footprint", [](Sim& s) { s.buildings[1].footprint = 2; }},
        {"tower cooldown", [](Sim& s) { s.buildings[1].tower_cooldown = 5; }},
        {"queue entry 4", [](Sim& s) { s.buildings[1].queue[4] = 100; }},
        {"building tile x", [](Sim& s) { s.buildings[1].tile_x += 1; }},
        {"building tile y", [](Sim& s) { s.buildings[1].tile_y += 1; }},
        {"building hit points", [](Sim& s) { s.buildings[1].hp -= 1; }},
        {"max hit points", [](Sim& s) { s.buildings[1].max_hp += 1; }},
        {"production progress", [](Sim& s) { s.buildings[1].production_progress = 1; }},
        {"animation phase", [](Sim& s) { s.buildings[1].anim_phase = 1; }},
        {"build progress", [](Sim& s) { s.buildings[1].build_progress -= 1; }},
        {"rally x", [](Sim& s) { s.buildings[1].rally_x = 5; }},
        {"rally y", [](Sim& s) { s.buildings[1].rally_y = 5; }},
        {"repair remainder", [](Sim& s) { s.buildings[1].repair_rem = 1; }},
        {"repair cost remainder", [](Sim& s) { s.buildings[1].repair_cost_rem = 1; }},
        {"walking", [](Sim& s) { s.buildings[1].walking = kWalkRising; }},
        {"kelp bonus", [](Sim& s) { s.buildings[1].kelp_bonus = 1; }},
        {"ore node amount", [](Sim& s) { s.ore_nodes[2].amount -= 8; }},
        {"units trained", [](Sim& s) { s.stats[0].units_trained = 1; }},
        {"units lost", [](Sim& s) { s.stats[1].units_lost = 1; }},
        {"enemies slain", [](Sim& s) { s.stats[0].enemies_slain = 1; }},
        {"buildings completed", [](Sim& s) { s.stats[1].buildings_completed = 1; }},
        {"buildings lost", [](Sim& s) { s.stats[0].buildings_lost = 1; }},
        {"ore delivered", [](Sim& s) { s.stats[1].ore_delivered = 8; }},
        {"AI memory kind", [](Sim& s) { s.ai_memory[1].sightings[23].kind = 0; }},
        {"AI memory x", [](Sim& s) { s.ai_memory[0].sightings[0].x = 3; }},
        {"AI memory y", [](Sim& s) { s.ai_memory[0].sightings[5].y = 3; }},
        {"visible grid of blue", [](Sim& s) { s.visible[0][127 * kMapSide + 127] = 1; }},
        {"explored grid of blue", [](Sim& s) { s.explored[0][0] = 1; }},
        {"visible grid of red", [](Sim& s) { s.visible[1][5000] ^= 1; }},
        {"explored grid of red", [](Sim& s) { s.explored[1][kMapTiles - 1] = 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = copy_of(*base);
        c.change(*s);
        EXPECT_NE(state_hash(*s), h0);
    }
}

TEST(StateHash, FieldsLeftOutDoNotChangeIt) {
    const auto base = base_match();
    const uint64_t h0 = state_hash(*base);
    const Mutation cases[] = {
        {"waypoints", [](Sim& s) { s.units[0].waypoints[5] = 777; }},
        {"previous x", [](Sim& s) { s.units[0].prev_x += 100; }},
        {"previous y", [](Sim& s) { s.units[0].prev_y += 100; }},
        {"previous facing", [](Sim& s) { s.units[0].prev_facing += 1; }},
        {"order slots", [](Sim& s) {
             s.orders[4].state = kOrderPending;
             s.orders[4].command = cmd_move(3, 4);
             s.orders[4].count = 2;
             s.orders[4].units[0] = 1;
         }},
        {"flow cache", [](Sim& s) {
             s.flow_cache.used[2] = 1;
             s.flow_cache.directions[2][77] = 3;
             s.flow_cache.queue_len = 1;
             s.flow_cache.fields_built = 9;
         }},
        {"path scratch", [](Sim& s) { s.path_scratch.generation = 5; }},
        {"building centre", [](Sim& s) { s.buildings[0].centre_x += 512; }},
        {"shot and shine counters", [](Sim& s) {
             s.buildings[0].shot_counter = 7;
             s.buildings[0].shine_counter = 1;
         }},
        {"walk fields while not walking and no kelp bonus", [](Sim& s) {
             s.buildings[0].walk_ticks = 5;
             s.buildings[0].walk_x = 9;
             s.buildings[0].walk_y = 9;
         }},
        {"building people", [](Sim& s) { s.buildings[0].people = 2; }},
        {"ore node capacity and tile", [](Sim& s) {
             s.ore_nodes[0].capacity = 1;
             s.ore_nodes[0].x = 1;
         }},
        {"tile grid", [](Sim& s) { s.grid[5] = kTileRock; }},
        {"events", [](Sim& s) { s.events.push_back(SimEvent{1, 2, 3, 4, 5, 6, 7}); }},
        {"damage sums and builder counts", [](Sim& s) {
             s.unit_damage[0] = 5;
             s.building_damage[0] = 5;
             s.builder_counts[0] = 2;
         }},
        {"spatial hash", [](Sim& s) { s.hash_heads[0] = 3; }},
        {"timing, budget, sequences", [](Sim& s) {
             s.timing.flow_time = 5;
             s.path_budget = 6;
             s.order_seq[0] = 9;
         }},
        {"AI mask, bounds, starts, name", [](Sim& s) {
             s.ai_mask = 3;
             s.bounds.x0 = 3;
             s.start[0].x = 1;
             s.map_name = "OTHER";
         }},
        {"kept hashes", [](Sim& s) {
             s.last_hash = 1;
             s.hash_at_600 = 2;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = copy_of(*base);
        c.change(*s);
        EXPECT_EQ(state_hash(*s), h0);
    }
}

TEST(StateHash, WalkingFieldsCountOnlyForWalkersAndKelpBonus) {
    const auto base = base_match();
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "walking" : "kelp bonus");
        auto a = copy_of(*base);
        if (variant == 0)
            a->buildings[0].walking = kWalkWalking;
        else
            a->buildings[0].kelp_bonus = 3;
        auto b = copy_of(*a);
        b->buildings[0].walk_ticks = 11;
        EXPECT_NE(state_hash(*a), state_hash(*b));
        b = copy_of(*a);
        b->buildings[0].walk_y = 40;
        EXPECT_NE(state_hash(*a), state_hash(*b));
    }
}

TEST(StateHash, FogGridsOnlyWhenFogIsOne) {
    const auto base = base_match();
    for (uint8_t fog : {0, 2}) {
        SCOPED_TRACE(fog);
        auto a = copy_of(*base);
        a->fog = fog;
        auto b = copy_of(*a);
        b->visible[0].fill(0);
        b->explored[1].fill(1);
        EXPECT_EQ(state_hash(*a), state_hash(*b));
    }
}

TEST(StateHash, MatchBlocksOnlyInAFullMatch) {
    auto a = base_match();
    a->full_match = 0;
    auto b = copy_of(*a);
    b->ore[0] = 12345;
    b->winner = 1;
    b->buildings[0].hp = 1;
    b->ore_nodes[0].amount = 0;
    b->stats[0].units_lost = 3;
    b->ai_memory[0].sightings[0].kind = 1;
    b->visible[0][0] ^= 1;
    EXPECT_EQ(state_hash(*a), state_hash(*b));
    b->units[0].x += 1;
    EXPECT_NE(state_hash(*a), state_hash(*b));
}

// The bytes of a unitless benchmark-style match, written out: this pins the widths,
// the order and the people rule of the format.
TEST(StateHash, FormatOfAnEmptyMatch) {
    auto sim = empty_sim();
    sim->tick = 0x01020304;
    sim->random_state = 0x1122334455667788ull;
    RefFnv want;
    want.feed(0x01020304, 4);
    want.feed(0x1122334455667788ull, 8);
    EXPECT_EQ(state_hash(*sim), want.h) << "hesh against hesh feeds no people bytes";

    sim->people = {0, 1};
    want.feed(0, 1);
    want.feed(1, 1);
    EXPECT_EQ(state_hash(*sim), want.h);
}

TEST(StateHash, FormatOfOneUnit) {
    auto sim = empty_sim();
    sim->units.push_back(Unit{});
    Unit& u = sim->units[0];
    u.x = 0x10203;
    u.y = -2;
    u.kind = 7;
    u.hp = -1;
    u.target = 0xabcd;
    u.arrival_radius = 716;
    u.ore_node = -1;
    u.queued_y[3] = 0x55aa;
    u.patrol_y = 300;
    RefFnv want;
    want.feed(0, 4);
    want.feed(0, 8);
    want.feed(0x10203, 4);
    want.feed(0xfffffffe, 4);
    for (int b : {0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}) want.feed(static_cast<uint64_t>(b), 1);
    for (uint64_t v : {0xffffull, 0ull, 0ull, 0ull, 0xabcdull}) want.feed(v, 2);
    want.feed(716, 4);
    for (uint64_t v : {0ull, 0ull, 0xffull, 0ull}) want.feed(v, 1);
    want.feed(0xffff, 2);   // attack-move x -1
    want.feed(0xffff, 2);   // attack-move y -1
    want.feed(0, 1);        // hold
    for (int i = 0; i < 4; ++i) want.feed(0, 1);
    want.feed(0xffff, 2);   // task building -1
    want.feed(0, 2);
    want.feed(0, 1);        // queue length
    for (int i = 0; i < 4; ++i) want.feed(0, 1);
    for (int i = 0; i < 4; ++i) {
        want.feed(0, 2);
        want.feed(i == 3 ? 0x55aa : 0, 2);
    }
    want.feed(0xffff, 2);   // patrol x -1
    want.feed(300, 2);
    EXPECT_EQ(state_hash(*sim), want.h);
}
