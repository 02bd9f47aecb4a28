// The settings file on disk: whole replacement through a temporary file, links
// kept, silent failures that leave nothing behind.
#include "settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh directory for each test, removed with its contents when the test ends, also when an
// ASSERT or a skip leaves early.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kalvo_settings_XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer
        // ending in a zero byte.
        name.push_back('\0');
        path = mkdtemp(name.data());
    }
    ~TempDir() {
        std::error_code ec;
        // Comes before the removal, as entries cannot be deleted from a directory that is still
        // read-only. The error_code forms keep the destructor from throwing.
        fs::permissions(path, fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, and the tests compare whole lists.
        std::sort(out.begin(), out.end());
        return out;
    }
};

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(SettingsFile, ReplacesTheFileAndLeavesNothingBeside) {
    TempDir dir;
    const fs::path file = dir.path / "s.txt";
    EXPECT_FALSE(read_settings_file(file.string()));
    write_settings_file(file.string(), "master=9\n");
    EXPECT_EQ(read_settings_file(file.string()).value_or(""), "master=9\n");
    write_settings_file(file.string(), "master=3\n");
    EXPECT_EQ(read_all(file), "master=3\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"s.txt"}));
}

TEST(SettingsFile, ALinkStaysAndItsTargetIsReplaced) {
    TempDir dir;
    const fs::path target = dir.path / "real.txt";
    const fs::path link = dir.path / "link.txt";
    std::ofstream(target) << "old\n";
    // The relative target resolves from the link's own directory, not from the working directory.
    fs::create_symlink("real.txt", link);
    write_settings_file(link.string(), "new\n");
    // symlink_status looks at the link itself, where status would follow it.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(read_all(target), "new\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"link.txt", "real.txt"}));
}

TEST(SettingsFile, FailuresAreSilentAndLeaveNoFile) {
    TempDir dir;
    // The missing parent directory must not be created either, or it would show in names().
    write_settings_file((dir.path / "missing" / "s.txt").string(), "master=9\n");
    write_settings_file("", "master=9\n");
    EXPECT_TRUE(dir.names().empty());
}

TEST(SettingsFile, ReadOnlyDirectoryWithAWritableFileIsWrittenInPlace) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    TempDir dir;
    const fs::path file = dir.path / "s.txt";
    std::ofstream(file) << "old\n";
    // Without write permission no temporary file can be created beside the target, but the file
    // itself can still be opened for writing.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    write_settings_file(file.string(), "new\n");
    EXPECT_EQ(read_all(file), "new\n");
    fs::permissions(dir.path, fs::perms::owner_all);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"s.txt"}));
}
