/*
 * Moves a script's scene forward in fixed steps and takes pictures of it. A tick is three client
 * frames followed by one match tick, and both work on the same ScriptState. Each frame advances
 * the script clock, which script_shot later hands to the renderer, so a picture depends on the
 * steps run and not on real time. The projection functions turn map points into screen points
 * using the camera's position and zoom.
 */
#include "script_steps.h"

#include <array>
#include <vector>

#include "base/report.h"
#include "bench_report.h"
#include "render/frame.h"
#include "render/renderer.h"
#include "headless.h"
#include "process.h"
#include "script_filters.h"
#include "sim/tick.h"

// These are defined here because the header only declares Renderer: destroying or moving its
// unique_ptr needs the full type, which render/renderer.h supplies.
ScriptState::ScriptState() = default;
ScriptState::ScriptState(ScriptState&&) noexcept = default;
ScriptState& ScriptState::operator=(ScriptState&&) noexcept = default;
ScriptState::~ScriptState() = default;

void script_frame(ScriptState& state, std::optional<InputEvent> event) {
    // Two slots are enough for the command's event and the follow event; the span passed on covers
    // just the n slots filled.
    std::array<InputEvent, 2> events;
    size_t n = 0;
    if (event) events[n++] = *event;
    const Sim& sim = *state.scene.sim;
    if (state.follow_unit && *state.follow_unit < sim.units.size()) {
        // A dead unit's slot still holds where it fell: the camera stays there.
        const Unit& u = sim.units[*state.follow_unit];
        // Unit positions count 1024 to the tile, so an x of 5632 becomes 5.5.
        events[n++] = input_event_xy(InputTag::CameraTo, static_cast<float>(u.x) * (1.0f / 1024.0f),
                                     static_cast<float>(u.y) * (1.0f / 1024.0f));
    }
    scene_step(state.scene, state.pad, std::span<const InputEvent>(events.data(), n), kScriptFrameSeconds);
    // The pointer point lasts for one frame; left in place, the next frame would see it again.
    state.pad.mouse.reset();
    state.clock += kScriptFrameSeconds;
}

void script_tick(ScriptState& state) {
    // Three frames of 1/30 s move the script clock on by 0.1 s per match tick.
    for (int i = 0; i < 3; ++i) script_frame(state);
    Sim& sim = *state.scene.sim;
    // Only sim_tick runs between the two clock readings, so the frames' cost stays out of the
    // sample.
    const uint64_t t0 = monotonic_ns();
    sim_tick(sim);
    const uint64_t t1 = monotonic_ns();
    record_frame_sample(state.samples, sim, span_ms(t0, t1));
}

std::optional<std::string> set_pad_button(Pad& pad, std::string_view name, bool held) {
    std::string upper(name);
    // Folds ASCII letters only, independent of the locale: "l1" becomes "L1".
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    bool* flag = upper == "A"    ? &pad.a
                 : upper == "B"  ? &pad.b
                 : upper == "X"  ? &pad.x
                 : upper == "Y"  ? &pad.y
                 : upper == "L1" ? &pad.l1
                 : upper == "R1" ? &pad.r1
                                 : nullptr;
    if (!flag) return "unknown button " + upper;
    *flag = held;
    return std::nullopt;
}

namespace {

// The view turns the map 45 degrees and looks down at 40 degrees; h is the
// point's height above the ground in tiles. Kept in this order of f32 steps so
// the points match the ones the renderer draws.
Vec2 project(Vec2 camera, float z, float x, float y, float h) {
    const float dx = x - camera.x, dy = y - camera.y;
    // z is half the visible width in tiles, and this scales it to half the height: 10 gives 7.5.
    // It is divided by, so the zoom must not be zero.
    const float a = z * 480.0f / 640.0f;
    // The camera's own ground point lands at (320, 240). With z = 10, a point 10 tiles further
    // along x lands near (546, 67).
    const float sx = (0.70710677f / z * (dx - dy) + 1.0f) * 0.5f * 640.0f;
    const float sy = (1.0f - ((dx + dy) * (0.5416752f / a) + (0.64278764f / a) * h)) * 0.5f * 480.0f;
    return {sx, sy};
}

}  // namespace

Vec2 ground_to_screen(Vec2 camera, float zoom, float x, float y) { return project(camera, zoom, x, y, 0.0f); }

Vec2 script_world_to_screen(const Scene& scene, float x, float y) {
    return project(scene.client.camera, scene.client.zoom, x, y, 0.5f);
}

void script_shot(ScriptState& state, std::string_view file) {
    if (!state.renderer) {
        print_line("SHOT " + std::string(file) + ": skipped (--sim-only)");
        return;
    }
    Renderer& r = *state.renderer;
    const Sim& sim = *state.scene.sim;
    const Client& client = state.scene.client;
    const DrawCounts counts = render_frame(r, sim, client, 1.0f, state.clock);
    // kShotReadBytes has to cover four bytes for every pixel, since glReadPixels writes RGBA
    // without knowing the buffer's size. GL returns the bottom row first.
    std::vector<uint8_t> pixels(kShotReadBytes, 0);
    r.gl.glReadPixels(0, 0, kShotWidth, kShotHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const std::string path = state.out_dir + "/" + std::string(file);
    if (auto error = write_ppm(path, pixels)) fatal_exit(*error);

    // Stays empty unless a followed unit is in range; its leading space lets it be appended
    // directly.
    std::string follow;
    if (state.follow_unit && *state.follow_unit < sim.units.size()) {
        const Unit& u = sim.units[*state.follow_unit];
        follow = std::string(" follow_state=") + anim_state_name(u.state) + " anim_t=" + std::to_string(u.state_ticks) +
                 " attack_t=" + std::to_string(u.attack_cooldown) + " hp=" + std::to_string(u.hp);
    }
    print_line("SHOT " + path + " tick=" + std::to_string(sim.tick) + " draws=" + std::to_string(counts.draw_calls) +
               " tris=" + std::to_string(counts.triangles) + " selected=" + std::to_string(selected_count(client)) +
               " cam=(" + fmt_fixed(client.camera.x, 1) + "," + fmt_fixed(client.camera.y, 1) +
               ") half_w=" + fmt_fixed(client.zoom, 1) + follow);
}
