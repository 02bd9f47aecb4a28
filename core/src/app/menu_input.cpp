/*
 * Turns one frame of pad state and input events into at most one MenuAction. read_pad finds new
 * presses by comparing with shell.prev_pad, and read_events adds keys, pointer and typed
 * characters, so later code sees a single MenuInput whatever the device. menu_step then hands it
 * to the first taker: the splash, the key page, the open seed editor or the rows. Cursor, hover,
 * pressed row, stick timers and editor live in the shell between frames, so this has to run once
 * per menu frame and not more.
 */
#include "app/menu_input.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "app/menu_rows.h"
#include "audio/shared_bytes.h"
#include "lib/seed_code.h"

namespace {

constexpr float kStickThreshold = 0.6f;
constexpr float kRepeatDelay = 0.4f, kRepeatStep = 0.14f;

// One axis of the held-stick repeat: a step at once, again after 0.4 s, then every 0.14 s.
int stick_step(float v, int8_t& dir, float& hold, float dt) {
    const int8_t want = v > kStickThreshold ? 1 : v < -kStickThreshold ? -1 : 0;
    if (want == 0) {
        dir = 0;
        hold = 0.0f;
        return 0;
    }
    if (want == dir) {
        hold += dt;
        if (hold > kRepeatDelay) {
            // Subtracting the step instead of clearing keeps the remainder. At 0.02 s a frame the
            // first repeat comes at 0.42 and leaves 0.28; seven frames later it is at 0.42 again.
            hold -= kRepeatStep;
            return want;
        }
        return 0;
    }
    dir = want;
    hold = 0.0f;
    return want;
}

// What one frame of input asks of the menus.
struct MenuInput {
    bool up = false, down = false, left = false, right = false;
    bool a = false, b = false, start = false, any = false;
    std::optional<Vec2> pointer, press, release;
    bool right_press = false;
    std::vector<uint32_t> typed;
    uint32_t backspaces = 0;
};

MenuInput read_pad(AppShell& shell, const Pad& pad) {
    MenuInput in;
    const Pad& prev = shell.prev_pad;
    const int vy = stick_step(pad.ly, shell.stick_y_dir, shell.stick_y_hold, shell.frame_dt);
    const int vx = stick_step(pad.lx, shell.stick_x_dir, shell.stick_x_hold, shell.frame_dt);
    auto edge = [&](int d) { return pad.dpad[d] && !prev.dpad[d]; };
    in.up = edge(kDpadUp) || vy == -1;
    in.down = edge(kDpadDown) || vy == 1;
    in.left = edge(kDpadLeft) || vx == -1;
    in.right = edge(kDpadRight) || vx == 1;
    in.a = pad.a && !prev.a;
    in.b = pad.b && !prev.b;
    in.start = pad.start && !prev.start;
    in.any = in.a || in.b || in.start || (pad.x && !prev.x) || (pad.y && !prev.y);
    // Stored after the edges are taken, so a button held down counts once. start_match later reads
    // it as the buttons already held.
    shell.prev_pad = pad;
    return in;
}

void read_events(AppShell& shell, std::span<const InputEvent> events, MenuInput& in) {
    for (const InputEvent& e : events) {
        switch (e.tag) {
        case InputTag::PointerMove: in.pointer = Vec2{e.x, e.y}; break;
        case InputTag::InputMode: shell.input_mode = e.param; break;
        case InputTag::PointerDown:
            if (e.param & 1) {
                in.right_press = true;
            } else {
                in.press = Vec2{e.x, e.y};
                in.pointer = in.press;
                in.any = true;
            }
            break;
        case InputTag::PointerUp: in.release = Vec2{e.x, e.y}; break;
        case InputTag::Menu: in.b = true; break;
        case InputTag::ToggleMute:
            audio_muted.store(audio_muted.load(std::memory_order_relaxed) == 0 ? 1 : 0, std::memory_order_relaxed);
            break;
        case InputTag::TextChar: in.typed.push_back(e.code); break;
        case InputTag::KeyCode:
            in.any = true;
            switch (e.param) {
            case 0: in.up = true; break;
            case 1: case 18: in.down = true; break;
            case 2: in.left = true; break;
            case 3: in.right = true; break;
            case 16: case 42: in.a = true; break;
            case 17: in.b = true; break;
            case 43: ++in.backspaces; break;
            default: break;
            }
            break;
        default: break;
        }
    }
}

// Reads the digits as a base-32 number, the first one highest: a last pair 1, 2 behind zeros gives
// 1 * 32 + 2 = 34. It undoes the split made in open_seed_editor.
uint64_t editor_seed(const SeedEditor& e) {
    uint64_t seed = 0;
    for (const uint8_t d : e.digits) seed = seed * 32 + d;
    return seed;
}

void editor_step(AppShell& shell, const MenuInput& in) {
    // e refers into shell.editor, so nothing may use it after a reset; each branch that closes the
    // editor leaves without touching it again.
    SeedEditor& e = *shell.editor;
    for (uint32_t c : in.typed) {
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
        if (c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
            e.text += static_cast<char>(c);
            e.error.clear();
        }
    }
    for (uint32_t i = 0; i < in.backspaces && !e.text.empty(); ++i) e.text.pop_back();
    if (e.text.empty()) {
        // Adding 7 modulo 8 is one step back without going below zero, so 0 becomes 7; adding 31
        // modulo 32 does the same for a digit. The cursor moves first, so up or down changes the
        // digit it lands on.
        if (in.left) e.digit_cursor = (e.digit_cursor + 7) % 8;
        if (in.right) e.digit_cursor = (e.digit_cursor + 1) % 8;
        uint8_t& d = e.digits[e.digit_cursor % 8];
        if (in.up) d = static_cast<uint8_t>((d + 1) % 32);
        if (in.down) d = static_cast<uint8_t>((d + 31) % 32);
        if (in.b) {
            shell.editor.reset();
        } else if (in.a) {
            // The digits carry just the seed; style, size and players stay, whereas a typed code
            // replaces all four.
            shell.settings.cu_seed = editor_seed(e);
            shell.settings_dirty = true;
            shell.editor.reset();
        }
        return;
    }
    if (in.b) {
        shell.editor.reset();
        return;
    }
    if (!in.a) return;
    auto parsed = parse_seed_code(e.text);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        e.error = *error;
        return;
    }
    const SeedCode& code = std::get<SeedCode>(parsed);
    Settings& s = shell.settings;
    s.cu_style = static_cast<uint8_t>(code.style);
    s.cu_players = code.players;
    s.cu_size = code.size < 3 ? code.size : 1;
    s.cu_seed = code.seed & kSeedCodeMask;
    shell.settings_dirty = true;
    shell.editor.reset();
}

// Returns after the first action it finds, in the order left, right, confirm, release, right
// press, back. The cursor is settled before that, so confirm acts on the row reached in this
// frame.
MenuAction row_step(AppShell& shell, const MenuInput& in) {
    const std::vector<MenuRow> rows = menu_rows(shell);
    if (rows.empty()) return MenuAction{};
    const uint64_t n = rows.size();
    shell.cursor = std::min(shell.cursor, n - 1);
    // A resting pointer must not pull the cursor back from pad or keys. The distance is taken from
    // the last accepted point, so jitter of 0.5 + 0.4 is ignored while slow drift adds up.
    if (in.pointer && std::fabs(in.pointer->x - shell.hover.x) + std::fabs(in.pointer->y - shell.hover.y) > 1.0f) {
        shell.hover = *in.pointer;
        if (auto row = menu_hit_test(shell, shell.hover); row && *row != shell.cursor) {
            shell.cursor = *row;
            post_sound_event(sound_event(kSoundUiMove));
        }
    }
    if (in.press) {
        // A press only marks its row; the click happens on release over the same row, so sliding
        // off cancels it.
        shell.pressed_row = menu_hit_test(shell, *in.press);
        if (shell.pressed_row) shell.cursor = *shell.pressed_row;
    }
    const uint64_t before = shell.cursor;
    if (in.up) shell.cursor = (shell.cursor + n - 1) % n;
    if (in.down) shell.cursor = (shell.cursor + 1) % n;
    if (shell.cursor != before) post_sound_event(sound_event(kSoundUiMove));

    const MenuRow& row = rows[shell.cursor];
    if (in.left && !row.plain) return menu_activate(shell, shell.cursor, -1);
    if (in.right && !row.plain) return menu_activate(shell, shell.cursor, +1);
    if (in.a || (in.start && shell.screen == Screen::MatchEnd)) {
        return row.enabled ? menu_activate(shell, shell.cursor, 0) : MenuAction{};
    }
    if (in.release) {
        const std::optional<uint64_t> pressed = shell.pressed_row;
        shell.pressed_row.reset();
        const std::optional<uint64_t> under = menu_hit_test(shell, *in.release);
        if (under && pressed && *under == *pressed) {
            const MenuRow& hit = rows[*under];
            if (!hit.enabled) return MenuAction{};
            // On a row that is not plain, the left 140 units step back with -1 and the rest gives
            // 0, the same as confirm.
            const bool left_part = in.release->x < row_geometry(shell.screen).left + 140.0f;
            return menu_activate(shell, *under, !hit.plain && left_part ? -1 : 0);
        }
    }
    if (in.right_press) {
        if (auto under = menu_hit_test(shell, shell.hover); under && !rows[*under].plain) {
            return menu_activate(shell, *under, -1);
        }
    }
    if (in.b) return menu_back(shell);
    return MenuAction{};
}

}  // namespace

// Rows are half-open boxes; a point in the gap between height and pitch hits nothing, and the
// negated test also turns away NaN.
std::optional<uint64_t> menu_hit_test(const AppShell& shell, Vec2 p) {
    const RowGeometry g = row_geometry(shell.screen);
    const uint64_t n = menu_rows(shell).size();
    if (!(p.x >= g.left && p.x < g.left + kRowWidth)) return std::nullopt;
    for (uint64_t i = 0; i < n; ++i) {
        const float top = g.top + static_cast<float>(i) * g.pitch;
        if (p.y >= top && p.y < top + g.height) return i;
    }
    return std::nullopt;
}

void open_seed_editor(AppShell& shell) {
    SeedEditor e;
    const uint64_t seed = shell.settings.cu_seed;
    // Takes five bits per digit from the top: the shift runs 35, 30 and so on down to 0, so bits
    // above the lowest 40 are dropped.
    for (int k = 0; k < 8; ++k) e.digits[k] = static_cast<uint8_t>((seed >> (35 - 5 * k)) & 31);
    shell.editor = std::move(e);
}

MenuAction menu_step(AppShell& shell, Scene& scene, const Pad& pad, std::span<const InputEvent> events) {
    MenuInput in = read_pad(shell, pad);
    read_events(shell, events, in);
    scene.client.input_mode = shell.input_mode;
    if (in.pointer) {
        // NaN fails the comparison and lands on 0.
        auto inside = [](float v, float top) { return v >= 0.0f ? std::min(v, top) : 0.0f; };
        scene.client.cursor = Vec2{inside(in.pointer->x, 639.0f), inside(in.pointer->y, 479.0f)};
    }
    if (shell.screen == Screen::Paused && in.start) return MenuAction{MenuAction::Resume, std::nullopt};
    if (shell.screen == Screen::Splash) {
        // The splash ends by itself after 2.4 s. A press ends it sooner, but only once 0.3 s have
        // passed, and is used up by that.
        if (shell.screen_time > 2.4f || (shell.screen_time > 0.3f && in.any)) go_to_screen(shell, Screen::MainMenu);
        return MenuAction{};
    }
    if (shell.screen == Screen::KeyBindings) {
        return in.a || in.b || in.start || in.release ? menu_back(shell) : MenuAction{};
    }
    // Eight or more characters in one frame, as from a paste, open the editor, and the same input
    // then goes into it, so the text is not lost. Fewer are ignored.
    if (shell.screen == Screen::CustomMap && !shell.editor && in.typed.size() >= 8) open_seed_editor(shell);
    if (shell.editor) {
        editor_step(shell, in);
        return MenuAction{};
    }
    return row_step(shell, in);
}
