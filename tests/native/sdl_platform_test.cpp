/*
 * Drives the platform start-up, report and shut-down against a fake SDL, so no display or driver
 * is needed. The fake's functions write their calls into one global record and take their answers
 * from it; a test resets that record, sets the answers it wants, starts a platform and then
 * compares the log or the result. The reset has to come first, because the record outlives each
 * test and a later reset would wipe the chosen answers. Failures are checked twice: as text
 * returned by platform_start, and as a process exit through platform_new_with, which gets the same
 * fake by way of a fake library loader.
 */
#include "sdl_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A fake SDL that logs every start-up call and answers as the case says, with a
// fake GL behind SDL_GL_GetProcAddress.
struct FakeVideo {
    std::vector<std::string> log;
    // Passed straight back by SDL_Init; a test sets -1, SDL's failure convention, to stop the
    // start-up at its first step.
    int init_answer = 0;
    bool window_opens = true, context_opens = true;
    // Two separate answers: whether the request was accepted, and which interval is in force
    // afterwards. A refusal can thus be shown together with the interval that SDL kept.
    int set_swap_answer = 0, swap_kept = 0;
    const char* error = "no such thing";
    const char* video_driver = "x11";
    const char* gl_version = "OpenGL ES 3.2 Mesa 22.3.6";
    std::map<int, int> attrs;    // what SDL_GL_GetAttribute fills; others left alone
    std::vector<std::string> proc_names;
    // Kept as the bare pointer, since only its address can show whether the caller's own text or a
    // copy of it was passed; proc_names holds the characters instead.
    const char* last_proc_name = nullptr;
};
// Global because the fake's functions are lambdas without captures, which is what lets them
// convert to the plain function pointers in SdlApi. They have no other way to reach a test's
// settings.
FakeVideo g_video;
// Only the addresses matter: they serve as the window and context handles, and two distinct
// objects make a mixed-up handle fail the comparisons in the fake.
int g_window_token, g_context_token;

void log(std::string s) { g_video.log.push_back(std::move(s)); }

// A null gl_version is passed through as null, which is how a context without a version string is
// played. Names outside the switch answer an empty string.
const GLubyte* fake_get_string(GLenum name) {
    const char* s = "";
    switch (name) {
        case GL_VERSION: s = g_video.gl_version; break;
        case GL_RENDERER: s = "llvmpipe (fake)"; break;
        case GL_VENDOR: s = "Mesa"; break;
        case GL_SHADING_LANGUAGE_VERSION: s = "OpenGL ES GLSL ES 3.20"; break;
        case GL_EXTENSIONS: s = "GL_OES_fake"; break;
    }
    return reinterpret_cast<const GLubyte*>(s);
}

// Builds a fresh table on each call, but all tables share g_video, so a call through any of them
// lands in the same log. Members not assigned here keep the default SdlApi gives them. The getters
// and the address lookup are not logged, so the expected call lists leave them out.
SdlApi fake_video_api() {
    SdlApi s;
    s.SDL_GetError = [] { return g_video.error; };
    s.SDL_Init = [](Uint32 flags) {
        log("Init " + std::to_string(flags));
        return g_video.init_answer;
    };
    s.SDL_InitSubSystem = [](Uint32 flags) {
        log("InitSubSystem " + std::to_string(flags));
        return -1;   // pads unavailable must not stop start-up
    };
    s.SDL_SetHint = [](const char* name, const char* value) {
        log(std::string("SetHint ") + name + "=" + value);
        return SDL_TRUE;
    };
    s.SDL_GL_SetAttribute = [](SDL_GLattr a, int v) {
        log("Attr " + std::to_string(a) + "=" + std::to_string(v));
        return 0;
    };
    s.SDL_CreateWindow = [](const char* title, int x, int y, int w, int h, Uint32 flags) -> SDL_Window* {
        log(std::string("CreateWindow ") + title + " " + std::to_string(x) + " " + std::to_string(y) + " " +
            std::to_string(w) + "x" + std::to_string(h) + " flags=" + std::to_string(flags));
        return g_video.window_opens ? reinterpret_cast<SDL_Window*>(&g_window_token) : nullptr;
    };
    s.SDL_GL_CreateContext = [](SDL_Window* w) -> SDL_GLContext {
        // Checks that the context is made for the very window that SDL_CreateWindow answered.
        EXPECT_EQ(w, reinterpret_cast<SDL_Window*>(&g_window_token));
        log("CreateContext");
        return g_video.context_opens ? &g_context_token : nullptr;
    };
    s.SDL_GL_MakeCurrent = [](SDL_Window*, SDL_GLContext c) {
        EXPECT_EQ(c, &g_context_token);
        log("MakeCurrent");
        return 0;
    };
    s.SDL_GL_SetSwapInterval = [](int i) {
        log("SetSwapInterval " + std::to_string(i));
        return g_video.set_swap_answer;
    };
    s.SDL_GL_GetSwapInterval = [] { return g_video.swap_kept; };
    s.SDL_GL_GetProcAddress = [](const char* name) -> void* {
        g_video.proc_names.push_back(name);
        g_video.last_proc_name = name;
        // The one GL function that resolves. The rest answer null, glGetStringi among them, so
        // although the fake reports version 3.2 the extension list has to come from
        // glGetString(GL_EXTENSIONS).
        if (std::string(name) == "glGetString") return reinterpret_cast<void*>(&fake_get_string);
        return nullptr;
    };
    s.SDL_GetCurrentVideoDriver = [] { return g_video.video_driver; };
    s.SDL_GL_GetAttribute = [](SDL_GLattr a, int* v) {
        auto it = g_video.attrs.find(a);
        // Fails without touching *v, so whatever the caller put there beforehand shows up in the
        // report.
        if (it == g_video.attrs.end()) return -1;
        *v = it->second;
        return 0;
    };
    s.SDL_GL_DeleteContext = [](SDL_GLContext) { log("DeleteContext"); };
    s.SDL_DestroyWindow = [](SDL_Window*) { log("DestroyWindow"); };
    s.SDL_Quit = [] { log("Quit"); };
    return s;
}

// Must give the same text as the log line in the fake SDL_GL_SetAttribute, as the expected entries
// are compared as whole strings.
std::string attr(SDL_GLattr a, int v) { return "Attr " + std::to_string(a) + "=" + std::to_string(v); }

// Holds a Platform on success and the failure text otherwise, so tests check which alternative is
// held before they read it.
std::variant<Platform, std::string> start(bool vsync, bool windowed, bool desktop) {
    return platform_start(fake_video_api(), vsync, windowed, desktop);
}

}  // namespace

TEST(PlatformStart, CallsInOrderForAnEsWindow) {
    g_video = FakeVideo{};
    auto r = start(false, true, false);
    ASSERT_TRUE(std::holds_alternative<Platform>(r)) << std::get<std::string>(r);
    // The whole log is compared, so an extra, missing or moved call fails. The order matters to
    // SDL itself: GL attributes only affect windows created after they are set, and a context
    // needs its window. The failing InitSubSystem stands second and everything after it still
    // runs.
    const std::vector<std::string> want = {
        "Init 32",
        "InitSubSystem 8704",
        "SetHint SDL_VIDEO_MINIMIZE_ON_FOCUS_LOSS=0",
        attr(SDL_GL_DOUBLEBUFFER, 1),
        attr(SDL_GL_RED_SIZE, 5),
        attr(SDL_GL_GREEN_SIZE, 6),
        attr(SDL_GL_BLUE_SIZE, 5),
        attr(SDL_GL_DEPTH_SIZE, 16),
        attr(SDL_GL_CONTEXT_MAJOR_VERSION, 2),
        attr(SDL_GL_CONTEXT_MINOR_VERSION, 0),
        attr(SDL_GL_CONTEXT_PROFILE_MASK, 4),
        "CreateWindow vavudodere 536805376 536805376 640x480 flags=6",
        "CreateContext",
        "MakeCurrent",
        "SetSwapInterval 0",
    };
    EXPECT_EQ(g_video.log, want);
    const Platform& p = std::get<Platform>(r);
    EXPECT_FALSE(p.desktop_gl);
    EXPECT_TRUE(p.swap_interval_set_ok);
    // Comes from the version string, \"OpenGL ES 3.2 ...\", and not from the 2.0 that was
    // requested: a driver may give a newer context than asked for.
    EXPECT_EQ(p.gl.version.major, 3u);
    EXPECT_TRUE(p.gl.version.es);
    EXPECT_EQ(p.gl.extensions, (std::set<std::string>{"GL_OES_fake"}));
}

TEST(PlatformStart, FullscreenContextVersionAndSwapByRequest) {
    struct Case { const char* what; bool vsync, windowed, desktop; int flags, minor, profile, swap; };
    // Window flags 6 and 7 differ by the fullscreen bit, 1. The third row has windowed off and
    // still expects 6, because a desktop request alone is enough to get a window.
    const Case cases[] = {
        {"neither windowed nor desktop: fullscreen ES 2.0", false, false, false, 7, 0, 4, 0},
        {"windowed ES 2.0", false, true, false, 6, 0, 4, 0},
        {"desktop GL 2.1 forces a window", false, false, true, 6, 1, 2, 0},
        {"desktop GL windowed with vsync", true, true, true, 6, 1, 2, 1},
        {"vsync asks for interval 1", true, false, false, 7, 0, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_video = FakeVideo{};
        auto r = start(c.vsync, c.windowed, c.desktop);
        ASSERT_TRUE(std::holds_alternative<Platform>(r));
        EXPECT_EQ(std::get<Platform>(r).desktop_gl, c.desktop);
        const auto& l = g_video.log;
        // Looks for the entry anywhere in the log; the order is already pinned by the test above.
        auto has = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); };
        EXPECT_TRUE(has("CreateWindow vavudodere 536805376 536805376 640x480 flags=" + std::to_string(c.flags)));
        EXPECT_TRUE(has(attr(SDL_GL_CONTEXT_MINOR_VERSION, c.minor)));
        EXPECT_TRUE(has(attr(SDL_GL_CONTEXT_PROFILE_MASK, c.profile)));
        EXPECT_TRUE(has("SetSwapInterval " + std::to_string(c.swap)));
    }
}

TEST(PlatformStart, RefusedSwapIntervalIsReportedNotFatal) {
    g_video = FakeVideo{};
    g_video.set_swap_answer = -1;
    g_video.swap_kept = 0;
    auto r = start(true, true, false);
    ASSERT_TRUE(std::holds_alternative<Platform>(r));
    const Platform& p = std::get<Platform>(r);
    EXPECT_FALSE(p.swap_interval_set_ok);
    EXPECT_EQ(p.swap_interval_now, 0);
    // The line shows both halves of the refusal: the request failed, and interval 0 is what SDL
    // answers when asked afterwards.
    EXPECT_EQ(video_driver_line(p, read_platform_report(p, p.gl)),
              "SDL video driver: x11 | desktop_gl=false | swap_interval_set_ok=false now=0");
}

TEST(PlatformStart, FailuresNameTheStepAndSdlsText) {
    struct Case { const char* what; void (*setup)(); const char* text; };
    // The first three steps fail inside SDL, so their text ends with what SDL_GetError answers.
    // The last two are found by reading the version string, where SDL has no error to add, so the
    // message stands alone or quotes the string.
    const Case cases[] = {
        {"SDL will not start", [] { g_video.init_answer = -1; }, "SDL_Init: no such thing"},
        {"no window", [] { g_video.window_opens = false; }, "SDL_CreateWindow: no such thing"},
        {"no context", [] { g_video.context_opens = false; }, "SDL_GL_CreateContext: no such thing"},
        {"no version string", [] { g_video.gl_version = nullptr; }, "the GL context answers no GL_VERSION"},
        {"a version string nobody can read", [] { g_video.gl_version = "WebGL 1.0"; },
         "the GL context answers an unreadable GL_VERSION: WebGL 1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_video = FakeVideo{};
        // Runs after the reset, which would otherwise put the working answers back.
        c.setup();
        auto r = start(false, true, false);
        ASSERT_TRUE(std::holds_alternative<std::string>(r));
        EXPECT_EQ(std::get<std::string>(r), c.text);
    }
}

TEST(PlatformStart, GlEntryPointsComeThroughSdlByName) {
    g_video = FakeVideo{};
    auto r = start(false, true, false);
    ASSERT_TRUE(std::holds_alternative<Platform>(r));
    const auto& names = g_video.proc_names;
    // A lower bound, so that looking up further entry points does not break the test.
    EXPECT_GE(names.size(), 145u);
    for (const char* n : {"glDrawElements", "glFinish", "glReadPixels", "glGetStringi", "glObjectLabelKHR"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    // SDL gets a copy of the name, not the caller's text.
    const char* name = "glFinish";
    gl_loader_lookup(fake_video_api(), name);
    // Compares addresses, not characters; the next line then checks that the characters are the
    // same.
    EXPECT_NE(g_video.last_proc_name, name);
    EXPECT_STREQ(g_video.last_proc_name, "glFinish");
}

TEST(DesktopGl, AnythingButZeroTurnsItOn) {
    struct Case { const char* value; bool on; };
    // The value is compared as text, not as a number: \"00\" and \" 0\" both turn it on. Besides
    // an exact \"0\", an unset variable and a byte that is not UTF-8 count as off.
    const Case cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"yes", true}, {"", true},
                          {"00", true},     {" 0", true}, {"\xff", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        EXPECT_EQ(desktop_gl_requested(c.value), c.on);
    }
}

TEST(PlatformReport, ThreeStartUpLines) {
    g_video = FakeVideo{};
    g_video.attrs = {{SDL_GL_RED_SIZE, 8}, {SDL_GL_GREEN_SIZE, 8}, {SDL_GL_BLUE_SIZE, 8}, {SDL_GL_DEPTH_SIZE, 24}};
    auto r = start(false, false, true);
    ASSERT_TRUE(std::holds_alternative<Platform>(r));
    const Platform& p = std::get<Platform>(r);
    const PlatformReport rep = read_platform_report(p, p.gl);
    // desktop_gl repeats the request, so it reads true here even though the fake's version string
    // names an ES context.
    EXPECT_EQ(video_driver_line(p, rep), "SDL video driver: x11 | desktop_gl=true | swap_interval_set_ok=true now=0");
    EXPECT_EQ(gl_strings_line(rep),
              "GL_RENDERER=llvmpipe (fake) | GL_VERSION=OpenGL ES 3.2 Mesa 22.3.6 | GLSL=OpenGL ES GLSL ES 3.20");
    EXPECT_EQ(rep.gl_vendor, "Mesa");
    EXPECT_EQ(gl_attrs_line(rep), "GL attrs: R8 G8 B8 depth24");

    // SDL naming no driver, a driver name that is not text, sizes SDL leaves unfilled.
    g_video.video_driver = nullptr;
    g_video.attrs = {{SDL_GL_RED_SIZE, 5}};
    // Reads the same platform again without a new start: driver name and sizes are asked from SDL
    // on each read, so the changed answers show up. Sizes that SDL refuses stay at -1.
    PlatformReport bare = read_platform_report(p, p.gl);
    EXPECT_EQ(video_driver_line(p, bare), "SDL video driver:  | desktop_gl=true | swap_interval_set_ok=true now=0");
    EXPECT_EQ(gl_attrs_line(bare), "GL attrs: R5 G-1 B-1 depth-1");
    g_video.video_driver = "kms\xff";
    EXPECT_EQ(read_platform_report(p, p.gl).video_driver, "kms\xef\xbf\xbd");
}

TEST(PlatformShutdownDeathTest, ContextWindowSdlAppThenLibrary) {
    g_video = FakeVideo{};
    auto r = start(false, true, false);
    ASSERT_TRUE(std::holds_alternative<Platform>(r));
    Platform p = std::move(std::get<Platform>(r));
    const GlContext renderers = std::move(p.gl);   // as the mode hands it to the Renderer
    EXPECT_NE(renderers.glGetString(GL_VERSION), nullptr);
    int library_token = 0;
    // fake_video_api sets no library, so a token is put in to make the closing step visible and to
    // check which handle it gets.
    p.sdl.library = &library_token;
    // Drops the start-up calls, leaving only what the shut-down does.
    g_video.log.clear();
    DynLoader loader;
    loader.close = [&](void* lib) {
        EXPECT_EQ(lib, &library_token);
        log("close library");
    };
    platform_shutdown(p, [] { log("release app"); }, loader);
    // The context goes before its window and both before SDL_Quit. The library is closed last,
    // because the three calls before it run code that lives in it.
    EXPECT_EQ(g_video.log,
              (std::vector<std::string>{"DeleteContext", "DestroyWindow", "Quit", "release app", "close library"}));
    // Nothing of the dead context can be called any more, not even through the
    // binding the Renderer took.
    EXPECT_EQ(p.gl.api.glGetString, nullptr);
    // The call runs in a child process, and the pattern is matched against that child's error
    // output, so a plain crash without the message would not pass.
    EXPECT_DEATH(renderers.glGetString(GL_VERSION), "called glGetString after the GL context was deleted\\.");
    EXPECT_EQ(p.window, nullptr);
    EXPECT_EQ(p.sdl.library, nullptr);
    g_video.log.clear();
    // The same loader would still log a close, so the empty log also shows that the library is not
    // closed twice.
    platform_shutdown(p, {}, loader);   // a second shut-down does nothing
    EXPECT_TRUE(g_video.log.empty());
}

namespace {

// A loader whose "library" is the fake SDL above: every function the start-up
// calls is the fake's, the rest answer an address that is never called.
DynLoader fake_sdl_loader() {
    // Static, because the lambdas below capture nothing and their addresses must outlive this
    // function.
    static int library_token, never_called;
    DynLoader l;
    l.open = [](const char*) -> void* { return &library_token; };
    l.symbol = [](void*, const char* name) -> void* {
        const SdlApi fake = fake_video_api();
// Expands to one name comparison for each function in the list. A member the fake leaves null
// answers the address of never_called, since a null answer would read as a missing symbol; a name
// outside the list does get null.
#define KALVO_FAKE_SYMBOL(fn) \
    if (std::string(name) == #fn) return fake.fn ? reinterpret_cast<void*>(fake.fn) : &never_called;
        KALVO_SDL_FUNCTIONS(KALVO_FAKE_SYMBOL)
#undef KALVO_FAKE_SYMBOL
        return nullptr;
    };
    l.error = []() -> const char* { return nullptr; };
    l.close = [](void*) {};
    return l;
}

}  // namespace

TEST(PlatformNewDeathTest, StartUpFailuresEndWithFatalAndStatusOne) {
    struct Case { const char* what; void (*setup)(); const char* line; };
    const Case cases[] = {
        {"SDL will not start", [] { g_video.init_answer = -1; }, "FATAL: SDL_Init: no such thing"},
        {"no window", [] { g_video.window_opens = false; }, "FATAL: SDL_CreateWindow: no such thing"},
        {"no context", [] { g_video.context_opens = false; }, "FATAL: SDL_GL_CreateContext: no such thing"},
        {"context without GL_VERSION", [] { g_video.gl_version = nullptr; },
         "FATAL: the GL context answers no GL_VERSION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_video = FakeVideo{};
        c.setup();
        // The exit happens in a child process, so the loop goes on with the next case. The answers
        // set just above hold in the child too, and the expected line is searched for in its error
        // output.
        EXPECT_EXIT(platform_new_with(fake_sdl_loader(), false, true, false), testing::ExitedWithCode(1), c.line);
    }
    // The same loader with nothing broken starts a platform.
    g_video = FakeVideo{};
    const Platform p = platform_new_with(fake_sdl_loader(), false, true, false);
    EXPECT_EQ(p.gl.version.major, 3u);
    EXPECT_EQ(video_driver_name(p.sdl), "x11");
}
