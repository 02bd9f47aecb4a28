// Sound in the window modes, as a player starts them: the AUDIO line and where the
// voice clips came from. Under Xvfb with SDL's dummy (or a missing) audio driver.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_kalvo.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder that can hold clip files.
struct ClipDir : ScratchDir {
    void put(const std::string& name, size_t bytes) const {
        // Each pair of these bytes reads as the sample 0x1010, or 4112, so a clip made here is a
        // steady level and not silence.
        std::ofstream(path / name, std::ios::binary) << std::string(bytes, '\x10');
    }
};

// The run's lines between the three report lines and the PAD line.
std::vector<std::string> lines_before_pad(const std::string& out) {
    std::vector<std::string> found;
    const std::vector<std::string> lines = lines_of(out);
    // Stops at the PAD line or at the end of the output, so a run that printed no PAD line still
    // gives back what it said.
    for (size_t i = 3; i < lines.size() && lines[i].rfind("PAD kind=", 0) != 0; ++i) found.push_back(lines[i]);
    return found;
}

KalvoRun run_game(std::vector<std::string> env, std::vector<std::string> extra = {}) {
    // window_env receives the case's own settings and returns the environment for the run, so a
    // case lists only what it changes.
    env = window_env(std::move(env));
    std::vector<std::string> args = {"--game", "--windowed", "--seconds", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_kalvo(args, env);
}

}  // namespace

TEST(AudioWindowCli, AudioLineOnEachStart) {
    NEED_DISPLAY();
    ClipDir one;
    one.put("ann_victory.pcm", 4410);
    // One byte holds no whole sample. The count of 1/27 expected below therefore shows that the
    // line reports clips accepted, not files found.
    one.put("ann_base_attack.pcm", 1);   // wins the directory, refused by the engine
    // Holds two clips where the other folder yields one, so the count as well as the path tells
    // which folder was used.
    ScratchDir assets;
    fs::create_directory(assets.path / "audio");
    std::ofstream(assets.path / "audio" / "ann_victory.pcm", std::ios::binary) << std::string(400, '\x10');
    std::ofstream(assets.path / "audio" / "ann_defeat.pcm", std::ios::binary) << std::string(400, '\x10');
    struct Case { const char* what; std::vector<std::string> env; std::string want; };
    // The asset folder case sets no KALVO_AUDIO_DIR, because a folder with clips named there would
    // be chosen first. The text for the missing driver ends before SDL's own message, whose
    // wording is not fixed here.
    const Case cases[] = {
        {"dummy device, no clips", {"SDL_AUDIODRIVER=dummy", "KALVO_AUDIO_DIR=/nonexistent-kalvo-dir"},
         "AUDIO driver=dummy rate=22050 channels=1 voice_clips=0/27 from none"},
        {"clips from KALVO_AUDIO_DIR", {"SDL_AUDIODRIVER=dummy", "KALVO_AUDIO_DIR=" + one.path.string()},
         "AUDIO driver=dummy rate=22050 channels=1 voice_clips=1/27 from " + one.path.string()},
        {"KALVO_ASSET_DIR/audio when nothing before it holds clips",
         {"SDL_AUDIODRIVER=dummy", "KALVO_ASSET_DIR=" + assets.path.string()},
         "AUDIO driver=dummy rate=22050 channels=1 voice_clips=2/27 from " + (assets.path / "audio").string()},
        {"switched off", {"SDL_AUDIODRIVER=dummy", "KALVO_AUDIO=0"}, "AUDIO off (KALVO_AUDIO=0)"},
        {"no such driver", {"SDL_AUDIODRIVER=nosuch", "KALVO_AUDIO_DIR=/nonexistent-kalvo-dir"},
         "AUDIO unavailable: SDL audio init: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KalvoRun r = run_game(c.env);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto between = lines_before_pad(r.out);
        // Also keeps the index below valid when a run prints no sound line at all.
        ASSERT_EQ(between.size(), 1u) << r.out;
        // Only the start is compared, which lets the SDL error text follow; anything after the
        // expected text in the other cases is not looked at either.
        EXPECT_EQ(between[0].substr(0, c.want.size()), c.want);
    }
}

TEST(AudioWindowCli, BenchmarkHasNoAudioLine) {
    NEED_DISPLAY();
    ScratchDir d;
    const KalvoRun r = run_kalvo({"--bench", "--windowed", "--seconds", "1", "--units", "8", "--out",
                                  (d.path / "bench.json").string()},
                                 window_env({"SDL_AUDIODRIVER=dummy"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // The benchmark must stay silent about sound even though a working dummy driver is offered to
    // it.
    for (const std::string& l : lines_of(r.out)) EXPECT_NE(l.rfind("AUDIO", 0), 0u) << l;
}
TEST(AudioWindowCli, DiskDriverWritesAudibleBoundedSamples) {
    NEED_DISPLAY();
    ScratchDir d;
    const fs::path file = d.path / "out.raw";
    // SDL's disk driver writes the samples to the named file instead of a device, so the test can
    // read what would have been played. With no clip folder, the sound has to come from the
    // program's own synthesis.
    const KalvoRun r = run_kalvo({"--game", "--windowed", "--seconds", "3"},
                                 window_env({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file.string(),
                                             "KALVO_AUDIO_DIR=/nonexistent-kalvo-dir"}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // As mono 16-bit samples at 22050 Hz, this many bytes is half a second, well under the 3 s the
    // game runs.
    ASSERT_GT(bytes.size(), 22050u) << r.out;
    int peak = 0;
    // Steps by whole samples and leaves out a lone last byte, which has no partner to form one.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first. Going through uint8_t keeps a negative char from filling the
        // upper bits before the two are joined.
        const int16_t s = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
        peak = std::max(peak, std::abs(int{s}));
    }
    EXPECT_GT(peak, 100) << "the match's music is heard";
    // 32275 is about 0.985 of 32767, so the loudest sample has to stay a little short of full
    // scale.
    EXPECT_LE(peak, 32275);
}
