// Ore sites on screen: the crystal's size by the ore left, the sites left out and
// the ring under the hovered one.
#include <gtest/gtest.h>

#include <cmath>

#include "client/client.h"
#include "render/ore_nodes.h"
#include "render/renderer.h"
#include "renderer_fixture.h"

TEST(OreNodes, CrystalShrinksWithTheOreLeft) {
    // The size is 0.6 + 0.4 x amount / capacity, so half the ore gives 0.8. A capacity of 0 is
    // divided as if it were 1, which gives 3.4 for 7 ore instead of infinity or NaN.
    const struct {
        int32_t amount, capacity;
        float size;
    } rows[] = {{1000, 1000, 1.0f}, {500, 1000, 0.8f}, {0, 1000, 0.6f}, {7, 0, 0.6f + 0.4f * 7.0f}};
    for (const auto& row : rows) {
        const ModelInstance m = ore_node_instance({row.amount, row.capacity, 4, 9, 0}, 0, 0.0f);
        EXPECT_FLOAT_EQ(m.b[3], row.size) << row.amount << "/" << row.capacity << ": never NaN";
        // Tile coordinates become the tile's centre, half a tile further on each axis.
        EXPECT_FLOAT_EQ(m.a[0], 4.5f);
        EXPECT_FLOAT_EQ(m.a[1], 9.5f);
    }
    const ModelInstance second = ore_node_instance({10, 10, 0, 0, 0}, 2, 1.0f);
    EXPECT_FLOAT_EQ(second.a[2], std::cos(3.8f));
    EXPECT_FLOAT_EQ(second.b[0], 2.0f + 2.6f);
}

TEST(OreNodes, OnlyExploredSitesWithOreOnScreenAndTheHoverRing) {
    FakeRenderer f;
    Sim& sim = *f.sim;
    Renderer& r = *f.r;
    Client client;
    client.camera = {20.0f, 20.0f};
    client.zoom = 14.0f;
    sim.fog = 1;
    sim.explored[0].fill(1);
    sim.ore_nodes = {
        {100, 100, 20, 20, 0},    // drawn
        {0, 100, 21, 20, 0},      // mined out
        {100, 100, 22, 20, 3},    // a kelp farm's node
        {100, 100, 120, 120, 0},  // far off screen
        {100, 100, 19, 21, 0},    // drawn, unexplored below
    };
    // Tiles are indexed as y x 128 + x, so this hides the last node, and fog is the sole reason it
    // is left out.
    sim.explored[0][21 * 128 + 19] = 0;
    // The builder appends to the lists, so both are emptied first to count one frame alone.
    const auto drawn = [&] {
        r.mesh_instances[6].clear();
        r.world_overlay.clear();
        build_ore_nodes(r, sim, client, 0.0f);
        return r.mesh_instances[6].size();
    };
    EXPECT_EQ(drawn(), 1u);
    EXPECT_TRUE(r.world_overlay.empty());
    sim.fog = 0;
    EXPECT_EQ(drawn(), 2u) << "without fog the unexplored site shows";
    // An index into ore_nodes. The ring goes to the overlay list, so the crystal count stays at 2.
    client.hovered_ore = 4;
    EXPECT_EQ(drawn(), 2u);
    EXPECT_FALSE(r.world_overlay.empty()) << "the hovered site's ring";
}
