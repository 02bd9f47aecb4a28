#pragma once
// The window modes' platform: SDL2 bound at run time, the 640 by 480 window, its
// GL context made current, the swap interval and the GL entry points. The mode
// that runs owns the Platform to the end and tears it down in a fixed order.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "base/screen.h"
#include "render/gl_api.h"
#include "sdl_api.h"

constexpr int kWindowWidth = kScreenWidth;
constexpr int kWindowHeight = kScreenHeight;
extern const char* const kWindowTitle;

struct Platform {
    GlContext gl;                  // moved into the Renderer by the mode
    SdlApi sdl;
    SDL_Window* window = nullptr;
    SDL_GLContext gl_context = nullptr;
    int32_t swap_interval_now = 0;     // what SDL kept after the request
    bool desktop_gl = false;           // desktop GL 2.1 compatibility instead of GL ES 2.0
    bool swap_interval_set_ok = false;
    std::shared_ptr<bool> gl_live;     // the binding's flag, kept when gl moves on
};

// KALVO_DESKTOP_GL: on when set to anything but exactly "0"; off when unset, "0"
// or not valid text.
bool desktop_gl_requested(const char* env_value);

// What SDL_GL_GetProcAddress answers for the name (null: not loaded).
void* gl_loader_lookup(const SdlApi& sdl, const char* name);

// Starts SDL on a bound table: video, then pads (a failure there leaves pads
// absent), the window and its context, the swap interval and the GL binding.
// Answers the error text of the step that failed; nothing done before it is undone.
// Desktop GL also forces a window instead of fullscreen.
std::variant<Platform, std::string> platform_start(const SdlApi& sdl, bool vsync, bool windowed, bool desktop_gl);

// Binds SDL2 through the system loader, reads KALVO_DESKTOP_GL and starts the
// platform; any failure ends the process with "FATAL: {}" and status 1.
Platform platform_new(bool vsync, bool windowed);
// The same through a given loader and desktop GL choice.
Platform platform_new_with(const DynLoader& loader, bool vsync, bool windowed, bool desktop_gl);

// Ends a window mode after its own shut-down (the audio device): the GL context,
// the window and SDL (which closes the pads), then release_app frees what the mode
// still holds (App and Renderer, without GL calls: their objects went with the
// context), then the library. Nothing GL may run after this.
void platform_shutdown(Platform& platform, const std::function<void()>& release_app = {},
                       const DynLoader& loader = system_loader());

// SDL's video driver name as text; "" when it names none.
std::string video_driver_name(const SdlApi& sdl);

// What the run loop reads once at its start for its report and bench.json.
struct PlatformReport {
    std::string video_driver;      // "" when SDL names none
    std::string gl_renderer, gl_version, gl_vendor, glsl_version;
    int32_t red_size = -1, green_size = -1, blue_size = -1, depth_size = -1;
};
PlatformReport read_platform_report(const Platform& platform, const GlContext& gl);

// The three start-up lines, in order:
// "SDL video driver: {} | desktop_gl={} | swap_interval_set_ok={} now={}",
// "GL_RENDERER={} | GL_VERSION={} | GLSL={}", "GL attrs: R{} G{} B{} depth{}".
std::string video_driver_line(const Platform& platform, const PlatformReport& report);
std::string gl_strings_line(const PlatformReport& report);
std::string gl_attrs_line(const PlatformReport& report);
void print_platform_report(const Platform& platform, const PlatformReport& report);
