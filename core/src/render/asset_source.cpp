#include "render/asset_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "text/utf8.h"

std::variant<std::vector<uint8_t>, std::string> read_whole_file(const std::string& path) {
    // Opened without blocking, so a FIFO with no writer answers at once; the checks
    // then run on the file that was opened, not on a name that may change.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::string(std::strerror(errno));
    const auto fail = [fd](int err) {
        ::close(fd);
        return std::string(std::strerror(err));
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(errno);
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::string("not a regular file");
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxModelFileBytes) return fail(EFBIG);
    // The size is only a first guess: a file that grows while it is read still
    // stops at the limit.
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > kMaxModelFileBytes) return fail(EFBIG);
            bytes.resize(std::min<size_t>(2 * bytes.size(), kMaxModelFileBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

AssetBytes read_asset(std::string_view name, std::span<const uint8_t> embedded) {
    AssetBytes out;
    out.embedded = embedded;
    const char* dir = std::getenv("KALVO_ASSET_DIR");
    if (!dir || !utf8_valid(dir)) return out;
    const std::string path = (std::filesystem::path(dir) / std::filesystem::path(std::string(name))).string();
    auto read = read_whole_file(path);
    if (auto* bytes = std::get_if<std::vector<uint8_t>>(&read)) {
        out.owned = std::move(*bytes);
        out.from_file = true;
    }
    return out;
}

std::vector<std::string> static_part_paths(const char* value) {
    std::vector<std::string> paths;
    if (!value || !utf8_valid(value)) return paths;
    const std::string_view list(value);
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) paths.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}
