#pragma once
// The first half of a think pass: memory, idle workers, builders, the next
// building and its site, the main building's queue and the barracks' rally tiles.
#include "ai/ai_pass.h"
#include "sim/sim.h"

// Starts the pass record and runs the economy steps; the army half goes on from it.
AiPass ai_economy(Sim& sim, uint8_t team);

// The top-left site nearest the kind's slot beside the main building (mirrored on
// the right half of the map); none when no tile within ten rows and columns passes.
std::optional<TilePos> ai_find_site(const Sim& sim, uint8_t team, uint8_t kind, uint16_t main_building);
