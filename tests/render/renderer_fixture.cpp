/*
 * Builds the renderer that tests share and captures what a call prints. The constructor unsets the
 * model variables before renderer_new runs, so the caller's environment can't change the result.
 * If construction fails, r stays null and the error text is dropped, so check r before using it.
 */
#include "renderer_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fake_gl.h"
#include "sim/proto_game.h"

FakeRenderer::FakeRenderer() {
    for (const char* v : {"KALVO_ASSET_DIR", "KALVO_STATIC_PARTS", "KALVO_FOG_FRAG", "KALVO_NO_SKIN"}) env.unset(v);
    sim = game_default_proto(3);
    GlContext gl = fake_gl_context();
    testing::internal::CaptureStderr();
    auto made = renderer_new(std::move(gl), *sim);
    testing::internal::GetCapturedStderr();
    if (auto* ok = std::get_if<std::unique_ptr<Renderer>>(&made)) r = std::move(*ok);
}

std::vector<std::string> stderr_lines_of(const std::function<void()>& call) {
    testing::internal::CaptureStderr();
    call();
    std::istringstream in(testing::internal::GetCapturedStderr());
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
