// Whole client frames on the default match, driven by pads as a player holds them.
#include <gtest/gtest.h>

#include "client/camera.h"
#include "client/selection.h"
#include "client/pad_strings.h"
#include "scene/scene.h"
#include "sim/rules.h"
#include "sim/tick.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

void frame(Scene& s, const std::string& pad) { scene_step(s, pad_of(pad), {}, kDt); }

// A button pressed for one frame and released on the next.
void tap(Scene& s, const std::string& button) {
    // Both frames have run when this returns, so checks after a tap see what outlasts the release.
    frame(s, button);
    frame(s, "");
}

// Gives the cursor only, no button. The taps that follow carry no m=, so the tests rely on the
// cursor staying where this frame put it.
std::string mouse_at(Vec2 p) { return "m=" + std::to_string(p.x) + "," + std::to_string(p.y); }

size_t selected_count(const Scene& s) { return selected_units(s.client, s.sim->units).size(); }

// Picks the non-free slot with the highest sequence, wherever it sits in the array; null when
// every slot is free. The pointer leads into sim.orders, so it must not outlive the sim.
const OrderSlot* last_written(const Sim& sim) {
    const OrderSlot* best = nullptr;
    for (const OrderSlot& o : sim.orders) {
        if (o.state != kOrderFree && (!best || o.sequence > best->sequence)) best = &o;
    }
    return best;
}

TEST(SceneFrames, L1WithNothingSelectedTakesTheWorkers) {
    Scene s = scene_new_default();
    tap(s, "L1");
    EXPECT_EQ(selected_count(s), 5u);
    for (uint16_t i : selected_units(s.client, s.sim->units)) EXPECT_EQ(s.sim->units[i].kind, 2);
}

TEST(SceneFrames, TapTheCampThenL1TrainsATinker) {
    Scene s = scene_new_default();
    // No cursor is placed first: the starting cursor must already pick building 0.
    tap(s, "A");
    ASSERT_EQ(s.client.selected_building, std::optional<uint16_t>{0});
    tap(s, "L1");
    EXPECT_EQ(s.client.last_order_text, "Train TINKER");
    EXPECT_EQ(s.client.orders_issued, 1u);
    // The frames only write the order. The ore stays at 300 until sim_tick applies it, then 300 -
    // 50 = 250.
    EXPECT_EQ(s.sim->ore[0], 300);
    sim_tick(*s.sim);
    EXPECT_EQ(s.sim->ore[0], 250);
    EXPECT_EQ(s.sim->buildings[0].queue_len, 1);
}

TEST(SceneFrames, AWorkerBuildsThroughTheCard) {
    Scene s = scene_new_default();
    frame(s, "");
    const std::vector<uint16_t> workers = idle_workers(s.client, *s.sim);
    ASSERT_FALSE(workers.empty());
    const Vec2 at = world_to_screen(s.client, s.sim->units[workers[0]]);
    frame(s, mouse_at(at));
    tap(s, "A");
    ASSERT_EQ(selected_count(s), 1u);
    tap(s, "Y");   // the card opens at BUILD
    ASSERT_EQ(s.client.card_highlight, std::optional<uint8_t>{0});
    tap(s, "A");   // BUILD: the build menu
    ASSERT_TRUE(s.client.build_menu);
    tap(s, "A");   // its first building
    ASSERT_EQ(s.client.target_mode.kind, TargetKind::Place);
    EXPECT_EQ(s.client.target_mode.payload, 1);
    // The first free site for a 2-tile hut east of the camp, its middle under the cursor.
    int32_t tx = 25;
    while (check_build_site(*s.sim, 0, 1, tx, 63)) ++tx;
    ASSERT_LT(tx, 40);
    // The hut covers columns tx and tx + 1, rows 63 and 64, so its middle is the corner (tx + 1,
    // 64): for tx = 25 that is (26, 64). The order must still name the top-left tile, (25, 63).
    const Vec2 site = map_to_screen(s.client.camera, s.client.zoom, Vec2{tx + 1.0f, 64.0f}, 0.0f);
    frame(s, mouse_at(site));
    tap(s, "A");
    EXPECT_EQ(s.client.toast_text, "");
    const OrderSlot* o = last_written(*s.sim);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->command.tag, CommandTag::Build);
    EXPECT_EQ(o->command.kind, 1);
    EXPECT_EQ(o->command.tx, tx);
    EXPECT_EQ(o->command.ty, 63);
    EXPECT_EQ(o->count, 1);
    EXPECT_EQ(o->units[0], workers[0]);
    // Client frames leave the tick alone, so the order waits for the next sim_tick.
    EXPECT_EQ(o->due_tick, s.sim->tick + 1);
    EXPECT_EQ(s.client.target_mode.kind, TargetKind::None);
    // rfind from position 0 matches only at the start, so this pins the prefix and not the fields.
    EXPECT_EQ(s.client.last_order_text.rfind("Build {", 0), 0u);
}

TEST(SceneFrames, XOnTheGroundMovesTheSelection) {
    Scene s = scene_new_default();
    tap(s, "L1");
    ASSERT_EQ(selected_count(s), 5u);
    // The half tiles aim at the middle of tile (30, 58), so a small rounding in the projection or
    // the m= text cannot tip the order into a neighbour.
    const Vec2 ground = map_to_screen(s.client.camera, s.client.zoom, Vec2{30.5f, 58.5f}, 0.0f);
    frame(s, mouse_at(ground));
    tap(s, "X");
    const OrderSlot* o = last_written(*s.sim);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->command.tag, CommandTag::Move);
    EXPECT_EQ(o->command.tx, 30);
    EXPECT_EQ(o->command.ty, 58);
    EXPECT_EQ(o->count, 5);
    EXPECT_EQ(s.client.last_order_text, "Move { tx: 30, ty: 58 } x5");
    EXPECT_EQ(s.client.order_marker.kind, kOrderMarkMove);
}

}  // namespace
