#pragma once
// A menu-mode App on the recording fake GL, and the few steps the tests drive it by.
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "render/env_guard.h"

struct TestApp {
    EnvGuard env;
    App app;
    explicit TestApp(const std::optional<std::string>& settings = std::nullopt);
    AppShell& shell() { return *app.shell; }
    Sim& sim() { return *app.scene.sim; }
    // One frame of the update with this pad (1/60 s unless given).
    UpdateAnswer frame(const Pad& pad = Pad{}, float dt = 1.0f / 60.0f, std::vector<InputEvent> events = {});
    // A button or d-pad press: one frame held, one released.
    UpdateAnswer press(bool Pad::*button);
    UpdateAnswer press_dir(int dpad);
    // Runs frames until the screen machine leaves the title.
    void to_main_menu();
};

InputEvent pointer_event(InputTag tag, float x, float y, uint8_t param = 0);
InputEvent text_event(uint32_t code);
InputEvent key_event(uint8_t code);
