/*
 * Opens the first joystick device that SDL lets it open and reads it into one Pad shape, whichever
 * SDL interface serves it. The game controller interface is tried first; the raw joystick
 * interface is the fallback and takes its button and axis numbers from a PadMap parsed out of an
 * environment variable. PadDevice holds the open handle as an untyped pointer, and its kind alone
 * tells read_pad_device which type to cast back to, so the two must always be set together.
 */
#include "pads.h"

#include <cstdlib>
#include <limits>
#include <optional>

#include "base/report.h"
#include "sdl_text.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The result is a view into the same characters, and text of nothing but spaces becomes empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// An optional sign, then digits only, within i32.
std::optional<int32_t> parse_i32(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        // The bound is one above the i32 maximum because -2147483648 has that magnitude; the
        // signed check after the loop then refuses a positive 2147483648. Stopping here also keeps
        // a long run of digits from overflowing v.
        if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(v);
}

// Gives a pointer into `m`, valid only as long as `m` is, or null for an unknown name. Names match
// exactly, so "L1" is not found. The d-pad has no entry because read_joystick takes it from the
// hat.
int32_t* map_field(PadMap& m, std::string_view name) {
    struct Field { const char* name; int32_t PadMap::*field; };
    static constexpr Field kFields[] = {
        {"a", &PadMap::a},   {"b", &PadMap::b},           {"x", &PadMap::x},       {"y", &PadMap::y},
        {"l1", &PadMap::l1}, {"r1", &PadMap::r1},         {"l2", &PadMap::l2},     {"r2", &PadMap::r2},
        {"start", &PadMap::start}, {"select", &PadMap::select}, {"lx", &PadMap::lx}, {"ly", &PadMap::ly},
        {"rx", &PadMap::rx}, {"ry", &PadMap::ry},
    };
    for (const Field& f : kFields)
        if (name == f.name) return &(m.*f.field);
    return nullptr;
}

// A stick axis as -1..1; -32768 reaches -1 exactly like 32767 reaches 1.
float axis_value(Sint16 raw) {
    const float v = static_cast<float>(raw) / 32767.0f;
    // Only -32768 needs the clamp, as it divides to about -1.00003.
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

Pad read_controller(SDL_GameController* c, const SdlApi& sdl) {
    // Returns the raw axis number, unlike the lambda of the same name in read_joystick, so the
    // sticks are scaled separately below.
    auto axis = [&](int i) { return sdl.SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(i)); };
    auto button = [&](int i) {
        return sdl.SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(i)) != 0;
    };
    Pad p;
    p.lx = axis_value(axis(SDL_CONTROLLER_AXIS_LEFTX));
    p.ly = axis_value(axis(SDL_CONTROLLER_AXIS_LEFTY));
    p.rx = axis_value(axis(SDL_CONTROLLER_AXIS_RIGHTX));
    p.ry = axis_value(axis(SDL_CONTROLLER_AXIS_RIGHTY));
    p.a = button(SDL_CONTROLLER_BUTTON_A);
    p.b = button(SDL_CONTROLLER_BUTTON_B);
    p.x = button(SDL_CONTROLLER_BUTTON_X);
    p.y = button(SDL_CONTROLLER_BUTTON_Y);
    p.l1 = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    p.r1 = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    p.select = button(SDL_CONTROLLER_BUTTON_BACK);
    p.start = button(SDL_CONTROLLER_BUTTON_START);
    // This interface reports triggers as axes. They are compared unscaled, so kTriggerThreshold is
    // in raw axis units, where a full pull is 32767.
    p.l2 = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerThreshold;
    p.r2 = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerThreshold;
    p.dpad[kDpadUp] = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    p.dpad[kDpadDown] = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    p.dpad[kDpadLeft] = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    p.dpad[kDpadRight] = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    return p;
}

Pad read_joystick(SDL_Joystick* j, const PadMap& m, const SdlApi& sdl) {
    // Map numbers reach SDL unchecked, even negative ones from the environment; SDL answers 0 for
    // an index the device lacks, which reads as centred or not pressed.
    auto axis = [&](int32_t i) { return axis_value(sdl.SDL_JoystickGetAxis(j, i)); };
    auto button = [&](int32_t i) { return sdl.SDL_JoystickGetButton(j, i) != 0; };
    Pad p;
    p.lx = axis(m.lx);
    p.ly = axis(m.ly);
    p.rx = axis(m.rx);
    p.ry = axis(m.ry);
    p.a = button(m.a);
    p.b = button(m.b);
    p.x = button(m.x);
    p.y = button(m.y);
    p.l1 = button(m.l1);
    p.r1 = button(m.r1);
    p.start = button(m.start);
    p.select = button(m.select);
    // Here the triggers are ordinary buttons and the threshold plays no part.
    p.l2 = button(m.l2);
    p.r2 = button(m.r2);
    const Uint8 hat = sdl.SDL_JoystickGetHat(j, 0);   // diagonals set two directions
    p.dpad[kDpadUp] = (hat & SDL_HAT_UP) != 0;
    p.dpad[kDpadDown] = (hat & SDL_HAT_DOWN) != 0;
    p.dpad[kDpadLeft] = (hat & SDL_HAT_LEFT) != 0;
    p.dpad[kDpadRight] = (hat & SDL_HAT_RIGHT) != 0;
    return p;
}

}  // namespace

const char* pad_kind_word(PadKind kind) {
    switch (kind) {
        case PadKind::Controller: return "Controller";
        case PadKind::Joystick: return "Joystick";
        case PadKind::None: break;
    }
    return "None";
}

// Starts from the default map and overrides entry by entry. "a=1, lx = 2,foo=3,b=" sets a to 1 and
// lx to 2, skips the unknown foo and leaves b at its default, since an empty number does not
// parse. A repeated name takes its last valid number.
PadMap parse_joymap(const char* value) {
    PadMap m;
    if (!value || !is_utf8(value)) return m;
    std::string_view rest(value);
    while (true) {
        const size_t comma = rest.find(',');
        // Without a comma the length is npos, so the last entry runs to the end of the text.
        const std::string_view entry = rest.substr(0, comma);
        const size_t eq = entry.find('=');
        if (eq != std::string_view::npos) {
            int32_t* field = map_field(m, trim(entry.substr(0, eq)));
            const auto index = parse_i32(trim(entry.substr(eq + 1)));
            if (field && index) *field = *index;
        }
        // Has to come before the removal: npos + 1 wraps to 0, which would remove nothing and loop
        // forever.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return m;
}

// An unset variable gives null, which parse_joymap answers with the default map.
PadMap joymap_from_env() { return parse_joymap(std::getenv("KALVO_JOYMAP")); }

PadDevice open_pads(const SdlApi& sdl, const PadMap& map) {
    PadDevice d;
    d.map = map;
    // A negative count simply skips the loop and returns a device of no kind.
    const int count = sdl.SDL_NumJoysticks();   // negative without the joystick subsystem
    for (int i = 0; i < count; ++i) {
        if (sdl.SDL_IsGameController(i)) {
            // A controller that fails to open is not given up: the same index is tried again as a
            // plain joystick below.
            if (SDL_GameController* c = sdl.SDL_GameControllerOpen(i)) {
                d.kind = PadKind::Controller;
                d.handle = c;
                d.name = utf8_lossy(sdl.SDL_GameControllerName(c));
                return d;
            }
        }
        if (SDL_Joystick* j = sdl.SDL_JoystickOpen(i)) {
            d.kind = PadKind::Joystick;
            d.handle = j;
            // The name is looked up by device index, but the axis and button counts need the
            // opened handle.
            d.name = utf8_lossy(sdl.SDL_JoystickNameForIndex(i)) + " (" + std::to_string(sdl.SDL_JoystickNumAxes(j)) +
                     " axes, " + std::to_string(sdl.SDL_JoystickNumButtons(j)) + " buttons)";
            return d;
        }
    }
    return d;
}

PadDevice open_pads(const SdlApi& sdl) { return open_pads(sdl, joymap_from_env()); }

Pad read_pad_device(const PadDevice& d, const SdlApi& sdl) {
    switch (d.kind) {
        case PadKind::Controller: return read_controller(static_cast<SDL_GameController*>(d.handle), sdl);
        case PadKind::Joystick: return read_joystick(static_cast<SDL_Joystick*>(d.handle), d.map, sdl);
        case PadKind::None: break;
    }
    return Pad{};
}

std::string pad_line(const PadDevice& d) {
    return std::string("PAD kind=") + pad_kind_word(d.kind) + " name=" + fmt_quoted(d.name);
}

// The start figure comes from `device_start`, separately from the text made of the merged pad.
std::string padstate_line(const Pad& merged, bool device_start) {
    return "PADSTATE " + pad_text(merged) + " start=" + (device_start ? "true" : "false");
}
