/*
 * Checks how sight is stamped on the grid and who may see what. stamp_disc is tested alone by the
 * shape it leaves; fog_update is tested by placing units and buildings and reading single cells of
 * visible and explored. The two visibility queries read the grids that fog_update filled or that
 * the test wrote by hand, so after a unit is moved fog_update has to run again before the answer
 * changes.
 */
#include "sim/fog.h"

#include <gtest/gtest.h>

#include "fixture.h"
#include "sim/place.h"

namespace {

// Cells set in each row of the grid, top to bottom, skipping empty rows.
std::vector<int> row_widths(const TileGrid& g) {
    // Keeps the widths only, not the position of the rows, so a disc has the same list wherever it
    // lies fully on the grid.
    std::vector<int> widths;
    for (int y = 0; y < kMapSide; ++y) {
        int n = 0;
        for (int x = 0; x < kMapSide; ++x) n += g[y * kMapSide + x] != 0;
        if (n != 0) widths.push_back(n);
    }
    return widths;
}

int cells(const TileGrid& g) {
    int n = 0;
    for (uint8_t c : g) n += c != 0;
    return n;
}

// There is no range check here, so x and y must lie on the grid.
bool seen(const Sim& sim, int team, int x, int y) { return sim.visible[team][y * kMapSide + x] != 0; }

}  // namespace

// The wanted widths fit dx * dx + dy * dy <= r * r + r / 2 in whole numbers. For radius 5 the
// limit is 27: the outermost row has 27 - 25 = 2 left, so dx reaches 1 and the width is 3. With
// the centre at x = -3, the middle row reaches from 0 to 2, hence 3 cells.
struct DiscCase {
    const char* what;
    int cx, cy, r;
    int count;
    std::vector<int> widths;
};
TEST(StampDisc, RowSpans) {
    const DiscCase cases[] = {
        {"radius 5", 64, 64, 5, 89, {3, 7, 9, 9, 11, 11, 11, 9, 9, 7, 3}},
        {"radius 0 is one cell", 64, 64, 0, 1, {1}},
        {"radius 1: r/2 is 0, a plus sign", 64, 64, 1, 5, {1, 3, 1}},
        {"radius 5 in the corner is clipped, not wrapped", 0, 0, 5, 28, {6, 6, 5, 5, 4, 2}},
        {"centre off the grid to the left", -3, 64, 5, 19, {1, 2, 2, 3, 3, 3, 2, 2, 1}},
        {"centre far off the grid", -50, -50, 9, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TileGrid g{};
        stamp_disc(g, c.cx, c.cy, c.r);
        EXPECT_EQ(cells(g), c.count);
        EXPECT_EQ(row_widths(g), c.widths);
    }
}

// Cells are stored row by row, so a write to x = -1 would land in column 127 of the row above. The
// far edges must therefore stay 0.
TEST(StampDisc, CornerDiscNeverWraps) {
    TileGrid g{};
    stamp_disc(g, 0, 0, 9);
    EXPECT_EQ(cells(g), 79);
    for (int i = 0; i < kMapSide; ++i) {
        EXPECT_EQ(g[i * kMapSide + 127], 0) << "east column, row " << i;
        EXPECT_EQ(g[127 * kMapSide + i], 0) << "south row, column " << i;
    }
}

// The sources stand 40 tiles or more apart, further than the sight ranges tested, so a cell seen
// near one of them cannot have been stamped by another.
TEST(FogUpdate, WhoGivesSight) {
    auto sim = empty_sim();
    sim->full_match = 1;
    sim->fog = 1;
    const SpawnResult worker = spawn_unit(*sim, 0, kUnitWorker, 20, 20);   // sight 8
    const SpawnResult dying = spawn_unit(*sim, 0, 0, 100, 20);
    sim->units[dying.index].state = kStateDying;
    const SpawnResult dead = spawn_unit(*sim, 0, 0, 100, 100);
    sim->units[dead.index].alive = 0;
    const SpawnResult odd_team = spawn_unit(*sim, 3, 0, 60, 100);          // team byte 3 stamps for red
    const uint16_t site = place_building(*sim, 1, kBuildingTower, 60, 60, false);
    const uint16_t ruin = place_building(*sim, 1, kBuildingBarracks, 20, 100, true);
    sim->buildings[ruin].collapse = 3;
    const uint16_t dead_b = place_building(*sim, 1, kBuildingBarracks, 100, 60, true);
    sim->buildings[dead_b].alive = 0;
    (void)worker;
    (void)odd_team;

    fog_update(*sim);
    EXPECT_TRUE(seen(*sim, 0, 28, 20));
    EXPECT_FALSE(seen(*sim, 0, 29, 20));
    EXPECT_FALSE(seen(*sim, 0, 100, 20)) << "a dying unit sees nothing";
    EXPECT_FALSE(seen(*sim, 0, 100, 100)) << "a free slot sees nothing";
    EXPECT_TRUE(seen(*sim, 1, 60, 100));
    // Unfinished tower: radius 5 around (61, 61).
    EXPECT_TRUE(seen(*sim, 1, 66, 61));
    EXPECT_FALSE(seen(*sim, 1, 67, 61));
    EXPECT_FALSE(seen(*sim, 1, 21, 101)) << "a collapsing building sees nothing";
    EXPECT_FALSE(seen(*sim, 1, 101, 61)) << "a dead building sees nothing";
    // explored started empty, so after a single update it holds just what is visible now.
    EXPECT_EQ(cells(sim->visible[0]), cells(sim->explored[0]));

    // Finished, the tower sees its kind's 11 tiles on the next update.
    sim->buildings[site].build_progress = 3500;
    fog_update(*sim);
    EXPECT_TRUE(seen(*sim, 1, 72, 61));
    EXPECT_FALSE(seen(*sim, 1, 73, 61));
}

// visible is built anew by each update, while explored only gathers cells. The unit is moved by
// writing x, and its old tile drops out of the first grid but stays in the second.
TEST(FogUpdate, ExploredStaysAfterTheUnitLeaves) {
    auto sim = empty_sim();
    sim->fog = 1;
    const SpawnResult r = spawn_unit(*sim, 1, 0, 30, 30);
    fog_update(*sim);
    EXPECT_TRUE(seen(*sim, 1, 30, 30));
    sim->units[r.index].x = tile_centre(90);
    fog_update(*sim);
    EXPECT_FALSE(seen(*sim, 1, 30, 30));
    EXPECT_NE(sim->explored[1][30 * kMapSide + 30], 0);
    EXPECT_TRUE(seen(*sim, 1, 90, 30));
    EXPECT_EQ(cells(sim->visible[0]), 0);
}

TEST(UnitVisible, Cases) {
    auto sim = empty_sim();
    sim->fog = 1;
    const uint16_t red = spawn_unit(*sim, 1, 0, 50, 50).index;
    const uint16_t blue = spawn_unit(*sim, 0, 0, 10, 10).index;
    fog_update(*sim);
    EXPECT_TRUE(unit_visible(*sim, 1, red)) << "own units always";
    EXPECT_FALSE(unit_visible(*sim, 0, red)) << "beyond blue's sight";
    sim->units[blue].x = tile_centre(45);
    sim->units[blue].y = tile_centre(50);
    fog_update(*sim);
    EXPECT_TRUE(unit_visible(*sim, 0, red));

    // Off the grid: invisible with fog, visible without.
    sim->units[red].x = -1;   // tile -1, not tile 0
    EXPECT_FALSE(unit_visible(*sim, 0, red));
    // The first position past the last column, 127. With fog off the same unit counts as visible,
    // so the grid limits apply only under fog.
    sim->units[red].x = 128 * 1024;
    EXPECT_FALSE(unit_visible(*sim, 0, red));
    sim->fog = 0;
    EXPECT_TRUE(unit_visible(*sim, 0, red));
}

// No fog_update runs here: cells are set by hand, so each answer depends on one known cell. The
// owner sees the building even while the grids are empty.
TEST(BuildingVisible, AnyFootprintTile) {
    auto sim = empty_sim();
    sim->fog = 1;
    const uint16_t b = place_building(*sim, 1, kBuildingBarracks, 40, 40, true);   // tiles 40..42
    EXPECT_TRUE(building_visible(*sim, 1, b));
    EXPECT_FALSE(building_visible(*sim, 0, b));
    sim->visible[0][42 * kMapSide + 42] = 1;   // the far corner only
    EXPECT_TRUE(building_visible(*sim, 0, b));
    sim->visible[0][42 * kMapSide + 42] = 0;
    sim->visible[0][43 * kMapSide + 43] = 1;   // just outside
    EXPECT_FALSE(building_visible(*sim, 0, b));
    sim->buildings[b].footprint = 0;
    sim->visible[0][40 * kMapSide + 40] = 1;
    EXPECT_FALSE(building_visible(*sim, 0, b)) << "no footprint, nothing to see";
    sim->fog = 0;
    EXPECT_TRUE(building_visible(*sim, 0, b));
}

// The square of this radius is 10^12, too large for 32 bits, yet the disc must still fill the grid
// exactly. For radius -3 the square is a harmless-looking 9, so a negative radius has to be ruled
// out by its sign.
TEST(StampDisc, HugeRadiusCoversTheGridOnly) {
    TileGrid g{};
    stamp_disc(g, 64, 64, 1000000);
    EXPECT_EQ(cells(g), kMapTiles);
    TileGrid h{};
    stamp_disc(h, 64, 64, -3);
    EXPECT_EQ(cells(h), 0);
}
