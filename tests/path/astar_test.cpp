// Bounded A* search, string pulling and the walkability tests.
#include "path/astar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "base/tile_units.h"
#include "grid_fixture.h"
#include "reference_astar.h"

namespace {

using Waypoints = std::array<uint16_t, kPathWaypointCap>;
constexpr uint16_t kSentinel = 0xBEEF;

Waypoints sentinel_waypoints() {
    Waypoints w;
    w.fill(kSentinel);
    return w;
}


// Every pulled leg, from the start tile's centre through each waypoint, must be
// walkable by a standard unit and skip at most 48 path tiles (so at most 48 tiles long).
void expect_legs_walkable(const GridFixture& f, int32_t sx, int32_t sy, const Waypoints& w, int count) {
    int32_t ax = sx, ay = sy;
    for (int i = 0; i < count; ++i) {
        const int32_t bx = w[static_cast<size_t>(i)] % 128, by = w[static_cast<size_t>(i)] / 128;
        EXPECT_TRUE(line_walkable(f.grid, tile_centre(ax), tile_centre(ay), tile_centre(bx), tile_centre(by))) << "leg " << i;
        EXPECT_LE(std::max(std::abs(bx - ax), std::abs(by - ay)), kPathLookAhead) << "leg " << i;
        ax = bx, ay = by;
    }
}

// A 1-wide serpentine through the whole map: rows 1, 3, 5, ... joined at
// alternating ends. The tiles in walking order; a search along it has exactly one
// open entry at a time, so its expansions equal the goal's position in the chain.
std::vector<int32_t> serpentine_chain() {
    std::vector<int32_t> chain;
    for (int32_t row = 1, k = 0; row < 127; row += 2, ++k) {
        for (int32_t i = 1; i <= 126; ++i) chain.push_back(row * 128 + (k % 2 == 0 ? i : 127 - i));
        if (row + 2 < 127) chain.push_back((row + 1) * 128 + (k % 2 == 0 ? 126 : 1));
    }
    return chain;
}

GridFixture serpentine_grid(const std::vector<int32_t>& chain) {
    GridFixture f;
    f.grid.fill(1);
    for (int32_t t : chain) f.grid[static_cast<size_t>(t)] = 0;
    return f;
}

}  // namespace

struct EndpointCase {
    const char* what;
    std::initializer_list<std::string_view> rows;
    int32_t sx, sy, gx, gy;
    bool ok;
};

TEST(FindPath, EndpointsDecideBeforeAnySearch) {
    const EndpointCase cases[] = {
        {"start equals goal: success without waypoints", {"...", "...", "..."}, 1, 1, 1, 1, true},
        {"goal on rock", {"..#"}, 0, 0, 2, 0, false},
        {"goal on a building footprint", {"..B"}, 0, 0, 2, 0, false},
        {"start on rock", {"#.."}, 0, 0, 2, 0, false},
        {"start left of the map", {"..."}, -1, 0, 2, 0, false},
        {"goal below the map", {"..."}, 0, 0, 2, 128, false},
        {"goal right of the map", {"..."}, 0, 0, 128, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GridFixture f = make_grid(c.rows);
        PathScratch s = path_scratch_new();
        Waypoints w = sentinel_waypoints();
        const PathResult r = find_path(s, f.grid, c.sx, c.sy, c.gx, c.gy, w);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(s.generation, 0u) << "no search may start";
        EXPECT_EQ(w, sentinel_waypoints());
    }
}

TEST(FindPath, DiagonalNeverCutsACorner) {
    {
        // The two free tiles touch only at a corner between two rocks.
        GridFixture f = make_grid({"S#", "#G"});
        PathScratch s = path_scratch_new();
        Waypoints w = sentinel_waypoints();
        EXPECT_FALSE(find_path(s, f.grid, f.sx, f.sy, f.gx, f.gy, w).ok);
        EXPECT_EQ(w, sentinel_waypoints());
    }
    {
        // One passed-by tile free: the path goes round the rock, and pulling keeps the bend
        // because the unit's box would clip the rock on the straight line.
        GridFixture f = make_grid({"S.", "#G"});
        PathScratch s = path_scratch_new();
        Waypoints w = sentinel_waypoints();
        const PathResult r = find_path(s, f.grid, f.sx, f.sy, f.gx, f.gy, w);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.count, 2);
        EXPECT_EQ(w[0], 0 * 128 + 1);
        EXPECT_EQ(w[1], 1 * 128 + 1);
        EXPECT_EQ(w[2], kSentinel);
    }
}

TEST(FindPath, StraightCorridorPullsToLegsOf48) {
    // 100 tiles from x = 10 to x = 109 on row 40, one tile wide.
    GridFixture f;
    f.grid.fill(1);
    for (int32_t x = 10; x <= 109; ++x) f.at(x, 40) = 0;
    PathScratch s = path_scratch_new();
    Waypoints w = sentinel_waypoints();
    const PathResult r = find_path(s, f.grid, 10, 40, 109, 40, w);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(w[0], 40 * 128 + 58);
    EXPECT_EQ(w[1], 40 * 128 + 106);
    EXPECT_EQ(w[2], 40 * 128 + 109);
}

TEST(FindPath, BentCorridorKeepsOneWaypointPerBend) {
    GridFixture f = make_grid({
        "S......#####",
        "######.#####",
        "######.#####",
        "######......",
        "###########G",
    }, 20, 20);
    PathScratch s = path_scratch_new();
    Waypoints w = sentinel_waypoints();
    const PathResult r = find_path(s, f.grid, f.sx, f.sy, f.gx, f.gy, w);
    ASSERT_TRUE(r.ok);
    const std::vector<uint16_t> want = {20 * 128 + 26, 23 * 128 + 26, 23 * 128 + 31, 24 * 128 + 31};
    EXPECT_EQ(std::vector<uint16_t>(w.begin(), w.begin() + r.count), want);
    expect_legs_walkable(f, f.sx, f.sy, w, r.count);
}

TEST(FindPath, OpenMapGoesStraight) {
    GridFixture f = open_grid();
    PathScratch s = path_scratch_new();
    Waypoints w = sentinel_waypoints();
    const PathResult r = find_path(s, f.grid, 5, 7, 40, 30, w);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(w[0], 30 * 128 + 40);
}

TEST(FindPath, ExpansionLimitFailsALongMazeButNotAShorterOne) {
    const std::vector<int32_t> chain = serpentine_chain();
    ASSERT_GT(chain.size(), 7000u);
    const GridFixture f = serpentine_grid(chain);
    const int32_t sx = chain[0] % 128, sy = chain[0] / 128;
    struct Case { const char* what; size_t goal_at; bool ok; };
    const Case cases[] = {
        {"goal 5999 steps along: found", 5999, true},
        {"goal 6000 steps along: 6000 expansions, fails", 6000, false},
        {"goal 7000 steps along: fails", 7000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t g = chain[c.goal_at];
        PathScratch s = path_scratch_new();
        Waypoints w = sentinel_waypoints();
        const PathResult r = find_path(s, f.grid, sx, sy, g % 128, g / 128, w);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_LE(s.expansions, 6000u);
        if (!c.ok) {
            EXPECT_EQ(r.count, 0);
            EXPECT_EQ(w, sentinel_waypoints());
            continue;
        }
        EXPECT_EQ(s.expansions, 5999u);
        // Far more than 16 legs: the waypoints stop at an intermediate tile and the
        // unit plans again from there.
        ASSERT_EQ(r.count, kPathWaypointCap);
        EXPECT_NE(w[15], g);
        expect_legs_walkable(f, sx, sy, w, r.count);
        const size_t at = static_cast<size_t>(std::find(chain.begin(), chain.end(), w[15]) - chain.begin());
        ASSERT_LT(at, c.goal_at);
        Waypoints w2 = sentinel_waypoints();
        EXPECT_TRUE(find_path(s, f.grid, w[15] % 128, w[15] / 128, g % 128, g / 128, w2).ok);
    }
}

TEST(FindPath, FullOpenListFailsTheSearch) {
    // An open map with the goal sealed in a ring of rock: the open list reaches 2048
    // entries long before 6000 expansions.
    GridFixture f = open_grid();
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) f.at(94 + dx, 111 + dy) = 1;
    f.at(94, 111) = 0;
    PathScratch s = path_scratch_new();
    Waypoints w = sentinel_waypoints();
    const PathResult r = find_path(s, f.grid, 121, 17, 94, 111, w);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(s.open_len, kPathHeapCap);
    EXPECT_LT(s.expansions, 6000u);
    EXPECT_EQ(s.expansions, reference_find_path(f.grid, 121, 17, 94, 111).expansions);
    EXPECT_EQ(w, sentinel_waypoints());

    f.at(93, 110) = 0;   // open the ring's corner... still no way in: corners are never cut
    EXPECT_FALSE(find_path(s, f.grid, 121, 17, 94, 111, w).ok);
    f.at(94, 110) = 0;   // a real gap
    EXPECT_TRUE(find_path(s, f.grid, 121, 17, 94, 111, w).ok);
}

TEST(PathKey, EqualCostOrdersByEstimateThenTile) {
    EXPECT_LT(path_level_key(20, 9000), path_level_key(21, 0));
    EXPECT_LT(path_level_key(20, 5), path_level_key(20, 6));
    // The largest estimate on the map (127 tiles both ways) with the last tile still
    // sorts below the next estimate: the two fields never overlap.
    EXPECT_EQ(path_heuristic(0, 0, 127, 127), 1778);
    EXPECT_LT(path_level_key(1778, kMapTiles - 1), path_level_key(1779, 0));
    EXPECT_EQ(path_heuristic(0, 0, 3, 1), 34);
    EXPECT_EQ(path_heuristic(10, 10, 0, 3), 128);
}

TEST(FindPath, GenerationWrapClearsTheStamps) {
    GridFixture f = make_grid({
        "S...#....",
        "###.#.##.",
        "....#..#.",
        ".####.##.",
        "......#.G",
    }, 30, 30);
    PathScratch fresh = path_scratch_new();
    Waypoints want = sentinel_waypoints();
    const PathResult r0 = find_path(fresh, f.grid, f.sx, f.sy, f.gx, f.gy, want);
    ASSERT_TRUE(r0.ok);

    // The last generation before the wrap, with marks left that would read as
    // "reached at no cost and already expanded" in generation 1 if they were not cleared.
    PathScratch s = path_scratch_new();
    s.generation = 0xFFFFFFFFu;
    std::fill(s.mark.begin(), s.mark.end(), (1u << kPathMarkStampShift) | kPathClosed);
    Waypoints w = sentinel_waypoints();
    const PathResult r = find_path(s, f.grid, f.sx, f.sy, f.gx, f.gy, w);
    EXPECT_EQ(s.generation, 1u);
    EXPECT_EQ(r.ok, r0.ok);
    EXPECT_EQ(r.count, r0.count);
    EXPECT_EQ(w, want);
}

TEST(FindPath, ThousandsOfSearchesOnOneScratchGiveTheFirstAnswers) {
    // More searches than there are tile stamps, so the marks are cleared on the way:
    // every answer must stay what a fresh scratch gives.
    GridFixture f = make_grid({
        "S..#......",
        ".#.#.####.",
        ".#...#..#.",
        ".#####.##.",
        "......#...",
    }, 60, 60, 0);
    struct Answer { PathResult r; Waypoints w; uint32_t expansions; };
    std::vector<Answer> first;
    for (int32_t gx = 60; gx < 70; ++gx) {
        PathScratch fresh = path_scratch_new();
        Answer a{{}, sentinel_waypoints(), 0};
        a.r = find_path(fresh, f.grid, f.sx, f.sy, gx, 64, a.w);
        a.expansions = fresh.expansions;
        first.push_back(a);
    }
    PathScratch s = path_scratch_new();
    for (uint32_t i = 0; i < 2 * kPathMarkStampMax + 30; ++i) {
        const size_t k = i % first.size();
        Waypoints w = sentinel_waypoints();
        const PathResult r = find_path(s, f.grid, f.sx, f.sy, 60 + static_cast<int32_t>(k), 64, w);
        ASSERT_EQ(r.ok, first[k].r.ok) << i;
        ASSERT_EQ(r.count, first[k].r.count) << i;
        ASSERT_EQ(w, first[k].w) << i;
        ASSERT_EQ(s.expansions, first[k].expansions) << i;
    }
}

TEST(FindPath, ReusedScratchGivesTheSameAnswers) {
    // A search must not depend on what the searches before it left behind.
    GridFixture f = make_grid({
        "S..#......",
        ".#.#.####.",
        ".#...#..#.",
        ".#####.##.",
        "......#..G",
    }, 60, 60, 0);
    PathScratch reused = path_scratch_new();
    for (int round = 0; round < 3; ++round) {
        for (int32_t gx = 60; gx < 70; ++gx) {
            PathScratch fresh = path_scratch_new();
            Waypoints a = sentinel_waypoints(), b = sentinel_waypoints();
            const PathResult ra = find_path(fresh, f.grid, f.sx, f.sy, gx, 64, a);
            const PathResult rb = find_path(reused, f.grid, f.sx, f.sy, gx, 64, b);
            EXPECT_EQ(ra.ok, rb.ok);
            EXPECT_EQ(a, b);
        }
    }
}

struct PointCase { const char* what; int32_t x, y; bool ok; };

TEST(PointWalkable, UnitBoxMustLieOnFreeTiles) {
    // Rock at tile (5, 5); everything else free.
    GridFixture f = open_grid();
    f.at(5, 5) = 1;
    const PointCase cases[] = {
        {"tile centre beside the rock", tile_centre(4), tile_centre(5), true},
        {"211 units left of the rock's edge", 5 * 1024 - 211, tile_centre(5), true},
        {"199 units left of the rock's edge", 5 * 1024 - 199, tile_centre(5), false},
        {"box corner reaches the rock diagonally", 5 * 1024 - 100, 5 * 1024 - 100, false},
        {"0.1 tile from the left map edge", 100, tile_centre(10), false},
        {"exactly 200 from the left edge", 200, tile_centre(10), true},
        {"0.1 tile from the bottom edge", tile_centre(10), 128 * 1024 - 100, false},
        {"201 from the bottom edge", tile_centre(10), 128 * 1024 - 201, true},
        {"200 from the bottom edge lands on tile 128", tile_centre(10), 128 * 1024 - 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(point_walkable(f.grid, c.x, c.y), c.ok);
    }
}

TEST(LineWalkable, SamplesPastTheStartUpToTheEnd) {
    GridFixture f = open_grid();
    f.at(10, 10) = 1;
    struct Case { const char* what; int32_t x0, y0, x1, y1; bool ok; };
    const Case cases[] = {
        {"through the rock", tile_centre(8), tile_centre(10), tile_centre(12), tile_centre(10), false},
        {"beside the rock", tile_centre(8), tile_centre(11), tile_centre(12), tile_centre(11), true},
        {"the start point is not tested", 11 * 1024 - 10, tile_centre(10), tile_centre(14), tile_centre(10), true},
        {"the end point is tested", tile_centre(8), tile_centre(10), 10 * 1024 - 150, tile_centre(10), false},
        {"zero length tests the end point", tile_centre(3), tile_centre(3), tile_centre(3), tile_centre(3), true},
        {"an end off the map fails", tile_centre(1), tile_centre(1), -50, tile_centre(1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(line_walkable(f.grid, c.x0, c.y0, c.x1, c.y1), c.ok);
    }
}

TEST(LineWalkable, MatchesPlainDivisionsOnRandomSegments) {
    // The samples are i * G / (s + 1), truncated toward zero; a plain transcription
    // with one division per sample must agree on every segment, whichever way it
    // points and wherever it ends (off the map too).
    std::mt19937 rng(77);
    GridFixture f;
    for (auto& t : f.grid) t = (rng() % 100) < 2 ? 1 : 0;
    auto plain = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        const int64_t G = int64_t{x1} - x0, H = int64_t{y1} - y0;
        const int64_t s = std::max(std::abs(G), std::abs(H)) / 256;
        for (int64_t i = 1; i <= s + 1; ++i) {
            if (!point_walkable(f.grid, static_cast<int32_t>(x0 + i * G / (s + 1)),
                                static_cast<int32_t>(y0 + i * H / (s + 1)))) {
                return false;
            }
        }
        return true;
    };
    int passed = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        int32_t x0, y0, x1, y1;
        if (trial % 4 != 0) {
            // Between tile centres, as the path is pulled: the samples fall on the
            // places where one unit more or less moves the unit box onto another tile.
            x0 = tile_centre(static_cast<int32_t>(rng() % 128));
            y0 = tile_centre(static_cast<int32_t>(rng() % 128));
            x1 = tile_centre(std::clamp(x0 / 1024 + static_cast<int32_t>(rng() % 97) - 48, 0, 127));
            y1 = tile_centre(std::clamp(y0 / 1024 + static_cast<int32_t>(rng() % 97) - 48, 0, 127));
        } else if (trial % 8 == 4) {
            // Ending where the unit box just touches or just misses the next tile.
            constexpr int32_t kEdges[4] = {199, 200, 823, 824};
            x1 = static_cast<int32_t>(rng() % 128) * 1024 + kEdges[rng() % 4];
            y1 = static_cast<int32_t>(rng() % 128) * 1024 + kEdges[rng() % 4];
            x0 = x1 + static_cast<int32_t>(rng() % 8001) - 4000;
            y0 = y1 + static_cast<int32_t>(rng() % 8001) - 4000;
        } else {
            // Anywhere, off the map too, some across it.
            const int32_t reach = trial % 8 == 0 ? 140 * 1024 : 6 * 1024;
            x0 = static_cast<int32_t>(rng() % (130 * 1024)) - 1024;
            y0 = static_cast<int32_t>(rng() % (130 * 1024)) - 1024;
            x1 = x0 + static_cast<int32_t>(rng() % static_cast<uint32_t>(2 * reach)) - reach;
            y1 = y0 + static_cast<int32_t>(rng() % static_cast<uint32_t>(2 * reach)) - reach;
        }
        const bool want = plain(x0, y0, x1, y1);
        ASSERT_EQ(line_walkable(f.grid, x0, y0, x1, y1), want) << x0 << "," << y0 << " to " << x1 << "," << y1;
        passed += want;
    }
    EXPECT_GT(passed, 1000);
}

TEST(FindPath, MatchesAPlainSearchOnRandomGrids) {
    // Random rock at several densities; every third goal sealed in a ring so the
    // expansion and open-list limits are met too, the open-list one with stale keys
    // still waiting in it. One scratch serves all searches.
    std::mt19937 rng(4242);
    PathScratch s = path_scratch_new();
    int found = 0, bounded = 0, full = 0;
    for (int trial = 0; trial < 150; ++trial) {
        SCOPED_TRACE(trial);
        GridFixture f;
        // 0..33 % blocked; every fifth grid nearly open with the goal sealed, so that
        // the search floods until its open list is full.
        const bool flood = trial % 5 == 4;
        const uint32_t density = flood ? static_cast<uint32_t>(trial / 5) % 3 : 3 * static_cast<uint32_t>(trial % 12);
        for (auto& t : f.grid) t = (rng() % 100) < density ? static_cast<uint8_t>(1 + rng() % 4) : 0;
        const int32_t sx = static_cast<int32_t>(rng() % 128), sy = static_cast<int32_t>(rng() % 128);
        const int32_t gx = static_cast<int32_t>(rng() % 128), gy = static_cast<int32_t>(rng() % 128);
        f.at(sx, sy) = 0;
        f.at(gx, gy) = 0;
        if (flood || trial % 3 == 2) {
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    if ((dx || dy) && gx + dx >= 0 && gx + dx < 128 && gy + dy >= 0 && gy + dy < 128) {
                        f.at(gx + dx, gy + dy) = 1;
                    }
                }
            }
        }
        const ReferenceSearch want = reference_find_path(f.grid, sx, sy, gx, gy);
        Waypoints w{};
        const PathResult r = find_path(s, f.grid, sx, sy, gx, gy, w);
        ASSERT_EQ(r.ok, want.ok);
        ASSERT_EQ(r.count, want.count);
        ASSERT_EQ(s.expansions, want.expansions);
        ASSERT_EQ(s.open_len, want.open_left);
        if (r.ok) {
            ASSERT_EQ(w, want.waypoints);
        }
        found += r.ok;
        bounded += !r.ok && want.expansions > 0;
        full += !r.ok && want.open_left == kPathHeapCap;
    }
    EXPECT_GT(found, 50);
    EXPECT_GT(bounded, 25);
    EXPECT_GE(full, 3);   // the open-list limit is met, not only the expansion limit
}

TEST(FindPath, SeesAGridChangeSinceTheLastSearch) {
    // A building placed across the only way between two searches with one scratch.
    GridFixture f = make_grid({
        "S....",
        "####.",
        "G....",
    }, 10, 10);
    PathScratch s = path_scratch_new();
    Waypoints w = sentinel_waypoints();
    ASSERT_TRUE(find_path(s, f.grid, f.sx, f.sy, f.gx, f.gy, w).ok);
    f.at(14, 11) = 4;
    EXPECT_FALSE(find_path(s, f.grid, f.sx, f.sy, f.gx, f.gy, w).ok);
    f.at(14, 11) = 0;
    EXPECT_TRUE(find_path(s, f.grid, f.sx, f.sy, f.gx, f.gy, w).ok);
}
