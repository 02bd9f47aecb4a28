#pragma once
// One action for the Client's dispatcher: a tag and its small arguments. The pad
// mapper and the script runner make them; the App reads a few tags as well.
#include <cstdint>

enum class InputTag : uint8_t {
    CursorStick = 0,     // x, y: stick vector
    PanStick = 1,        // x, y: stick vector
    Confirm = 2,
    Paint = 3,           // param 1: stroke starts; modifier 1: stroke ends; both 0: continues
    Order = 4,
    CardPrev = 5,
    Cancel = 6,
    CardNext = 7,
    PointerMove = 8,     // x, y: screen point
    CameraTo = 9,        // x, y: map point in tiles
    TrainKind = 10,      // param: unit kind 0..9 or age-up 100..102
    CardOrBase = 11,
    InputMode = 12,      // param: 0 gamepad, 1 keyboard and mouse, 2 touch
    PointerDown = 13,    // param 1: secondary button; modifier 1: additive; x, y
    PointerUp = 14,      // x, y
    PointerCancel = 15,
    Tap = 16,            // x, y: screen point
    ZoomBy = 17,         // x: zoom factor
    DragPan = 18,        // x, y: screen-pixel displacement
    SelectBase = 19,
    SelectOnScreen = 20,
    TrainAtBase = 21,    // param: kind
    Hotkey = 22,         // code: key code (lower-case letter, or 27 for Escape)
    Menu = 23,
    Back = 24,
    GroupSet = 25,       // param: group
    GroupAdd = 26,       // param: group
    GroupRecall = 27,    // param: group
    NextIdleWorker = 28,
    SelectArmy = 29,
    SelectHero = 30,
    QueueModifier = 31,  // param: 0 or 1
    SaveCamera = 32,     // param: bookmark
    RecallCamera = 33,   // param: bookmark
    NextAlert = 34,
    Tactical = 35,       // param 1: open, 0: close
    ToggleMinimap = 36,
    ToggleMute = 37,
    TextChar = 38,       // code: a 32-bit character code
    KeyCode = 39,        // param: a key code
};

constexpr int kInputTagCount = 40;

// Fields a tag does not use carry no meaning. Key and character codes (Hotkey,
// TextChar) live in `code`, never in the float fields.
struct InputEvent {
    InputTag tag = InputTag::CursorStick;
    uint8_t param = 0;
    uint8_t modifier = 0;
    float x = 0.0f;
    float y = 0.0f;
    uint32_t code = 0;
    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// The tag's name as the dispatcher table and the script reports spell it
// ("CursorStick"); "?" for a byte outside 0..39.
const char* input_tag_name(uint8_t tag);

// Small builders so producers read like the event table.
inline InputEvent input_event(InputTag tag, uint8_t param = 0, uint8_t modifier = 0) {
    return InputEvent{tag, param, modifier, 0.0f, 0.0f, 0};
}
inline InputEvent input_event_xy(InputTag tag, float x, float y) {
    return InputEvent{tag, 0, 0, x, y, 0};
}
inline InputEvent input_event_code(InputTag tag, uint32_t code) {
    return InputEvent{tag, 0, 0, 0.0f, 0.0f, code};
}
