#pragma once
// Writing orders into the match's slots and applying the due ones. Every writer
// (the player's client, the computer opponent, the benchmark waves) goes through
// write_order_slot; the tick applies due slots in one fixed total order so a match
// replays identically from the same inputs.
#include <cstdint>
#include <span>
#include <string>

#include "sim/command.h"
#include "sim/sim.h"

// "Move { tx: 40, ty: 12 }", "Train { building: 3, kind: 101 }", "Hold".
std::string command_debug_fmt(const Command& command);

// Puts one pending order into the first free slot: the first 512 of the units (the
// rest of the list 0), due tick, command, sequence and team. False when no slot was
// free: the order is lost.
bool write_order_slot(Sim& sim, uint8_t team, const Command& command, std::span<const uint16_t> units,
                      uint32_t due_tick, uint16_t sequence, bool queued);

// Applies every slot due by the current tick, smallest (due tick, sequence,
// team XOR due-tick parity) first, the lower slot on a full tie.
void apply_due_orders(Sim& sim);

// Applies one order as the tick does (exposed for tests and tools).
void apply_order(Sim& sim, const OrderSlot& slot);
