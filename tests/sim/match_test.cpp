// A whole match without the computer opponent: the test plays both sides by
// writing their orders, as a player's client would, until one side wins.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "fixture.h"
#include "sim/hash.h"
#include "sim/orders.h"
#include "sim/proto_game.h"
#include "sim/rules.h"
#include "sim/tick.h"

namespace {

// Both starts lie on row 60, and the rock column at x 60 leaves rows 58 to 63 open, so the direct
// way between the bases runs through the gap.
GameMap duel_map() {
    GameMap map = open_map();
    map.name = "TEST DUEL";
    map.starts = {{20, 60}, {96, 60}};
    map.ore_nodes = {{26, 66, 4000}, {92, 66, 4000}, {58, 30, 6000}};
    // A rock ridge across the middle with a gap, so the armies must path around.
    for (int y = 40; y < 90; ++y)
        if (y < 58 || y > 63) map.grid[y * kMapSide + 60] = static_cast<uint8_t>(TileClass::Rock);
    return map;
}

struct Player {
    uint8_t team;
    // Goes up by one with every order, so orders of one side that fall due on the same tick keep
    // the sequence in which they were written.
    uint16_t seq = 0;
    // Tick of the last attack. Starting at 0, it holds the first wave back until tick 300.
    uint32_t last_wave = 0;
};

// The list is in ascending index order, so a caller that takes only its front gets the same units
// on every run.
std::vector<uint16_t> own_units(const Sim& sim, uint8_t team, uint8_t kind, bool idle_only) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        if (!unit_live(u) || u.team != team || u.kind != kind) continue;
        if (idle_only && u.activity != kActIdle) continue;
        out.push_back(static_cast<uint16_t>(i));
    }
    return out;
}

std::vector<uint16_t> fighters(const Sim& sim, uint8_t team, bool idle_only) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        if (unit_live(u) && u.team == team && u.kind != kUnitWorker && (!idle_only || u.activity == kActIdle))
            out.push_back(static_cast<uint16_t>(i));
    }
    return out;
}

// A site still under construction counts as standing: a caller sees it and does not order a second
// one, but must ask building_finished before training there. The result is -1 when there is none.
int32_t first_building(const Sim& sim, uint8_t team, uint8_t kind) {
    for (size_t i = 0; i < sim.buildings.size(); ++i) {
        const Building& b = sim.buildings[i];
        if (b.team == team && b.kind == kind && building_standing(b)) return static_cast<int32_t>(i);
    }
    return -1;
}

bool any_unfinished(const Sim& sim, uint8_t team) {
    for (const Building& b : sim.buildings)
        if (b.team == team && building_standing(b) && !building_finished(b)) return true;
    return false;
}

// The first allowed site on rings around the start, scanned in a fixed order.
std::optional<TilePos> find_site(const Sim& sim, uint8_t team, uint8_t kind) {
    const TilePos s = sim.start[team];
    for (int r = 4; r < 12; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                // Keeps only the rim of the square: at r 5 the offset (3, 5) passes and (3, 4),
                // seen at r 4, does not.
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                if (!check_build_site(sim, team, kind, s.x + dx, s.y + dy)) return TilePos{s.x + dx, s.y + dy};
            }
    return std::nullopt;
}

void order(Sim& sim, Player& p, const Command& c, std::span<const uint16_t> units = {}) {
    write_order_slot(sim, p.team, c, units, sim.tick + 1, p.seq++, false);
}

// Takes up to helpers workers from the front of the list, busy ones too. Without a worker or a
// site it writes nothing, and the script can try again on a later turn.
void build_with(Sim& sim, Player& p, uint8_t kind, int helpers) {
    const std::vector<uint16_t> ws = own_units(sim, p.team, kUnitWorker, false);
    if (ws.empty()) return;
    const std::optional<TilePos> at = find_site(sim, p.team, kind);
    if (!at) return;
    const size_t n = std::min<size_t>(ws.size(), static_cast<size_t>(helpers));
    order(sim, p, cmd_build(kind, at->x, at->y), std::span(ws.data(), n));
}

// Blue grows an army of ACOLYTEs and SUNSPEARs and sends it in waves.
void play_blue(Sim& sim, Player& p) {
    const uint8_t t = p.team;
    const Supply sup = supply_used_and_cap(sim, t);
    const int32_t main = first_building(sim, t, kBuildingMain);
    const int32_t barracks = first_building(sim, t, kBuildingBarracks);
    const size_t workers = own_units(sim, t, kUnitWorker, false).size();
    // One site at a time, with the barracks first. The ore checks of one turn may count the same
    // ore twice, since its orders fall due only on the next tick.
    if (!any_unfinished(sim, t)) {
        if (barracks < 0 && sim.ore[t] >= 150) {
            build_with(sim, p, kBuildingBarracks, 2);
        } else if (sup.cap < sup.used + 4 && sim.ore[t] >= 100 && sup.cap < 100) {
            // Asked for when fewer than 4 places are free: with 17 used of a cap of 20, 20 < 21
            // holds; with 16 used it does not.
            build_with(sim, p, kBuildingSupply, 2);
        }
    }
    if (main >= 0 && workers < 8 && sim.buildings[main].queue_len == 0 && sim.ore[t] >= 50)
        order(sim, p, cmd_train(static_cast<uint16_t>(main), kUnitWorker));
    if (main >= 0 && sim.age[t] == 1 && sim.ore[t] >= 600 && !research_in_progress(sim.buildings, t))
        order(sim, p, cmd_train(static_cast<uint16_t>(main), kItemAgeII));
    // The parity of seq picks unit kind 0 or 1, read before order() raises it. Other orders raise
    // seq as well, so the kinds mix but need not alternate.
    if (barracks >= 0 && building_finished(sim.buildings[barracks]) && sim.buildings[barracks].queue_len < 2 &&
        sim.ore[t] >= 110)
        order(sim, p, cmd_train(static_cast<uint16_t>(barracks), static_cast<uint8_t>(p.seq % 2)));
    const std::vector<uint16_t> idle = fighters(sim, t, true);
    if (idle.size() >= 6 && sim.tick - p.last_wave >= 300) {
        // At the enemy building nearest the start, else its nearest unit.
        int32_t tx = -1, ty = -1;
        // The first standing enemy building in index order is the target; tx still at -1
        // afterwards means there is none, and only then are the units searched.
        for (const Building& b : sim.buildings)
            if (b.team != t && building_standing(b)) {
                tx = b.tile_x;
                ty = b.tile_y;
                break;
            }
        if (tx < 0)
            for (const Unit& u : sim.units)
                if (unit_live(u) && u.team != t) {
                    tx = tile_of(u.x);
                    ty = tile_of(u.y);
                    break;
                }
        if (tx >= 0) {
            order(sim, p, cmd_attack_move(tx, ty), idle);
            p.last_wave = sim.tick;
        }
    }
}

// Red farms kelp, feeds a BROOD PIT and keeps a small guard at home; it repairs its altar.
void play_red(Sim& sim, Player& p) {
    const uint8_t t = p.team;
    const int32_t main = first_building(sim, t, kBuildingMain);
    const int32_t farm = first_building(sim, t, kBuildingSupply);
    const int32_t pit = first_building(sim, t, kBuildingBarracks);
    const size_t workers = own_units(sim, t, kUnitWorker, false).size();
    if (!any_unfinished(sim, t)) {
        // The pit waits for the farm: any_unfinished has ruled out open sites, so a farm found
        // here is a finished one.
        if (farm < 0 && sim.ore[t] >= 100) {
            build_with(sim, p, kBuildingSupply, 1);
        } else if (pit < 0 && farm >= 0 && sim.ore[t] >= 150) {
            build_with(sim, p, kBuildingBarracks, 3);
        }
    }
    if (main >= 0 && workers < 7 && sim.buildings[main].queue_len == 0 && sim.ore[t] >= 50)
        order(sim, p, cmd_train(static_cast<uint16_t>(main), kUnitWorker));
    // Units in the queue are not in fighters(), so the empty-queue test keeps the guard from
    // growing past three.
    if (pit >= 0 && building_finished(sim.buildings[pit]) && sim.buildings[pit].queue_len == 0 &&
        fighters(sim, t, false).size() < 3 && sim.ore[t] >= 99) {
        // Written before the training order and so with the lower sequence number: the new unit
        // already has its meeting point.
        order(sim, p, cmd_rally(static_cast<uint16_t>(pit), sim.start[t].x - 3, sim.start[t].y));
        order(sim, p, cmd_train(static_cast<uint16_t>(pit), 0));
    }
    if (main >= 0 && sim.buildings[main].hp < sim.buildings[main].max_hp && sim.tick % 100 == 0) {
        const std::vector<uint16_t> ws = own_units(sim, t, kUnitWorker, false);
        if (!ws.empty()) order(sim, p, cmd_help(static_cast<uint16_t>(main)), std::span(ws.data(), 1));
    }
}

struct MatchEnd {
    uint32_t tick;
    uint8_t winner;
    uint64_t hash;
    uint32_t blue_trained, red_trained, blue_ore, red_ore;
    uint32_t blue_built, red_built;
    uint8_t blue_age;
};

MatchEnd play_match() {
    GameSetup setup;
    setup.ai_mask = 0;
    setup.people = {kPeopleHesh, kPeopleThalm};
    auto sim = game_new(duel_map(), setup, 0x5eed);
    Sim& s = *sim;
    Player blue{0}, red{1};
    // The cap of 30000 ticks ends a match that nobody wins; the winner is then still kWinnerNone
    // and the test fails instead of hanging.
    while (s.winner == kWinnerNone && s.tick < 30000) {
        if (s.tick % 10 == 0) {
            play_blue(s, blue);
            play_red(s, red);
        }
        sim_tick(s);
    }
    return {s.tick, s.winner, state_hash(s), s.stats[0].units_trained, s.stats[1].units_trained,
            s.stats[0].ore_delivered, s.stats[1].ore_delivered, s.stats[0].buildings_completed,
            s.stats[1].buildings_completed, s.age[0]};
}

}  // namespace

// Both builds must play the same match to the same end.
TEST(ScriptedMatch, PlaysToAWinnerWithAFixedHash) {
    const MatchEnd end = play_match();
    EXPECT_EQ(end.winner, kWinnerBlue);
    // Tick and hash pin the whole course of the match, so a change to the rules, the map or these
    // scripts is likely to move them.
    EXPECT_EQ(end.tick, 5161u);
    EXPECT_EQ(end.hash, 0xebfc46c0d2a95eaeull);
    EXPECT_EQ(end.blue_age, 2);
    EXPECT_GE(end.blue_built, 3u);
    EXPECT_GE(end.red_built, 2u);
    EXPECT_GT(end.blue_trained, 6u);
    EXPECT_GT(end.red_trained, 0u);
    EXPECT_GT(end.red_ore, 0u);
}

// On proto the start workers go to work on their own: every side mines and delivers,
// and two runs of the same seed end in the same state.
TEST(ProtoEconomy, StartWorkersMineWithoutOrders) {
    GameSetup setup;
    setup.ai_mask = 0;
    const auto run = [&] {
        auto sim = game_on_proto_map(7, setup);
        for (int k = 0; k < 900; ++k) sim_tick(*sim);
        return sim;
    };
    const auto a = run();
    const auto b = run();
    for (uint8_t t = 0; t < 2; ++t) {
        SCOPED_TRACE(static_cast<int>(t));
        EXPECT_GT(a->stats[t].ore_delivered, 100u);
        // With no orders nothing is spent: ore in hand must be the starting 300 plus what was
        // delivered.
        EXPECT_EQ(a->ore[t], static_cast<int32_t>(300 + a->stats[t].ore_delivered));
    }
    EXPECT_EQ(a->winner, kWinnerNone);
    EXPECT_EQ(a->last_hash, b->last_hash);
    EXPECT_EQ(a->hash_at_600, b->hash_at_600);
}
