// The real window on the real SDL2 and GL: under Xvfb with Mesa's software GL in
// the test runs, skipped where no display is set. Each start-up runs in a child
// process, as a window mode runs in its own, so its lines and exit status can be
// read back.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/report.h"
#include "child_run.h"
#include "pads.h"
#include "sdl_platform.h"
#include "test_support.h"

namespace {

// The real SDL functions behind the shut-down, wrapped so their order shows.
decltype(&SDL_GL_DeleteContext) g_delete_context;
decltype(&SDL_DestroyWindow) g_destroy_window;
decltype(&SDL_Quit) g_quit;

// What a window mode does: start, hand the GL binding on, report, draw a frame,
// look for pads, shut down.
int window_mode() {
    Platform p = platform_new(false, false);
    GlContext gl = std::move(p.gl);   // as the mode moves it into the Renderer
    print_platform_report(p, read_platform_report(p, gl));
    print_line("VERSION major=" + std::to_string(gl.version.major) + " minor=" + std::to_string(gl.version.minor) +
               " es=" + (gl.version.es ? "true" : "false"));
    print_line("EXTENSIONS " + std::to_string(gl.extensions.size()));

    // The entry points are the driver's own: a cleared frame reads back red.
    gl.glViewport(0, 0, kWindowWidth, kWindowHeight);
    gl.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    print_line("PIXEL " + std::to_string(px[0]) + " " + std::to_string(px[1]) + " " + std::to_string(px[2]));
    p.sdl.SDL_GL_SwapWindow(p.window);
    print_line(pad_line(open_pads(p.sdl)));

    g_delete_context = p.sdl.SDL_GL_DeleteContext;
    g_destroy_window = p.sdl.SDL_DestroyWindow;
    g_quit = p.sdl.SDL_Quit;
    p.sdl.SDL_GL_DeleteContext = [](SDL_GLContext c) { print_line("DOWN delete context"), g_delete_context(c); };
    p.sdl.SDL_DestroyWindow = [](SDL_Window* w) { print_line("DOWN destroy window"), g_destroy_window(w); };
    p.sdl.SDL_Quit = [] { print_line("DOWN quit"), g_quit(); };
    DynLoader loader = system_loader();
    auto close_library = loader.close;
    loader.close = [close_library](void* lib) { print_line("DOWN close library"), close_library(lib); };
    platform_shutdown(p, [&gl] { gl = GlContext{}, print_line("DOWN release app"); }, loader);
    return 0;
}

int es_window() {
    unsetenv("KALVO_DESKTOP_GL");
    return window_mode();
}

int desktop_window() {
    setenv("KALVO_DESKTOP_GL", "1", 1);
    return window_mode();
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The decimal number after `key` in the line; -1 when there is none.
long number_after(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    if (at == std::string::npos) return -1;
    const size_t from = at + key.size();
    size_t to = from;
    while (to < line.size() && line[to] >= '0' && line[to] <= '9') ++to;
    return to > from ? std::stol(line.substr(from, to - from)) : -1;
}

void check_run(const ChildRun& r, bool desktop) {
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.lines.size(), 12u);
    for (const auto& l : r.lines) std::printf("  %s\n", l.c_str());
    const std::string flag = desktop ? "true" : "false";
    EXPECT_TRUE(starts_with(r.lines[0], "SDL video driver: x11 | desktop_gl=" + flag + " | swap_interval_set_ok="));
    EXPECT_GE(number_after(r.lines[0], " now="), 0);
    EXPECT_TRUE(starts_with(r.lines[1], "GL_RENDERER="));
    EXPECT_TRUE(contains(r.lines[1], desktop ? " | GL_VERSION=" : " | GL_VERSION=OpenGL ES "));
    EXPECT_TRUE(contains(r.lines[1], " | GLSL="));
    EXPECT_TRUE(starts_with(r.lines[2], "GL attrs: R"));
    for (const char* key : {"GL attrs: R", " G", " B", " depth"}) EXPECT_GT(number_after(r.lines[2], key), 0) << key;
    // ES 2.0 asked, at least 2.0 given; desktop 2.1 asked, at least 2.1 given.
    EXPECT_GE(number_after(r.lines[3], "VERSION major="), 2) << r.lines[3];
    EXPECT_TRUE(contains(r.lines[3], desktop ? " es=false" : " es=true")) << r.lines[3];
    EXPECT_GT(number_after(r.lines[4], "EXTENSIONS "), 0) << r.lines[4];
    EXPECT_EQ(r.lines[5], "PIXEL 255 0 0");
    EXPECT_EQ(r.lines[6], "PAD kind=None name=\"\"");
    const std::vector<std::string> down(r.lines.begin() + 7, r.lines.end());
    EXPECT_EQ(down, (std::vector<std::string>{"DOWN delete context", "DOWN destroy window", "DOWN quit",
                                              "DOWN release app", "DOWN close library"}));
}

}  // namespace

TEST(RealWindow, GlEsStartUpReportAndShutDown) {
    NEED_DISPLAY();
    check_run(run_child(es_window), false);
}

TEST(RealWindow, DesktopGlStartUpReportAndShutDown) {
    NEED_DISPLAY();
    check_run(run_child(desktop_window), true);
}
