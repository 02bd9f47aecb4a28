#include "path/flow.h"

#include <algorithm>

#include "base/invariant.h"

FlowScratch flow_scratch_new() { return FlowScratch{}; }

FlowFieldCache flow_cache_new() { return FlowFieldCache{}; }

void flow_cache_clear(FlowFieldCache& cache) {
    cache.used.fill(0);
    cache.queue_len = 0;
}

FlowSlot flow_slot_find(const FlowFieldCache& cache, int32_t x, int32_t y) {
    for (int32_t i = 0; i < kFlowSlots; ++i) {
        if (cache.used[i] && cache.target[i].x == x && cache.target[i].y == y) {
            return {true, static_cast<uint8_t>(i)};
        }
    }
    return {};
}

void flow_request(FlowFieldCache& cache, int32_t x, int32_t y) {
    if (flow_slot_find(cache, x, y).found) return;
    for (uint32_t i = 0; i < cache.queue_len; ++i) {
        if (cache.queue[i].x == x && cache.queue[i].y == y) return;
    }
    if (cache.queue_len >= kFlowQueueCap) return;
    cache.queue[cache.queue_len++] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

namespace {

// The slot a new field goes into: the lowest unused one, else the one read least
// recently (the lowest on a tie).
int32_t flow_pick_slot(const FlowFieldCache& cache) {
    for (int32_t i = 0; i < kFlowSlots; ++i) {
        if (!cache.used[i]) return i;
    }
    int32_t best = 0;
    for (int32_t i = 1; i < kFlowSlots; ++i) {
        if (cache.last_use[i] < cache.last_use[best]) best = i;
    }
    return best;
}

// Removes and returns the oldest request; the queue must not be empty.
FlowTarget flow_queue_pop(FlowFieldCache& cache) {
    KALVO_INVARIANT(cache.queue_len > 0);
    const FlowTarget t = cache.queue[0];
    std::copy(cache.queue.begin() + 1, cache.queue.begin() + cache.queue_len, cache.queue.begin());
    --cache.queue_len;
    return t;
}

constexpr bool in_grid(int32_t x, int32_t y) { return x >= 0 && x < kMapSide && y >= 0 && y < kMapSide; }

bool tile_free(GridView grid, int32_t x, int32_t y) {
    return in_grid(x, y) && grid[static_cast<size_t>(y * kMapSide + x)] == 0;
}

// Twice the squared distance of the target from the line through the tile along d;
// (v, w) = (tile x - target x, target y - tile y).
int64_t direction_score(uint8_t d, int64_t v, int64_t w) {
    switch (d & 3) {
        case 0: return 2 * w * w;              // east, west
        case 2: return 2 * v * v;              // south, north
        case 1: return (v + w) * (v + w);      // south-east, north-west
        default: return (v - w) * (v - w);     // south-west, north-east
    }
}

}  // namespace

void flow_build_queued(FlowFieldCache& cache, GridView grid, int32_t n, uint32_t tick, ClockHook clock,
                       TickTiming& stats) {
    for (int32_t built = 0; built < n;) {
        if (cache.queue_len == 0) return;
        const FlowTarget t = flow_queue_pop(cache);
        if (flow_slot_find(cache, t.x, t.y).found) continue;
        const int32_t slot = flow_pick_slot(cache);
        const uint64_t t0 = clock();
        build_flow_field(grid, t.x, t.y, cache.scratch, cache.directions[static_cast<size_t>(slot)]);
        const uint64_t t1 = clock();
        cache.used[slot] = 1;
        cache.target[slot] = t;
        cache.last_use[slot] = tick;
        stats.flow_time += clock_span(t0, t1);
        stats.flows_built += 1;
        cache.fields_built += 1;
        ++built;
    }
}

void build_flow_field(GridView grid, int32_t tx, int32_t ty, FlowScratch& s, FlowDirections& out) {
    std::fill(s.distance.begin(), s.distance.end(), kFlowUnreached);
    out.fill(kNoDirection);
    if (!tile_free(grid, tx, ty)) return;

    // Dijkstra over 16 circular buckets: every live entry lies within 14 of the
    // current distance, so the bucket of distance d is d mod 16. Entries whose
    // distance was improved later stay in their bucket and are skipped as stale.
    //
    // Directions are settled while relaxing: a tile's shortest steps lead to the
    // neighbours that reached it with its final distance, so the first neighbour to
    // reach it at a new best distance starts its choice and each later one at the
    // same distance competes with it. Among equal steps the one whose line passes
    // closest to the target wins (the earlier direction on a tie), so units walk
    // straight lines rather than staircases.
    const uint8_t* steps = step_masks(s.steps, grid);
    s.bucket_head.fill(kFlowEnd);
    const uint32_t target = static_cast<uint32_t>(ty * kMapSide + tx);
    uint32_t* dist = s.distance.data();
    uint32_t* entry = s.entry.data();
    uint8_t* dir = out.data();
    dist[target] = 0;
    entry[0] = target | kFlowEnd << 14;
    s.bucket_head[0] = 0;
    uint32_t live = 1, next_free = 1, b = 0;

    while (live > 0) {
        uint32_t& head = s.bucket_head[b % kFlowBuckets];
        if (head == kFlowEnd) {
            ++b;
            continue;
        }
        const uint32_t e = entry[head];
        head = e >> 14;
        --live;
        const uint32_t c = e & 0x3FFFu;
        const uint32_t d = b;   // every entry of this bucket was pushed at distance b
        if (d != dist[c]) continue;
        const uint32_t open_steps = steps[c];
        // One step from c in direction k, relaxing the neighbour it lands on.
        auto relax = [&]<uint32_t k>() {
            if ((open_steps & (1u << k)) == 0) return;
            constexpr uint8_t back = static_cast<uint8_t>((k + 4) & 7);   // the step from nb to c
            const uint32_t nb = static_cast<uint32_t>(static_cast<int32_t>(c) + kStepOffset[k]);
            const uint32_t nd = d + kDirections[k].cost;
            if (nd < dist[nb]) {
                dist[nb] = nd;
                dir[nb] = back;
                KALVO_INVARIANT(next_free < kFlowEntries);
                uint32_t& bh = s.bucket_head[nd % kFlowBuckets];
                entry[next_free] = nb | bh << 14;
                bh = next_free++;
                ++live;
            } else if (nd == dist[nb]) {
                const int64_t v = static_cast<int64_t>(nb % kMapSide) - tx;
                const int64_t w = ty - static_cast<int64_t>(nb / kMapSide);
                const uint8_t cur = dir[nb];
                const int64_t sb = direction_score(back, v, w), sc = direction_score(cur, v, w);
                if (sb < sc || (sb == sc && back < cur)) dir[nb] = back;
            }
        };
        relax.template operator()<0>();
        relax.template operator()<1>();
        relax.template operator()<2>();
        relax.template operator()<3>();
        relax.template operator()<4>();
        relax.template operator()<5>();
        relax.template operator()<6>();
        relax.template operator()<7>();
    }
}
