#pragma once
// Finishing turns a laid-out left half (top-left quarter on maps for three or
// four players) into a whole map; validation decides whether a generated map is
// playable, so the generator can retry with the next seed.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lib/game_map.h"
#include "lib/map_layout.h"

// Clears the start areas, places the prop cluster, mirrors the map and clears
// around every ore node. starts and nodes are the left half's.
GameMap finish_map(const MapLayout& layout, std::span<const TilePos> starts, std::span<const MapOreNode> nodes,
                   uint8_t players);

// None for a playable map, else "needs two starts", "start not connected",
// "node unreachable" or "too little open floor".
std::optional<std::string> validate_map(const GameMap& map);

// The tiles a first start's main building reaches (1 = reached), index y * 128 + x.
std::vector<uint8_t> reached_tiles(const GameMap& map);

// Whether row dy of the 5x5 square around the node holds a reached Floor tile.
bool node_reachable(std::span<const uint8_t> reached, const GameMap& map, const MapOreNode& node, int32_t dy);
