/*
 * Finds and loads the optional voice clips from the first candidate directory that yields one.
 * find_voice_clips gathers the environment and executable path, clip_dir_candidates turns them
 * into an ordered list, and find_voice_clips_in walks a ClipDirReader over each directory in turn.
 * Files that cannot be used are skipped, so the outcome is either a set of clips, possibly
 * incomplete, or none at all.
 */
#include "clip_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "audio/voice_clips.h"
#include "base/report.h"
#include "sdl_text.h"

namespace {

std::string join(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    return (std::filesystem::path(dir) / name).string();
}

// The whole file, or none. Opened without blocking so a FIFO cannot hang the start;
// the descriptor itself is checked, so what is read is what was checked.
std::optional<std::vector<uint8_t>> read_clip_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;   // missing or unreadable: skipped without a word
    struct stat st {};
    std::optional<std::vector<uint8_t>> out;
    if (::fstat(fd, &st) != 0) {
        print_error_line("voice clip " + utf8_lossy(path) + ": " + std::strerror(errno));
    } else if (!S_ISREG(st.st_mode)) {
        print_error_line("voice clip " + utf8_lossy(path) + ": not a regular file, skipped");
    } else if (static_cast<uint64_t>(st.st_size) > kMaxClipFileBytes) {
        // The number in the message is fixed text and has to follow kMaxClipFileBytes if that
        // changes.
        print_error_line("voice clip " + utf8_lossy(path) + ": larger than 8 MiB, skipped");
    } else {
        // The buffer takes the size just checked, so a file that grows during the read still
        // cannot exceed the limit.
        std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
        size_t got = 0;
        bool failed = false;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            // A signal interrupted the call before any data came; the same read is tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0) break;   // shrank while read: keep what was there
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
        // A read error discards the partial data. An empty regular file does give a result, with
        // no bytes, and so counts as a clip.
        if (!failed) out = std::move(bytes);
    }
    ::close(fd);
    return out;
}

}  // namespace

std::optional<ClipFile> load_clip_dir(ClipDirReader& reader) {
    while (reader.next < kClipCount) {
        // Advanced before the read, so a skipped file is not tried again and the next call goes on
        // after the clip returned. The index stays with the bytes because gaps make a clip's place
        // in the list differ from its table index.
        const uint64_t index = reader.next++;
        const std::string path = join(reader.dir, std::string(kVoiceClips[index].name) + ".pcm");
        if (auto bytes = read_clip_file(path)) return ClipFile{index, std::move(*bytes)};
    }
    return std::nullopt;
}

std::vector<std::string> clip_dir_candidates(const char* audio_dir, const char* asset_dir,
                                             std::optional<std::string> exe_path) {
    std::vector<std::string> out;
    // An empty value passes and join then uses the bare file name. A value that is not UTF-8 is
    // left out, and the later candidates still apply.
    if (audio_dir && is_utf8(audio_dir)) out.emplace_back(audio_dir);
    if (exe_path && !exe_path->empty()) {
        const std::filesystem::path exe(*exe_path);
        // For /opt/game/run this adds /opt/game/audio.
        if (exe.has_parent_path() && exe.has_filename()) out.push_back((exe.parent_path() / "audio").string());
    }
    if (asset_dir) out.push_back((std::filesystem::path(asset_dir) / "audio").string());
    out.emplace_back("audio");
    return out;
}

std::optional<FoundClips> find_voice_clips_in(const std::vector<std::string>& candidates) {
    for (const std::string& dir : candidates) {
        ClipDirReader reader{dir, 0};
        std::optional<ClipFile> first = load_clip_dir(reader);
        // The reader has already tried every name here, so the directory holds no usable clip and
        // the next one gets its turn.
        if (!first) continue;
        FoundClips found{dir, {}};
        found.clips.push_back(std::move(*first));
        while (auto more = load_clip_dir(reader)) found.clips.push_back(std::move(*more));
        return found;
    }
    return std::nullopt;
}

std::optional<FoundClips> find_voice_clips() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the executable's directory is left out of the candidates and the
    // search goes on.
    return find_voice_clips_in(clip_dir_candidates(std::getenv("KALVO_AUDIO_DIR"), std::getenv("KALVO_ASSET_DIR"),
                                                   ec ? std::nullopt : std::optional<std::string>(exe.string())));
}
