#pragma once
// The player's intent as orders: the Client never changes the match itself. It asks
// the rule checks where a refusal is possible (a refusal becomes the status line)
// and writes an order slot due on the next tick; each order leaves a short-lived
// marker on the map.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/vec2.h"
#include "sim/command.h"
#include "sim/sim.h"

// Writes one order for the units, due on the next tick. The sequence number is used
// up even when no slot is free; then the order is dropped and false returned.
bool issue_order(Client& client, Sim& sim, const Command& command, std::span<const uint16_t> units, bool queue);
// Trains a unit kind 0..9 or researches an age-up 100..102 at the selected building
// when it makes the item, else at the best producer.
void request_train(Client& client, Sim& sim, uint8_t item);
// The order for whatever lies under the cursor.
void context_order(Client& client, Sim& sim, bool queue);
// An order at a map point (minimap, tactical map).
void order_at_tile(Client& client, Sim& sim, Vec2 point, bool queue);
// Completes the pending targeting at the cursor.
void confirm_target(Client& client, Sim& sim);

struct PlacementPreview {
    int32_t tx = 0, ty = 0;   // the footprint's top-left tile
    uint8_t size = 0;         // tiles
    std::string refusal;      // empty when allowed
};
// Where a building or the walking camp would go at the cursor, while placing one.
std::optional<PlacementPreview> placement_preview(const Client& client, const Sim& sim);

struct WorkerSplit {
    std::vector<uint16_t> workers, others;
};
WorkerSplit split_workers(std::span<const uint16_t> indices, std::span<const Unit> units);
