/*
 * Builds the App and runs its screen machine. Each frame app_update either steps the match or runs
 * the menu, moves the attract match behind the front menus, and then carries out the one action
 * the menu answered. Its return value tells the caller whether the match may tick and how fast; no
 * ticking happens here. The shell holds the screen, settings and summary that all these steps
 * share, and app_draw_frame later paints from the same state.
 */
#include "app/app.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/app_draw.h"
#include "app/launch.h"
#include "app/menu_input.h"
#include "app/tutorial.h"
#include "audio/shared_bytes.h"
#include "render/frame.h"
#include "render/renderer.h"

App::App() = default;
App::App(App&&) noexcept = default;
App& App::operator=(App&&) noexcept = default;
App::~App() = default;

namespace {

constexpr float kEndDelaySeconds = 2.5f;
constexpr float kAttractRestartSeconds = 6.0f;
constexpr float kAttractZoom = 14.0f;

// The settings are capped at 10 here, since they may come from a text file. The stores are
// relaxed: each value stands alone and orders no other memory.
void set_volume_bytes(const Settings& s) {
    master_volume.store(std::min<uint8_t>(s.master, 10), std::memory_order_relaxed);
    music_volume.store(std::min<uint8_t>(s.music, 10), std::memory_order_relaxed);
    effects_volume.store(std::min<uint8_t>(s.sfx, 10), std::memory_order_relaxed);
    voice_volume.store(std::min<uint8_t>(s.voice, 10), std::memory_order_relaxed);
    subtitles_on.store(s.subtitles ? 1 : 0, std::memory_order_relaxed);
}

// Takes the summary 2.5 s after the winner appeared, once per match, and grows the
// campaign progress when blue won a mission.
void end_detection(AppShell& shell, const Scene& scene) {
    const Sim& sim = *scene.sim;
    if (sim.winner == kWinnerNone) return;
    shell.end_timer += shell.frame_dt;
    // The value 2 means no summary yet. Writing 0 or 1 below closes this gate, so the record is
    // taken once, while the timer keeps running.
    if (!(shell.end_timer > kEndDelaySeconds) || shell.summary.tutorial != 2) return;
    MatchSummary& m = shell.summary;
    m.winner = sim.winner;
    // At least 1, because the next line divides by it.
    m.ticks = std::max<uint32_t>(sim.tick, 1);
    // Ten ticks make a second, so 600 make a minute: 30 orders in 1200 ticks give 15 a minute.
    m.apm = scene.client.orders_issued * 600u / m.ticks;
    m.stats = sim.stats;
    const MatchSetup* setup = shell.last_setup ? &*shell.last_setup : nullptr;
    m.campaign_won_flag = setup && setup->campaign ? 1 : 0;
    m.mission = setup ? setup->mission : 0;
    m.tutorial = setup && setup->tutorial ? 1 : 0;
    if (m.winner == 0 && m.campaign_won_flag) {
        // Progress counts missions cleared: winning mission 2 gives 3, and mission 3 gives the cap
        // of 4. Replaying an earlier mission never lowers it, because only a larger value is
        // stored.
        const uint8_t next = static_cast<uint8_t>(std::min<int>(m.mission + 1, 4));
        if (next > shell.settings.campaign) {
            shell.settings.campaign = next;
            shell.settings_dirty = true;
        }
    }
    shell.cursor = 0;
    shell.screen = Screen::MatchEnd;
}

// The view swings between the two bases; a finished attract match is replaced
// once it has run 6 s, and a restart that built no map is tried again.
void attract_step(AppShell& shell, Scene& scene, Renderer& renderer, float dt) {
    shell.attract_time += dt;
    const Sim& sim = *scene.sim;
    // Maps the sine to 0..1, so the camera stays on the line between the starts; a full swing
    // there and back takes about 126 s.
    const float s = std::sin(0.05f * shell.attract_time) * 0.5f + 0.5f;
    const Vec2 a{static_cast<float>(sim.start[0].x), static_cast<float>(sim.start[0].y)};
    const Vec2 b{static_cast<float>(sim.start[1].x), static_cast<float>(sim.start[1].y)};
    scene.client.camera = Vec2{a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s};
    scene.client.zoom = kAttractZoom;
    scene.client.zoom_target = kAttractZoom;
    if (shell.attract_time > kAttractRestartSeconds && sim.winner != kWinnerNone) {
        // Marks a restart as pending before the call. As long as attract_match leaves this value
        // in place, the branch below calls it again on the next frame.
        shell.attract_time = -1.0e6f;
        attract_match(shell, scene, renderer);
    } else if (shell.attract_time < -1.0e5f) {
        attract_match(shell, scene, renderer);
    }
}

// Settings opened from the pause page still count as the pause page: the match
// neither ticks nor is replaced meanwhile.
bool paused_view(const AppShell& shell) {
    if (shell.screen == Screen::Paused) return true;
    return (shell.screen == Screen::SettingsMenu || shell.screen == Screen::KeyBindings) &&
           shell.return_screen == Screen::Paused;
}

}  // namespace

std::variant<App, std::string> app_with_scene(GlContext gl, Scene scene) {
    // Must come before the scene is moved into the App, since it reads *scene.sim.
    auto made = renderer_new(std::move(gl), *scene.sim);
    if (auto* error = std::get_if<std::string>(&made)) return *error;
    App app;
    app.scene = std::move(scene);
    app.renderer = std::move(std::get<0>(made));
    return app;
}

double game_speed(const Settings& settings) {
    constexpr double kSpeeds[4] = {0.5, 1.0, 1.5, 2.0};
    // The remainder keeps any stored value inside the table: 5 reads entry 1, normal speed.
    return kSpeeds[settings.speed % 4];
}

std::variant<App, std::string> app_new(GlContext gl, const std::optional<std::string>& text) {
    auto made = app_with_scene(std::move(gl), scene_new_default());
    if (auto* error = std::get_if<std::string>(&made)) return *error;
    App app = std::move(std::get<App>(made));
    app.shell.emplace();
    AppShell& shell = *app.shell;
    // Parsed before the volume bytes are set and the attract match is built, so both see the
    // player's settings and not the defaults.
    if (text) shell.settings = parse_settings(*text);
    set_volume_bytes(shell.settings);
    music_mood.store(0, std::memory_order_relaxed);
    attract_match(shell, app.scene, *app.renderer);
    return app;
}

std::variant<App, std::string> app_new_headless(GlContext gl, uint64_t units) {
    return app_with_scene(std::move(gl), scene_new_bench(units));
}

// Leaves return_screen alone, so going back from the key bindings to the settings still leads on
// to the page that opened them.
void go_to_screen(AppShell& shell, Screen screen) {
    shell.screen = screen;
    shell.cursor = 0;
    shell.editor.reset();
    shell.screen_time = 0.0f;
}

// The sound plays on each call, even on screens where back does nothing. Only the pause page
// answers an action; the others change the screen directly.
MenuAction menu_back(AppShell& shell) {
    post_sound_event(sound_event(kSoundUiBack));
    switch (shell.screen) {
    case Screen::Campaign:
    case Screen::Skirmish:
    case Screen::CustomMap: go_to_screen(shell, Screen::MainMenu); break;
    case Screen::SettingsMenu: go_to_screen(shell, shell.return_screen); break;
    case Screen::KeyBindings: go_to_screen(shell, Screen::SettingsMenu); break;
    case Screen::Paused: return MenuAction{MenuAction::Resume, std::nullopt};
    default: break;
    }
    return MenuAction{};
}

void apply_settings(AppShell& shell, Scene& scene, Renderer& renderer) {
    const Settings& s = shell.settings;
    scene.client.input_mode = shell.input_mode;
    // The colour-blind pair replaces both team colours, so the chosen team_color has no effect
    // while it is on.
    if (s.colorblind) {
        renderer.team_colors = {{{0.0f, 0.447f, 0.698f}, {0.9f, 0.62f, 0.0f}}};
    } else {
        constexpr std::array<std::array<float, 3>, 4> kBlue{
            {{0.2f, 0.38f, 0.92f}, {0.1f, 0.62f, 0.62f}, {0.58f, 0.3f, 0.86f}, {0.9f, 0.7f, 0.12f}}};
        renderer.team_colors = {kBlue[s.team_color % 4], {0.88f, 0.18f, 0.15f}};
    }
    renderer.minimap_dirty = 1;
    renderer.skinned_on = s.gfx != 0 ? 1 : 0;
    scene.client.ui_scale = s.ui_scale != 0 ? 1.25f : 1.0f;
    set_volume_bytes(s);
}

UpdateAnswer app_update(AppShell& shell, Scene& scene, Renderer& renderer, const Pad& pad,
                        std::span<const InputEvent> events, float dt) {
    shell.frame_dt = dt;
    shell.clock += dt;
    shell.screen_time += dt;
    MenuAction action;
    if (shell.screen == Screen::InGame) {
        if (scene.client.menu_request) {
            scene.client.menu_request = false;
            // The match is not stepped in the frame that opens the pause page, so that frame's
            // input gives no orders.
            shell.screen = Screen::Paused;
            shell.editor.reset();
            shell.screen_time = 0.0f;
            shell.cursor = 0;
        } else {
            scene_step(scene, pad, events, dt);
            if (shell.tutorial_step != -1) tutorial_update(shell, scene);
            end_detection(shell, scene);
            shell.prev_pad = pad;
        }
    } else {
        action = menu_step(shell, scene, pad, events);
    }
    // Values below 7 are the screens before InGame, so the order of the Screen enum matters here.
    // The test follows menu_step and therefore sees a screen it has just changed.
    if (static_cast<uint8_t>(shell.screen) < 7 && !paused_view(shell)) attract_step(shell, scene, renderer, dt);

    switch (action.kind) {
    // A Start action must carry a setup, as it is taken without a test.
    case MenuAction::Start: start_match(shell, std::move(*action.setup), scene, renderer); break;
    case MenuAction::MainMenu:
        music_mood.store(0, std::memory_order_relaxed);
        go_to_screen(shell, Screen::MainMenu);
        attract_match(shell, scene, renderer);
        break;
    case MenuAction::Resume:
        shell.screen = Screen::InGame;
        scene.client.paused = false;
        scene.client.menu_request = false;
        return UpdateAnswer{true, game_speed(shell.settings)};
    case MenuAction::Replay:
        // Passes a copy, so the remembered setup is not consumed by the start.
        if (shell.last_setup) start_match(shell, MatchSetup(*shell.last_setup), scene, renderer);
        break;
    case MenuAction::Quit: shell.quit = true; break;
    case MenuAction::SettingsChanged:
        apply_settings(shell, scene, renderer);
        // apply_settings does not touch this flag, so it is copied separately.
        scene.client.minimap_shown = shell.settings.minimap;
        break;
    case MenuAction::Nothing: break;
    }

    // Worked out after the action, so a changed screen counts in this same frame. Pause and end
    // pages stop the ticks; the front menus let the attract match run at speed 1 whatever the
    // settings say.
    const bool paused = paused_view(shell);
    scene.client.paused = paused;
    if (shell.screen == Screen::InGame) return UpdateAnswer{true, game_speed(shell.settings)};
    if (paused || shell.screen == Screen::MatchEnd) return UpdateAnswer{false, game_speed(shell.settings)};
    return UpdateAnswer{true, 1.0};
}

void app_queue_menus(App& app) {
    if (!app.shell) return;
    Renderer& r = *app.renderer;
    // The list is moved out because app_draw takes both it and the Renderer by reference; moving
    // it back keeps its storage for later frames.
    std::vector<ColorRect> list = std::move(r.menu_list);
    app_draw(*app.shell, list, app.scene, r);
    r.menu_list = std::move(list);
}

DrawCounts app_draw_frame(App& app, double time) {
    Renderer& r = *app.renderer;
    app_queue_menus(app);
    // The share of the next tick already elapsed, for drawing between ticks: 0.04 s waiting at ten
    // ticks a second gives 0.4. The clamp holds it at 1 when more than one tick is due.
    const float alpha = static_cast<float>(std::clamp(app.accumulator * 10.0, 0.0, 1.0));
    return render_frame(r, *app.scene.sim, app.scene.client, alpha, static_cast<float>(time));
}
