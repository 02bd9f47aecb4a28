#pragma once
// One packed sound request, posted by the menus, the Client, the audio director and
// the self-test: kind in bits 0..7, parameter in bits 8..15, the attack flag in bit
// 16 (read by commands only), an f32 volume in bits 32..63 (read by the kinds that
// carry one: hit, death, work, collapse, bellows, footstep, ability).
#include <bit>
#include <cstdint>

using SoundEvent = uint64_t;

enum SoundKind : uint8_t {
    kSoundUiClick = 0,
    kSoundUiBack = 1,
    kSoundUiMove = 2,
    kSoundSelect = 3,
    kSoundCommand = 4,
    kSoundPlace = 5,
    kSoundConfirm = 6,
    kSoundError = 7,
    kSoundHit = 8,
    kSoundDeath = 9,
    kSoundWork = 10,
    kSoundBuildComplete = 11,
    kSoundTrainComplete = 12,
    kSoundCollapse = 13,
    kSoundBellows = 14,
    kSoundFootstep = 15,
    kSoundAbility = 16,
    kSoundAlert = 17,
    kSoundPing = 18,
    kSoundAge = 19,
    kSoundAnnounce = 20,
    kSoundNarrator = 21,
    kSoundVictory = 22,
    kSoundDefeat = 23,
    kSoundMood = 24,
    kSoundClickAlt = 25,   // sounds exactly as a ui_click
};

// Parameter values that stand for a building rather than a unit kind.
constexpr uint8_t kSelectBuilding = 0xFF;
constexpr uint8_t kHitByBuilding = 100;

constexpr SoundEvent sound_event(uint8_t kind, uint8_t param = 0, float volume = 0.0f, bool attack = false) {
    return SoundEvent{kind} | (SoundEvent{param} << 8) | (attack ? SoundEvent{1} << 16 : 0) |
           (SoundEvent{std::bit_cast<uint32_t>(volume)} << 32);
}

constexpr uint8_t sound_kind(SoundEvent e) { return static_cast<uint8_t>(e & 0xFF); }
constexpr uint8_t sound_param(SoundEvent e) { return static_cast<uint8_t>((e >> 8) & 0xFF); }
constexpr bool sound_attack(SoundEvent e) { return ((e >> 16) & 1) != 0; }
constexpr float sound_volume(SoundEvent e) { return std::bit_cast<float>(static_cast<uint32_t>(e >> 32)); }
