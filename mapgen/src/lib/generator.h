#pragma once
// Maps generated from a seed code: the same code gives the same map, tile for
// tile, on every machine. Up to 24 seeded attempts; the first playable one wins.
#include <cstdint>
#include <functional>

#include "lib/game_map.h"
#include "lib/seed_code.h"

constexpr uint32_t kMapAttempts = 24;

// The finished map of one attempt (0..23), not validated.
GameMap generate_attempt(const SeedCode& code, uint32_t attempt);

struct GeneratedMap {
    GameMap map;
    int32_t attempt = -1;   // the accepted attempt, -1 when none was (the last attempt's map then)
};

// The first attempt's map that accept takes; the 24th attempt's map unchanged when none.
GeneratedMap generate_first_accepted(const SeedCode& code, const std::function<bool(const GameMap&)>& accept);

// The first attempt that passes validation, else the 24th attempt's map.
GameMap generate_map(const SeedCode& code);
