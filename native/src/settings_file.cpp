/*
 * Loads the settings text in a single read and saves it by swapping in a finished copy. A save
 * first follows symbolic links to the real file, then fills a temporary file in that file's
 * directory and renames it over the target.
 */
#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>
#include <vector>

#include "bench_report.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkHops = 40;

// The file a path finally names once its chain of symbolic links is followed.
fs::path link_target(fs::path path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec) return path;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) return path;
        // A relative link counts from the directory of the link itself: /a/s pointing to ../b/s
        // becomes /a/../b/s.
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

// A write may take only part of the text or be interrupted by a signal, so it goes on from the
// bytes already done.
bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> read_settings_file(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

void write_settings_file(const std::string& path, const std::string& text) {
    if (path.empty()) return;
    const fs::path target = link_target(path);
    // The temporary file has to share the target's directory, because a rename cannot cross file
    // systems.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (dir / ".kalvo_settings.XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        // No temporary file here (a read-only directory): in place, as before.
        const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        (void)write_file(target.string(), bytes);
        return;
    }
    // Keep the old file's permissions where there is one, else the usual 0644.
    struct stat st {};
    // The mask drops the file type bits of st_mode; mkstemp alone would leave the file at 0600.
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    (void)::fchmod(fd, mode);
    const bool written = write_all(fd, text);
    // A write error may show up only at close, so its result also decides about the rename.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(name.data(), target.c_str()) != 0) ::unlink(name.data());
}
