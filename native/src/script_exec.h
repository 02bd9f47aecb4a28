#pragma once
// One line of a script: its command word and arguments, run on the ScriptState.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "script_steps.h"

// Stop ends the run normally (quit); a text is the error that ends it at this line.
enum class LineEnd : uint8_t { Continue, Stop };
using LineResult = std::variant<LineEnd, std::string>;

// Runs one comment-free, trimmed, non-empty line. A command returns at its first
// error; what it did before (frames run, fields set) stays done.
LineResult script_exec_line(ScriptState& state, std::string_view line);
