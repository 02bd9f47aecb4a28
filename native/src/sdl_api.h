#pragma once
// The SDL2 binding. The game does not link SDL2: the shared library is opened at
// run time and each function it uses is looked up by name into one table. SDL2's
// header gives the types and signatures only; nothing of it is linked.
#include <SDL2/SDL.h>

#include <array>
#include <functional>
#include <string>
#include <variant>

// The SDL functions the game calls, in the order they are looked up.
#define KALVO_SDL_FUNCTIONS(X)                                                                     \
    X(SDL_Quit) X(SDL_GetError) X(SDL_Init) X(SDL_SetHint) X(SDL_GL_SetAttribute)                  \
    X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext)       \
    X(SDL_GL_MakeCurrent) X(SDL_GL_GetProcAddress) X(SDL_GL_SwapWindow) X(SDL_GL_SetSwapInterval)  \
    X(SDL_GL_GetSwapInterval) X(SDL_PollEvent) X(SDL_GetCurrentVideoDriver) X(SDL_GL_GetAttribute) \
    X(SDL_InitSubSystem) X(SDL_NumJoysticks) X(SDL_IsGameController) X(SDL_GameControllerOpen)     \
    X(SDL_GameControllerName) X(SDL_GameControllerGetAxis) X(SDL_GameControllerGetButton)          \
    X(SDL_JoystickOpen) X(SDL_JoystickNameForIndex) X(SDL_JoystickGetAxis) X(SDL_JoystickGetButton) \
    X(SDL_JoystickGetHat) X(SDL_JoystickNumAxes) X(SDL_JoystickNumButtons) X(SDL_OpenAudioDevice)  \
    X(SDL_PauseAudioDevice) X(SDL_CloseAudioDevice) X(SDL_GetCurrentAudioDriver)

constexpr int kSdlFunctionCount = 35;
#define KALVO_SDL_COUNT(name) +1
static_assert(0 KALVO_SDL_FUNCTIONS(KALVO_SDL_COUNT) == kSdlFunctionCount);
#undef KALVO_SDL_COUNT

// Entry points with SDL2's own signatures (null until bound), then the library.
// Tests fill it with fakes.
struct SdlApi {
#define KALVO_SDL_ENTRY(name) decltype(&::name) name = nullptr;
    KALVO_SDL_FUNCTIONS(KALVO_SDL_ENTRY)
#undef KALVO_SDL_ENTRY
    void* library = nullptr;   // the system loader's handle; closed last of all
};

// The system's dynamic loader, as a table so tests can make libraries and
// functions go missing.
struct DynLoader {
    std::function<void*(const char* name)> open;                    // lazy binding
    std::function<void*(void* library, const char* name)> symbol;
    std::function<const char*()> error;                             // reading it clears it
    std::function<void(void* library)> close;
};

// dlopen (RTLD_LAZY), dlsym, dlerror, dlclose.
DynLoader system_loader();

// The library names, in the order they are tried.
extern const std::array<const char*, 3> kSdlLibraryNames;

// "could not load any of [\"libSDL2-2.0.so.0\", \"libSDL2.so\", \"libSDL2-2.0.so\"]"
std::string sdl_library_missing_text();
// "missing SDL_Init: {loader's error text}"
std::string missing_sdl_symbol(const char* function, const char* loader_error);

// Opens the first library name that loads and looks up all functions in order.
// The first function that is missing closes the library again and answers its
// text; so does a function the loader finds at a null address.
std::variant<SdlApi, std::string> bind_sdl(const DynLoader& loader);
