#pragma once
// Orders: a Command says what to do, an OrderSlot holds one pending order with the
// units it applies to. Nothing outside the tick changes a match; every writer (the
// player's client, the computer opponent, the benchmark waves) fills a free slot and
// the tick applies due slots in a fixed order.
#include <array>
#include <cstdint>
#include <string>

constexpr int32_t kMaxOrderSlots = 64;
constexpr int32_t kMaxOrderUnits = 512;

enum class CommandTag : uint8_t {
    Move = 0,
    Attack = 1,
    AttackMove = 2,
    Gather = 3,
    Train = 4,
    Build = 5,
    Help = 6,
    Stop = 7,
    Hold = 8,
    Rally = 9,
    Ability = 10,
    Cancel = 11,
    Patrol = 12,
    Relocate = 13,
};

// Stored compactly: target, node and building share one index.
struct Command {
    CommandTag tag = CommandTag::Stop;
    uint8_t kind = 0;      // building kind (Build) or item (Train: unit kind 0..9, age-up 100..102)
    uint16_t index = 0;    // target (unit, or 512 + building), node or building
    int32_t tx = 0, ty = 0;

    uint16_t target() const { return index; }
    uint16_t node() const { return index; }
    uint16_t building() const { return index; }
};

inline Command cmd_move(int32_t tx, int32_t ty) { return {CommandTag::Move, 0, 0, tx, ty}; }
inline Command cmd_attack(uint16_t target) { return {CommandTag::Attack, 0, target, 0, 0}; }
inline Command cmd_attack_move(int32_t tx, int32_t ty) { return {CommandTag::AttackMove, 0, 0, tx, ty}; }
inline Command cmd_gather(uint16_t node) { return {CommandTag::Gather, 0, node, 0, 0}; }
inline Command cmd_train(uint16_t building, uint8_t item) { return {CommandTag::Train, item, building, 0, 0}; }
inline Command cmd_build(uint8_t kind, int32_t tx, int32_t ty) { return {CommandTag::Build, kind, 0, tx, ty}; }
inline Command cmd_help(uint16_t building) { return {CommandTag::Help, 0, building, 0, 0}; }
inline Command cmd_stop() { return {CommandTag::Stop, 0, 0, 0, 0}; }
inline Command cmd_hold() { return {CommandTag::Hold, 0, 0, 0, 0}; }
inline Command cmd_rally(uint16_t building, int32_t tx, int32_t ty) {
    return {CommandTag::Rally, 0, building, tx, ty};
}
inline Command cmd_ability(int32_t tx, int32_t ty) { return {CommandTag::Ability, 0, 0, tx, ty}; }
inline Command cmd_cancel(uint16_t building) { return {CommandTag::Cancel, 0, building, 0, 0}; }
inline Command cmd_patrol(int32_t tx, int32_t ty) { return {CommandTag::Patrol, 0, 0, tx, ty}; }
inline Command cmd_relocate(uint16_t building, int32_t tx, int32_t ty) {
    return {CommandTag::Relocate, 0, building, tx, ty};
}

// Slot states.
constexpr uint8_t kOrderPending = 0;
constexpr uint8_t kOrderPendingQueued = 1;   // queued behind the units' current orders
constexpr uint8_t kOrderFree = 2;

struct OrderSlot {
    std::array<uint16_t, kMaxOrderUnits> units{};   // the first count are used
    uint32_t due_tick = 0;
    Command command;
    uint16_t sequence = 0;
    uint16_t count = 0;
    uint8_t team = 0;
    uint8_t state = kOrderFree;
};
