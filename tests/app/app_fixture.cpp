/*
 * Builds a complete app on a fake GL context and steps it by hand. Presses and waits all go
 * through frame(), which makes one app_update call and ticks no simulation itself. The event
 * helpers build the input that tests pass to frame().
 */
#include "app_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <variant>

#include "render/fake_gl.h"

TestApp::TestApp(const std::optional<std::string>& settings) {
    // Cleared before app_new runs, so the environment the tests were started in cannot change what
    // it builds.
    for (const char* v : {"KALVO_ASSET_DIR", "KALVO_STATIC_PARTS", "KALVO_FOG_FRAG", "KALVO_NO_SKIN"}) env.unset(v);
    testing::internal::CaptureStderr();
    auto made = app_new(fake_gl_context(), settings);
    testing::internal::GetCapturedStderr();
    if (auto* ok = std::get_if<App>(&made)) app = std::move(*ok);
    else ADD_FAILURE() << std::get<std::string>(made);
}

UpdateAnswer TestApp::frame(const Pad& pad, float dt, std::vector<InputEvent> events) {
    return app_update(*app.shell, app.scene, *app.renderer, pad, events, dt);
}

UpdateAnswer TestApp::press(bool Pad::*button) {
    Pad pad;
    pad.*button = true;
    // The caller gets the answer of the held frame; that of the release frame is dropped.
    const UpdateAnswer a = frame(pad);
    frame();
    return a;
}

UpdateAnswer TestApp::press_dir(int dpad) {
    Pad pad;
    pad.dpad[dpad] = true;
    const UpdateAnswer a = frame(pad);
    frame();
    return a;
}

void TestApp::to_main_menu() {
    // 200 frames are about 3.3 s, enough for the title to end by itself; the cap stops a stuck
    // title from hanging the test.
    for (int i = 0; i < 200 && shell().screen == Screen::Splash; ++i) frame();
}

InputEvent pointer_event(InputTag tag, float x, float y, uint8_t param) {
    InputEvent e;
    e.tag = tag;
    e.x = x;
    e.y = y;
    e.param = param;
    return e;
}

InputEvent text_event(uint32_t code) {
    InputEvent e;
    e.tag = InputTag::TextChar;
    e.code = code;
    return e;
}

InputEvent key_event(uint8_t code) {
    InputEvent e;
    e.tag = InputTag::KeyCode;
    e.param = code;
    return e;
}
