#pragma once
// The local player's view of a match and everything set up that the match does not
// know: camera, cursor, selection, pending targeting, the command-card highlight,
// control groups, bookmarks, alert markers, the status message and pointer gestures.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/audio_director.h"
#include "client/vec2.h"
#include "sim/sim.h"

constexpr int32_t kControlGroups = 10;
constexpr int32_t kBookmarks = 4;
constexpr int32_t kMaxMarkers = 8;
constexpr float kToastSeconds = 1.8f;

// Pending targeting; the payload is a building kind (Place) or a building index
// (Rally, Relocate), unused otherwise.
enum class TargetKind : uint8_t { None = 0, Place = 1, AttackMove = 2, Rally = 3, Ability = 4, Relocate = 5, Patrol = 6 };

struct TargetMode {
    TargetKind kind = TargetKind::None;
    uint16_t payload = 0;
    friend bool operator==(const TargetMode&, const TargetMode&) = default;
};

// Marker kinds.
constexpr uint8_t kMarkerBase = 0, kMarkerArmy = 1, kMarkerWorkers = 2, kMarkerPing = 3;

struct Marker {               // an alert or ping shown on the map and minimap
    Vec2 pos;                 // tiles
    float age = 0.0f;         // seconds since it was made
    uint8_t kind = 0;
};

// Order feedback kinds.
constexpr uint8_t kOrderMarkMove = 0, kOrderMarkAttack = 1, kOrderMarkNone = 2;

struct OrderMarker {
    Vec2 pos;
    float age = 0.0f;
    uint8_t kind = kOrderMarkNone;   // 0 move, gather or help; 1 attack or targeted; 2 none
};

struct ClickRecord {          // for double clicks
    float time = 0.0f;
    Vec2 point;               // screen
};

struct DragBox {              // the box-select rectangle being dragged
    Vec2 press, current;      // screen
};

struct ZoomAnchor {           // keep this ground point under this screen point while zooming
    Vec2 ground, screen;
};

struct GroupRecall {          // for double-tap recall
    uint8_t group = 0;
    float time = 0.0f;
};

// Pointer gesture states.
constexpr uint8_t kPointerIdle = 0, kPointerWidget = 1, kPointerMap = 2, kPointerMinimap = 3;

struct PointerGesture {
    uint8_t state = kPointerIdle;
    uint8_t first = 0;        // on a widget: its action kind; on the map: 1 while dragging
    uint8_t second = 0;       // on a widget: its parameter; on the map: the press is additive
    Vec2 press;               // screen
};

struct Client {
    std::optional<uint16_t> hovered_unit;
    std::optional<uint16_t> selected_building;   // never together with selected units
    std::optional<uint16_t> hovered_building;
    std::optional<uint16_t> hovered_ore;
    std::optional<uint8_t> card_highlight;       // command-card slot highlighted for pad use
    AudioDirector director;
    std::array<uint8_t, kMaxUnits> selected{};   // selection flag per unit slot
    std::string toast_text;                      // the status message
    std::string last_order_text;
    std::array<std::vector<uint16_t>, kControlGroups> groups;
    std::vector<Marker> markers;                 // oldest first, at most 8
    std::vector<uint8_t> seen_buildings;         // per building index: an enemy building seen
    std::string banner_text;
    std::vector<int16_t> last_unit_hp;           // own units' hit points at the last tick
    std::vector<int16_t> last_building_hp;
    std::optional<ClickRecord> last_click;
    std::array<std::optional<Vec2>, kBookmarks> bookmarks;
    OrderMarker order_marker;
    TargetMode target_mode;
    Vec2 cursor{320.0f, 240.0f};                 // screen, always within 0..639 x 0..479
    uint32_t alert_index = 0;
    std::optional<Vec2> brush;                   // end of the last paint-select segment (ground)
    std::optional<DragBox> drag_box;
    std::optional<ZoomAnchor> zoom_anchor;
    std::optional<GroupRecall> last_recall;
    std::optional<Vec2> tutorial_marker;
    PointerGesture pointer;
    Vec2 camera;                                 // map point at the screen centre, tiles
    float zoom = 14.0f;                          // half the screen's width covers this many tiles
    float zoom_target = 14.0f;
    float toast_timer = 0.0f;
    float dt = 1.0f / 60.0f;
    float stick_hold = 0.0f;
    uint32_t orders_issued = 0;
    float clock = 0.0f;                          // seconds since the Client was made
    float ui_scale = 1.0f;
    float banner_timer = 0.0f;
    float ui_clock = 0.0f;                       // HUD animation clock, kept in 0..100 s
    int32_t idle_cursor = -1;
    int32_t alert_tick = -1;
    uint16_t order_seq = 0;
    bool painting = false;
    bool stick_used = false;
    bool build_menu = false;
    bool queue_modifier = false;
    bool minimap_shown = true;
    bool tactical_open = false;
    bool paused = false;
    bool menu_request = false;
    uint8_t input_mode = 0;                      // 0 gamepad, 1 keyboard and mouse, 2 touch
    uint8_t team = 0;                            // always blue
    uint8_t people = 0;
};

// A Client with every default, the camera at `camera` and the zoom (and its target) at `zoom`.
Client client_new(Vec2 camera, float zoom);

// Shows a status message for 1.8 s and queues its sound cue.
void set_toast(Client& client, std::string_view text);
