/*
 * Brings up SDL, the window and the GL context in order, reports what was granted, and takes it
 * all down again. platform_new finds the system loader and the environment setting,
 * platform_new_with binds the library and ends the process on failure, and platform_start does the
 * SDL work and returns errors as text. The Platform it yields holds raw handles without a
 * destructor, so the owner has to call platform_shutdown.
 */
#include "sdl_platform.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "base/report.h"
#include "process.h"
#include "sdl_text.h"

const char* const kWindowTitle = "vavudodere";

namespace {

constexpr Uint32 kWindowFullscreen = SDL_WINDOW_FULLSCREEN;
constexpr Uint32 kWindowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;

// Has to be called right after the failing call, since a later SDL call may replace the error
// text.
std::string sdl_error(const SdlApi& sdl) { return utf8_lossy(sdl.SDL_GetError()); }

std::string gl_string(const GlContext& gl, GLenum name) {
    // A table without this entry yields empty text instead of a call through a null pointer.
    if (!gl.api.glGetString) return std::string();
    return utf8_lossy(reinterpret_cast<const char*>(gl.glGetString(name)));
}

}  // namespace

// Null is tested first because the later checks read the text. Only the exact text "0" turns it
// off, so "00" and "false" both count as on.
bool desktop_gl_requested(const char* v) { return v && is_utf8(v) && std::string_view(v) != "0"; }

void* gl_loader_lookup(const SdlApi& sdl, const char* name) {
    const std::string copy(name);   // SDL keeps no pointer into the caller's text
    return sdl.SDL_GL_GetProcAddress(copy.c_str());
}

std::variant<Platform, std::string> platform_start(const SdlApi& sdl, bool vsync, bool windowed, bool desktop_gl) {
    Platform p;
    p.sdl = sdl;
    p.desktop_gl = desktop_gl;

    if (sdl.SDL_Init(SDL_INIT_VIDEO) != 0) return "SDL_Init: " + sdl_error(sdl);
    sdl.SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);   // without it, no pads
    // A handheld switching apps must not find the game minimized behind it.
    sdl.SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    // SDL applies these attributes when the window and context are created, so they must be set
    // before both.
    sdl.SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The sizes are minimums to ask for; read_platform_report later reads back what was granted.
    sdl.SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    sdl.SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    sdl.SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    sdl.SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    // Together with the major version this asks for 2.1 on desktop GL and 2.0 on GL ES.
    sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, desktop_gl ? 1 : 0);
    sdl.SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            desktop_gl ? SDL_GL_CONTEXT_PROFILE_COMPATIBILITY : SDL_GL_CONTEXT_PROFILE_ES);

    // The || binds tighter than the ?:, so either flag alone removes fullscreen.
    const Uint32 flags = kWindowFlags | (windowed || desktop_gl ? 0 : kWindowFullscreen);
    p.window = sdl.SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWindowWidth,
                                    kWindowHeight, flags);
    if (!p.window) return "SDL_CreateWindow: " + sdl_error(sdl);
    p.gl_context = sdl.SDL_GL_CreateContext(p.window);
    if (!p.gl_context) return "SDL_GL_CreateContext: " + sdl_error(sdl);
    // The swap interval applies to the current context, so this comes before it and before the GL
    // entry points are looked up.
    sdl.SDL_GL_MakeCurrent(p.window, p.gl_context);

    // SDL answers 0 for success. A refused interval is only recorded, and start-up goes on.
    p.swap_interval_set_ok = sdl.SDL_GL_SetSwapInterval(vsync ? 1 : 0) == 0;
    p.swap_interval_now = sdl.SDL_GL_GetSwapInterval();

    auto gl = gl_context_new([&sdl](const char* name) { return gl_loader_lookup(sdl, name); });
    if (auto* err = std::get_if<std::string>(&gl)) return std::move(*err);
    p.gl = std::move(std::get<GlContext>(gl));
    // A second owner of the flag, so platform_shutdown can still clear it after the mode has moved
    // gl into its Renderer.
    p.gl_live = p.gl.live;
    return p;
}

Platform platform_new_with(const DynLoader& loader, bool vsync, bool windowed, bool desktop_gl) {
    auto bound = bind_sdl(loader);
    // fatal_exit must not return: the std::get below it would throw on the error text.
    if (auto* err = std::get_if<std::string>(&bound)) fatal_exit(*err);
    auto started = platform_start(std::get<SdlApi>(bound), vsync, windowed, desktop_gl);
    if (auto* err = std::get_if<std::string>(&started)) fatal_exit(*err);
    return std::move(std::get<Platform>(started));
}

Platform platform_new(bool vsync, bool windowed) {
    return platform_new_with(system_loader(), vsync, windowed, desktop_gl_requested(std::getenv("KALVO_DESKTOP_GL")));
}

// The null checks let a partly filled Platform pass through, and each handle is cleared once
// released. A second call therefore skips every SDL step, though it would run release_app again.
void platform_shutdown(Platform& p, const std::function<void()>& release_app, const DynLoader& loader) {
    // From here on a GL call through any copy of the binding stops by name.
    if (p.gl_live) *p.gl_live = false;
    p.gl_live.reset();
    if (p.gl_context) p.sdl.SDL_GL_DeleteContext(p.gl_context);
    p.gl_context = nullptr;
    // Whatever GL table is still here belongs to a context that no longer exists.
    p.gl = GlContext{};
    if (p.window) p.sdl.SDL_DestroyWindow(p.window);
    p.window = nullptr;
    if (p.sdl.SDL_Quit) p.sdl.SDL_Quit();
    // Runs while the library is still loaded, so code in it can still be reached from what is
    // being freed.
    if (release_app) release_app();
    if (p.sdl.library) loader.close(p.sdl.library);
    // Closing the library leaves the function pointers stale; this resets them to null.
    p.sdl = SdlApi{};
}

std::string video_driver_name(const SdlApi& sdl) { return utf8_lossy(sdl.SDL_GetCurrentVideoDriver()); }

// gl is passed separately because p.gl may already have been moved out. The context must be
// current for the strings to be read.
PlatformReport read_platform_report(const Platform& p, const GlContext& gl) {
    PlatformReport r;
    r.video_driver = video_driver_name(p.sdl);
    r.gl_renderer = gl_string(gl, GL_RENDERER);
    r.gl_version = gl_string(gl, GL_VERSION);
    r.gl_vendor = gl_string(gl, GL_VENDOR);
    r.glsl_version = gl_string(gl, GL_SHADING_LANGUAGE_VERSION);
    // A size SDL does not fill keeps -1.
    int v;
    // v is reset before each query so that a failed one cannot repeat the previous size: after a
    // red of 5, a failed green reads -1.
    v = -1, p.sdl.SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &v), r.red_size = v;
    v = -1, p.sdl.SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &v), r.green_size = v;
    v = -1, p.sdl.SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &v), r.blue_size = v;
    v = -1, p.sdl.SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &v), r.depth_size = v;
    return r;
}

std::string video_driver_line(const Platform& p, const PlatformReport& r) {
    // Spells the flags as words, since std::to_string would print them as 1 and 0.
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    return "SDL video driver: " + r.video_driver + " | desktop_gl=" + b(p.desktop_gl) +
           " | swap_interval_set_ok=" + b(p.swap_interval_set_ok) + " now=" + std::to_string(p.swap_interval_now);
}

std::string gl_strings_line(const PlatformReport& r) {
    return "GL_RENDERER=" + r.gl_renderer + " | GL_VERSION=" + r.gl_version + " | GLSL=" + r.glsl_version;
}

std::string gl_attrs_line(const PlatformReport& r) {
    // Granted sizes of 5, 6, 5 and 16 print as "GL attrs: R5 G6 B5 depth16"; a size that was not
    // read shows as -1.
    return "GL attrs: R" + std::to_string(r.red_size) + " G" + std::to_string(r.green_size) + " B" +
           std::to_string(r.blue_size) + " depth" + std::to_string(r.depth_size);
}

void print_platform_report(const Platform& p, const PlatformReport& r) {
    print_line(video_driver_line(p, r));
    print_line(gl_strings_line(r));
    print_line(gl_attrs_line(r));
}
