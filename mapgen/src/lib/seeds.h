#pragma once
// The one 64-bit base seed of the game. The map generator mixes it into every
// attempt's stream and the hand-made maps' rocks; the match constructors, the
// match launch and the benchmark battle use it as their default match seed.
#include <cstdint>

constexpr uint64_t kGameBaseSeed = 0x9b47c2e81d3f6a05ull;
