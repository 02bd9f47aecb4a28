#pragma once
// One 64-bit number for a whole match, so two runs can be compared tick by tick.
// The fields fed, their order and their widths are part of the format: changing
// any of them changes every hash.
#include <cstdint>

struct Sim;

// FNV-1a 64 over the match. Reads only.
uint64_t state_hash(const Sim& sim);
