#pragma once
// Helpers the test suites share: report lines by their start, a file's bytes as
// text, the hash after a key, the folder for temporary files, and the guard of the
// tests that need a window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The lines that begin with prefix, in order.
inline std::vector<std::string> lines_starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& l : lines)
        if (starts_with(l, prefix)) found.push_back(l);
    return found;
}

// A whole file as text; empty when it cannot be read.
inline std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The 16 hex digits after key: the hash in a "... hash=<16 hex>" line or a
// "\"key\": \"<16 hex>\"" line; empty when the key is absent.
inline std::string hex_after(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    return at == std::string::npos ? std::string() : text.substr(at + key.size(), 16);
}

// The folder for temporary files, with a trailing slash: TMPDIR when it is set,
// else /tmp.
inline std::string temp_dir() {
    const char* dir = std::getenv("TMPDIR");
    std::string d = dir && *dir ? dir : "/tmp";
    if (d.back() != '/') d += '/';
    return d;
}

// A path for a temporary file of this test process: the process id in the name
// keeps test runs that share the folder apart.
inline std::string temp_path(const std::string& name) {
    return temp_dir() + "kalvo_" + std::to_string(::getpid()) + "_" + name;
}

// Whether a window test without a display fails rather than skips: the CI script
// asks for that, so that a display that never came up cannot pass as skipped tests.
inline bool display_required() {
    const char* v = std::getenv("KALVO_TEST_NEED_DISPLAY");
    return v && *v && std::string(v) != "0";
}

// The environment of a window run of the executable, added to `env`. At shut-down
// SDL2 unloads Mesa's software GL driver, and what the driver's own variables still
// held then looks leaked to the sanitizer build's leak check, which can no longer
// name the library it came from. Loaded first, the driver stays to the end and its
// memory stays reachable, so the check runs on the game's allocations; the session
// bus's leaks are suppressed by library (tools/lsan.supp). Without a known driver
// the check is off.
inline std::vector<std::string> window_env(std::vector<std::string> env = {}) {
#ifdef KALVO_SOFT_GL_DRIVER
    env.push_back("LD_PRELOAD=" KALVO_SOFT_GL_DRIVER);
    env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");   // the driver now comes before the runtime
#else
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
    return env;
}

// First statement of a test that opens a window.
#define NEED_DISPLAY()                                                                       \
    do {                                                                                     \
        if (!std::getenv("DISPLAY")) {                                                       \
            if (display_required()) FAIL() << "no display, and KALVO_TEST_NEED_DISPLAY is set"; \
            GTEST_SKIP() << "no display";                                                    \
        }                                                                                    \
    } while (0)

// A fresh folder under the temporary folder, removed with all it holds at the end.
struct ScratchDir {
    std::filesystem::path path;
    ScratchDir() {
        std::string name = temp_dir() + "kalvo_XXXXXX";
        path = ::mkdtemp(name.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};
