#pragma once
// The benchmark battle: two mirrored armies across a walled, rock-strewn map, with
// no buildings, fog, opponent or victory. Everything is drawn from one PCG32
// stream, so the same (count, seed) always gives the same match and hashes.
#include <cstdint>
#include <memory>

#include "sim/sim.h"

// count is taken as min(count, 512) units, blue and red alternating.
std::unique_ptr<Sim> bench_battle_map(uint32_t count, uint64_t seed);
