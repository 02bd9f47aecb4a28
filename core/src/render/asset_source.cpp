#include "render/asset_source.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "text/utf8.h"

std::variant<std::vector<uint8_t>, std::string> read_whole_file(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::string(std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        bytes.insert(bytes.end(), buf, buf + n);
        if (n < sizeof buf) break;
    }
    const bool failed = std::ferror(f) != 0;
    const int err = errno;
    std::fclose(f);
    if (failed) return std::string(std::strerror(err));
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
