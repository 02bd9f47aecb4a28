#include "path/flow.h"

#include <algorithm>
#include <bit>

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

namespace {

// The chained form: every bucket is a chain of entries through one shared array.
void build_chained(const uint8_t* steps, int32_t tx, int32_t ty, FlowScratch& s, FlowDirections& out) {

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
    std::fill(s.distance.begin(), s.distance.end(), kFlowUnreached);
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
        each_step(relax);
    }
}

// Index offsets of the eight steps in the guarded layout.
constexpr int32_t kPadOffset[8] = {1,  kFlowPadSide + 1,  kFlowPadSide,  kFlowPadSide - 1,
                                   -1, -kFlowPadSide - 1, -kFlowPadSide, -kFlowPadSide + 1};

constexpr uint32_t pad_index(uint32_t tile) { return (tile / kMapSide + 1) * kFlowPadSide + tile % kMapSide + 1; }

// The same search over flat buckets in the guarded layout, each step relaxed
// without a branch; only a tie at the same distance takes one.
void build_flat(int32_t tx, int32_t ty, FlowScratch& s, FlowDirections& out) {
    uint32_t* dist = s.pad_distance.data();
    uint8_t* dir = s.pad_direction.data();
    const uint8_t* steps = s.pad_steps.data();
    uint16_t* flat = s.flat.data();
    std::fill(s.pad_distance.begin(), s.pad_distance.end(), kFlowUnreached);
    std::fill(s.pad_direction.begin(), s.pad_direction.end(), kNoDirection);
    std::array<uint32_t, kFlowBuckets> len{};
    const uint32_t target = pad_index(static_cast<uint32_t>(ty * kMapSide + tx));
    dist[target] = 0;
    flat[0] = static_cast<uint16_t>(target);
    len[0] = 1;
    uint32_t pending = 1;

    for (uint32_t d = 0; pending > 0; ++d) {
        const uint32_t b = d % kFlowBuckets;
        const uint32_t n = len[b];
        if (n == 0) continue;
        len[b] = 0;
        pending -= n;
        const uint32_t bs = (d + 10) % kFlowBuckets, bd = (d + 14) % kFlowBuckets;
        uint16_t* straight = flat + bs * kFlowBucketCap;
        uint16_t* diagonal = flat + bd * kFlowBucketCap;
        uint32_t ls = len[bs], ld = len[bd];
        const uint32_t before = ls + ld;
        const uint16_t* run = flat + b * kFlowBucketCap;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t c = run[i];
            if (dist[c] != d) continue;   // reached at a smaller distance since
            const uint32_t open_steps = steps[c];
            // The target seen from c: (v, w) = (c x - target x, target y - c y).
            const int32_t cv = static_cast<int32_t>(c % kFlowPadSide) - 1 - tx;
            const int32_t cw = ty + 1 - static_cast<int32_t>(c / kFlowPadSide);
            auto relax = [&]<uint32_t k>() {
                constexpr uint8_t back = static_cast<uint8_t>((k + 4) & 7);
                constexpr Direction step = kDirections[k];
                const uint32_t nb = static_cast<uint32_t>(static_cast<int32_t>(c) + kPadOffset[k]);
                const uint32_t nd = d + step.cost;
                const uint32_t old = dist[nb];
                const uint32_t open = (open_steps >> k) & 1u;
                const uint32_t better = open & static_cast<uint32_t>(nd < old);
                const uint32_t keep = better - 1u;   // all ones when not better
                dist[nb] = (old & keep) | (nd & ~keep);
                dir[nb] = static_cast<uint8_t>((dir[nb] & keep) | (back & ~keep));
                if constexpr ((k & 1) != 0) {
                    diagonal[ld] = static_cast<uint16_t>(nb);
                    ld += better;
                } else {
                    straight[ls] = static_cast<uint16_t>(nb);
                    ls += better;
                }
                if ((open & static_cast<uint32_t>(nd == old)) != 0) {
                    // A tie: the step whose line passes closer to the target wins.
                    const int32_t v = cv + step.dx, w = cw - step.dy;
                    const int32_t score[4] = {2 * w * w, (v + w) * (v + w), 2 * v * v, (v - w) * (v - w)};
                    const uint8_t cur = dir[nb];
                    const int32_t sb = score[back & 3], sc = score[cur & 3];
                    dir[nb] = (sb < sc || (sb == sc && back < cur)) ? back : cur;
                }
            };
            each_step(relax);
        }
        KALVO_INVARIANT(ls < kFlowBucketCap - 8 && ld < kFlowBucketCap - 8);
        len[bs] = ls;
        len[bd] = ld;
        pending += ls + ld - before;
    }
    for (int32_t y = 0; y < kMapSide; ++y) {
        const size_t from = static_cast<size_t>((y + 1) * kFlowPadSide + 1), to = static_cast<size_t>(y * kMapSide);
        std::copy_n(s.pad_distance.begin() + from, kMapSide, s.distance.begin() + to);
        std::copy_n(s.pad_direction.begin() + from, kMapSide, out.begin() + to);
    }
}

// The guarded copy of the step masks and the form for them, redone when the masks
// were rebuilt.
void refresh_pad(FlowScratch& s, GridView grid, const uint8_t* steps) {
    if (s.pad_version == s.steps.version) return;
    for (int32_t y = 0; y < kMapSide; ++y)
        std::copy_n(steps + y * kMapSide, kMapSide, s.pad_steps.begin() + (y + 1) * kFlowPadSide + 1);
    s.form = flow_form_for(grid, steps);
    s.pad_version = s.steps.version;
}

void build_field(const FlowForm* forced, GridView grid, int32_t tx, int32_t ty, FlowScratch& s, FlowDirections& out) {
    if (!tile_free(grid, tx, ty)) {
        std::fill(s.distance.begin(), s.distance.end(), kFlowUnreached);
        out.fill(kNoDirection);
        return;
    }
    const uint8_t* steps = step_masks(s.steps, grid);
    refresh_pad(s, grid, steps);
    if ((forced ? *forced : s.form) == FlowForm::Flat) {
        build_flat(tx, ty, s, out);
    } else {
        out.fill(kNoDirection);
        build_chained(steps, tx, ty, s, out);
    }
}

}  // namespace

FlowForm flow_form_for(GridView grid, const uint8_t* step_masks) {
    // The chained form's branches guess well where the free tiles are mostly fully
    // open (open floor) and it skips closed steps cheaply where few are open (mazes);
    // the flat form wins where a third or more of the free tiles are partly open and
    // they keep half their steps on average, as on scattered rock (bench_path's
    // BM_FlowFieldForms measures both on each kind of grid).
    uint32_t free_tiles = 0, partial = 0, open_steps = 0;
    for (int32_t t = 0; t < kMapTiles; ++t) {
        if (grid[static_cast<size_t>(t)] != 0) continue;
        const uint8_t m = step_masks[t];
        ++free_tiles;
        partial += m != 0xFF;
        open_steps += static_cast<uint32_t>(std::popcount(m));
    }
    return partial * 3 >= free_tiles && open_steps >= 4 * free_tiles && free_tiles > 0 ? FlowForm::Flat
                                                                                       : FlowForm::Chained;
}

void build_flow_field_as(FlowForm form, GridView grid, int32_t tx, int32_t ty, FlowScratch& s, FlowDirections& out) {
    build_field(&form, grid, tx, ty, s, out);
}

void build_flow_field(GridView grid, int32_t tx, int32_t ty, FlowScratch& s, FlowDirections& out) {
    build_field(nullptr, grid, tx, ty, s, out);
}
