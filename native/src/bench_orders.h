#pragma once
// The benchmark battle's scripted order waves: at eight fixed ticks both teams get
// Move and Attack orders through free order slots, as the player's client writes
// them, so every benchmark run exercises paths, flow fields and combat alike.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct Sim;

// The Sim ticks (before the tick runs) at which a wave is written.
constexpr std::array<uint32_t, 8> kBenchWaveTicks = {1, 149, 299, 499, 799, 1499, 1999, 2499};

// Indices 6..unit_count-1 of one team (i mod 2) and group ((i / 2) mod 4), ascending.
// Only indices count: a dead unit's index is listed too.
std::vector<uint16_t> collect_team_ids(uint8_t team, uint8_t group, size_t unit_count);

// At a wave tick writes that wave's orders, due on the next tick, into the first
// free slots (an order finding none is dropped) and advances the wave counter,
// which numbers the orders: by 4 after the first wave, by 1 after the others.
void bench_orders(Sim& sim, uint16_t& wave_counter);
