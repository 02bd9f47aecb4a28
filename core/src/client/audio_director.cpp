/*
 * Turns changes in the simulation and the client's state into sound events and a music mood. While
 * sound is on, audio_director compares the present state with the copies kept in AudioDirector,
 * posts what differs and renews the copies, so a comparison has to come before its copy is
 * overwritten. Selection and orders are compared on each such call, units and buildings only when
 * the tick has moved. message_sound_cues just queues events, which the next audio_director call
 * posts or, with sound off, drops. Injuries and attacks feed a heat value that helps choose_mood
 * pick the music.
 */
#include "client/audio_director.h"

#include <algorithm>
#include <cmath>

#include "audio/shared_bytes.h"
#include "client/client.h"
#include "client/selection.h"

// The events audio_director posts all leave through this pointer, so assigning another function
// redirects them.
SoundSink director_sound_sink = post_sound_event;

// Compares the message in ASCII capitals, special cases before general ones: "Group 3 set" clicks,
// while "Group empty" falls through to the error list. A text that matches nothing stays silent.
void message_sound_cues(AudioDirector& director, std::string_view text) {
    if (text.empty()) return;
    std::string up(text);
    for (char& c : up) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const std::string_view t = up;
    constexpr SoundEvent kClick = 0, kError = 7;
    // The clip number sits above the low byte: announce(6) is 20 | 1536 = 1556.
    auto announce = [](uint64_t clip) { return SoundEvent{20 | (clip << 8)}; };
    auto begins = [&](std::string_view p) { return t.starts_with(p); };
    auto& q = director.queue;
    if (begins("NOT ENOUGH ORE")) {
        q.push_back(kError);
        q.push_back(announce(6));
    } else if (begins("NOT ENOUGH AETHER")) {
        q.push_back(kError);
        q.push_back(announce(7));
    } else if (begins("SUPPLY")) {
        q.push_back(kError);
        q.push_back(announce(5));
    } else if (begins("GROUP") && t.find(" SET") != std::string_view::npos) {
        q.push_back(kClick);
    } else if (t.find("SAVED") != std::string_view::npos || t == "PING") {
        q.push_back(kClick);
    } else {
        // A trailing space ends the word: "NO " matches "NO ROOM" but not "NOTED".
        constexpr std::string_view kErrors[] = {"TOO ",  "NO ",  "BLOCKED", "CANNOT", "NEEDS",  "QUEUE",
                                                "STILL", "ONE ", "ALREADY", "SELECT", "GROUP", "CAMERA"};
        for (std::string_view p : kErrors) {
            if (begins(p)) {
                q.push_back(kError);
                return;
            }
        }
    }
}

namespace {

// The numeric order matters: choose_mood treats a larger value as the more intense mood.
constexpr uint8_t kMoodCalm = 1, kMoodTension = 2, kMoodBattle = 3;
// Caps the ticks of heat decay applied at once after a long gap.
constexpr uint32_t kMaxCatchUpTicks = 10;
constexpr size_t kPositionalPerTick = 5;

void post(SoundEvent e) { director_sound_sink(e); }
void announce(uint8_t clip) { post(sound_event(kSoundAnnounce, clip)); }

struct Point {
    float x, y;
};
Point in_tiles(int32_t x, int32_t y) { return {static_cast<float>(x) / 1024.0f, static_cast<float>(y) / 1024.0f}; }
float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A negative position lies off the grid and is refused before it is turned into a tile for the fog
// lookup.
bool unit_visible(const Sim& sim, uint8_t team, const Unit& u) {
    if (sim.fog == 0) return true;
    if (u.x < 0 || u.y < 0) return false;
    return tile_visible(sim, team, u.x >> 10, u.y >> 10);
}

bool building_visible(const Sim& sim, uint8_t team, const Building& b) {
    return (b.team & 1) == team || sim.fog == 0 || footprint_visible(sim, team, b);
}

// Takes the first standing, finished building of kind 0 in slot order. With none left, the tests
// in examine_units for enemies near the base do not apply.
std::optional<Point> main_building(const Sim& sim, uint8_t team) {
    for (const Building& b : sim.buildings) {
        if ((b.team & 1) == team && b.kind == 0 && b.alive != 0 && b.collapse == 0 && b.hp >= 1 &&
            building_finished(b)) {
            return in_tiles(b.centre_x, b.centre_y);
        }
    }
    return std::nullopt;
}

// A unit counts as down from the moment it starts dying, so its death sounds at that change and
// not again when alive drops to 0.
bool unit_down(const Unit& u) { return u.state == kStateDying || u.alive == 0; }

// Makes the present state the baseline, so that units already down, buildings already collapsing
// and a match already won cause no sounds when the director starts or resumes. The tick is copied
// too, so examine_tick first runs once the tick has moved on.
void take_snapshots(AudioDirector& d, const Sim& sim, const Client& c) {
    d.prev_building = c.selected_building;
    d.prev_selection.assign(c.selected.begin(), c.selected.end());
    d.prev_attacks.resize(sim.units.size());
    d.prev_hp.resize(sim.units.size());
    d.prev_dead.resize(sim.units.size());
    for (size_t i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        d.prev_attacks[i] = u.attack_cooldown;
        d.prev_hp[i] = u.hp;
        d.prev_dead[i] = unit_down(u) ? 1 : 0;
    }
    d.prev_collapse.resize(sim.buildings.size());
    d.prev_progress.resize(sim.buildings.size());
    d.prev_shots.resize(sim.buildings.size());
    for (size_t j = 0; j < sim.buildings.size(); ++j) {
        d.prev_collapse[j] = sim.buildings[j].collapse;
        d.prev_progress[j] = sim.buildings[j].build_progress;
        d.prev_shots[j] = sim.buildings[j].shot_counter;
    }
    d.prev_stats = sim.stats;
    d.prev_ages = sim.age;
    d.prev_tick = sim.tick;
    d.prev_orders = c.orders_issued;
    d.heat = 0.0f;
    // These ages lie beyond the 20 s and 7 s limits in choose_mood, as if the last alert and mood
    // change were long past.
    d.since_alert = 999.0f;
    d.mood_age = 99.0f;
    d.mood = kMoodNone;
    d.winner_posted = sim.winner != kWinnerNone;
    d.started = true;
}

// The kind a selection sounds as: the first fighter-like unit, else the first unit.
std::optional<uint8_t> selection_kind(const Sim& sim, const Client& c) {
    std::optional<uint8_t> first;
    for (size_t i = 0; i < c.selected.size() && i < sim.units.size(); ++i) {
        if ((c.selected[i] & 1) == 0) continue;
        const uint8_t k = sim.units[i].kind;
        // With kinds 1, 3 and 5 selected the answer is 5; with 1 and 3 alone it is 1.
        if (k == 0 || k == 2 || k == 5 || k == 6 || k == 7) return k;
        if (!first) first = k;
    }
    return first;
}

// A unit joining the selection makes the sound: going from slots 2 and 3 to slot 3 alone is
// silent, from 3 to 3 and 4 is not. A newly chosen building is heard only when no unit joined in
// the same call.
void selection_sounds(AudioDirector& d, const Client& c, std::optional<uint8_t> kind) {
    // A changed length invalidates the old marks, so each unit selected now counts as new.
    if (d.prev_selection.size() != c.selected.size()) d.prev_selection.assign(c.selected.size(), 0);
    bool fresh = false;
    for (size_t i = 0; i < c.selected.size(); ++i) {
        if ((c.selected[i] & 1) != 0 && (d.prev_selection[i] & 1) == 0) fresh = true;
        d.prev_selection[i] = c.selected[i];
    }
    if (fresh) {
        post(sound_event(kSoundSelect, kind.value_or(0)));
    } else if (c.selected_building && d.prev_building != c.selected_building) {
        post(sound_event(kSoundSelect, kSelectBuilding));
    }
    d.prev_building = c.selected_building;
}

// However many orders were issued since the last call, only the latest order's text chooses the
// sound.
void order_sounds(AudioDirector& d, const Client& c, std::optional<uint8_t> kind) {
    if (c.orders_issued > d.prev_orders) {
        const std::string_view t = c.last_order_text;
        const uint8_t who = kind.value_or(2);
        auto begins = [&t](std::string_view p) { return t.starts_with(p); };
        if (begins("Train") || begins("Rally") || begins("Cancel") || begins("Stop") || begins("Hold")) {
            post(sound_event(kSoundConfirm));
        } else if (begins("Build")) {
            post(sound_event(kSoundPlace, 2));
        } else if (begins("Ability")) {
            post(sound_event(kSoundAbility, 0, 1.0f));
            post(sound_event(kSoundCommand, who, 0.0f, true));
        } else {
            post(sound_event(kSoundCommand, who, 0.0f, begins("Attack") || begins("Patrol")));
        }
    }
    d.prev_orders = c.orders_issued;
}

// Looks about once a second. The 21st look in a row that finds idle workers brings the
// announcement; the count then drops to -90, so the next takes 111 more. A look that finds none
// sets it back to 0.
void idle_worker_reminder(AudioDirector& d, const Sim& sim, const Client& c, float dt) {
    d.idle_timer += dt;
    if (!(d.idle_timer > 1.0f)) return;
    d.idle_timer = 0.0f;
    if (idle_workers(c, sim).empty()) {
        d.idle_count = 0.0f;
        return;
    }
    d.idle_count += 1.0f;
    if (d.idle_count > 20.0f) {
        d.idle_count = -90.0f;
        announce(11);
    }
}

// What one examined tick adds up to besides its positional candidates.
struct TickTally {
    std::vector<AudioCandidate> candidates;
    // Own injuries count wherever they happen; walkers and attack_sum take in only what lies
    // within the hearing radius.
    uint32_t hurts = 0, walkers = 0;
    float attack_sum = 0.0f;
    bool hero_lost = false, enemy_near = false;
};

// Sounds placed by the camera: volume by distance, none beyond the hearing radius.
struct Ear {
    Point camera;
    float radius;
    std::optional<float> volume_at(Point p) const {
        const float d = distance(p, camera);
        if (!(d < radius)) return std::nullopt;
        // The test above keeps the base of the power positive. Half the radius away gives 0.5^0.7,
        // about 0.62, and near the edge the volume stays at 0.12.
        return std::max(std::pow(1.0f - d / radius, 0.7f), 0.12f);
    }
};

// Compares each unit with its entry from the last examined tick. Enemy units are heard only where
// the team can see them. The previous-state arrays are indexed by unit slot and must already be as
// long as sim.units, which examine_tick ensures.
void examine_units(AudioDirector& d, const Sim& sim, const Client& c, const Ear& ear,
                   std::optional<Point> base, TickTally& t) {
    const uint8_t team = c.team;
    for (size_t i = 0; i < sim.units.size(); ++i) {
        const Unit& u = sim.units[i];
        const bool own = (u.team & 1) == team;
        const bool down = unit_down(u);
        const Point at = in_tiles(u.x, u.y);
        if (down && d.prev_dead[i] == 0) {
            if (own && u.kind == 4) t.hero_lost = true;
            if (own || unit_visible(sim, team, u)) {
                if (auto v = ear.volume_at(at)) t.candidates.push_back({*v, sound_event(kSoundDeath, u.kind, *v)});
            }
        }
        if (!down) {
            if (own && u.hp < d.prev_hp[i] && d.prev_hp[i] > 0) ++t.hurts;
            // A cooldown higher than at the last examined tick is taken as a new attack.
            if (u.attack_cooldown > d.prev_attacks[i] && (own || unit_visible(sim, team, u))) {
                if (auto v = ear.volume_at(at)) {
                    t.candidates.push_back({*v, sound_event(kSoundHit, u.kind, *v)});
                    t.attack_sum += *v;
                }
            }
            if (own && u.state == kStateMoving && ear.volume_at(at)) ++t.walkers;
            if (own && u.kind == 9 && !d.kind9_announced) {
                d.kind9_announced = true;
                post(sound_event(kSoundAge));
            }
            if (!own && unit_visible(sim, team, u)) {
                // The flag limits the sighting sound to one per kind; the announcement also needs
                // the unit to be within 30 tiles of the main building.
                if (u.kind >= 7 && u.kind <= 9 && !d.sighted[u.kind]) {
                    d.sighted[u.kind] = true;
                    post(sound_event(kSoundAbility, 0, 0.9f));
                    if (base && distance(at, *base) < 30.0f) announce(0);
                }
                if (base && distance(at, *base) < 22.0f) t.enemy_near = true;
            }
        }
        d.prev_attacks[i] = u.attack_cooldown;
        // Kept as 0 while down, so a unit that later takes the slot with fewer hit points does not
        // count as injured.
        d.prev_hp[i] = down ? 0 : u.hp;
        d.prev_dead[i] = down ? 1 : 0;
    }
}

// A collapse is heard when its value leaves 0; work, production and shots need a building that
// still stands.
void examine_buildings(AudioDirector& d, const Sim& sim, const Client& c, const Ear& ear, TickTally& t) {
    const uint8_t team = c.team;
    for (size_t j = 0; j < sim.buildings.size(); ++j) {
        const Building& b = sim.buildings[j];
        const Point at = in_tiles(b.centre_x, b.centre_y);
        if (b.collapse != 0) {
            if (d.prev_collapse[j] == 0 && building_visible(sim, team, b)) {
                if (auto v = ear.volume_at(at)) {
                    // Raised to at least 0.5, a far collapse also ranks above faint hits in
                    // post_loudest.
                    const float vol = std::max(*v, 0.5f);
                    t.candidates.push_back({vol, sound_event(kSoundCollapse, 0, vol)});
                }
            }
        } else if (b.alive != 0 && b.hp >= 1) {
            const bool finished = building_finished(b);
            if (sim.tick % 6 == 0 && b.build_progress > d.prev_progress[j] && !finished &&
                building_visible(sim, team, b)) {
                if (auto v = ear.volume_at(at)) {
                    // On ticks divisible by 6 the variant goes 0, 0, 1: ticks 0 and 6 give 0, tick
                    // 12 gives 1.
                    const uint8_t chisel = (sim.tick / 6) % 3 == 2 ? 1 : 0;
                    t.candidates.push_back({*v, sound_event(kSoundWork, chisel, *v)});
                }
            }
            if ((b.team & 1) == team && b.kind == 0 && finished && b.queue_len > 0 && d.bellows_timer <= 0.0f) {
                if (auto v = ear.volume_at(at)) {
                    // One timer serves all buildings, so the first audible one in slot order
                    // silences the others for 3 s.
                    d.bellows_timer = 3.0f;
                    t.candidates.push_back({0.8f * *v, sound_event(kSoundBellows, 0, 0.8f * *v)});
                }
            }
            // The shot counter wraps: any change is a shot.
            if (finished && b.kind == 3 && b.shot_counter != d.prev_shots[j] && building_visible(sim, team, b)) {
                if (auto v = ear.volume_at(at)) {
                    t.candidates.push_back({*v, sound_event(kSoundHit, kHitByBuilding, *v)});
                    t.attack_sum += *v;
                }
            }
        }
        d.prev_collapse[j] = b.collapse;
        d.prev_progress[j] = b.build_progress;
        d.prev_shots[j] = b.shot_counter;
    }
}

// Posts the five highest scores and drops the rest, so a crowded fight cannot flood the sink.
void post_loudest(std::vector<AudioCandidate>& candidates) {
    // Equal scores keep the order they were made in: units first, by slot.
    auto louder = [](const AudioCandidate& a, const AudioCandidate& b) { return a.score > b.score; };
    if (candidates.size() <= 20) {
        for (size_t i = 1; i < candidates.size(); ++i) {
            const AudioCandidate c = candidates[i];
            size_t k = i;
            // The strict comparison stops at an equal score, which keeps this sort as stable as
            // the one below.
            for (; k > 0 && louder(c, candidates[k - 1]); --k) candidates[k] = candidates[k - 1];
            candidates[k] = c;
        }
    } else {
        std::stable_sort(candidates.begin(), candidates.end(), louder);
    }
    for (size_t i = 0; i < candidates.size() && i < kPositionalPerTick; ++i) post(candidates[i].event);
}

// Compares totals, so several units finished since the last examined tick share one sound and one
// announcement.
void milestones(AudioDirector& d, const Sim& sim, const Client& c, bool hero_lost) {
    const uint8_t team = c.team;
    if (sim.stats[team].units_trained > d.prev_stats[team].units_trained) {
        post(sound_event(kSoundTrainComplete));
        announce(2);
    }
    if (sim.stats[team].buildings_completed > d.prev_stats[team].buildings_completed) {
        post(sound_event(kSoundBuildComplete));
        announce(3);
    }
    d.prev_stats = sim.stats;
    if (sim.age[team] > d.prev_ages[team]) {
        post(sound_event(kSoundAge));
        announce(4);
    }
    d.prev_ages = sim.age;
    if (hero_lost) announce(10);
    if (sim.winner != kWinnerNone && !d.winner_posted) {
        d.winner_posted = true;
        const bool won = sim.winner == team;
        post(sound_event(won ? kSoundVictory : kSoundDefeat));
        // This mood stays, because audio_director no longer reaches choose_mood once there is a
        // winner.
        music_mood.store(won ? 4 : 5, std::memory_order_relaxed);
    }
}

// Handles all changes since the last examined tick in one pass, even if several ticks went by. The
// arrays are resized before the examine functions index them.
void examine_tick(AudioDirector& d, const Sim& sim, const Client& c) {
    const uint32_t n = std::min(sim.tick - d.prev_tick, kMaxCatchUpTicks);
    d.prev_tick = sim.tick;
    d.prev_attacks.resize(sim.units.size(), 0);
    d.prev_hp.resize(sim.units.size(), 0);
    // New slots start as down, so a unit that is already down when first examined makes no death
    // sound.
    d.prev_dead.resize(sim.units.size(), 1);
    d.prev_collapse.resize(sim.buildings.size(), 0);
    d.prev_progress.resize(sim.buildings.size(), 0);
    d.prev_shots.resize(sim.buildings.size(), 0);

    // A larger zoom value hears further: 20 gives a radius of 29 tiles.
    const Ear ear{{c.camera.x, c.camera.y}, c.zoom * 1.15f + 6.0f};
    const std::optional<Point> base = main_building(sim, c.team);
    TickTally t;
    examine_units(d, sim, c, ear, base, t);
    examine_buildings(d, sim, c, ear, t);
    post_loudest(t.candidates);
    if (t.walkers > 0 && d.footstep_timer <= 0.0f) {
        d.footstep_timer = 0.42f;
        // One walker gives volume 0.22, four give 0.42, and sixteen or more reach the cap of 0.6.
        const float crowd = std::min(std::log2(static_cast<float>(t.walkers)), 4.0f);
        post(sound_event(kSoundFootstep, 0, std::min(crowd * 0.1f + 0.22f, 0.6f)));
    }
    milestones(d, sim, c, t.hero_lost);
    // Two injuries and an attack sum of 1.0 add 1.22, of which one tick's decay leaves about 1.18.
    // Without new fighting the heat halves in about 20 ticks.
    d.heat = (d.heat + 0.55f * static_cast<float>(t.hurts) + 0.12f * t.attack_sum) *
             std::pow(0.965f, static_cast<float>(n));
    d.enemy_near = t.enemy_near;
}

// Battle comes at once and holds while the fighting simmers; calmer moods wait 7 s.
void choose_mood(AudioDirector& d) {
    uint8_t want = kMoodCalm;
    // Separate limits for entering and leaving keep battle from flickering: heat 1.5 holds a
    // battle mood but raises calm only to tension.
    if (d.heat > 2.6f || (d.mood == kMoodBattle && d.heat > 0.9f)) {
        want = kMoodBattle;
    } else if (d.since_alert < 20.0f || d.heat > 0.6f || d.enemy_near) {
        want = kMoodTension;
    }
    const bool first = d.mood == kMoodNone;
    // The 7 s count from when the present mood began; wanting the same mood again does not restart
    // them.
    if (!first && !(want > d.mood) && !(want < d.mood && d.mood_age > 7.0f)) return;
    d.mood = want;
    music_mood.store(want, std::memory_order_relaxed);
    if (!(first && want == kMoodCalm)) d.mood_age = 0.0f;
}

}  // namespace

void audio_director(AudioDirector& d, const Sim& sim, const Client& c, float dt) {
    if (audio_enabled.load(std::memory_order_relaxed) == 0 || sim.full_match == 0) {
        d.queue.clear();
        // The next active call then takes new snapshots, so nothing that happened in between is
        // sounded late.
        d.started = false;
        return;
    }
    d.since_alert += dt;
    if (!d.started) take_snapshots(d, sim, c);
    for (SoundEvent e : d.queue) post(e);
    d.queue.clear();

    const std::optional<uint8_t> kind = selection_kind(sim, c);
    selection_sounds(d, c, kind);
    order_sounds(d, c, kind);
    idle_worker_reminder(d, sim, c, dt);
    // Several calls may fall within one tick; the guard keeps the same changes from being counted
    // twice.
    if (sim.tick != d.prev_tick) examine_tick(d, sim, c);

    // These run on dt rather than ticks, so footsteps and bellows keep their spacing whatever the
    // tick rate.
    d.footstep_timer -= dt;
    d.bellows_timer -= dt;
    d.mood_age += dt;
    if (sim.winner != kWinnerNone) return;
    choose_mood(d);
}
