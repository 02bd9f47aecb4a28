/*
 * Writes a computer team's orders and answers two questions for it: which free workers are
 * nearest, and which ore node suits them. Both order functions end in write_order_slot, with a
 * sequence number drawn from the match itself. The two queries change nothing in the Sim. They
 * scan in index order and replace a candidate only by a strictly better one, so equal cases
 * resolve the same way on each run.
 */
#include "ai/ai_orders.h"

#include <algorithm>

#include "sim/dist.h"
#include "sim/orders.h"
#include "sim/rules.h"

namespace {

constexpr int64_t kOreReach = 22528;        // 22 tiles from the drop-off's edge
// Equals three tiles of distance: a node 5 tiles off with two workers scores 5120 + 6144 = 11264
// and loses to an empty one 10 tiles off at 10240.
constexpr int64_t kCrowdPenalty = 3072;     // per worker already on the node
constexpr int32_t kKelpMinAmount = 24;

}  // namespace

bool ai_write_order(Sim& sim, uint8_t team, const Command& command, std::span<const uint16_t> units) {
    // Masked to 0 or 1, because it indexes the two teams' counters.
    const uint8_t t = team & 1;
    // The number is spent even when the order is lost, so later orders keep their order.
    const uint16_t sequence = sim.order_seq[t]++;
    return write_order_slot(sim, t, command, units, sim.tick, sequence, false);
}

bool ai_issue_order(Sim& sim, uint8_t team, const Command& command) { return ai_write_order(sim, team, command, {}); }

// One pass with an insertion sort into a list of at most four, so nothing is allocated. Entries of
// out past the returned count are left untouched.
uint32_t ai_nearest_workers(std::span<const Unit> units, uint8_t team, int32_t x, int32_t y, uint32_t n,
                            std::array<uint16_t, kAiMaxNearestWorkers>& out) {
    const uint32_t want = std::min(n, kAiMaxNearestWorkers);
    if (want == 0) return 0;
    std::array<int64_t, kAiMaxNearestWorkers> dist{};
    uint32_t count = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        if (!unit_live(u) || u.team != team || u.kind != kUnitWorker || u.carried_ore != 0) continue;
        const int64_t d = dist_estimate(int64_t{u.x} - x, int64_t{u.y} - y);
        // Strictly nearer moves ahead, so equal distances keep index order.
        uint32_t at = count;
        while (at > 0 && d < dist[at - 1]) --at;
        if (at >= want) continue;
        // In a full list this is the final entry, which the shift overwrites; otherwise it is the
        // free place after the last.
        const uint32_t last = std::min(count, want - 1);
        for (uint32_t k = last; k > at; --k) {
            out[k] = out[k - 1];
            dist[k] = dist[k - 1];
        }
        out[at] = static_cast<uint16_t>(i);
        dist[at] = d;
        if (count < want) ++count;
    }
    return count;
}

std::optional<uint8_t> ai_pick_ore_node(const Sim& sim, uint8_t team, bool kelp) {
    std::optional<uint8_t> best;
    int64_t best_score = 0;
    // Stops below kNoOreNode, so that value is never answered as a real node.
    for (size_t i = 0; i < sim.ore_nodes.size() && i < kNoOreNode; ++i) {
        const OreNode& n = sim.ore_nodes[i];
        if (n.amount < 1) continue;
        // The two modes never share a node: without kelp, a linked node is skipped whatever it
        // holds.
        if (kelp ? (n.kelp_link == 0 || n.amount < kKelpMinAmount) : n.kelp_link != 0) continue;
        const int64_t cx = tile_centre(n.x), cy = tile_centre(n.y);
        const std::optional<uint16_t> drop =
            nearest_dropoff(sim, team, static_cast<int32_t>(cx), static_cast<int32_t>(cy));
        if (!drop) continue;
        const Building& b = sim.buildings[*drop];
        const int64_t x0 = int64_t{b.tile_x} * kTileUnits, y0 = int64_t{b.tile_y} * kTileUnits;
        const int64_t s = int64_t{b.footprint} * kTileUnits;
        // Clamping the node's centre into the footprint gives the building's nearest point, so
        // large drop-offs are not judged farther away than small ones.
        const int64_t d = dist_estimate(cx - std::clamp(cx, x0, x0 + s), cy - std::clamp(cy, y0, y0 + s));
        if (d > kOreReach) continue;
        int64_t on_node = 0;
        for (const Unit& u : sim.units)
            on_node += (unit_live(u) && u.team == team && u.kind == kUnitWorker && u.ore_node == static_cast<int>(i))
                           ? 1
                           : 0;
        const int64_t score = d + kCrowdPenalty * on_node;
        if (!best || score < best_score) {
            best = static_cast<uint8_t>(i);
            best_score = score;
        }
    }
    return best;
}
