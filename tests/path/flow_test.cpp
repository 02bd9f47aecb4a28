// Flow-field builds and the field cache with its request queue.
#include "path/flow.h"

#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <vector>

#include "grid_fixture.h"

namespace {

// Fields are stored row by row, so tile (x, y) sits at y * 128 + x. There is no range check;
// callers keep both coordinates in 0..127.
uint8_t dir_at(const FlowDirections& d, int32_t x, int32_t y) { return d[static_cast<size_t>(y * 128 + x)]; }

// Each call gets fresh scratch memory, so a result cannot depend on an earlier build. The output
// starts zeroed, and 0 means east, so tiles without a direction read 255 only if the builder
// writes them.
FlowDirections build(const GridFixture& f, int32_t tx, int32_t ty) {
    FlowScratch s = flow_scratch_new();
    FlowDirections out{};
    build_flow_field(f.grid, tx, ty, s, out);
    return out;
}

// Plain reference: Dijkstra with a binary heap over the same moves (no corner
// cutting), then each reached tile picks the shortest step whose line passes
// closest to the target, the earlier direction on a tie.
struct Reference {
    // Cost to the target in units of 10 per straight and 14 per diagonal step, 0xFFFFFFFF where
    // unreached. Tests compare it directly with the scratch distances, so both must use the same
    // marker.
    std::vector<uint32_t> dist;
    FlowDirections dirs;
};

Reference reference_field(const GridFixture& f, int32_t tx, int32_t ty) {
    // Directions start at east and turn through south-east and south, since y grows southwards.
    // Straight steps get even numbers and diagonals odd ones, which the d % 2 and k % 2 tests rely
    // on.
    static constexpr int dxs[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int dys[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    auto is_free = [&](int x, int y) { return x >= 0 && x < 128 && y >= 0 && y < 128 && f.grid[y * 128 + x] == 0; };
    auto can_step = [&](int x, int y, int d) {
        const int nx = x + dxs[d], ny = y + dys[d];
        if (!is_free(nx, ny)) return false;
        // A diagonal needs both tiles beside it free. The rule is the same in either direction, so
        // distances searched outwards from the target also hold for walking towards it.
        return d % 2 == 0 || (is_free(nx, y) && is_free(x, ny));
    };
    Reference r;
    r.dist.assign(kMapTiles, 0xFFFFFFFFu);
    r.dirs.fill(255);
    // This must come before the first write to dist, because an off-map target has no valid index.
    // A blocked target leaves the whole field unreached, with every direction 255.
    if (!is_free(tx, ty)) return r;
    using Item = std::pair<uint32_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> pq;
    r.dist[ty * 128 + tx] = 0;
    pq.push({0, ty * 128 + tx});
    while (!pq.empty()) {
        auto [d, t] = pq.top();
        pq.pop();
        // An improved tile is pushed again rather than updated in the heap. An entry whose cost no
        // longer matches dist is an older, dearer copy and is dropped.
        if (d != r.dist[t]) continue;
        const int x = t % 128, y = t / 128;
        for (int k = 0; k < 8; ++k) {
            if (!can_step(x, y, k)) continue;
            const int n = (y + dys[k]) * 128 + x + dxs[k];
            const uint32_t nd = d + (k % 2 ? 14 : 10);
            if (nd < r.dist[n]) r.dist[n] = nd, pq.push({nd, n});
        }
    }
    // Directions are picked in a second pass because the choice compares neighbours by their final
    // distances. The target and unreached tiles, rocks included, keep 255.
    for (int t = 0; t < kMapTiles; ++t) {
        if (r.dist[t] == 0 || r.dist[t] == 0xFFFFFFFFu) continue;
        const int x = t % 128, y = t / 128;
        const long a = tx - x, b = ty - y;   // the target seen from the tile
        long best = -1;
        for (int k = 0; k < 8; ++k) {
            if (!can_step(x, y, k)) continue;
            const int n = (y + dys[k]) * 128 + x + dxs[k];
            // Only steps that lie on a shortest route compete: the neighbour's distance plus the
            // step cost must equal this tile's distance exactly.
            if (r.dist[n] == 0xFFFFFFFFu || r.dist[t] != r.dist[n] + (k % 2 ? 14u : 10u)) continue;
            // Twice the squared distance of the target from the line through the tile.
            const long cross = a * dys[k] - b * dxs[k];
            // The factor 2 keeps the division exact, as the divisor is 1 or 2. From (57, 59) to
            // (60, 60), a = 3 and b = 1: east has cross -1 and score 2, south-east has cross 2 and
            // score 4, so east wins.
            const long score = 2 * cross * cross / (dxs[k] * dxs[k] + dys[k] * dys[k]);
            // The strict comparison lets the lower direction number keep a tie.
            if (best < 0 || score < best) best = score, r.dirs[t] = static_cast<uint8_t>(k);
        }
    }
    return r;
}

// Every read moves this clock on by 1000, so one start and end pair measures 1000. The value is
// shared by the whole file; a test that needs a known start resets it.
uint64_t fake_now = 0;
uint64_t fake_clock() { return fake_now += 1000; }
// Each read is 7 lower than the one before. With unsigned times, a plain end minus start would
// wrap to a huge number.
uint64_t backwards_now = 1000000;
uint64_t backwards_clock() { return backwards_now -= 7; }

}  // namespace

TEST(BuildFlowField, DirectionsOnAnOpenMap) {
    const GridFixture f = open_grid();
    const FlowDirections d = build(f, 60, 60);
    struct Case { const char* what; int32_t x, y; uint8_t want; };
    // Worked by hand, independently of the reference. For (59, 57) the target is 1 east and 3
    // south: south scores 2 and south-east 4, so 2 is expected.
    const Case cases[] = {
        {"directly west: east", 59, 60, 0},
        {"3 west, 1 north: east beats south-east", 57, 59, 0},
        {"1 west, 3 north: south beats south-east", 59, 57, 2},
        {"on the diagonal north-west: south-east", 50, 50, 1},
        {"directly east: west", 70, 60, 4},
        {"directly south: north", 60, 100, 6},
        {"on the diagonal south-west: north-east", 55, 65, 7},
        {"the target itself: none", 60, 60, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dir_at(d, c.x, c.y), c.want);
    }
}

TEST(BuildFlowField, NothingLeadsIntoAClosedRoom) {
    GridFixture f = open_grid();
    // A 4x4 room of free tiles inside a ring of rock, at (40..43, 40..43).
    for (int32_t y = 39; y <= 44; ++y)
        for (int32_t x = 39; x <= 44; ++x) f.at(x, y) = (x == 39 || x == 44 || y == 39 || y == 44) ? 1 : 0;
    const FlowDirections d = build(f, 41, 41);
    int inside = 0;
    for (int32_t y = 0; y < 128; ++y) {
        for (int32_t x = 0; x < 128; ++x) {
            const bool in_room = x >= 40 && x <= 43 && y >= 40 && y <= 43;
            if (in_room) {
                // The comparison adds 0 or 1. Of the 16 room tiles only the target should read
                // 255, which leaves 15.
                inside += dir_at(d, x, y) != 255;
            } else {
                // Tiles out here are free but cut off by the ring, so they must read 255 just like
                // the rock. ASSERT stops at the first bad tile instead of reporting thousands.
                ASSERT_EQ(dir_at(d, x, y), 255) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(inside, 15);   // every room tile but the target points somewhere
}

TEST(BuildFlowField, BlockedOrOffMapTargetGivesNoDirections) {
    GridFixture f = open_grid();
    f.at(10, 10) = 4;
    const FlowDirections none = FlowFieldCache::all_none();
    EXPECT_EQ(build(f, 10, 10), none);
    // Coordinates have to be checked one by one: 10 * 128 - 1 = 1279 is a valid index, but it
    // belongs to tile (127, 9).
    EXPECT_EQ(build(f, -1, 10), none);
    EXPECT_EQ(build(f, 10, 128), none);
}

TEST(BuildFlowField, MatchesAPlainDijkstraOnRandomGrids) {
    // A fixed seed gives the same grids on every run, so the trial number in a failure message is
    // enough to reproduce it.
    std::mt19937 rng(20261219);
    FlowScratch scratch = flow_scratch_new();   // reused on purpose: stale state must not leak
    FlowDirections out{};
    for (int trial = 0; trial < 36; ++trial) {
        SCOPED_TRACE(trial);
        GridFixture f;
        const uint32_t density = 5 + 10 * static_cast<uint32_t>(trial % 6);   // 5..55 % blocked
        // Blocked tiles take values 1 to 4, so the builder must treat any nonzero value as
        // blocked, not just rock.
        for (auto& t : f.grid) t = (rng() % 100) < density ? static_cast<uint8_t>(1 + rng() % 4) : 0;
        const int32_t tx = static_cast<int32_t>(rng() % 128), ty = static_cast<int32_t>(rng() % 128);
        // Without this the target would often be blocked on dense grids, and both sides would
        // return an empty field with nothing to compare.
        f.at(tx, ty) = 0;
        const Reference ref = reference_field(f, tx, ty);
        build_flow_field(f.grid, tx, ty, scratch, out);
        // Distances are checked before directions, since directions derive from them; a failure
        // here points to the search and not to the tie-breaking.
        ASSERT_EQ(scratch.distance, ref.dist);
        ASSERT_EQ(out, ref.dirs);
        // Both forms give the same field, whichever the grid chooses.
        for (const FlowForm form : {FlowForm::Chained, FlowForm::Flat}) {
            SCOPED_TRACE(form == FlowForm::Flat ? "flat" : "chained");
            build_flow_field_as(form, f.grid, tx, ty, scratch, out);
            ASSERT_EQ(scratch.distance, ref.dist);
            ASSERT_EQ(out, ref.dirs);
        }
    }
}

// The flat form reads every neighbour of a tile through its guard ring: targets and
// rooms on the map's edges and corners, and a grid with every tile free.
TEST(BuildFlowField, FlatFormAtTheMapEdges) {
    FlowScratch scratch = flow_scratch_new();
    FlowDirections out{};
    const int32_t targets[][2] = {{0, 0}, {127, 0}, {0, 127}, {127, 127}, {64, 0}, {0, 64}};
    for (const auto& t : targets) {
        SCOPED_TRACE(::testing::Message() << t[0] << "," << t[1]);
        GridFixture f = open_grid();
        for (int32_t k = 0; k < 128; k += 3) f.at(k, (k * 7) % 128) = 1;   // a sprinkle of rock
        // The sprinkle puts a rock on (0, 0) when k is 0, which is also the first target, so the
        // target is freed afterwards.
        f.at(t[0], t[1]) = 0;
        const Reference ref = reference_field(f, t[0], t[1]);
        build_flow_field_as(FlowForm::Flat, f.grid, t[0], t[1], scratch, out);
        ASSERT_EQ(scratch.distance, ref.dist);
        ASSERT_EQ(out, ref.dirs);
    }
}

TEST(FlowCache, RequestsAreQueuedOnceAndDroppedWhenFull) {
    FlowFieldCache c = flow_cache_new();
    flow_request(c, 5, 6);
    flow_request(c, 7, 8);
    flow_request(c, 5, 6);
    // The second request for (5, 6) finds itself already queued and adds nothing.
    EXPECT_EQ(c.queue_len, 2u);

    // A target that a slot already holds is not queued.
    c.used[3] = 1;
    c.target[3] = {9, 9};
    flow_request(c, 9, 9);
    EXPECT_EQ(c.queue_len, 2u);
    // An unused slot with that target does not count.
    c.target[4] = {1, 1};
    flow_request(c, 1, 1);
    EXPECT_EQ(c.queue_len, 3u);

    for (int16_t i = 0; i < 100; ++i) flow_request(c, 100, i);
    EXPECT_EQ(c.queue_len, kFlowQueueCap);
    // Three targets were queued before the loop, so (100, i) lands at index i + 3 and index 63
    // holds i = 60. Requests beyond the cap are dropped and do not overwrite earlier ones.
    EXPECT_EQ(c.queue[63], (FlowTarget{100, 60}));
}

TEST(FlowCache, SlotFindTakesTheLowestUsedMatch) {
    FlowFieldCache c = flow_cache_new();
    c.target[2] = {4, 4};
    c.used[5] = 1, c.target[5] = {4, 4};
    c.used[9] = 1, c.target[9] = {4, 4};
    // Slot 2 matches but is unused, and slots 5 and 9 both qualify, so the answer is 5.
    const FlowSlot s = flow_slot_find(c, 4, 4);
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.slot, 5);
    const FlowSlot none = flow_slot_find(c, 4, 5);
    EXPECT_FALSE(none.found);
    // A miss gives slot 16 and not 0, which would look like a real slot. Check found before using
    // the index.
    EXPECT_EQ(none.slot, 16);
}

TEST(FlowCache, TwoBuildsPerCallInRequestOrder) {
    const GridFixture f = open_grid();
    FlowFieldCache c = flow_cache_new();
    flow_request(c, 10, 10);
    flow_request(c, 20, 20);
    flow_request(c, 30, 30);
    TickTiming t;
    fake_now = 0;
    // The limit is 2 builds and the tick is 7. Three targets wait, so one must stay queued.
    flow_build_queued(c, f.grid, 2, 7, fake_clock, t);
    EXPECT_EQ(t.flows_built, 2u);
    EXPECT_EQ(t.flow_time, 2000u);
    EXPECT_EQ(c.fields_built, 2u);
    EXPECT_TRUE(flow_slot_find(c, 10, 10).found);
    EXPECT_TRUE(flow_slot_find(c, 20, 20).found);
    EXPECT_FALSE(flow_slot_find(c, 30, 30).found);
    ASSERT_EQ(c.queue_len, 1u);
    // The unbuilt request has moved to the front, so the next call starts with it.
    EXPECT_EQ(c.queue[0], (FlowTarget{30, 30}));
    EXPECT_EQ(c.last_use[0], 7u);
    // Slot 1 holds the field for (20, 20), so the tile just west of that target points east.
    EXPECT_EQ(dir_at(c.directions[1], 19, 20), 0);

    // With a new TickTiming the count covers this call alone, while fields_built lives in the
    // cache and runs on to 3.
    TickTiming t2;
    flow_build_queued(c, f.grid, 2, 8, fake_clock, t2);
    EXPECT_EQ(t2.flows_built, 1u);
    EXPECT_EQ(c.fields_built, 3u);
    EXPECT_EQ(flow_slot_find(c, 30, 30).slot, 2);
    EXPECT_EQ(c.last_use[2], 8u);
    EXPECT_EQ(c.queue_len, 0u);
}

TEST(FlowCache, HeldTargetsInTheQueueAreSkippedWithoutSpendingABuild) {
    const GridFixture f = open_grid();
    FlowFieldCache c = flow_cache_new();
    flow_request(c, 1, 1);
    flow_request(c, 2, 2);
    flow_request(c, 3, 3);
    // (1, 1) and (2, 2) got built some other way since they were queued.
    c.used[0] = 1, c.target[0] = {1, 1};
    c.used[1] = 1, c.target[1] = {2, 2};
    TickTiming t;
    // The budget is a single build. If skipping a held target used it up, (3, 3) would still be
    // waiting afterwards.
    flow_build_queued(c, f.grid, 1, 5, zero_clock, t);
    EXPECT_EQ(t.flows_built, 1u);
    EXPECT_EQ(flow_slot_find(c, 3, 3).slot, 2);
    EXPECT_EQ(c.queue_len, 0u);
}

TEST(FlowCache, FullCacheReplacesTheLeastRecentlyUsedLowestSlot) {
    const GridFixture f = open_grid();
    FlowFieldCache c = flow_cache_new();
    // The oldest tick, 12, is shared by slots 1 and 2, so the lower slot must go. Slot 15 with 13
    // is a near miss.
    const uint32_t ticks[kFlowSlots] = {40, 12, 12, 90, 50, 60, 70, 80, 41, 42, 43, 44, 45, 46, 47, 13};
    for (int i = 0; i < kFlowSlots; ++i) {
        c.used[i] = 1;
        c.target[i] = {static_cast<int16_t>(i), 0};
        c.last_use[i] = ticks[i];
    }
    flow_request(c, 64, 64);
    TickTiming t;
    flow_build_queued(c, f.grid, 2, 100, zero_clock, t);
    EXPECT_EQ(flow_slot_find(c, 64, 64).slot, 1);
    EXPECT_FALSE(flow_slot_find(c, 1, 0).found);
    EXPECT_TRUE(flow_slot_find(c, 2, 0).found);
    // The new field is stamped with the current tick; keeping the old 12 would make it the next
    // one replaced.
    EXPECT_EQ(c.last_use[1], 100u);
}

TEST(FlowCache, BackwardsClockCountsNoTime) {
    const GridFixture f = open_grid();
    FlowFieldCache c = flow_cache_new();
    flow_request(c, 10, 10);
    TickTiming t;
    flow_build_queued(c, f.grid, 2, 1, backwards_clock, t);
    EXPECT_EQ(t.flows_built, 1u);
    // The build still counts, but its negative duration is recorded as 0.
    EXPECT_EQ(t.flow_time, 0u);
}

TEST(FlowCache, ClearDropsFieldsAndRequestsButKeepsTargets) {
    const GridFixture f = open_grid();
    FlowFieldCache c = flow_cache_new();
    flow_request(c, 10, 10);
    flow_request(c, 20, 20);
    TickTiming t;
    // Building just one of the two leaves a field and a waiting request, so the clear has both
    // kinds to drop.
    flow_build_queued(c, f.grid, 1, 33, zero_clock, t);
    flow_cache_clear(c);
    EXPECT_EQ(c.used, (std::array<uint8_t, kFlowSlots>{}));
    EXPECT_EQ(c.queue_len, 0u);
    // Old targets and ticks stay in the slots, so a lookup must test used before it trusts a
    // target.
    EXPECT_EQ(c.target[0], (FlowTarget{10, 10}));
    EXPECT_EQ(c.last_use[0], 33u);
    EXPECT_EQ(c.fields_built, 1u);
    EXPECT_FALSE(flow_slot_find(c, 10, 10).found);
    // Asking again after a clear builds afresh.
    flow_request(c, 10, 10);
    EXPECT_EQ(c.queue_len, 1u);
}

TEST(BuildFlowField, SeesAGridChangeSinceTheLastBuild) {
    GridFixture f = open_grid();
    FlowScratch s = flow_scratch_new();
    FlowDirections out{};
    // Both builds share scratch and output, so anything left from the first would show in the
    // second.
    build_flow_field(f.grid, 20, 20, s, out);
    EXPECT_EQ(dir_at(out, 19, 20), 0);
    f.at(19, 20) = 4;   // the tile itself is now a building
    build_flow_field(f.grid, 20, 20, s, out);
    EXPECT_EQ(dir_at(out, 19, 20), 255);
    // Round it: the diagonals would cut its corners, so south and north tie and the
    // earlier direction wins.
    EXPECT_EQ(dir_at(out, 18, 20), 2);
}
