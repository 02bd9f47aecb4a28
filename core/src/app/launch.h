#pragma once
// Match launch: the setups the menus start, the map and seed a setup gives, the
// start itself, and the computer-against-computer match behind the menus.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/app.h"
#include "lib/seed_code.h"

struct Mission {
    const char* map_id;
    uint8_t difficulty;
    const char* description;
};
constexpr uint8_t kMissionCount = 4;
extern const Mission kMissions[kMissionCount];

// Hand-made maps in the order of the skirmish map row and the attract rotation.
extern const char* const kHandMapIds[4];

// Hand("proto") or Code("KALVO-..."), with '"' and '\' escaped.
std::string map_choice_text(const MapChoice& choice);

// The generated map of the custom-map settings.
SeedCode custom_seed_code(const Settings& s);

// The title of a hand-made map by id; "?" for none.
std::string hand_map_title(std::string_view id);

MatchSetup campaign_setup(uint8_t mission);
MatchSetup tutorial_setup();
MatchSetup skirmish_setup(const Settings& s);
// PLAY THIS MAP: the skirmish setup on the custom map, whatever the map row holds.
MatchSetup custom_map_setup(const Settings& s);

// The map a setup plays on and the seed its match is built with; nothing for an
// unknown id or a code that does not parse.
std::optional<std::pair<GameMap, uint64_t>> launch_generated_map(const MapChoice& choice);

// Starts the setup's match in place of the Scene; a setup without a map starts nothing.
void start_match(AppShell& shell, MatchSetup setup, Scene& scene, Renderer& renderer);

// The next attract match of the rotation in place of the Scene; without a map the
// old Scene stays.
void attract_match(AppShell& shell, Scene& scene, Renderer& renderer);
