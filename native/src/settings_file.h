#pragma once
// The settings file on disk: read whole once at the menu mode's start, replaced
// whole whenever the menus changed a setting.
#include <optional>
#include <string>

// The file's bytes; nothing when it cannot be read.
std::optional<std::string> read_settings_file(const std::string& path);

// Replaces the file with the text through a temporary file beside it and a rename,
// so a failed write keeps the old file whole; a symbolic link stays and its target
// is replaced. Where no temporary file can be made the file is written in place.
// Failures are silent; an empty path writes nothing.
void write_settings_file(const std::string& path, const std::string& text);
