#pragma once
// The pad device: at most one game controller or raw joystick, opened through
// SDL and read once a frame into the device part of the Pad. A controller is read
// through SDL's own mapping; a raw joystick through an index map that
// KALVO_JOYMAP can change.
#include <cstdint>
#include <string>
#include <string_view>

#include "client/pad.h"
#include "sdl_api.h"

enum class PadKind : uint8_t { None, Controller, Joystick };

// Button and axis indices of a raw joystick. Any index is allowed: SDL answers 0
// for one the device does not have.
struct PadMap {
    int32_t a = 0, b = 1, x = 2, y = 3, l1 = 4, r1 = 5, start = 7, select = 6, l2 = 8, r2 = 9;
    int32_t lx = 0, ly = 1, rx = 2, ry = 3;
};

struct PadDevice {
    std::string name;               // for the PAD line; empty with no device
    void* handle = nullptr;         // SDL_GameController* or SDL_Joystick*, by kind
    PadMap map;                     // read only for a raw joystick
    PadKind kind = PadKind::None;
};

constexpr int16_t kTriggerThreshold = 12000;   // a trigger above it counts as pressed

// "None", "Controller", "Joystick".
const char* pad_kind_word(PadKind kind);

// The map after a KALVO_JOYMAP value: "name=index" entries split at commas, both
// sides trimmed; entries with an unknown name, a value that is not a decimal i32
// or no "=" are ignored; a later entry for a name wins. Null or invalid text
// gives the defaults.
PadMap parse_joymap(const char* value);
PadMap joymap_from_env();

// Opens the first usable device, index by index: a game controller through SDL's
// mapping, else the raw joystick. None opened: kind None.
PadDevice open_pads(const SdlApi& sdl, const PadMap& map);
PadDevice open_pads(const SdlApi& sdl);   // the map from KALVO_JOYMAP

// The device part of this frame's Pad; neutral with no device. Never sets mouse.
Pad read_pad_device(const PadDevice& device, const SdlApi& sdl);

// "PAD kind={} name={}" with the name quoted.
std::string pad_line(const PadDevice& device);
// "PADSTATE {} start={}": the merged Pad's text and the device's start button.
std::string padstate_line(const Pad& merged, bool device_start);
