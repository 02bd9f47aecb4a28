/*
 * Turns a tag byte into its text through a table indexed by the tag's value. The bound is tested
 * before the lookup, so a stray byte gives "?".
 */
#include "client/input_event.h"

namespace {

// Entries must keep the enum's order, since position is the only link: entry 17 is "ZoomBy".
constexpr const char* kTagNames[kInputTagCount] = {
    "CursorStick", "PanStick",      "Confirm",     "Paint",          "Order",         "CardPrev",
    "Cancel",      "CardNext",      "PointerMove", "CameraTo",       "TrainKind",     "CardOrBase",
    "InputMode",   "PointerDown",   "PointerUp",   "PointerCancel",  "Tap",           "ZoomBy",
    "DragPan",     "SelectBase",    "SelectOnScreen", "TrainAtBase", "Hotkey",        "Menu",
    "Back",        "GroupSet",      "GroupAdd",    "GroupRecall",    "NextIdleWorker", "SelectArmy",
    "SelectHero",  "QueueModifier", "SaveCamera",  "RecallCamera",   "NextAlert",     "Tactical",
    "ToggleMinimap", "ToggleMute",  "TextChar",    "KeyCode",
};

}  // namespace

const char* input_tag_name(uint8_t tag) {
    return tag < kInputTagCount ? kTagNames[tag] : "?";
}
