// The audio self-test from the shell: its lines, its WAV files and their contents.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "run_kalvo.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A WAV file as the self-test writes it: its samples, or none when the header is
// not the mono 16-bit 22050 Hz one or the sizes disagree.
std::optional<std::vector<int16_t>> read_wav(const fs::path& p) {
    const std::string b = file_text(p.string());
    // The header is 44 bytes long, and the reads below index into it without further checks.
    if (b.size() < 44) return std::nullopt;
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        // Builds the value from its highest byte down, since the file stores the lowest first. The
        // unsigned cast keeps a byte of 0x80 or more from spreading its sign over the higher bits.
        for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(b[at + k]);
        return v;
    };
    auto u16 = [&](size_t at) { return u32(at) & 0xFFFF; };
    const uint32_t data = u32(40);
    // The RIFF size leaves out its own first 8 bytes, so it must be 44 - 8 = 36 more than the
    // sample bytes. The byte rate of 44100 is 22050 samples of 2 bytes.
    if (b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 || b.compare(36, 4, "data") != 0 ||
        u32(16) != 16 || u16(20) != 1 || u16(22) != 1 || u32(24) != 22050 || u32(28) != 44100 || u16(32) != 2 ||
        u16(34) != 16 || u32(4) != 36 + data || b.size() != 44 + size_t{data})
        return std::nullopt;
    std::vector<int16_t> s(data / 2);
    std::memcpy(s.data(), b.data() + 44, data);
    return s;
}

std::vector<std::string> lines_with(const std::string& out, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& l : lines_of(out)) if (l.rfind(prefix, 0) == 0) found.push_back(l);
    return found;
}

// The self-test run from inside `cwd` (a fresh directory, so no clip files are found).
KalvoRun run_audio_test(const fs::path& cwd, std::vector<std::string> args = {}) {
    const fs::path before = fs::current_path();
    // The working directory belongs to the whole process. The program inherits it and puts its
    // default out/audio there, and it is set back afterwards for the tests that follow.
    fs::current_path(cwd);
    args.insert(args.begin(), "--audio-test");
    KalvoRun r = run_kalvo(args, {"KALVO_AUDIO_DIR=" + cwd.string() + "/no-clips"});
    fs::current_path(before);
    return r;
}

}  // namespace

TEST(AudioTestCli, LinesFilesAndLevelsAgree) {
    ScratchDir here;
    const KalvoRun r = run_audio_test(here.path);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = lines_of(r.out);
    // One notice, 48 events, 6 pieces of music, then the stress, memory and result lines: 58 in
    // all. The first 55 indexes hold the notice, events and music, which puts the stress line at
    // 55.
    ASSERT_EQ(lines.size(), 1u + 48 + 6 + 1 + 1 + 1) << r.out;
    EXPECT_EQ(lines[0], "AUDIOTEST no baked voice clips found: voice events use a synthetic tone");
    EXPECT_EQ(lines[1].rfind("AUDIOTEST event ui_click             peak=0.", 0), 0u) << lines[1];
    EXPECT_EQ(lines[55].rfind("AUDIOTEST stress  peak=", 0), 0u) << lines[55];
    EXPECT_EQ(lines[56], "AUDIOTEST memory sfx+voice = 1804 KB (budget 8192 KB) real_voice_clips=false");
    EXPECT_EQ(lines[57], "AUDIOTEST PASS");

    const fs::path dir = here.path / "out" / "audio";
    size_t wavs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) wavs += entry.path().extension() == ".wav";
    // One file for each event, piece of music and the stress mix: 48 + 6 + 1.
    EXPECT_EQ(wavs, 55u);

    // Every event and music file: its length, and the printed peak and rms found again in it.
    const std::map<std::string, size_t> lengths = {{"narrator_m1", 198450}, {"narrator_m4", 132300}, {"age", 132300}};
    for (const std::string& l : lines) {
        const bool event = l.rfind("AUDIOTEST event ", 0) == 0, music = l.rfind("AUDIOTEST music ", 0) == 0;
        if (!event && !music) continue;
        SCOPED_TRACE(l);
        // Both prefixes are 16 characters long, so the name starts at 16 and runs to the next
        // space; the padding after it is left out.
        std::string name = l.substr(16, l.find(' ', 16) - 16);
        const auto wav = read_wav(dir / ((event ? "event_" : "music_") + name + ".wav"));
        ASSERT_TRUE(wav);
        // At 22050 Hz music lasts 32 s and an ordinary event 2.5 s, while the events named in the
        // map last 9 s or 6 s.
        const size_t want = music ? 705600 : (lengths.count(name) ? lengths.at(name) : 55125);
        ASSERT_EQ(wav->size(), want);
        if (name == "age") continue;   // measured over its first 4.5 s only
        double peak = 0, sum = 0;
        for (int16_t s : *wav) {
            peak = std::max(peak, std::fabs(s / 32767.0));
            sum += (s / 32767.0) * (s / 32767.0);
        }
        // The printed figures are rounded, so they are compared within a small tolerance, finer
        // for the rms than for the peak.
        EXPECT_NEAR(std::stod(field_of(l, "peak")), peak, 0.0006);
        EXPECT_NEAR(std::stod(field_of(l, "rms")), std::sqrt(sum / static_cast<double>(wav->size())), 0.00006);
        EXPECT_EQ(l.substr(l.size() - 3), " ok");
    }
    const auto stress = read_wav(dir / "stress_battle.wav");
    ASSERT_TRUE(stress);
    EXPECT_EQ(stress->size(), 441000u);

    // A second run into a new nested directory gives the same bytes.
    const KalvoRun again = run_audio_test(here.path, {"--out-dir", (here.path / "a" / "b").string()});
    ASSERT_EQ(again.status, 0) << again.err;
    size_t same = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::path other = here.path / "a" / "b" / entry.path().filename();
        EXPECT_EQ(file_text(entry.path().string()), file_text(other.string())) << entry.path();
        ++same;
    }
    // Ensures that the loop really compared the full set of files, since an empty directory would
    // pass it without a single check.
    EXPECT_EQ(same, 55u);
}

TEST(AudioTestCli, OutDirThatIsAFileLosesOnlyTheFiles) {
    ScratchDir here;
    const fs::path file = here.path / "taken";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // program starts.
    std::ofstream(file) << "x";
    const KalvoRun r = run_audio_test(here.path, {"--out-dir", file.string()});
    // Failing to save the sound files does not fail the self-test: the measurements are still made
    // and printed, and the trouble shows only on the error stream.
    EXPECT_EQ(r.status, 0) << r.out;
    const auto out = lines_of(r.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "AUDIOTEST PASS");
    EXPECT_EQ(lines_with(r.out, "AUDIOTEST event ").size(), 48u);
    const auto err = lines_of(r.err);
    // One message for the directory and one for each of the 55 files, so the run goes on trying
    // after the first failure.
    ASSERT_EQ(err.size(), 1u + 55u) << r.err;
    EXPECT_EQ(err[0].rfind("audio test: cannot create " + file.string() + ": ", 0), 0u) << err[0];
    // The path leads through an ordinary file, which the system reports as "Not a directory" and
    // not as a missing file.
    EXPECT_EQ(err[1], "audio test: cannot write " + (file / "event_ui_click.wav").string() + ": Not a directory");
}
