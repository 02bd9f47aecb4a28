/*
 * Checks how the SDL2 functions are bound at run time, mostly against a scripted loader that logs
 * every call, then against the real library. Binding tries the library names in turn, looks up
 * each function in a fixed order, and gives back either the filled table or an error text. On a
 * failed lookup it closes the library it had opened. The last test goes one level up and checks
 * that such an error ends the program.
 */
#include "sdl_api.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "sdl_platform.h"

namespace {

// The order matters as well as the names. The test for missing functions states positions counted
// from 0, such as 11 for SDL_GL_SwapWindow, so a name added or moved in the middle shifts them.
const std::vector<std::string> kLookupOrder = {
    "SDL_Quit", "SDL_GetError", "SDL_Init", "SDL_SetHint", "SDL_GL_SetAttribute", "SDL_CreateWindow",
    "SDL_DestroyWindow", "SDL_GL_CreateContext", "SDL_GL_DeleteContext", "SDL_GL_MakeCurrent",
    "SDL_GL_GetProcAddress", "SDL_GL_SwapWindow", "SDL_GL_SetSwapInterval", "SDL_GL_GetSwapInterval",
    "SDL_PollEvent", "SDL_GetCurrentVideoDriver", "SDL_GL_GetAttribute", "SDL_InitSubSystem", "SDL_NumJoysticks",
    "SDL_IsGameController", "SDL_GameControllerOpen", "SDL_GameControllerName", "SDL_GameControllerGetAxis",
    "SDL_GameControllerGetButton", "SDL_JoystickOpen", "SDL_JoystickNameForIndex", "SDL_JoystickGetAxis",
    "SDL_JoystickGetButton", "SDL_JoystickGetHat", "SDL_JoystickNumAxes", "SDL_JoystickNumButtons",
    "SDL_OpenAudioDevice", "SDL_PauseAudioDevice", "SDL_CloseAudioDevice", "SDL_GetCurrentAudioDriver",
};

// A loader over made-up libraries: which names open, which symbols exist, and a
// log of every call so the order can be checked.
struct FakeLoader {
    std::vector<std::string> libraries_present;
    std::string missing_symbol;          // answers null with an error text
    std::string null_symbol;             // answers null with no error text
    std::vector<std::string> log;
    // Its address serves as the library handle and as the address of every function found. The
    // value itself is not read.
    int handle_token = 0;
    // Either null or a pointer into error_text, so the text must not be reassigned while an error
    // is waiting.
    const char* pending_error = nullptr;
    std::string error_text;

    // The four callbacks capture this object by pointer, so it has to stay alive and in place for
    // as long as the returned loader is used.
    DynLoader loader() {
        DynLoader l;
        l.open = [this](const char* name) -> void* {
            // Logged before the name is checked, so that failed attempts show up in the order too.
            log.push_back(std::string("open ") + name);
            for (const auto& lib : libraries_present)
                if (lib == name) return &handle_token;
            return nullptr;
        };
        l.symbol = [this](void* lib, const char* name) -> void* {
            EXPECT_EQ(lib, &handle_token);
            log.push_back(std::string("sym ") + name);
            if (name == missing_symbol) {
                // The text is kept in a member because the caller reads it after this callback has
                // returned.
                error_text = std::string("undefined symbol: ") + name;
                pending_error = error_text.c_str();
                return nullptr;
            }
            // Leaves any waiting error as it was, which the test with the stale error relies on.
            if (name == null_symbol) return nullptr;
            return &handle_token;   // never called
        };
        l.error = [this]() {
            // Reading the error also clears it, as dlerror does, so a second call in a row answers
            // null.
            const char* e = pending_error;
            pending_error = nullptr;
            return e;
        };
        l.close = [this](void* lib) {
            EXPECT_EQ(lib, &handle_token);
            log.push_back("close");
        };
        return l;
    }

    // Picks the "sym " entries from the log in call order and cuts off that prefix of four
    // characters.
    std::vector<std::string> lookups() const {
        std::vector<std::string> out;
        for (const auto& s : log)
            if (s.rfind("sym ", 0) == 0) out.push_back(s.substr(4));
        return out;
    }
};

}  // namespace

TEST(BindSdl, NoLibraryNamesAllThreeInOrder) {
    FakeLoader f;
    auto r = bind_sdl(f.loader());
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_EQ(std::get<std::string>(r), "could not load any of [\"libSDL2-2.0.so.0\", \"libSDL2.so\", \"libSDL2-2.0.so\"]");
    // Comparing the whole log also proves that nothing is looked up or closed when no library
    // opens.
    EXPECT_EQ(f.log, (std::vector<std::string>{"open libSDL2-2.0.so.0", "open libSDL2.so", "open libSDL2-2.0.so"}));
}

TEST(BindSdl, FirstNameThatOpensWinsAndAllFunctionsAreLookedUpInOrder) {
    struct Case { const char* what; std::vector<std::string> present; size_t opens_tried; };
    const Case cases[] = {
        {"the versioned name first", {"libSDL2-2.0.so.0", "libSDL2.so"}, 1},
        {"only the development link", {"libSDL2.so"}, 2},
        {"only the unversioned soname", {"libSDL2-2.0.so"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLoader f;
        f.libraries_present = c.present;
        auto r = bind_sdl(f.loader());
        ASSERT_TRUE(std::holds_alternative<SdlApi>(r));
        const SdlApi& api = std::get<SdlApi>(r);
        EXPECT_EQ(api.library, &f.handle_token);
        // The log holds the open attempts plus 35 lookups, for example 2 + 35 = 37 for the
        // development link. An extra close would make it longer.
        EXPECT_EQ(f.log.size(), c.opens_tried + kLookupOrder.size());   // no close
        EXPECT_EQ(f.lookups(), kLookupOrder);
        EXPECT_TRUE(api.SDL_Quit && api.SDL_GL_SwapWindow && api.SDL_GetCurrentAudioDriver);
    }
}

TEST(BindSdl, MissingFunctionClosesTheLibraryAndNamesIt) {
    struct Case { const char* name; size_t position; };
    const Case cases[] = {{"SDL_Quit", 0}, {"SDL_Init", 2}, {"SDL_GL_SwapWindow", 11}, {"SDL_GetCurrentAudioDriver", 34}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLoader f;
        f.libraries_present = {"libSDL2-2.0.so.0"};
        f.missing_symbol = c.name;
        auto r = bind_sdl(f.loader());
        ASSERT_TRUE(std::holds_alternative<std::string>(r));
        EXPECT_EQ(std::get<std::string>(r), std::string("missing ") + c.name + ": undefined symbol: " + c.name);
        // The look-up stops at the missing one, then the library is closed.
        EXPECT_EQ(f.lookups().size(), c.position + 1);
        EXPECT_EQ(f.log.back(), "close");
    }
}

TEST(BindSdl, NullAddressWithoutErrorIsMissingToo) {
    FakeLoader f;
    f.libraries_present = {"libSDL2-2.0.so.0"};
    f.null_symbol = "SDL_PollEvent";
    auto r = bind_sdl(f.loader());
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    // No loader text exists in this case, so only the part naming the function is compared.
    EXPECT_EQ(std::get<std::string>(r).rfind("missing SDL_PollEvent: ", 0), 0u);
    EXPECT_EQ(f.log.back(), "close");
}

TEST(BindSdl, StalePendingErrorIsClearedBeforeEachLookup) {
    // An error left over from an earlier loader call is not the text of this
    // lookup: the function answered null on its own.
    FakeLoader f;
    f.libraries_present = {"libSDL2-2.0.so.0"};
    f.null_symbol = "SDL_Init";
    f.error_text = "left over";
    // Set before binding starts, and SDL_Init then fails without an error of its own. If the old
    // text were not cleared first, it would end up in the message.
    f.pending_error = f.error_text.c_str();
    auto r = bind_sdl(f.loader());
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_EQ(std::get<std::string>(r).find("left over"), std::string::npos) << std::get<std::string>(r);
}

TEST(BindSdl, RealLibraryBindsEveryFunction) {
    auto r = bind_sdl(system_loader());
    // Needs an SDL2 library on the machine running the test. The streamed text is evaluated only
    // when the check fails, so std::get does not throw on success.
    ASSERT_TRUE(std::holds_alternative<SdlApi>(r)) << std::get<std::string>(r);
    SdlApi api = std::get<SdlApi>(r);
#define KALVO_CHECK(name) EXPECT_NE(reinterpret_cast<void*>(api.name), nullptr) << #name;
    // The list macro applies the check to each function name it holds, so a function added there
    // is covered here without a change.
    KALVO_SDL_FUNCTIONS(KALVO_CHECK)
#undef KALVO_CHECK
    dlclose(api.library);
}

TEST(BindSdl, RealLibraryWithAMissingFunctionGivesTheLoadersText) {
    // The real loader asked for a name this SDL does not export in place of one.
    DynLoader l = system_loader();
    l.symbol = [](void* lib, const char* name) {
        // The name is wrapped in std::string because comparing two char pointers would compare
        // addresses. Every other lookup goes through unchanged.
        return dlsym(lib, std::string(name) == "SDL_GL_SwapWindow" ? "SDL_GL_SwapWindowNotThere" : name);
    };
    auto r = bind_sdl(l);
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    const std::string& text = std::get<std::string>(r);
    // The front of the message carries the name the binder asked for, while the loader's text
    // carries the substituted one. Finding both shows that the real error text is passed on.
    EXPECT_EQ(text.rfind("missing SDL_GL_SwapWindow: ", 0), 0u) << text;
    EXPECT_NE(text.find("SDL_GL_SwapWindowNotThere"), std::string::npos) << text;
}

// Start-up stops through the fatal line with status 1, before SDL is touched.
TEST(PlatformNewDeathTest, LoaderFaultsEndWithFatalAndStatusOne) {
    FakeLoader none;
    // The call runs in a child process, so its exit does not end the test program. The expected
    // text is a pattern matched against standard error, hence the escaped square brackets.
    EXPECT_EXIT(platform_new_with(none.loader(), false, true, false), testing::ExitedWithCode(1),
                "FATAL: could not load any of \\[\"libSDL2-2.0.so.0\", \"libSDL2.so\", \"libSDL2-2.0.so\"\\]");
    DynLoader l = system_loader();
    l.symbol = [](void* lib, const char* name) {
        return dlsym(lib, std::string(name) == "SDL_Init" ? "SDL_InitNotThere" : name);
    };
    // The .* skips whatever the system's loader writes before the symbol name, such as the path of
    // the library.
    EXPECT_EXIT(platform_new_with(l, false, true, false), testing::ExitedWithCode(1),
                "FATAL: missing SDL_Init: .*SDL_InitNotThere");
}
