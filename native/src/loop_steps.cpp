/*
 * Turns window events, frame times and samples into plain values for a frame loop, without calling
 * SDL itself. Events write two kinds of state into KeyState: held flags, which follow the key or
 * button both ways, and went-down flags, which are only raised here and must be lowered elsewhere
 * between frames. The tick accumulator is passed in and returned rather than stored, so the caller
 * has to keep the remainder for its next frame.
 */
#include "loop_steps.h"

#include <algorithm>

#include "base/report.h"

namespace {

// Right-aligned in a field of `width` characters.
std::string pad_left(std::string text, size_t width) {
    // The test also keeps the unsigned subtraction from wrapping. Longer text stays whole and
    // pushes the rest of the line to the right.
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// The four arrows and the three named keys share one held flag each.
bool* held_flag(KeyState& keys, int32_t code) {
    switch (code) {
        case kKeyBackspace: return &keys.backspace;
        case kKeyTab: return &keys.tab;
        case kKeySpace: return &keys.space;
        case kKeyRight: return &keys.right;
        case kKeyLeft: return &keys.left;
        case kKeyDown: return &keys.down;
        case kKeyUp: return &keys.up;
        default: return nullptr;
    }
}

// Arrows have a held flag but none here, so callers must expect null for them.
bool* went_down_flag(KeyState& keys, int32_t code) {
    switch (code) {
        case kKeyBackspace: return &keys.backspace_pressed;
        case kKeyTab: return &keys.tab_pressed;
        case kKeySpace: return &keys.space_pressed;
        default: return nullptr;
    }
}

// Printable codes 33..126, capitals stored under their lower-case code; -1 otherwise.
int32_t table_code(int32_t code) {
    // 'Q' (81) becomes 'q' (113), so Shift or Caps Lock cannot split one key over two slots. The
    // result indexes the held and pressed tables, which therefore need at least 127 entries.
    if (code >= 'A' && code <= 'Z') code += 'a' - 'A';
    return code >= 33 && code <= 126 ? code : -1;
}

}  // namespace

bool apply_window_event(KeyState& keys, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const int32_t code = event.key.keysym.sym;
            if (down && code == kKeyEscape) return true;
            if (bool* held = held_flag(keys, code)) {
                *held = down;
                // Key repeat arrives as further SDL_KEYDOWN events and is not filtered, so a key
                // kept down can raise this flag again.
                if (bool* went = went_down_flag(keys, code); went && down) *went = true;
                return false;
            }
            if (const int32_t t = table_code(code); t >= 0) {
                keys.held[static_cast<size_t>(t)] = down ? 1 : 0;
                if (down) keys.pressed[static_cast<size_t>(t)] = 1;
            }
            return false;
        }
        case SDL_MOUSEMOTION:
            keys.mouse_moved = true;
            keys.mouse_x = static_cast<float>(event.motion.x);
            keys.mouse_y = static_cast<float>(event.motion.y);
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (event.button.button == SDL_BUTTON_LEFT) {
                keys.left_button = down;
                // The OR keeps a click whose press and release both arrive before the state is
                // read; a plain assignment would erase it on release.
                keys.left_click |= down;
            } else if (event.button.button == SDL_BUTTON_RIGHT) {
                keys.right_button = down;
                keys.right_click |= down;
            }
            return false;
        }
        default: return false;
    }
}

// Reaching the limit exactly counts: a limit of 5 ends the run at 5.0.
bool time_limit_reached(double limit_s, double elapsed_s) { return limit_s > 0.0 && !(elapsed_s < limit_s); }

float step_time(float dt) { return std::min(dt, kMaxStepSeconds); }

TickTake take_ticks(double accumulator, uint32_t tick_cap) {
    TickTake take{0, accumulator};
    // An accumulator of 0.25 with a cap of 8 gives 2 ticks and leaves about 0.05.
    while (take.ticks < tick_cap && take.accumulator >= kTickSeconds) {
        take.accumulator -= kTickSeconds;
        ++take.ticks;
    }
    // Equality also covers a frame that needed exactly the cap: 0.85 with a cap of 8 runs 8 ticks
    // and drops the 0.05. A cap of 0 runs nothing and clears the accumulator.
    if (take.ticks == tick_cap) take.accumulator = 0.0;
    return take;
}

double mean_of_last(std::span<const double> samples, uint32_t n) {
    // span::last requires a count no larger than the span, hence the clamp.
    const size_t count = std::min<size_t>(n, samples.size());
    if (count == 0) return 0.0;
    double sum = 0.0;
    for (double v : samples.last(count)) sum += v;
    return sum / static_cast<double>(count);
}

std::string status_line(const StatusFigures& f) {
    return "t=" + pad_left(fmt_fixed(f.seconds, 0), 4) + "s fps=" + pad_left(std::to_string(f.frames), 5) +
           " frame_ms_avg=" + pad_left(fmt_fixed(f.frame_ms_avg, 2), 6) + " sim_tick=" + std::to_string(f.sim_tick) +
           " draws=" + std::to_string(f.draws) + " tris=" + std::to_string(f.tris) + " blue=" +
           std::to_string(f.blue) + " red=" + std::to_string(f.red) + " sel=" + std::to_string(f.selected);
}
