/*
 * Builds a Scene around a match and runs the client's share of each frame. The three constructors
 * differ in match, camera and zoom, then meet in scene_around, which takes over the Sim and
 * creates the Client. After that, scene_step turns input into events, dispatches them in order and
 * updates the Client.
 */
#include "scene/scene.h"

#include <algorithm>

#include "base/invariant.h"
#include "client/client_update.h"
#include "client/dispatch.h"
#include "lib/seeds.h"
#include "sim/bench_battle.h"
#include "sim/proto_game.h"

namespace {

// Room reserved up front, not a limit: the vector still grows when a frame brings more.
constexpr size_t kFrameEvents = 16;

Scene scene_around(std::unique_ptr<Sim> sim, Vec2 camera, float zoom) {
    Scene s;
    s.sim = std::move(sim);
    s.client = client_new(camera, zoom);
    s.events.reserve(kFrameEvents);
    return s;
}

// The benchmark battle has no d-pad actions: the d-pad pans with the right stick.
Pad dpad_into_right_stick(const Pad& pad) {
    Pad p = pad;
    auto one = [](bool held) { return held ? 1.0f : 0.0f; };
    // Opposite directions cancel, and the clamp keeps stick plus d-pad in range: 0.5 with right
    // held gives 1, not 1.5.
    p.rx = std::clamp(p.rx + (one(p.dpad[kDpadRight]) - one(p.dpad[kDpadLeft])), -1.0f, 1.0f);
    p.ry = std::clamp(p.ry + (one(p.dpad[kDpadDown]) - one(p.dpad[kDpadUp])), -1.0f, 1.0f);
    // Cleared so that the mapper does not also turn the same presses into d-pad actions.
    for (bool& d : p.dpad) d = false;
    return p;
}

}  // namespace

std::optional<Vec2> blue_base_centre(const Sim& sim) {
    for (const Building& b : sim.buildings) {
        if (b.team == 0 && b.kind == kBuildingMain && building_standing(b) && building_finished(b)) {
            return Vec2{static_cast<float>(b.centre_x) / 1024.0f, static_cast<float>(b.centre_y) / 1024.0f};
        }
    }
    return std::nullopt;
}

// The unit count comes from the command line; clamp it before narrowing so a huge
// count means "all slots", not its low bits.
Scene scene_new_bench(uint64_t units) {
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(units, kMaxUnits));
    return scene_around(bench_battle_map(count, kGameBaseSeed), kFallbackCamera, kBenchZoom);
}

Scene scene_new_default() {
    GameSetup setup;
    setup.start_ore = 300;
    setup.ai_level = {0, 0};
    setup.people = {1, 1};
    setup.ai_mask = 2;
    setup.fog = 1;
    std::unique_ptr<Sim> sim = game_on_proto_map(kGameBaseSeed, setup);
    // Must hold before the first building is read for the camera.
    KALVO_INVARIANT(!sim->buildings.empty());
    const Building& base = sim->buildings[0];
    const Vec2 camera{static_cast<float>(base.centre_x) / 1024.0f, static_cast<float>(base.centre_y) / 1024.0f};
    return scene_around(std::move(sim), camera, kMatchZoom);
}

Scene scene_from_sim(std::unique_ptr<Sim> sim) {
    // Taken before the move, which leaves the local pointer null.
    const Vec2 camera = blue_base_centre(*sim).value_or(kFallbackCamera);
    return scene_around(std::move(sim), camera, kMatchZoom);
}

void scene_step(Scene& scene, const Pad& pad, std::span<const InputEvent> extra, float dt) {
    Client& client = scene.client;
    // Frame time and clock are set before dispatch, so handlers already see this frame's values.
    client.dt = dt;
    client.stick_used = false;
    scene.events.clear();
    client.clock += dt;

    if (scene.sim->full_match == 0) {
        pad_to_events(scene.pad_mapper, dpad_into_right_stick(pad), scene.events, dt);
    } else {
        pad_to_events(scene.pad_mapper, pad, scene.events, dt);
    }
    // Extra events follow the pad's, so they act on whatever state those have left.
    scene.events.insert(scene.events.end(), extra.begin(), extra.end());
    for (const InputEvent& e : scene.events) client_action(client, e, *scene.sim);
    client_update(client, *scene.sim);
}
