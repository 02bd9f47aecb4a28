#pragma once
// Menu input: the pad and the App's own events into cursor moves, hovers and
// clicks, and the seed-code editor of the custom-map page.
#include <cstdint>
#include <optional>
#include <span>

#include "app/app.h"

// One menu frame on every screen but the match itself.
MenuAction menu_step(AppShell& shell, Scene& scene, const Pad& pad, std::span<const InputEvent> events);

// The first row of the current screen under the point.
std::optional<uint64_t> menu_hit_test(const AppShell& shell, Vec2 point);

// Opens a fresh editor on the custom seed (an open one is dropped).
void open_seed_editor(AppShell& shell);
