#pragma once
// The command words of the script runner, one handler each. Words holds the whole
// line: the command is word 0.
#include "script_args.h"
#include "script_exec.h"

// Returns the error text of a ScriptResult from the calling handler, else binds
// its value to `var`.
#define SCRIPT_TRY(var, expr)                                              \
    auto var##_result = (expr);                                            \
    if (auto* var##_error = std::get_if<std::string>(&var##_result)) {     \
        return std::move(*var##_error);                                    \
    }                                                                      \
    auto var = std::move(std::get<0>(var##_result))

using CommandFn = LineResult (*)(ScriptState&, Words);

// Camera, pointer, pad and order commands (they run frames).
LineResult cmd_pan(ScriptState&, Words);
LineResult cmd_drag(ScriptState&, Words);
LineResult cmd_cursor(ScriptState&, Words);
LineResult cmd_cursorpx(ScriptState&, Words);
LineResult cmd_center(ScriptState&, Words);
LineResult cmd_zoom(ScriptState&, Words);
LineResult cmd_zoomclose(ScriptState&, Words);
LineResult cmd_follow(ScriptState&, Words);
LineResult cmd_tactical(ScriptState&, Words);
LineResult cmd_press(ScriptState&, Words);
LineResult cmd_hold(ScriptState&, Words);
LineResult cmd_hot(ScriptState&, Words);
LineResult cmd_stop(ScriptState&, Words);
LineResult cmd_holdpos(ScriptState&, Words);
LineResult cmd_ability(ScriptState&, Words);
LineResult cmd_attackmove(ScriptState&, Words);
LineResult cmd_rally(ScriptState&, Words);
LineResult cmd_select(ScriptState&, Words);
LineResult cmd_selectb(ScriptState&, Words);
LineResult cmd_selectbuilding(ScriptState&, Words);
LineResult cmd_train(ScriptState&, Words);
LineResult cmd_build(ScriptState&, Words);
LineResult cmd_walkcamp(ScriptState&, Words);
LineResult cmd_focus(ScriptState&, Words);

// Frames of the pad: A held for two idle frames, then released.
void press_a(ScriptState& state);
void idle_frames(ScriptState& state, uint64_t n);
