#pragma once
// Shortcuts onto the hand-made map "proto", the game's original test ground.
#include <cstdint>
#include <memory>

#include "sim/sim.h"

// A match on proto: 300 start ore, both teams NORMAL and hesh, red played by the
// computer, fog on.
std::unique_ptr<Sim> game_default_proto(uint64_t seed);

// A match on proto with the caller's setup. The seed draws proto's rocks and
// seeds the match.
std::unique_ptr<Sim> game_on_proto_map(uint64_t seed, GameSetup setup);
