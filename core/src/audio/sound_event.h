#pragma once
// The sound engine's request type, shared by whatever posts sounds to it.
#include <cstdint>

// One packed sound request: kind in bits 0..7, parameter in bits 8..15, the attack
// flag in bit 16, an f32 volume in bits 32..63.
using SoundEvent = uint64_t;
