#pragma once
// The second half of a think pass: the army's training with its counter-play,
// home guard and field units, defence of the base and the attack waves.
#include <array>
#include <cstdint>
#include <optional>

#include "ai/ai_pass.h"
#include "sim/sim.h"

// Goes on from the economy half with its ore, counts and saving flags.
void ai_army(Sim& sim, AiPass& pass);

// What a barracks choice and the WEIGHT WORKS rules look at.
struct AiMix {
    std::array<int64_t, kUnitKinds> have{};     // live and queued, by unit kind
    std::array<uint8_t, kUnitKinds> enemy{};    // enemy units seen, saturating at 255
    bool counter_play = false;
    bool knows_enemy = false;
    uint8_t age = 1;
    int64_t front() const { return have[0] + have[1]; }
};

// The unit a barracks trains next.
uint8_t ai_barracks_choice(const AiPass& pass, const AiMix& mix);
// The WEIGHT WORKS item, or none; the first rule whose guard holds decides.
std::optional<uint8_t> ai_workshop_item(const AiPass& pass, const AiMix& mix);

// Units an attack wave needs now, before the all-in rules.
int64_t ai_wave_needed(const Sim& sim, const AiPass& pass);
// Whether the wave waits: before the attack tick and for 900 ticks after the last
// wave; CHILL waits only while nothing of its own is hurt.
bool ai_wave_held(const Sim& sim, const AiPass& pass);
