// The game's own model files from the shell: the window modes load every one of them
// without a word, the files written by the generator replace the built-in copies
// exactly, and a broken file in the asset directory costs only its own model.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_kalvo.h"
#include "test_support.h"

namespace {

// Picks the lines that tell of a model not loaded. The search is for a word anywhere in the line,
// so callers can join both streams into one text before asking.
std::vector<std::string> model_lines(const std::string& err) {
    std::vector<std::string> found;
    for (const auto& l : lines_of(err))
        if (l.find("disabled") != std::string::npos || l.find("skipped") != std::string::npos) found.push_back(l);
    return found;
}

}  // namespace

TEST(ModelsCli, WindowModesLoadEveryModel) {
    NEED_DISPLAY();
    // The empty string at index 5 holds the place of the bench output path, which the loop fills
    // in; the game row has four entries and no such slot.
    const std::vector<std::vector<std::string>> modes = {{"--bench", "--windowed", "--seconds", "1", "--out", ""},
                                                         {"--game", "--windowed", "--seconds", "1"}};
    // Taken by value, because the loop writes the path into its own copy while modes stays const.
    for (auto args : modes) {
        SCOPED_TRACE(args[0]);
        const std::string out = temp_path("models_bench.json");
        if (args.size() > 4) args[5] = out;
        const KalvoRun r = run_kalvo(args, window_env({"KALVO_AUDIO=0", "KALVO_ASSET_DIR="}));
        ASSERT_EQ(r.status, 0) << r.err;
        // Either stream may carry the complaint, so both are searched; comparing with an empty
        // list makes a failure print the lines found.
        EXPECT_EQ(model_lines(r.err + r.out), std::vector<std::string>{}) << r.err;
        std::remove(out.c_str());
    }
}

TEST(ModelsCli, GeneratedFilesGiveTheSameScreenshot) {
    NEED_DISPLAY();
    const std::string a = temp_path("models_builtin.ppm");
    const std::string b = temp_path("models_dir.ppm");
    const KalvoRun builtin = run_kalvo({"--screenshot", a, "--windowed", "--shot-ticks", "30"}, window_env());
    const KalvoRun dir = run_kalvo({"--screenshot", b, "--windowed", "--shot-ticks", "30"},
                                   window_env({std::string("KALVO_ASSET_DIR=") + KALVO_MODEL_DIR}));
    ASSERT_EQ(builtin.status, 0) << builtin.err;
    ASSERT_EQ(dir.status, 0) << dir.err;
    const std::string pa = file_text(a), pb = file_text(b);
    // The exact size also keeps the comparison below from passing on two files that are both empty
    // or cut short in the same way.
    EXPECT_EQ(pa.size(), 921615u);
    // EXPECT_TRUE on a plain comparison, since EXPECT_EQ would print both images, over 900,000
    // bytes each, when they differ.
    EXPECT_TRUE(pa == pb) << "the asset directory's copies draw differently";
    std::remove(a.c_str());
    std::remove(b.c_str());
}

TEST(ModelsCli, FighterCutShortInsideItsStream) {
    NEED_DISPLAY();
    const std::string dir = temp_path("models_cut");
    std::filesystem::create_directories(dir);
    const std::string whole = file_text(std::string(KALVO_MODEL_DIR) + "/hesh_fighter.bin");
    ASSERT_GT(whole.size(), 1000u);
    {
        // The inner scope closes the stream, and so flushes the half file to disk, before the game
        // is started to read it.
        std::ofstream cut(dir + "/hesh_fighter.bin", std::ios::binary);
        cut.write(whole.data(), std::streamsize(whole.size() / 2));
    }
    const std::string out = temp_path("models_cut.json");
    const KalvoRun r = run_kalvo({"--bench", "--windowed", "--seconds", "1", "--out", out},
                                 window_env({"KALVO_AUDIO=0", "KALVO_ASSET_DIR=" + dir}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = model_lines(r.err + r.out);
    // Exactly one line: the directory holds just the cut fighter, and the models absent from it
    // must not be reported.
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0].rfind("skinned hesh_fighter.bin disabled: inflate failed: ", 0), 0u) << lines[0];
    std::filesystem::remove_all(dir);
    std::remove(out.c_str());
}
