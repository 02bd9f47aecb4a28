#pragma once
// The map's ore sites: spinning crystals sized by the ore left, and a ring under the
// hovered one.
#include <array>
#include <cstdint>

#include "client/client.h"
#include "render/frame_types.h"
#include "sim/sim.h"

struct Renderer;

// The crystal of ore node `index` at its tile centre; `time` is the frame clock.
ModelInstance ore_node_instance(const OreNode& node, uint64_t index, float time);

// Every map site with ore left that the Client's team has explored, near the screen.
void build_ore_nodes(Renderer& r, const Sim& sim, const Client& client, float time);
