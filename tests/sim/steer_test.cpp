// Unit steering: waypoint mode with the per-tick search budget, flow-field mode,
// and the hand-over between them, stepped in the order the tick runs them.
#include "sim/steer.h"

#include <gtest/gtest.h>

#include <vector>

#include "path/grid_fixture.h"
#include "sim/dist.h"
#include "sim/place.h"
#include "sim/tick.h"

namespace {

constexpr uint16_t tile_index(int32_t x, int32_t y) { return static_cast<uint16_t>(y * 128 + x); }

std::unique_ptr<Sim> sim_on(const GridFixture& f) {
    std::unique_ptr<Sim> sim = sim_alloc(f.grid, {}, 0);
    sim->path_budget = kPathBudgetPerTick;
    return sim;
}

Unit unit_at(int32_t x, int32_t y, int16_t dest_x, int16_t dest_y) {
    Unit u;
    u.alive = 1;
    u.x = x;
    u.y = y;
    u.dest_x = dest_x;
    u.dest_y = dest_y;
    u.activity = kActMove;
    return u;
}

// The parts of a tick that steering depends on, in the tick's order: the counter and
// statistics, a fresh search budget, the queued field builds, then the unit's steering.
std::optional<SteerPoint> steer_tick(Sim& sim, Unit& u) {
    sim.tick += 1;
    sim.timing = {};
    sim.path_budget = kPathBudgetPerTick;
    flow_build_queued(sim.flow_cache, sim.grid, 2, sim.tick, sim.clock, sim.timing);
    return unit_steer(sim, u);
}

// Moves the unit toward p by up to 300 units along the straight line, keeping only
// what a standard unit can stand on (whole step, then x alone, then y alone).
void walk_toward(const Sim& sim, Unit& u, SteerPoint p) {
    const int64_t dx = p.x - u.x, dy = p.y - u.y;
    const int64_t len = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    if (len == 0) return;
    const int64_t step = std::min<int64_t>(len, 300);
    const int32_t nx = u.x + static_cast<int32_t>(dx * step / len);
    const int32_t ny = u.y + static_cast<int32_t>(dy * step / len);
    if (point_walkable(sim.grid, nx, ny)) {
        u.x = nx, u.y = ny;
    } else if (point_walkable(sim.grid, nx, u.y)) {
        u.x = nx;
    } else if (point_walkable(sim.grid, u.x, ny)) {
        u.y = ny;
    }
}

uint64_t test_now = 0;
uint64_t test_clock() { return test_now += 1000; }

}  // namespace

TEST(UnitSteer, OnTheDestinationTileAnswersItsCentreForFree) {
    auto sim = sim_on(open_grid());
    sim->path_budget = 0;
    Unit u = unit_at(tile_centre(10) + 300, tile_centre(12) - 400, 10, 12);
    EXPECT_EQ(unit_steer(*sim, u), (SteerPoint{tile_centre(10), tile_centre(12)}));
    EXPECT_EQ(sim->timing.path_runs, 0u);
    EXPECT_EQ(sim->path_budget, 0);
}

TEST(UnitSteer, SeventhSearchInATickWaitsForTheNextTick) {
    auto sim = sim_on(open_grid());
    sim->clock = test_clock;
    std::vector<Unit> units;
    for (int32_t i = 0; i < 7; ++i) units.push_back(unit_at(tile_centre(10), tile_centre(10 + 5 * i), 50, 30));
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const auto p = unit_steer(*sim, units[i]);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(*p, (SteerPoint{tile_centre(50), tile_centre(30)}));   // open map: one straight leg
        EXPECT_EQ(units[i].waypoint_count, 1);
    }
    EXPECT_EQ(sim->path_budget, 0);
    EXPECT_EQ(sim->timing.path_runs, 6u);
    EXPECT_EQ(sim->timing.path_time, 6000u);

    Unit& seventh = units[6];
    EXPECT_FALSE(unit_steer(*sim, seventh).has_value());
    EXPECT_EQ(seventh.waypoint_count, 0);
    EXPECT_EQ(seventh.flow_mode, 0);
    EXPECT_EQ(sim->timing.path_runs, 6u);

    // A unit that already has its waypoints costs nothing on a spent budget.
    EXPECT_TRUE(unit_steer(*sim, units[0]).has_value());

    EXPECT_TRUE(steer_tick(*sim, seventh).has_value());
    EXPECT_EQ(seventh.waypoint_count, 1);
    EXPECT_EQ(sim->path_budget, kPathBudgetPerTick - 1);
}

TEST(UnitSteer, WaypointReachedAt408NotAt409) {
    auto sim = sim_on(open_grid());
    struct Case { const char* what; int32_t off_x, off_y; bool reached; };
    const Case cases[] = {
        {"435 west: estimate 408", -435, 0, true},
        {"436 west: estimate 409", -436, 0, false},
        {"283 diagonal: estimate 407", -283, -283, true},
        {"284 diagonal: estimate 409", -284, -284, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Unit u = unit_at(tile_centre(20) + c.off_x, tile_centre(20) + c.off_y, 40, 20);
        u.waypoints[0] = tile_index(20, 20);
        u.waypoints[1] = tile_index(40, 20);
        u.waypoint_count = 2;
        ASSERT_EQ(dist_estimate(c.off_x, c.off_y) <= kWaypointReached, c.reached);
        const auto p = unit_steer(*sim, u);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(u.waypoint_index, c.reached ? 1 : 0);
        EXPECT_EQ(*p, c.reached ? (SteerPoint{tile_centre(40), tile_centre(20)}) : (SteerPoint{tile_centre(20), tile_centre(20)}));
    }
}

TEST(UnitSteer, LastWaypointFarFromTheDestinationPlansAgain) {
    auto sim = sim_on(open_grid());
    struct Case { const char* what; int32_t off_x; bool replan; };
    // The destination is 3 tiles east of the last waypoint; the unit stands a little
    // west of that waypoint, so its estimate to the destination is just at or past 3072.
    const Case cases[] = {
        {"estimate 3072 to the destination: path kept", -204, false},
        {"estimate 3073: plans again", -205, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Unit u = unit_at(tile_centre(50) + c.off_x, tile_centre(50), 53, 50);
        u.waypoints[0] = tile_index(50, 50);
        u.waypoint_count = 1;
        const auto p = unit_steer(*sim, u);
        EXPECT_EQ(p, (SteerPoint{tile_centre(53), tile_centre(50)}));
        EXPECT_EQ(u.waypoint_count, c.replan ? 0 : 1);
        EXPECT_EQ(u.waypoint_index, c.replan ? 0 : 1);
        EXPECT_EQ(sim->timing.path_runs, 0u);
    }
}

TEST(UnitSteer, PathCutAtSixteenWaypointsIsPlannedAgainUntilArrival) {
    // A 1-wide serpentine of 24 rows: far more than 16 pulled legs from end to end.
    GridFixture f;
    f.grid.fill(1);
    for (int32_t row = 1, k = 0; row < 49; row += 2, ++k) {
        for (int32_t x = 1; x <= 126; ++x) f.at(x, row) = 0;
        if (row + 2 < 49) f.at(k % 2 == 0 ? 126 : 1, row + 1) = 0;
    }
    auto sim = sim_on(f);
    Unit u = unit_at(tile_centre(1), tile_centre(1), 1, 47);
    uint32_t plans = 0, cuts = 0;
    int ticks = 0;
    for (; ticks < 20000 && !(tile_of(u.x) == 1 && tile_of(u.y) == 47); ++ticks) {
        const uint8_t before = u.waypoint_count;
        const auto p = steer_tick(*sim, u);
        plans += sim->timing.path_runs;
        cuts += before == kPathWaypointCap && u.waypoint_count == 0;
        ASSERT_EQ(u.flow_mode, 0);
        if (p) walk_toward(*sim, u, *p);
    }
    EXPECT_LT(ticks, 20000);
    EXPECT_GE(cuts, 2u);
    EXPECT_GE(plans, 3u);
}

TEST(UnitSteer, FailedSearchGoesToFlowModeThenIdle) {
    // The destination lies inside a block of rock.
    GridFixture f = open_grid();
    for (int32_t y = 30; y < 35; ++y)
        for (int32_t x = 30; x < 35; ++x) f.at(x, y) = 1;
    auto sim = sim_on(f);
    Unit u = unit_at(tile_centre(10), tile_centre(10), 32, 32);
    u.activity = kActAttackMove;
    u.attack_move_x = 32, u.attack_move_y = 32;
    u.patrol_x = 10, u.patrol_y = 10;

    // Tick 1: the search fails at once and the unit switches to the field.
    EXPECT_FALSE(steer_tick(*sim, u).has_value());
    EXPECT_EQ(sim->timing.path_runs, 1u);
    EXPECT_EQ(u.flow_mode, 1);
    EXPECT_EQ(sim->flow_cache.queue_len, 0u);

    // Tick 2: no field yet, so the unit asks for one and waits.
    EXPECT_FALSE(steer_tick(*sim, u).has_value());
    ASSERT_EQ(sim->flow_cache.queue_len, 1u);
    EXPECT_EQ(sim->flow_cache.queue[0], (FlowTarget{32, 32}));
    EXPECT_EQ(u.activity, kActAttackMove);

    // Tick 3: the field is built before the unit pass; every direction is none,
    // so the unit gives up, and drops its attack-move and patrol so it is not
    // sent back into the same leg.
    EXPECT_FALSE(steer_tick(*sim, u).has_value());
    EXPECT_EQ(sim->timing.flows_built, 1u);
    EXPECT_EQ(u.activity, kActIdle);
    EXPECT_EQ(u.attack_move_x, -1);
    EXPECT_EQ(u.attack_move_y, -1);
    EXPECT_EQ(u.patrol_x, -1);
    EXPECT_EQ(u.patrol_y, -1);
    EXPECT_EQ(sim->flow_cache.last_use[0], 3u);
}

TEST(UnitSteer, FlowModeFollowsTheFieldAndSharesOneRequest) {
    auto sim = sim_on(open_grid());
    Unit a = unit_at(tile_centre(20), tile_centre(40), 60, 40);
    Unit b = unit_at(tile_centre(20), tile_centre(80), 60, 40);
    a.flow_mode = b.flow_mode = 1;
    EXPECT_FALSE(unit_steer(*sim, a).has_value());
    EXPECT_FALSE(unit_steer(*sim, b).has_value());
    EXPECT_EQ(sim->flow_cache.queue_len, 1u);
    EXPECT_EQ(sim->timing.path_runs, 0u);

    sim->tick = 9;
    flow_build_queued(sim->flow_cache, sim->grid, 2, sim->tick, sim->clock, sim->timing);
    sim->tick = 12;
    EXPECT_EQ(unit_steer(*sim, a), (SteerPoint{tile_centre(21), tile_centre(40)}));   // east
    EXPECT_EQ(unit_steer(*sim, b), (SteerPoint{tile_centre(21), tile_centre(79)}));   // north-east
    EXPECT_EQ(sim->flow_cache.last_use[0], 12u);

    // On the destination tile the field has no direction: head for the centre.
    Unit c = unit_at(tile_centre(60) - 500, tile_centre(40) + 500, 60, 40);
    c.flow_mode = 1;
    EXPECT_EQ(unit_steer(*sim, c), (SteerPoint{tile_centre(60), tile_centre(40)}));
    EXPECT_EQ(c.activity, kActMove);
}

// The same hand-over inside whole ticks: builds run before the unit pass, so the
// unit gives up on the third tick, and with its attack-move dropped it is not
// resumed into the same leg afterwards.
TEST(UnitSteer, UnreachableAttackMoveEndsIdleInWholeTicks) {
    GridFixture f = open_grid();
    for (int32_t y = 30; y < 35; ++y)
        for (int32_t x = 30; x < 35; ++x) f.at(x, y) = 1;
    auto sim = sim_alloc(f.grid, {}, 0);
    const SpawnResult r = spawn_unit(*sim, 0, 0, 10, 10);
    ASSERT_TRUE(r.ok);
    Unit& u = sim->units[r.index];
    u.dest_x = u.dest_y = 32;
    u.attack_move_x = u.attack_move_y = 32;
    u.activity = kActAttackMove;
    u.arrival_radius = 2048;
    u.flow_mode = 0;
    u.waypoint_count = u.waypoint_index = 0;

    sim_tick(*sim);
    EXPECT_EQ(sim->timing.path_runs, 1u);
    EXPECT_EQ(u.flow_mode, 1);
    sim_tick(*sim);
    EXPECT_EQ(sim->flow_cache.queue_len, 1u);
    EXPECT_EQ(u.activity, kActAttackMove);
    sim_tick(*sim);
    EXPECT_EQ(sim->timing.flows_built, 1u);
    EXPECT_EQ(u.activity, kActIdle);
    EXPECT_EQ(u.attack_move_x, -1);

    const int32_t x = u.x, y = u.y;
    for (int i = 0; i < 5; ++i) sim_tick(*sim);
    EXPECT_EQ(u.activity, kActIdle);
    EXPECT_EQ(sim->timing.path_runs, 0u);
    EXPECT_EQ(u.x, x);
    EXPECT_EQ(u.y, y);
}
