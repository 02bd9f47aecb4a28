/*
 * Starts matches on the built-in "proto" map; the default entry only fills in a setup and passes
 * it to the general one, which stops the process if the map lookup fails.
 */
#include "sim/proto_game.h"

#include "base/invariant.h"
#include "lib/builtin_maps.h"

std::unique_ptr<Sim> game_on_proto_map(uint64_t seed, GameSetup setup) {
    const std::optional<GameMap> map = builtin_map("proto", seed);
    if (!map) invariant_failed("proto map", __FILE__, __LINE__);
    return game_new(*map, setup, seed);
}

std::unique_ptr<Sim> game_default_proto(uint64_t seed) {
    GameSetup setup;
    setup.start_ore = 300;
    setup.ai_level = {1, 1};
    setup.people = {0, 0};
    setup.ai_mask = 2;
    setup.fog = 1;
    return game_on_proto_map(seed, setup);
}
