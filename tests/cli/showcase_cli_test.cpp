// The model showcase through the script runner in a window: every catalogue model
// shown and shot in turn, then posed, turned, tinted, with parts hidden and lifted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_kalvo.h"
#include "test_support.h"

namespace {

// Plays one script in a window and judges it twice: by the SHOW and SHOT lines on standard output,
// then by the pictures left in the directory given as --out-dir. ShotDir owns that directory: it
// must exist before the run, image() reads whole pictures from it afterwards, and the destructor
// deletes it with its contents, also when a failed ASSERT leaves the test early.
struct ShotDir {
    std::filesystem::path path = std::filesystem::path(temp_path("showcase_shots"));
    ShotDir() { std::filesystem::create_directories(path); }
    ~ShotDir() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string image(const std::string& name) const { return file_text((path / name).string()); }
};

}  // namespace

TEST(ShowcaseCli, EveryCatalogueModelShownPosedAndTakenApart) {
    NEED_DISPLAY();
    ShotDir dir;
    const std::string script = std::string(KALVO_TEST_DATA) + "/scripts/showcase_models.txt";
    const KalvoRun r = run_kalvo({"--script", script, "--windowed", "--out-dir", dir.path.string()},
                                 window_env({"SDL_AUDIODRIVER=dummy"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    const std::vector<std::string> shows = lines_starting(lines, "SHOW ");
    // Fatal, because the checks below index up to shows[20].
    ASSERT_EQ(shows.size(), 24u) << r.out;
    // The first 20 SHOW lines in script order: seven skinned models, then thirteen static ones. A
    // model added to or moved in the script shifts these positions and the fixed indices below.
    const char* const kinds[] = {"skinned", "skinned", "skinned", "skinned", "skinned", "skinned", "skinned",
                                 "static",  "static",  "static",  "static",  "static",  "static",  "static",
                                 "static",  "static",  "static",  "static",  "static",  "static"};
    for (size_t i = 0; i < 20; ++i) EXPECT_NE(shows[i].find(std::string(": ") + kinds[i] + ", "), std::string::npos) << shows[i];
    EXPECT_TRUE(starts_with(shows[0], "SHOW oru_tinker: skinned, tris ")) << shows[0];
    EXPECT_TRUE(shows[0].ends_with(", clips idle,walk,attack,carry,work,die")) << shows[0];
    EXPECT_TRUE(starts_with(shows[16], "SHOW thalm_altar: static, parts [\"base\", \"skull\", \"heart\"], LOD0 tris [")) << shows[16];
    EXPECT_TRUE(starts_with(shows[20], "SHOW oru_tinker.bin: skinned, ")) << shows[20];

    const std::vector<std::string> shots = lines_starting(lines, "SHOT ");
    ASSERT_EQ(shots.size(), 28u);
    for (const std::string& s : shots) EXPECT_NE(s.find(" tick=0 draws="), std::string::npos) << s;
    // The number in the file name is the place in the SHOW list: 16 here, as in shows[16].
    const std::string plain_altar = dir.image("show_16_thalm_altar.ppm");
    ASSERT_EQ(plain_altar.size(), 921615u);
    // Every command reaches the picture: each of these differs from the shot before it.
    const std::vector<std::pair<const char*, const char*>> changed = {
        {"show_00_oru_tinker.ppm", "pose_tinker_walk.ppm"},
        {"pose_tinker_walk.ppm", "pose_tinker_attack_red.ppm"},
        {"pose_cantor_ability_lod1.ppm", "pose_cantor_idle_lod9.ppm"},
        {"show_16_thalm_altar.ppm", "parts_altar_skull_up_no_heart.ppm"},
        {"parts_altar_skull_up_no_heart.ppm", "parts_altar_heart_up.ppm"},
        {"show_09_oru_vael2.ppm", "parts_vael_no_legs.ppm"},
        {"parts_vael_no_legs.ppm", "show_off.ppm"},
    };
    for (const auto& [before, after] : changed) EXPECT_NE(dir.image(before), dir.image(after)) << before << " -> " << after;
}
