// The unit pass's spatial hash: every live unit listed once in its team's runs,
// under the cell it stood in when the hash was built, at its current position.
#include "sim/spatial_hash.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "fixture.h"
#include "sim/place.h"
#include "sim/tick.h"

namespace {

// The units a window scan must visit: live at the build, team t, in a cell within
// reach of (x, y)'s cell by where they stood then.
std::set<uint16_t> expected(const std::vector<Unit>& at_build, uint8_t t, int32_t x, int32_t y, int32_t reach) {
    std::set<uint16_t> want;
    for (size_t i = 0; i < at_build.size(); ++i) {
        const Unit& u = at_build[i];
        if (!unit_live(u) || (u.team & 1) != t) continue;
        if (std::abs(hash_cell_of(u.x) - hash_cell_of(x)) <= reach && std::abs(hash_cell_of(u.y) - hash_cell_of(y)) <= reach)
            want.insert(static_cast<uint16_t>(i));
    }
    return want;
}

}  // namespace

TEST(SpatialHash, WindowsListEachLiveUnitOnceAtItsCurrentPosition) {
    std::mt19937 rng(77);
    auto sim = empty_sim();
    for (int k = 0; k < 300; ++k)
        spawn_unit(*sim, static_cast<uint8_t>(k % 2), static_cast<uint8_t>(rng() % 10), static_cast<int32_t>(rng() % 128),
                   static_cast<int32_t>(rng() % 128));
    for (size_t i = 0; i < sim->units.size(); i += 7) sim->units[i].state = kStateDying;   // not listed
    sim->units[5].x = -5000;                                                                // clamped into cell 0
    sim->units[6].y = 200000;                                                               // clamped into cell 63
    rebuild_spatial_hash(*sim);
    const std::vector<Unit> at_build = sim->units;
    // Units move during the pass; their entries follow, their cells stay.
    for (size_t i = 0; i < sim->units.size(); i += 3) {
        const uint16_t e = sim->spatial.entry_of[i];
        if (e == kNotHashed) continue;
        HashEntry& entry = sim->spatial.team[sim->units[i].team & 1].entries[e];
        entry.x = sim->units[i].x += 3000;
        entry.y = sim->units[i].y -= 1000;
    }
    for (int probe = 0; probe < 200; ++probe) {
        const int32_t x = static_cast<int32_t>(rng() % 140000) - 6000, y = static_cast<int32_t>(rng() % 140000) - 6000;
        const int32_t reach = static_cast<int32_t>(rng() % 5);
        for (uint8_t t = 0; t < 2; ++t) {
            std::multiset<uint16_t> seen;
            for_hash_cells(sim->spatial.team[t], x, y, reach, [&](const HashEntry& e) {
                seen.insert(e.unit);
                EXPECT_EQ(e.x, sim->units[e.unit].x);
                EXPECT_EQ(e.y, sim->units[e.unit].y);
                EXPECT_EQ(e.kind, sim->units[e.unit].kind);
            });
            const std::set<uint16_t> want = expected(at_build, t, x, y, reach);
            ASSERT_EQ(std::set<uint16_t>(seen.begin(), seen.end()), want) << "probe " << probe;
            ASSERT_EQ(seen.size(), want.size()) << "listed once";
        }
    }
}
