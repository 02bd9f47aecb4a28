#pragma once
// Flow fields for large groups and for units whose search failed: one field per
// target tile gives every tile the direction of its next step toward the target.
// A field costs a whole-map Dijkstra, so fields are cached per target, built at
// most a few per tick in request order, and the least recently used is replaced.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/clock.h"
#include "path/astar.h"

constexpr int32_t kFlowSlots = 16;
constexpr uint32_t kFlowQueueCap = 64;
constexpr uint32_t kFlowBuckets = 16;                    // step costs 10 and 14 are both below 16
constexpr uint32_t kFlowEntries = 8 * kMapTiles + 16;    // each tile pushes at most 8 entries
constexpr uint8_t kNoDirection = 255;
constexpr uint32_t kFlowUnreached = 0xFFFFFFFFu;
constexpr uint32_t kFlowEnd = 0x3FFFFu;                  // ends a bucket chain, empties a bucket
static_assert(kFlowEntries < kFlowEnd, "entry indices fit in 18 bits");

// Direction byte per tile: 0..7 from the direction table, or 255 for none (the
// target itself, blocked and unreachable tiles).
using FlowDirections = std::array<uint8_t, kMapTiles>;

struct FlowTarget {
    int16_t x = 0, y = 0;
    friend bool operator==(const FlowTarget&, const FlowTarget&) = default;
};

// Work buffers of one build, made once: distances and the bucket queue's entries.
// An entry packs its tile (bits 0..13) and the next entry of its bucket (bits
// 14..31, all ones ending the chain). It needs no distance of its own: a bucket
// only ever holds entries of the one distance the search is at, so an entry whose
// tile has a smaller distance by now is stale.
//
// The flat form (for grids with many partly open tiles, where the branches of the
// chained form guess badly) relaxes every step without a branch over a copy of the
// masks with a guard ring of closed tiles, so no neighbour needs a bounds check, and
// keeps one flat array per bucket: an entry is always written and the bucket only
// grows when the step improved its tile. A bucket holds a tile at most once (a tile
// is pushed again only at a smaller distance), so kMapTiles entries are enough.
constexpr int32_t kFlowPadSide = kMapSide + 2;
constexpr int32_t kFlowPadTiles = kFlowPadSide * kFlowPadSide;
constexpr uint32_t kFlowBucketCap = kMapTiles + 8;

enum class FlowForm : uint8_t { Chained, Flat };

struct FlowScratch {
    std::vector<uint32_t> distance = std::vector<uint32_t>(kMapTiles, kFlowUnreached);
    std::vector<uint32_t> entry = std::vector<uint32_t>(kFlowEntries);
    std::array<uint32_t, kFlowBuckets> bucket_head = filled_heads();
    StepMasks steps;   // open steps per tile of the grid last built on
    // The flat form's buffers, in the guarded layout.
    std::vector<uint32_t> pad_distance = std::vector<uint32_t>(kFlowPadTiles, kFlowUnreached);
    std::vector<uint8_t> pad_direction = std::vector<uint8_t>(kFlowPadTiles, kNoDirection);
    std::vector<uint8_t> pad_steps = std::vector<uint8_t>(kFlowPadTiles);     // guard ring: no steps
    std::vector<uint16_t> flat = std::vector<uint16_t>(kFlowBuckets * kFlowBucketCap);
    uint32_t pad_version = 0;              // the step-mask version pad_steps was copied from
    FlowForm form = FlowForm::Chained;     // the faster form for that grid

    static constexpr std::array<uint32_t, kFlowBuckets> filled_heads() {
        std::array<uint32_t, kFlowBuckets> a{};
        for (auto& h : a) h = kFlowEnd;
        return a;
    }
};

struct FlowFieldCache {
    std::vector<FlowDirections> directions = std::vector<FlowDirections>(kFlowSlots, all_none());
    FlowScratch scratch;
    std::array<uint8_t, kFlowSlots> used{};
    std::array<FlowTarget, kFlowSlots> target{};
    std::array<uint32_t, kFlowSlots> last_use{};      // tick of the last read or build
    std::array<FlowTarget, kFlowQueueCap> queue{};    // requested targets in arrival order
    uint32_t queue_len = 0;
    uint32_t fields_built = 0;                        // running count over the match

    static FlowDirections all_none() {
        FlowDirections d;
        d.fill(kNoDirection);
        return d;
    }
};

// Distances unreached, entries zeroed, every bucket empty.
FlowScratch flow_scratch_new();
// Every slot unused and every direction 255, no requests, nothing built yet.
FlowFieldCache flow_cache_new();
// Drops every field and every queued request; targets and last-use ticks stay.
void flow_cache_clear(FlowFieldCache& cache);

struct FlowSlot {
    bool found = false;
    uint8_t slot = kFlowSlots;   // 16 when none
};
// The lowest used slot whose target is (x, y).
FlowSlot flow_slot_find(const FlowFieldCache& cache, int32_t x, int32_t y);

// Queues a build for (x, y) unless a slot or the queue already holds it; a full
// queue drops the request.
void flow_request(FlowFieldCache& cache, int32_t x, int32_t y);

// Builds up to n queued fields, timing each through the clock hook.
void flow_build_queued(FlowFieldCache& cache, GridView grid, int32_t n, uint32_t tick, ClockHook clock,
                       TickTiming& stats);

// Fills one field toward (tx, ty), in the form that is faster for the grid.
void build_flow_field(GridView grid, int32_t tx, int32_t ty, FlowScratch& scratch, FlowDirections& out);
// The same in a given form; both give the same field and distances, bit for bit.
void build_flow_field_as(FlowForm form, GridView grid, int32_t tx, int32_t ty, FlowScratch& scratch,
                         FlowDirections& out);
// The form build_flow_field takes for a grid and its step masks.
FlowForm flow_form_for(GridView grid, const uint8_t* step_masks);
