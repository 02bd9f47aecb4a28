/*
 * Pins down which parts of a Sim reach state_hash, and in what byte format. The first tests copy a
 * prepared match, change one thing and compare hashes: fed fields must alter the number, left-out
 * fields must not, and some blocks count only under a condition such as full_match or fog. The
 * format tests then write out the expected byte stream by hand, feed it to RefFnv and compare the
 * result with state_hash. A change to the order, the width or the set of fed fields therefore has
 * to be made in these tests as well.
 */
#include "sim/hash.h"

#include <functional>

#include <gtest/gtest.h>

#include "fixture.h"
#include "sim/place.h"

namespace {

// A full match with fog on, two buildings, ten workers and three ore nodes.
std::unique_ptr<Sim> base_match() {
    // Three ore nodes are needed because a case below changes ore_nodes[2]. Fog comes from the
    // default GameSetup, and the first test asserts that it is on.
    GameMap map = open_map();
    map.ore_nodes = {{20, 20, 4000}, {100, 100, 6000}, {64, 64, 4000}};
    return game_new(map, GameSetup{}, 99);
}

// Each case changes a copy of its own, so changes do not add up and the base hash stays valid for
// the whole loop.
std::unique_ptr<Sim> copy_of(const Sim& s) { return std::make_unique<Sim>(s); }

struct Mutation {
    const char* what;
    std::function<void(Sim&)> change;
};

// FNV-1a 64 of little-endian fields, written out here to pin the format.
struct RefFnv {
    // h can be fed in steps: a test may compare it, feed more bytes and compare again.
    uint64_t h = 0xcbf29ce484222325ull;
    void feed(uint64_t v, int bytes) {
        // The lowest byte goes first, and each byte is xored in before the multiplication. Bits
        // above the given width are dropped, so 0x01020304 at width 4 goes in as 04 03 02 01.
        for (int i = 0; i < bytes; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 0x100000001b3ull;
    }
};

}  // namespace

TEST(StateHash, EveryHashedFieldChangesIt) {
    const auto base = base_match();
    // The four grid cases at the end of the table need fog to be 1, because the grids are not
    // hashed otherwise.
    ASSERT_EQ(base->fog, 1);
    ASSERT_GE(base->buildings.size(), 1u);
    const uint64_t h0 = state_hash(*base);
    // A case that adds, subtracts or flips a bit is sure to change the field, but one that writes
    // a fixed value works only if the base match holds another value there. Several cases pick a
    // late element, such as queue entry 4, sighting 23 or the last grid cell, so a loop that stops
    // too early is noticed. A newly hashed field needs a row here.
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

// The counterpart of the test above: these changes must leave the hash as it was. Two matches with
// equal hashes can therefore still differ in any of the fields listed here.
TEST(StateHash, FieldsLeftOutDoNotChangeIt) {
    const auto base = base_match();
    const uint64_t h0 = state_hash(*base);
    const Mutation cases[] = {
        {"waypoints", [](Sim& s) { s.units[0].waypoints[5] = 777; }},
        {"previous x", [](Sim& s) { s.units[0].prev_x += 100; }},
        {"previous y", [](Sim& s) { s.units[0].prev_y += 100; }},
        {"previous facing", [](Sim& s) { s.units[0].prev_facing += 1; }},
        {"order slots", [](Sim& s) {
             // Fills a whole order slot as pending. Orders that wait to be carried out are not
             // hashed; what they do to the units shows up only once they have changed hashed
             // fields.
             s.orders[4].state = kOrderPending;
             s.orders[4].command = cmd_move(3, 4);
             s.orders[4].count = 2;
             s.orders[4].units[0] = 1;
         }},
        {"flow cache", [](Sim& s) {
             // The hash must not depend on which flow fields happen to be cached, nor on how many
             // were built.
             s.flow_cache.used[2] = 1;
             s.flow_cache.directions[2][77] = 3;
             s.flow_cache.queue_len = 1;
             s.flow_cache.fields_built = 9;
         }},
        {"path scratch", [](Sim& s) { s.path_scratch.generation = 5; }},
        {"building centre", [](Sim& s) { s.buildings[0].centre_x += 512; }},
        {"shot and shine counters", [](Sim& s) {
             // tower_cooldown is hashed but the shot counter is not, although both belong to the
             // same building.
             s.buildings[0].shot_counter = 7;
             s.buildings[0].shine_counter = 1;
         }},
        {"walk fields while not walking and no kelp bonus", [](Sim& s) {
             // The building neither walks nor has a kelp bonus, so its walk fields are skipped.
             // The next test covers the opposite case.
             s.buildings[0].walk_ticks = 5;
             s.buildings[0].walk_x = 9;
             s.buildings[0].walk_y = 9;
         }},
        {"building people", [](Sim& s) { s.buildings[0].people = 2; }},
        {"ore node capacity and tile", [](Sim& s) {
             // Of an ore node only the amount is fed, so its capacity and tile may change without
             // a trace in the hash.
             s.ore_nodes[0].capacity = 1;
             s.ore_nodes[0].x = 1;
         }},
        {"tile grid", [](Sim& s) { s.grid[5] = kTileRock; }},
        {"events", [](Sim& s) { s.events.push_back(SimEvent{1, 2, 3, 4, 5, 6, 7}); }},
        {"damage sums and builder counts", [](Sim& s) {
             // The damage sums which the combat tests read are left out; damage reaches the hash
             // through the hit points.
             s.unit_damage[0] = 5;
             s.building_damage[0] = 5;
             s.builder_counts[0] = 2;
         }},
        {"spatial hash", [](Sim& s) { s.spatial.team[0].start[1] = 3; }},
        {"timing, budget, sequences", [](Sim& s) {
             s.timing.flow_time = 5;
             s.path_budget = 6;
             s.order_seq[0] = 9;
         }},
        {"AI mask, bounds, starts, name", [](Sim& s) {
             // ai_mask is left out, while ai_level is among the hashed fields.
             s.ai_mask = 3;
             s.bounds.x0 = 3;
             s.start[0].x = 1;
             s.map_name = "OTHER";
         }},
        {"kept hashes", [](Sim& s) {
             // A stored hash must not feed into the next one, or the result would depend on when a
             // hash was last kept.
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

// Either condition alone is enough to bring the walk fields into the hash, so each variant sets
// just one of them.
TEST(StateHash, WalkingFieldsCountOnlyForWalkersAndKelpBonus) {
    const auto base = base_match();
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "walking" : "kelp bonus");
        auto a = copy_of(*base);
        if (variant == 0)
            a->buildings[0].walking = kWalkWalking;
        else
            a->buildings[0].kelp_bonus = 3;
        // Copied after the switch is set, so a and b differ in the walk field alone and not in
        // walking or kelp_bonus.
        auto b = copy_of(*a);
        b->buildings[0].walk_ticks = 11;
        EXPECT_NE(state_hash(*a), state_hash(*b));
        // A fresh copy drops the walk_ticks change, so walk_y is tested by itself.
        b = copy_of(*a);
        b->buildings[0].walk_y = 40;
        EXPECT_NE(state_hash(*a), state_hash(*b));
    }
}

TEST(StateHash, FogGridsOnlyWhenFogIsOne) {
    const auto base = base_match();
    // The value 2 is here because the grids are fed only when fog equals 1, not whenever it is
    // nonzero.
    for (uint8_t fog : {0, 2}) {
        SCOPED_TRACE(fog);
        auto a = copy_of(*base);
        a->fog = fog;
        auto b = copy_of(*a);
        // One grid of each side is overwritten completely, so feeding either of them would show.
        b->visible[0].fill(0);
        b->explored[1].fill(1);
        EXPECT_EQ(state_hash(*a), state_hash(*b));
    }
}

// With full_match at 0 the ore, winner, building, ore node, statistics, AI memory and fog blocks
// are all skipped, even though fog itself is still 1 from the base match.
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
    // The control: units are hashed in each kind of match, so this last change must show. Without
    // it, a hash that ignores everything would pass.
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
    // The people bytes come last in a match without units that is not a full match, so the same
    // running hash can simply be extended. They are fed as a pair as soon as one side differs from
    // 0, which is why the first side's 0 is fed too.
    want.feed(0, 1);
    want.feed(1, 1);
    EXPECT_EQ(state_hash(*sim), want.h);
}

TEST(StateHash, FormatOfOneUnit) {
    auto sim = empty_sim();
    // Pushed directly and not spawned, so the fields that are not set below keep the defaults of
    // Unit. Those defaults are pinned as well, for instance the -1 of the attack-move and patrol
    // targets.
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
    // The tick and the random state, both 0 in an empty Sim. The unit's fields follow at once: no
    // unit count is fed before them.
    want.feed(0, 4);
    want.feed(0, 8);
    want.feed(0x10203, 4);
    // y = -2 as a 32-bit two's complement number, fed as fe ff ff ff.
    want.feed(0xfffffffe, 4);
    // Twelve one-byte fields from facing to waypoint_index; kind is the third, hence the 7.
    for (int b : {0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}) want.feed(static_cast<uint64_t>(b), 1);
    // Hit points, state ticks, destination x and y, and target, two bytes each. The hit points of
    // -1 become 0xffff.
    for (uint64_t v : {0xffffull, 0ull, 0ull, 0ull, 0xabcdull}) want.feed(v, 2);
    want.feed(716, 4);
    // Worker task, carried ore, ore node and mining ticks. An ore node of -1 takes one byte, so it
    // is 0xff here and not 0xffff.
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
        // The queue is fed slot by slot, x and then y, and not as a row of x values followed by a
        // row of y values. The four slots are fed even though the queue length is 0.
        want.feed(0, 2);
        want.feed(i == 3 ? 0x55aa : 0, 2);
    }
    want.feed(0xffff, 2);   // patrol x -1
    want.feed(300, 2);
    EXPECT_EQ(state_hash(*sim), want.h);
}

// Every fed field holds its own value here, so two fields swapped in the format, a
// field fed at the wrong width or a block in the wrong place all change the number.
TEST(StateHash, FormatOfAFullMatchWithDistinctFields) {
    auto sim = empty_sim();
    Sim& s = *sim;
    s.tick = 0x0a0b0c0d;
    s.random_state = 0x0102030405060708ull;
    s.people = {2, 1};
    s.full_match = 1;
    s.fog = 1;
    s.ore = {-7, 0x12345};
    s.winner = kWinnerRed;
    s.waves_sent = {3, 4};
    s.age = {2, 3};
    s.ai_level = {0, 2};
    s.last_wave_tick = {-600, 900};
    // The top bit is set, so the value shows that the full 32 bits are fed unchanged.
    s.base_lost_at = {0x80000001u, 17};

    Unit u;
    u.x = -1025;
    u.y = 0x7f0000;
    u.facing = 11;
    u.team = 1;
    u.kind = 6;
    u.state = kStateActing;
    u.alive = 1;
    u.attack_cooldown = 12;
    u.action_timer = 4;
    u.activity = kActAutoAttack;
    u.flow_mode = 1;
    u.stuck = 13;
    u.waypoint_count = 14;
    u.waypoint_index = 15;
    // Two-byte fields get values above 255: 301 is 0x012d and goes in as 2d 01, so a field cut to
    // one byte would lose the 01.
    u.hp = 301;
    u.state_ticks = 302;
    u.dest_x = 303;
    u.dest_y = -304;
    u.target = 515;
    // Needs more than 16 bits: fed as two bytes it would read as 1. repair_rem uses 0x20002 in the
    // same way.
    u.arrival_radius = 0x10001;
    u.worker_task = kTaskCarrying;
    u.carried_ore = 16;
    u.ore_node = 17;
    u.mining_ticks = 18;
    u.attack_move_x = 305;
    u.attack_move_y = 306;
    u.hold = 1;
    u.energy = 19;
    u.buff_ticks = 20;
    u.debuff_ticks = 21;
    u.cast_ticks = 22;
    u.task_building = 307;
    u.ability_cooldown = 308;
    u.queue_len = 3;
    u.queued_attack_move = {1, 0, 1, 1};
    u.queued_x = {401, 402, 403, 404};
    u.queued_y = {501, 502, 503, 504};
    u.patrol_x = 309;
    u.patrol_y = 310;
    u.waypoints[0] = 999;   // not fed
    u.prev_x = 5;           // not fed
    s.units.push_back(u);

    Building b;
    b.team = 1;
    b.kind = 4;
    b.alive = 1;
    b.collapse = 23;
    b.queue_len = 5;
    b.hit_flash = 24;
    b.footprint = 3;
    b.tower_cooldown = 25;
    b.queue = {100, 7, 8, 9, 101};
    b.tile_x = 601;
    b.tile_y = 602;
    b.hp = 603;
    b.max_hp = 604;
    b.production_progress = 605;
    b.anim_phase = 606;
    b.build_progress = 607;
    b.rally_x = 608;
    b.rally_y = -609;
    b.repair_rem = 0x20002;
    b.repair_cost_rem = -3;
    // A walking building, so its walk fields and kelp bonus must appear in the expected bytes.
    b.walking = kWalkSettling;
    b.walk_ticks = 610;
    b.walk_x = 611;
    b.walk_y = 612;
    b.kelp_bonus = 613;
    b.centre_x = 1;   // not fed
    s.buildings.push_back(b);
    s.ore_nodes = {{4000, 6000, 9, 9, 0}, {-2, 150, 8, 8, 1}};

    // The wide first value is fed after the five two-byte ones, so the order in the hash is not
    // the order of this initializer.
    s.stats[0] = {0x01010101u, 701, 702, 703, 704, 705};
    s.stats[1] = {0x02020202u, 706, 707, 708, 709, 710};
    // The third value is the kind, which is fed before x and y. The fourth value is not fed.
    s.ai_memory[0].sightings[0] = {801, 802, 1, 0};
    s.ai_memory[1].sightings[23] = {-803, 804, 2, 0};
    // Each grid has a different cell set, 1 to 4, so swapping two grids in the format changes the
    // hash.
    s.visible[0][1] = 1;
    s.explored[0][2] = 1;
    s.visible[1][3] = 1;
    s.explored[1][4] = 1;

    RefFnv want;
    auto bytes = [&](std::initializer_list<int64_t> vs, int width) {
        // The cast extends the sign to 64 bits and feed then keeps the low bytes, so -7 at width 4
        // goes in as f9 ff ff ff.
        for (int64_t v : vs) want.feed(static_cast<uint64_t>(v), width);
    };
    bytes({0x0a0b0c0d}, 4);
    bytes({0x0102030405060708ll}, 8);
    // The unit.
    bytes({-1025, 0x7f0000}, 4);
    // The same field order as in the test of one unit, but with mostly distinct values, which is
    // what exposes a swap of two neighbours.
    bytes({11, 1, 6, kStateActing, 1, 12, 4, kActAutoAttack, 1, 13, 14, 15}, 1);
    bytes({301, 302, 303, -304, 515}, 2);
    bytes({0x10001}, 4);
    bytes({kTaskCarrying, 16, 17, 18}, 1);
    bytes({305, 306}, 2);
    bytes({1}, 1);
    bytes({19, 20, 21, 22}, 1);
    bytes({307, 308}, 2);
    bytes({3}, 1);
    bytes({1, 0, 1, 1}, 1);
    bytes({401, 501, 402, 502, 403, 503, 404, 504}, 2);
    bytes({309, 310}, 2);
    // People, then the full-match blocks.
    bytes({2, 1}, 1);
    bytes({-7, 0x12345}, 4);
    // Winner, then waves sent, age and AI level, each as a pair with team 0 first.
    bytes({kWinnerRed, 3, 4, 2, 3, 0, 2}, 1);
    bytes({-600, 900, 0x80000001ll, 17}, 4);
    // Eight one-byte fields from team to tower_cooldown, then the five queue entries. As with
    // units, no count of buildings comes first.
    bytes({1, 4, 1, 23, 5, 24, 3, 25, 100, 7, 8, 9, 101}, 1);
    bytes({601, 602, 603, 604, 605, 606, 607, 608, -609}, 2);
    bytes({0x20002, -3}, 4);
    bytes({kWalkSettling}, 1);
    bytes({610, 611, 612, 613}, 2);
    // The amounts of the two ore nodes; the second is negative and is fed as a signed 32-bit
    // number.
    bytes({4000, -2}, 4);
    bytes({701, 702, 703, 704, 705}, 2);
    bytes({0x01010101}, 4);
    bytes({706, 707, 708, 709, 710}, 2);
    bytes({0x02020202}, 4);
    // The sightings are fed in full for both teams, used or not. An empty slot has kind 255 and
    // coordinates 0, so it still adds the five bytes ff 00 00 00 00.
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < kAiSightings; ++i) {
            const bool set = (t == 0 && i == 0) || (t == 1 && i == 23);
            bytes({!set ? 255 : t == 0 ? 1 : 2}, 1);
            bytes({!set ? 0 : t == 0 ? 801 : -803, !set ? 0 : t == 0 ? 802 : 804}, 2);
        }
    }
    // Blue's visible and explored grids, then red's.
    for (int cell : {1, 2, 3, 4})
        for (int i = 0; i < kMapTiles; ++i) want.feed(i == cell ? 1 : 0, 1);
    EXPECT_EQ(state_hash(s), want.h);
}
