/*
 * Checks the search for voice clip files, from the list of candidate directories to the bytes
 * read. clip_dir_candidates orders the places to look, find_voice_clips_in takes the first
 * directory that yields a clip, and load_clip_dir hands out one directory's clips a call at a time
 * through a reader that remembers its position. The tests work on real files in scratch folders,
 * with sizes chosen so that a clip can be recognised by its length.
 */
#include "clip_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/voice_clips.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder with clip files of given sizes.
struct TempDir : ScratchDir {
    // The stream is a temporary, so the file is flushed and closed before the path is returned.
    fs::path put(std::string_view name, size_t bytes) const {
        const fs::path p = path / name;
        std::ofstream(p, std::ios::binary) << std::string(bytes, '\x01');
        return p;
    }
    // The index must be a valid one in kVoiceClips, whose name plus ".pcm" makes the file name.
    fs::path clip(uint64_t index, size_t bytes) const {
        return put(std::string(kVoiceClips[index].name) + ".pcm", bytes);
    }
};

TEST(ClipDirCandidates, OrderAndSkips) {
    struct Case {
        const char* what;
        const char* audio_dir;
        const char* asset_dir;
        std::optional<std::string> exe;
        std::vector<std::string> want;
    };
    // The order is the audio directory, "audio" beside the executable, "audio" under the asset
    // directory, and last the relative "audio". A null value adds no entry, whereas an empty audio
    // directory stays in the list as an empty name.
    const Case cases[] = {
        {"all four", "/clips", "/assets", "/opt/kalvo/kalvo", {"/clips", "/opt/kalvo/audio", "/assets/audio", "audio"}},
        {"an empty value is the working directory", "", nullptr, std::nullopt, {"", "audio"}},
        {"invalid text is skipped", "\xff\xfe", nullptr, std::nullopt, {"audio"}},
        {"no executable path", nullptr, "/a", std::nullopt, {"/a/audio", "audio"}},
        {"an executable without a parent", nullptr, nullptr, "kalvo", {"audio"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(clip_dir_candidates(c.audio_dir, c.asset_dir, c.exe), c.want);
    }
}

TEST(FindVoiceClips, FirstDirectoryWithAClipWinsWhole) {
    TempDir only_victory, full, empty;
    only_victory.clip(12, 100);   // ann_victory
    // Clip i is 10 + i bytes long, so a swapped pair would show in the sizes.
    for (uint64_t i = 0; i < kClipCount; ++i) full.clip(i, 10 + i);

    auto found = find_voice_clips_in({empty.path.string(), only_victory.path.string(), full.path.string()});
    ASSERT_TRUE(found);
    // The complete folder comes later in the list and is not used to fill the gaps: one clip is
    // enough to settle the choice.
    EXPECT_EQ(found->dir, only_victory.path.string());
    ASSERT_EQ(found->clips.size(), 1u);
    EXPECT_EQ(found->clips[0].first, 12u);
    EXPECT_EQ(found->clips[0].second.size(), 100u);

    found = find_voice_clips_in({full.path.string()});
    ASSERT_TRUE(found);
    ASSERT_EQ(found->clips.size(), kClipCount);
    for (uint64_t i = 0; i < kClipCount; ++i) {
        EXPECT_EQ(found->clips[i].first, i);
        EXPECT_EQ(found->clips[i].second.size(), 10 + i);
    }
    // A missing directory counts like an empty one, and the result is empty when no candidate has
    // a clip.
    EXPECT_FALSE(find_voice_clips_in({empty.path.string(), "/nonexistent-kalvo-dir"}));
}

TEST(FindVoiceClips, EmptyDirectoryNameIsTheWorkingDirectory) {
    TempDir here;
    here.clip(0, 8);
    const fs::path before = fs::current_path();
    fs::current_path(here.path);
    const auto found = find_voice_clips_in({"", "audio"});
    // Restored before the assertions, because a failing ASSERT returns at once and would leave
    // later tests in the scratch folder.
    fs::current_path(before);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->dir, "");
    ASSERT_EQ(found->clips.size(), 1u);
    EXPECT_EQ(found->clips[0].first, 0u);
}

// Odd files: what the reader takes as it is, and what it skips like an unreadable one.
TEST(LoadClipDir, OddFiles) {
    struct Case { const char* what; int make; bool read; size_t bytes; };
    enum { kOneByte, kOddByte, kFifo, kTooBig, kDirectory, kLimit };
    // The size limit is inclusive: exactly kMaxClipFileBytes is read. Opening a FIFO for reading
    // normally waits for a writer, so a reader that simply opened it would hang here.
    const Case cases[] = {
        {"1 byte: read, its directory wins", kOneByte, true, 1},
        {"an odd last byte is kept in the bytes", kOddByte, true, 2001},
        {"a FIFO is skipped without blocking", kFifo, false, 0},
        {"9 MiB is skipped", kTooBig, false, 0},
        {"a directory named like a clip is skipped", kDirectory, false, 0},
        {"exactly 8 MiB is read", kLimit, true, kMaxClipFileBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        const fs::path p = d.path / (std::string(kVoiceClips[3].name) + ".pcm");
        switch (c.make) {
            case kOneByte: d.clip(3, 1); break;
            case kOddByte: d.clip(3, 2001); break;
            case kFifo: ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); break;
            case kTooBig: d.clip(3, 9u << 20); break;
            case kDirectory: fs::create_directory(p); break;
            case kLimit: d.clip(3, kMaxClipFileBytes); break;
        }
        d.clip(5, 4);   // a later, ordinary clip is still found
        // The 0 starts the reader at the first clip; later calls go on from where the last one
        // stopped.
        ClipDirReader reader{d.path.string(), 0};
        auto first = load_clip_dir(reader);
        ASSERT_TRUE(first);
        // A readable clip 3 comes first and clip 5 on the next call. A skipped clip 3 does not end
        // the search, so the first call already gives clip 5.
        if (c.read) {
            EXPECT_EQ(first->first, 3u);
            EXPECT_EQ(first->second.size(), c.bytes);
            first = load_clip_dir(reader);
            ASSERT_TRUE(first);
        }
        EXPECT_EQ(first->first, 5u);
        EXPECT_FALSE(load_clip_dir(reader));
        // Asked again after the end, the reader still answers with nothing.
        EXPECT_FALSE(load_clip_dir(reader));
    }
}

}  // namespace
