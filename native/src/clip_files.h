#pragma once
// The optional voice-clip files: one headerless file per clip ("{name}.pcm", 16-bit
// little-endian mono at 22050 Hz), looked for in a few directories, the first that
// holds any clip winning whole, so clips never mix from two places.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Clip files are outside input: only regular files up to this size are read.
constexpr uint64_t kMaxClipFileBytes = 8u << 20;

using ClipFile = std::pair<uint64_t, std::vector<uint8_t>>;   // clip index, file bytes

// Walks the clip names of one directory in table order.
struct ClipDirReader {
    std::string dir;
    uint64_t next = 0;   // the next clip index to try, 0..27
};

// The next readable clip file of the directory, skipping names whose file cannot be
// read (a missing file silently; anything that is not a regular file of at most
// kMaxClipFileBytes with one line on standard error); none after the last name.
std::optional<ClipFile> load_clip_dir(ClipDirReader& reader);

// The directories tried, in order: KALVO_AUDIO_DIR as given (even empty: the working
// directory), "audio" beside the executable, KALVO_ASSET_DIR/audio, then "audio".
// The arguments are the two variables' values (null when unset) and the executable's path.
std::vector<std::string> clip_dir_candidates(const char* audio_dir, const char* asset_dir,
                                             std::optional<std::string> exe_path);

struct FoundClips {
    std::string dir;
    std::vector<ClipFile> clips;
};
// The first candidate with at least one readable clip file, with all its clips.
std::optional<FoundClips> find_voice_clips_in(const std::vector<std::string>& candidates);
// The same over the process's own environment and executable.
std::optional<FoundClips> find_voice_clips();
