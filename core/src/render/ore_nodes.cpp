/*
 * Turns the simulation's ore nodes into mesh instances once per call. build_ore_nodes drops nodes
 * by remaining ore, exploration and screen position, then appends what ore_node_instance returns
 * to one of the renderer's instance lists, with a ring for the hovered node. It appends and clears
 * nothing.
 */
#include "render/ore_nodes.h"

#include <algorithm>
#include <cmath>

#include "client/camera.h"
#include "render/renderer.h"
#include "render/world_markers.h"

namespace {

constexpr size_t kOreList = 6;
constexpr uint32_t kHoverRing = 0xf2ffff7fu;

}  // namespace

ModelInstance ore_node_instance(const OreNode& node, uint64_t index, float time) {
    const float j = float(index);
    const float cx = float(node.x) + 0.5f, cy = float(node.y) + 0.5f;
    // The index shifts the phase, so neighbouring crystals don't move in step.
    const float g = 2.0f * time + 1.3f * j;
    // The floor of 1 prevents division by zero; 50 of 100 ore gives 0.5 and a size factor of 0.8.
    const float left = float(node.amount) / float(std::max(node.capacity, int32_t{1}));
    return {{cx, cy, std::cos(1.9f * j), std::sin(1.9f * j)},
            {g, 0.05f, 0.12f + 0.12f * std::sin(g), 0.6f + 0.4f * left},
            {0.0f, 0.0f, 0.0f, 0.0f},
            {0.22f, 0.72f, 0.82f, 1.0f}};
}

void build_ore_nodes(Renderer& r, const Sim& sim, const Client& client, float time) {
    for (uint64_t j = 0; j < sim.ore_nodes.size(); ++j) {
        const OreNode& node = sim.ore_nodes[j];
        if (node.kelp_link != 0 || node.amount < 1) continue;
        if (sim.fog && !tile_explored_by(sim, client.team, node.x, node.y)) continue;
        const Vec2 c{float(node.x) + 0.5f, float(node.y) + 0.5f};
        const Vec2 s = map_to_screen(client.camera, client.zoom, c, 0.5f);
        if (s.x < -60.0f || s.x > 700.0f || s.y < -60.0f || s.y > 540.0f) continue;
        r.mesh_instances[kOreList].push_back(ore_node_instance(node, j, time));
        // Skipped nodes still count in j, so it matches the hovered index.
        if (client.hovered_ore && *client.hovered_ore == j)
            push_ring(r.world_overlay, c.x, c.y, 1.05f, 1.15f, 20, 0.07f, kHoverRing);
    }
}
