#pragma once
// One packed sound request, the sound engine's unit of work: kind in bits 0..7,
// parameter in bits 8..15, the attack flag in bit 16, an f32 volume in bits 32..63.
#include <cstdint>

using SoundEvent = uint64_t;
