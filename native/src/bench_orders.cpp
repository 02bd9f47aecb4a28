/*
 * Turns a fixed table of scripted orders into filled order slots of the simulation. bench_orders
 * compares the Sim's tick with the wave ticks, builds one slot per table row of that tick, and has
 * units_of pick the unit indices, with collect_team_ids doing so for groups. The caller keeps the
 * wave counter between calls and must call once per wave tick, since a second call would write the
 * wave again under new sequence numbers.
 */
#include "bench_orders.h"

#include <algorithm>

#include "sim/command.h"
#include "sim/sim.h"

namespace {

// Who an order goes to: one of a team's four groups, its three leaders (units
// 0..5 alternate blue and red) or every unit of the team.
enum class Who : uint8_t { Group, Leaders, Everyone };

struct WaveOrder {
    uint32_t tick;
    uint8_t team;
    Who who;
    uint8_t group;
    Command command;
    uint16_t sequence;   // added to the wave counter
};

constexpr uint8_t kBlue = 0, kRed = 1;

// Attack targets are the other side's leaders and early units: odd indices red, even blue.
const WaveOrder kWaves[] = {
    {1, kBlue, Who::Group, 0, cmd_move(70, 31), 0},
    {1, kBlue, Who::Group, 1, cmd_move(40, 100), 1},
    {1, kBlue, Who::Group, 2, cmd_move(110, 92), 2},
    {1, kBlue, Who::Leaders, 0, cmd_move(80, 25), 3},
    {1, kRed, Who::Group, 0, cmd_move(57, 31), 0},
    {1, kRed, Who::Group, 1, cmd_move(87, 100), 1},
    {1, kRed, Who::Group, 2, cmd_move(17, 92), 2},
    {1, kRed, Who::Leaders, 0, cmd_move(47, 25), 3},
    {149, kBlue, Who::Group, 3, cmd_attack(1), 0},
    {149, kRed, Who::Group, 3, cmd_attack(0), 0},
    {299, kBlue, Who::Group, 0, cmd_attack(3), 0},
    {299, kRed, Who::Group, 0, cmd_attack(2), 0},
    {499, kBlue, Who::Group, 1, cmd_move(58, 31), 0},
    {499, kRed, Who::Group, 1, cmd_move(69, 31), 0},
    {799, kBlue, Who::Everyone, 0, cmd_attack(5), 0},
    {799, kRed, Who::Everyone, 0, cmd_attack(4), 0},
    {1499, kBlue, Who::Group, 2, cmd_move(30, 50), 0},
    {1499, kRed, Who::Group, 2, cmd_move(97, 50), 0},
    {1999, kBlue, Who::Group, 3, cmd_attack(7), 0},
    {1999, kRed, Who::Group, 3, cmd_attack(6), 0},
    {2499, kBlue, Who::Everyone, 0, cmd_attack(9), 0},
    {2499, kRed, Who::Everyone, 0, cmd_attack(8), 0},
};

std::vector<uint16_t> units_of(const WaveOrder& w, size_t n) {
    if (w.who == Who::Group) return collect_team_ids(w.team, w.group, n);
    // Blue leaders are 0, 2, 4 and red ones 1, 3, 5; Everyone runs to n and so includes the
    // leaders, whom groups leave out.
    const size_t end = w.who == Who::Leaders ? std::min<size_t>(n, 6) : n;
    std::vector<uint16_t> ids;
    for (size_t i = w.team; i < end; i += 2) ids.push_back(static_cast<uint16_t>(i));
    return ids;
}

}  // namespace

std::vector<uint16_t> collect_team_ids(uint8_t team, uint8_t group, size_t unit_count) {
    std::vector<uint16_t> ids;
    for (size_t i = 6; i < unit_count && i <= UINT16_MAX; ++i) {
        // Blue group 3 gets 6, 14, 22 and so on, red group 0 gets 9, 17, 25.
        if (i % 2 == team && (i / 2) % 4 == group) ids.push_back(static_cast<uint16_t>(i));
    }
    return ids;
}

void bench_orders(Sim& sim, uint16_t& wave_counter) {
    const uint32_t t = sim.tick;
    if (std::find(kBenchWaveTicks.begin(), kBenchWaveTicks.end(), t) == kBenchWaveTicks.end()) return;
    const size_t n = sim.units.size();
    for (const WaveOrder& w : kWaves) {
        if (w.tick != t) continue;
        OrderSlot slot;
        const std::vector<uint16_t> ids = units_of(w, n);
        // Units beyond the slot's capacity are left out; the ids ascend, so the highest indices
        // go.
        const size_t count = std::min(ids.size(), slot.units.size());
        std::copy_n(ids.begin(), count, slot.units.begin());
        slot.count = static_cast<uint16_t>(count);
        slot.due_tick = t + 1;
        slot.command = w.command;
        slot.sequence = static_cast<uint16_t>(wave_counter + w.sequence);
        slot.team = w.team;
        slot.state = kOrderPending;
        // A stored slot is kOrderPending and fails this search, so the wave's next order takes
        // another slot.
        const auto free = std::find_if(sim.orders.begin(), sim.orders.end(),
                                       [](const OrderSlot& s) { return s.state == kOrderFree; });
        if (free != sim.orders.end()) *free = slot;
    }
    // The first wave used offsets 0 to 3 for each team, later ones just 0. Starting from 10, tick
    // 1 numbers its orders 10 to 13 and tick 149 uses 14; the cast wraps 65536 to 0.
    wave_counter = static_cast<uint16_t>(wave_counter + (t == 1 ? 4 : 1));
}
