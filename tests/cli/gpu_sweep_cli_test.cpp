// The GPU load sweep from the shell, as a tuner runs it: under Xvfb with Mesa in
// the test runs, skipped where no display is set (failed when the CI script asks).
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "run_kalvo.h"
#include "test_support.h"

namespace {

constexpr std::array<const char*, 11> kLoads{"0", "1", "2", "3", "4", "6", "8", "12", "16", "24", "32"};

// What a JSON reader makes of the file: per row its keys in order, then its anim
// and load ("keys... | true 0"); a file that does not parse gives one "ERROR" line.
std::vector<std::string> rows_as_python_reads_them(const std::string& path) {
    const std::string cmd =
        "python3 -c 'import json,sys\n"
        "try:\n"
        "    d = json.load(open(sys.argv[1]))\n"
        "except Exception as e:\n"
        "    print(\"ERROR\", e); sys.exit(0)\n"
        "print(\" \".join(d.keys()), \"|\", d[\"gl_renderer\"] != \"\")\n"
        "for r in d[\"rows\"]:\n"
        "    print(\" \".join(r.keys()), \"|\", json.dumps(r[\"anim\"]), r[\"load\"])\n"
        "' '" + path + "'";
    std::string out;
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return lines_of(out);
}

}  // namespace

TEST(GpuSweepCli, ShortSweepPrintsEveryConfigurationAndWritesItsRows) {
    NEED_DISPLAY();
    const std::string out = temp_path("cli_sweep.json");
    std::remove(out.c_str());
    const KalvoRun r =
        run_kalvo({"--gpu-sweep", "--windowed", "--seconds", "0.2", "--units", "4", "--out", out}, window_env());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 6u) << r.out;
    EXPECT_TRUE(starts_with(lines[0], "SDL video driver: ")) << lines[0];
    EXPECT_NE(lines[0].find(" | GL_RENDERER="), std::string::npos);
    EXPECT_NE(lines[0].find(" | GL_VERSION="), std::string::npos);
    // Pass by pass, every load in order; a pass ends early only after a load whose
    // work took over 45 ms (a machine busy with other tests may get there).
    size_t at = 1;
    std::vector<std::pair<std::string, std::string>> measured;   // anim, load
    for (const char* anim : {"on", "off"}) {
        for (const char* load : kLoads) {
            ASSERT_LT(at, lines.size());
            const std::string& line = lines[at++];
            SCOPED_TRACE(line);
            ASSERT_TRUE(starts_with(line, std::string("GPUSWEEP units=4 anim=") + anim + " load=" + load + " "));
            EXPECT_NE(field_of(line, "tris"), "0");
            EXPECT_NE(field_of(line, "fps"), "");
            measured.emplace_back(anim == std::string("on") ? "true" : "false", load);
            if (std::stod(field_of(line, "work_p50_ms")) > 45.0) break;
        }
    }
    ASSERT_EQ(lines.size(), at + 4) << r.out;
    EXPECT_TRUE(starts_with(lines[at], "GPUKNEE units=4 anim=on first_load_over_16.7ms=")) << lines[at];
    EXPECT_TRUE(starts_with(lines[at + 1], "GPUKNEE units=4 anim=off first_load_over_16.7ms=")) << lines[at + 1];
    EXPECT_TRUE(starts_with(lines[at + 2], "ANIMSHADER units=4 animated_minus_static_ms_per_pass=")) << lines[at + 2];
    EXPECT_EQ(lines[at + 3], "wrote " + out);

    const std::vector<std::string> json = rows_as_python_reads_them(out);
    ASSERT_EQ(json.size(), 1u + measured.size()) << file_text(out);
    EXPECT_EQ(json[0], "gl_renderer rows | True");
    for (size_t i = 0; i < measured.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(json[1 + i],
                  "units anim load tris draws submit_ms finish_ms work_p50_ms work_p95_ms frame_p50_ms | " +
                      measured[i].first + " " + measured[i].second);
    }
    std::remove(out.c_str());
}

TEST(GpuSweepCli, UnwritableFileIsFatalAfterTheLines) {
    NEED_DISPLAY();
    const KalvoRun r = run_kalvo({"--gpu-sweep", "--windowed", "--seconds", "0.01", "--units", "4", "--out",
                                  "/nonexistent-kalvo-dir/sweep.json"},
                                 window_env());
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> err = lines_of(r.err);
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), "FATAL: No such file or directory");
    const std::vector<std::string> lines = lines_of(r.out);
    EXPECT_FALSE(lines_starting(lines, "GPUSWEEP ").empty()) << r.out;
    EXPECT_EQ(lines_starting(lines, "GPUKNEE ").size(), 2u);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(starts_with(lines.back(), "ANIMSHADER ")) << "no wrote line";
}

// SIGTERM reaches the sweep as a quit event: it stops in its first configuration,
// which a step of 1000 s never ends, and still reports and writes what it has.
TEST(GpuSweepCli, TerminatedSweepWritesWhatWasComplete) {
    NEED_DISPLAY();
    const std::string out = temp_path("cli_sweep_term.json");
    std::remove(out.c_str());
    const KalvoRun r = run_kalvo_then_signal({"--gpu-sweep", "--windowed", "--seconds", "1000", "--units", "4",
                                              "--out", out},
                                             window_env(), SIGTERM, 60);
    ASSERT_TRUE(r.signalled) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_TRUE(starts_with(lines[0], "SDL video driver: "));
    EXPECT_EQ(lines[1], "wrote " + out) << "no GPUSWEEP, GPUKNEE or ANIMSHADER line";
    EXPECT_EQ(rows_as_python_reads_them(out).size(), 1u) << file_text(out);
    std::remove(out.c_str());
}
