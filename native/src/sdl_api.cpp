/*
 * Loads the SDL2 shared library at run time and fills a table of its functions. bind_sdl does the
 * work through a DynLoader, so the same path runs on the real loader or on a substitute. On
 * success the open handle travels inside the table, and whoever holds the table must close it.
 */
#include "sdl_api.h"

#include <dlfcn.h>

#include <type_traits>

const std::array<const char*, 3> kSdlLibraryNames = {"libSDL2-2.0.so.0", "libSDL2.so", "libSDL2-2.0.so"};

DynLoader system_loader() {
    DynLoader l;
    l.open = [](const char* name) { return dlopen(name, RTLD_LAZY); };
    l.symbol = [](void* library, const char* name) { return dlsym(library, name); };
    l.error = []() -> const char* { return dlerror(); };
    l.close = [](void* library) { dlclose(library); };
    return l;
}

std::string sdl_library_missing_text() {
    std::string s = "could not load any of [";
    for (size_t i = 0; i < kSdlLibraryNames.size(); ++i) {
        if (i > 0) s += ", ";
        s += '"';
        s += kSdlLibraryNames[i];
        s += '"';
    }
    return s + "]";
}

std::string missing_sdl_symbol(const char* function, const char* loader_error) {
    return std::string("missing ") + function + ": " + (loader_error ? loader_error : "");
}

std::variant<SdlApi, std::string> bind_sdl(const DynLoader& loader) {
    SdlApi api;
    for (const char* name : kSdlLibraryNames) {
        api.library = loader.open(name);
        if (api.library) break;
    }
    if (!api.library) return sdl_library_missing_text();

    // A null address with no error text would be called later as if it were SDL's:
    // it counts as missing too, with a text of its own.
    std::string missing;
    // The macro expands to one call per function and cannot stop early, so calls after the first
    // failure return at once and the text names that first function.
    auto look_up = [&](auto& entry, const char* name) {
        if (!missing.empty()) return;
        loader.error();   // clear what an earlier call left pending
        void* address = loader.symbol(api.library, name);
        if (!address) {
            // Read once and kept, because reading the loader's error clears it.
            const char* err = loader.error();
            missing = missing_sdl_symbol(name, err ? err : "the loader found it at a null address");
            return;
        }
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(address);
    };
#define KALVO_SDL_LOOKUP(name) look_up(api.name, #name);
    KALVO_SDL_FUNCTIONS(KALVO_SDL_LOOKUP)
#undef KALVO_SDL_LOOKUP
    if (!missing.empty()) {
        // Closes the library before dropping the half-filled table, whose entries would point into
        // unloaded code.
        loader.close(api.library);
        return missing;
    }
    return api;
}
