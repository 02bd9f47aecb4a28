// Reading model files: only regular files up to the container's limit are read;
// everything else is refused at once with a text, before a byte is taken.
#include "render/asset_source.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "env_guard.h"
#include "model_files.h"

namespace {

// Folds both outcomes of the read into one string, so a single table can expect either a refusal
// text or a success. A success is reported by its byte count alone; the bytes themselves are not
// compared.
std::string read_error(const std::string& path) {
    auto read = read_whole_file(path);
    if (auto* e = std::get_if<std::string>(&read)) return *e;
    return "read " + std::to_string(std::get<std::vector<uint8_t>>(read).size()) + " bytes";
}

// A file of `size` bytes that takes no room on the disk.
std::string sparse_file(const TempDir& dir, const std::string& name, uint64_t size) {
    // The empty file has to exist first, because resize_file changes an existing file and does not
    // create one.
    const std::string path = dir.write(name, {});
    std::filesystem::resize_file(path, size);
    return path;
}

TEST(ReadWholeFile, OnlyRegularFilesWithinTheLimit) {
    TempDir dir;
    const std::string fifo = (dir.path / "fifo.sta").string();
    // Opening a FIFO for reading normally waits until a writer appears. With no writer here, a
    // reader that opened it blindly would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path / "dir.sta");
    struct Case { const char* what; std::string path; std::string want; };
    const Case cases[] = {
        {"a model file", dir.write("small.sta", {1, 2, 3}), "read 3 bytes"},
        {"an empty file", dir.write("empty.sta", {}), "read 0 bytes"},
        {"exactly the limit", sparse_file(dir, "limit.sta", kMaxModelFileBytes), "read 67108872 bytes"},
        {"one byte past the limit", sparse_file(dir, "big.sta", kMaxModelFileBytes + 1), "File too large"},
        {"a gigabyte", sparse_file(dir, "huge.sta", uint64_t(1) << 30), "File too large"},
        {"an endless device", "/dev/zero", "not a regular file"},
        {"a FIFO with no writer", fifo, "not a regular file"},
        {"a directory", (dir.path / "dir.sta").string(), "Is a directory"},
        {"a missing file", (dir.path / "missing.sta").string(), "No such file or directory"},
    };
    // The limit row passes at 67108872 bytes, which is 64 MiB plus 8, and one byte more is
    // refused, so the limit itself is still allowed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read_error(c.path), c.want);
    }
}

TEST(ReadAsset, UnreadableFilesInTheAssetDirectoryGiveTheBuiltInCopy) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path / "fifo.sta").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path / "dir.sta");
    sparse_file(dir, "big.sta", kMaxModelFileBytes + 1);
    dir.write("good.sta", {7, 7});
    EnvGuard env;
    env.set("KALVO_ASSET_DIR", dir.path.string());
    // Four bytes here against two in good.sta, so the size alone tells which source was used.
    const std::vector<uint8_t> embedded = {1, 2, 3, 4};
    for (const char* name : {"fifo.sta", "dir.sta", "big.sta", "missing.sta"}) {
        SCOPED_TRACE(name);
        const AssetBytes a = read_asset(name, embedded);
        EXPECT_FALSE(a.from_file);
        EXPECT_EQ(std::vector<uint8_t>(a.bytes().begin(), a.bytes().end()), embedded);
    }
    const AssetBytes good = read_asset("good.sta", embedded);
    EXPECT_TRUE(good.from_file);
    EXPECT_EQ(good.bytes().size(), 2u);
}

}  // namespace
