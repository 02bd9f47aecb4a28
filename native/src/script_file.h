#pragma once
// The script file: UTF-8 text of one command a line. "#" starts a comment, white
// space (any Unicode space) is trimmed and splits the words, lines count from 1.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct ScriptLine {
    uint32_t number = 0;      // 1-based, counting blank and comment lines too
    std::string_view text;    // comment cut off, trimmed, never empty
};

// One raw line (without its "\n") as a command: one trailing "\r" dropped, the
// comment cut off, trimmed at both ends; empty when nothing is left.
std::string_view script_line_body(std::string_view raw);

// Every line of the file that holds a command, in file order. A last line
// without "\n" counts.
std::vector<ScriptLine> script_lines(std::string_view file);

// True when some line, comment cut off and trimmed, is exactly "mode game": the
// script plays the full match instead of the benchmark battle.
bool script_wants_full_match(std::string_view file);

// The words of a line body, split at runs of white space.
std::vector<std::string_view> split_words(std::string_view body);

// The whole file as text, or "cannot read {path}: {reason}": the system's error
// text, or "not valid UTF-8".
std::variant<std::string, std::string> read_script_file(const std::string& path);
