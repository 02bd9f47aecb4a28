#pragma once
// The app shell: what the menus keep between frames.
#include "app/settings.h"

struct AppShell {
    Settings settings;            // the truth once the file has been read
    bool settings_dirty = false;  // the settings file must be written
};
