#pragma once
// The App the window modes run on, and the app shell: what the menus keep between
// frames (screens, cursor, settings, the seed-code editor, the end-of-match summary).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/settings.h"
#include "client/input_event.h"
#include "client/pad.h"
#include "lib/game_map.h"
#include "render/frame_types.h"
#include "render/gl_api.h"
#include "scene/scene.h"
#include "sim/sim.h"
#include "text/overlay.h"

struct Renderer;

enum class Screen : uint8_t {
    Splash = 0,
    MainMenu = 1,
    Campaign = 2,
    Skirmish = 3,
    CustomMap = 4,
    SettingsMenu = 5,
    KeyBindings = 6,
    InGame = 7,
    Paused = 8,
    MatchEnd = 9,
};

// Which map a match starts on: a hand-made map by its id, or a seed code.
struct MapHand {
    std::string id;
    friend bool operator==(const MapHand&, const MapHand&) = default;
};
struct MapCode {
    std::string code;
    friend bool operator==(const MapCode&, const MapCode&) = default;
};
using MapChoice = std::variant<MapHand, MapCode>;

// Everything a match started from the menus needs besides the settings.
struct MatchSetup {
    MapChoice map;
    uint32_t start_ore = 300;
    bool campaign = false;
    uint8_t mission = 0;          // 0..3, 0 when not a campaign mission
    uint8_t people_blue = 0;      // 0 hesh, 1 oru, 2 thalm, 3 or more: rolled at the start
    uint8_t people_red = 0;
    bool ai = true;               // the computer plays red
    bool fog = true;
    bool tutorial = false;
    uint8_t difficulty = 0;       // red's AI level
    friend bool operator==(const MatchSetup&, const MatchSetup&) = default;
};

// The end-of-match record, taken once per match 2.5 s after the winner appeared.
struct MatchSummary {
    std::array<TeamStats, 2> stats{};   // blue first
    uint32_t ticks = 1;
    uint32_t apm = 0;
    uint8_t winner = 0;
    uint8_t campaign_won_flag = 0;      // the finished match was a campaign mission
    uint8_t mission = 0;
    uint8_t tutorial = 2;               // 1 tutorial, 0 not, 2 no summary since the last start
};

// What a menu step asks the update to do.
struct MenuAction {
    enum Kind : uint8_t { Nothing, Start, MainMenu, Resume, Replay, Quit, SettingsChanged };
    Kind kind = Nothing;
    std::optional<MatchSetup> setup;    // for Start
};

// The seed-code editor of the custom-map page: a typed code, or eight base-32
// digits of the seed dialled one by one.
struct SeedEditor {
    std::string text;                   // only "-", digits and capitals
    std::string error;                  // the last failed load's message
    std::array<uint8_t, 8> digits{};    // digit 0 most significant
    uint32_t digit_cursor = 0;
};

struct PreviewCache {
    std::string key;                    // the map choice's text form
    GameMap map;
};

struct AppShell {
    std::optional<uint64_t> pressed_row;   // the row a pointer press landed on
    std::optional<MatchSetup> last_setup;  // the last match started, for replay and the end page
    std::optional<PreviewCache> preview_cache;
    std::optional<SeedEditor> editor;
    int32_t tutorial_step = -1;            // -1 no tutorial, 0 testing a step, 1 waiting for the next
    float tutorial_delay = 0.0f;
    int64_t tutorial_index = 0;
    uint32_t orders_at_step = 0;
    uint16_t trained_at_step = 0;
    Settings settings;                     // the truth once the file has been read
    uint64_t cursor = 0;                   // the selected menu row
    Vec2 hover{320.0f, 240.0f};            // last pointer position used for hovering
    int8_t stick_y_dir = 0;
    float stick_y_hold = 0.0f;
    int8_t stick_x_dir = 0;
    float stick_x_hold = 0.0f;
    uint64_t roll = 1;                     // stirred into the attract rotation, random peoples and seeds
    Pad prev_pad;
    MatchSummary summary;
    float screen_time = 0.0f;              // seconds since the current screen was entered
    float end_timer = 0.0f;                // seconds since the match got a winner
    float attract_time = 0.0f;             // seconds since the attract match started
    float frame_dt = 1.0f / 60.0f;
    float clock = 0.0f;                    // seconds since the App was built
    bool quit = false;
    bool settings_dirty = false;           // the settings file must be written
    uint8_t input_mode = 0;                // 0 gamepad, 1 keyboard and mouse, 2 touch
    Screen screen = Screen::Splash;
    Screen return_screen = Screen::MainMenu;   // where the settings screen returns to
    ClockHook sim_clock = zero_clock;      // installed in every match the shell builds
};

// The window modes' record: the Scene, its Renderer and, in the menu mode only,
// the shell. The match only ticks from the accumulator, at most tick_cap a frame.
struct App {
    Scene scene;
    std::unique_ptr<Renderer> renderer;
    std::optional<AppShell> shell;
    double accumulator = 0.0;     // game seconds not yet ticked
    double time_scale = 1.0;      // multiplies the frame time
    uint32_t tick_cap = 8;
    App();
    App(App&&) noexcept;
    App& operator=(App&&) noexcept;
    ~App();
};

// The menu mode's App: settings from the text (defaults without one), the audio
// bytes set from them and the first attract match behind the title; or the
// Renderer's failure text.
std::variant<App, std::string> app_new(GlContext gl, const std::optional<std::string>& settings_text);

// A Scene with its Renderer and no menus, or the Renderer's failure text.
std::variant<App, std::string> app_with_scene(GlContext gl, Scene scene);

// The benchmark battle of `units` units without menus, or the Renderer's failure text.
std::variant<App, std::string> app_new_headless(GlContext gl, uint64_t units);

// What the frame's update allows: whether the match may tick and at what speed.
struct UpdateAnswer {
    bool may_tick = true;
    double speed = 1.0;
    friend bool operator==(const UpdateAnswer&, const UpdateAnswer&) = default;
};

// One frame of the screen machine: the menus or, in a match, the Scene step, the
// end detection and the pause request.
UpdateAnswer app_update(AppShell& shell, Scene& scene, Renderer& renderer, const Pad& pad,
                        std::span<const InputEvent> events, float dt);

// The game speed of the settings' speed row: 0.5, 1, 1.5 or 2.
double game_speed(const Settings& settings);

// The settings into the match, the Renderer and the audio bytes.
void apply_settings(AppShell& shell, Scene& scene, Renderer& renderer);

// Enters a screen: cursor on the first row, the editor closed, the screen clock at 0.
void go_to_screen(AppShell& shell, Screen screen);

// The back input of a menu screen (plays the back sound).
MenuAction menu_back(AppShell& shell);

// The menus' rectangles of this frame into the Renderer's list (with a shell only).
void app_queue_menus(App& app);

// One frame drawn without the run loop: the menus when there is a shell, then the match.
DrawCounts app_draw_frame(App& app, double time);
