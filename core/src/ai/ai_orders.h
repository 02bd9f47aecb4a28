#pragma once
// The computer opponent's order writer and the two small queries every step of a
// think pass leans on: which workers are nearest, and which ore node to mine.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "sim/command.h"
#include "sim/sim.h"

constexpr uint32_t kAiMaxNearestWorkers = 4;

// Takes the team's next sequence number whether or not a slot is free, then puts
// the order in the first free slot, due this tick. False: the order was lost.
bool ai_write_order(Sim& sim, uint8_t team, const Command& command, std::span<const uint16_t> units);
// The writer without units, for Train and Relocate.
bool ai_issue_order(Sim& sim, uint8_t team, const Command& command);

// The up to min(n, 4) nearest live workers of the team that carry no ore, nearest
// first, the lower index first among equals. Answers how many were written.
uint32_t ai_nearest_workers(std::span<const Unit> units, uint8_t team, int32_t x, int32_t y, uint32_t n,
                            std::array<uint16_t, kAiMaxNearestWorkers>& out);

// The ore node the team's idle workers should mine: close to a drop-off (22 tiles
// at most) and not crowded. With kelp, only kelp-farm nodes holding 24 or more.
std::optional<uint8_t> ai_pick_ore_node(const Sim& sim, uint8_t team, bool kelp);
