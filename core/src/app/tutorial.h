#pragma once
// The tutorial on top of an ordinary match: eight texts in the banner line, each
// naming one task; a task done is praised, and 1.6 s later the next text shows.
#include <cstdint>
#include <string_view>

struct AppShell;
struct Client;
struct Scene;
struct Sim;

constexpr int64_t kTutorialLastIndex = 7;     // the closing text, which stays
constexpr float kTutorialWaitSeconds = 1.6f;  // from the praise to the next text
constexpr float kTutorialBannerSeconds = 1.0e9f;   // each text stays until the next replaces it

// The text of step `index` in the wording of an input mode (0 gamepad, 1 keyboard
// and mouse, 2 touch; any other mode reads as keyboard and mouse). Index 7 and
// above is the closing text.
std::string_view tutorial_text(int64_t index, uint8_t input_mode);

// The praise once the task of `index` is done.
std::string_view tutorial_praise(int64_t index);

// Whether the task of step `index` is done; never for the closing text.
bool tutorial_task_done(const AppShell& shell, const Sim& sim, const Client& client, int64_t index);

// One frame of a running tutorial, after the Scene step: test the task, or wait
// out the pause before the next text.
void tutorial_update(AppShell& shell, Scene& scene);
