#pragma once
// The per-match audio cue state that the Client owns. Once a frame the director
// compares the match and the Client with the copies it kept here and posts the
// differences as sound events; status messages and alert markers queue theirs.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_event.h"
#include "sim/sim.h"

struct Client;

constexpr uint8_t kMoodNone = 0xFF;

// A sound the director considers this tick, placed by its distance from the camera;
// the score is the event's volume.
struct AudioCandidate {
    float score;
    SoundEvent event;
};

struct AudioDirector {           // a new one: lists empty, numbers 0, flags clear, mood none
    std::optional<uint64_t> prev_building;   // the Client's selected building at the last frame
    std::vector<SoundEvent> queue;           // waiting for the next active frame
    std::vector<uint8_t> prev_selection;     // the Client's selection flags at the last frame
    std::vector<uint8_t> prev_attacks;       // per unit slot: attack timer at the last examined tick
    std::vector<int16_t> prev_hp;            // per unit slot: whole hit points (0 for a dead slot)
    std::vector<uint8_t> prev_dead;          // per unit slot: 1 when dead or dying
    std::vector<uint8_t> prev_collapse;      // per building slot: ticks since destroyed
    std::vector<uint16_t> prev_progress;     // per building slot: build progress
    std::vector<uint8_t> prev_shots;         // per building slot: shot counter
    std::array<TeamStats, 2> prev_stats{};
    uint32_t prev_tick = 0;
    uint32_t prev_orders = 0;                // the Client's orders counter at the last frame
    float heat = 0.0f;                       // combat intensity; drives the mood
    float since_alert = 0.0f;                // seconds since the last alert marker
    float mood_age = 0.0f;
    float footstep_timer = 0.0f;
    float bellows_timer = 0.0f;
    float idle_count = 0.0f;                 // idle-worker checks in a row (-90 after a reminder)
    float idle_timer = 0.0f;
    std::array<bool, 10> sighted{};          // enemy kind already announced this match
    std::array<uint8_t, 2> prev_ages{};
    bool started = false;                    // the snapshots are valid
    bool enemy_near = false;
    bool kind9_announced = false;
    bool winner_posted = false;
    uint8_t mood = kMoodNone;                // 1 calm, 2 tension, 3 battle once chosen
};

// Queues the error, click or announcer sound of a status message the Client shows,
// recognised by how its upper-cased text begins; other texts queue nothing.
void message_sound_cues(AudioDirector& director, std::string_view text);

// Where the director's events go: `post_sound_event`, unless a test catches them.
using SoundSink = void (*)(SoundEvent);
extern SoundSink director_sound_sink;

// The per-frame audio cue step. With audio output off, or outside a full match,
// the queued cues are dropped and the snapshots marked stale.
void audio_director(AudioDirector& director, const Sim& sim, const Client& client, float dt);
