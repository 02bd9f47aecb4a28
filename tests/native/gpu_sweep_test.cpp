/*
 * Checks a sweep that measures GPU work at rising loads, first with animation and then without.
 * run_sweep_config times the frames of one configuration and gives a SweepRow, run_sweep strings
 * the configurations into two passes, and knee_record condenses a pass into the figures that the
 * summary lines print. Clock, events, drawing and output are reached through the callbacks of
 * SweepIo, which FakeWorld supplies with fixed costs. Time therefore moves only when a fake call
 * advances it, and the expected frame counts and medians are exact.
 */
#include "gpu_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Leaves the other figures at their defaults, as the knee tests look only at load and median work.
SweepRow row_of(bool anim, uint32_t load, double work_p50) {
    SweepRow r;
    r.units = 130;
    r.anim = anim;
    r.load = load;
    r.work_p50_ms = work_p50;
    return r;
}

// Rows keep the order given. The tests list loads upwards from 0, so the first row is the base and
// the last one the far end of the cost line.
std::vector<SweepRow> pass_of(bool anim, const std::vector<std::pair<uint32_t, double>>& loads_and_work) {
    std::vector<SweepRow> rows;
    for (const auto& [load, work] : loads_and_work) rows.push_back(row_of(anim, load, work));
    return rows;
}

// A world of fixed costs: each call of draw, finish and swap moves the clock on by
// its milliseconds, which may depend on the load; events come from a list.
struct FakeWorld {
    uint64_t now_ns = 1'000'000'000;
    std::function<double(bool anim, uint32_t load)> draw_ms = [](bool, uint32_t) { return 1.0; };
    double finish_ms = 2.0, swap_ms = 3.0;
    std::vector<SweepEvent> events;   // polled in order; None once they run out
    size_t next_event = 0;
    size_t frames = 0;
    size_t quit_after_frames = SIZE_MAX;   // a quit waits once this many frames ran
    bool anim = true;
    uint32_t load = 0;
    std::vector<std::pair<bool, uint32_t>> configured;
    std::vector<double> draw_seconds;
    std::vector<std::string> printed;

    // Converts milliseconds to whole nanoseconds, dropping any fraction.
    void advance(double ms) { now_ns += static_cast<uint64_t>(ms * 1e6); }
    // The callbacks capture this, so the world must outlive the SweepIo and stay where it is in
    // memory.
    SweepIo io() {
        SweepIo io;
        io.now = [this] { return now_ns; };
        io.poll = [this] {
            // Checked before the event list, so once the frame count is reached a quit comes ahead
            // of queued events, on this and on later polls.
            if (frames >= quit_after_frames) return SweepEvent::Quit;
            return next_event < events.size() ? events[next_event++] : SweepEvent::None;
        };
        io.configure = [this](bool a, uint32_t l) {
            anim = a;
            load = l;
            configured.emplace_back(a, l);
        };
        // The cost depends on the anim and load that configure stored last, so a configuration has
        // to be set before its frames are drawn. The returned counts depend on the load too: load
        // 2 gives 12 draws and 3000 triangles.
        io.draw = [this](double seconds) {
            draw_seconds.push_back(seconds);
            ++frames;
            advance(draw_ms(anim, load));
            return DrawCounts{static_cast<uint32_t>(10 + load), static_cast<uint32_t>(1000 * (load + 1))};
        };
        io.finish = [this] { advance(finish_ms); };
        io.swap = [this] { advance(swap_ms); };
        io.print = [this](const std::string& line) { printed.push_back(line); };
        return io;
    }
};

}  // namespace

TEST(GpuSweepOutPath, OnlyTheBenchmarkDefaultIsRenamed) {
    struct Case { const char* out; const char* want; };
    const Case cases[] = {
        {"bench.json", "gpu_sweep.json"},
        {"sweep.json", "sweep.json"},
        {"out/bench.json", "out/bench.json"},
        {"BENCH.JSON", "BENCH.JSON"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(gpu_sweep_out_path(c.out), c.want);
    }
    EXPECT_EQ(sweep_step_seconds(0.0), 2.5);
    EXPECT_EQ(sweep_step_seconds(-1.0), 2.5);
    // NaN compares false with everything, so a check for "zero or less" would let it through; the
    // default has to cover whatever is not greater than zero.
    EXPECT_EQ(sweep_step_seconds(std::nan("")), 2.5);
    EXPECT_EQ(sweep_step_seconds(0.2), 0.2);
}

// The knee record of a pass and the GPUKNEE line it gives, from fixed rows.
TEST(KneeRecord, KneeBaseAndCostPerPassInTheLine) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, double>> pass;
        const char* want;
    };
    // The cost per pass is (last work - base) / last load, and the estimate is (16.7 - base) /
    // cost + 1, the 1 being the normal scene pass. In the first row that is (24 - 4) / 4 = 5 and
    // 12.7 / 5 + 1 = 3.54, and 130 units times 3.54 gives 460. Work of exactly 16.7 is not yet
    // over. A cost of zero or below gives inf instead of a division, and a single row has no load
    // difference, so its cost is 0.
    const Case cases[] = {
        {"knee at the first load over 16.7 ms, cost over the last load",
         {{0, 4.0}, {1, 8.0}, {2, 16.7}, {3, 16.71}, {4, 24.0}},
         "GPUKNEE units=130 anim=on first_load_over_16.7ms=3 base_work_ms=4.00 ms_per_extra_scene_pass=5.00 "
         "est_scene_passes_at_16.7ms=3.5 est_units_equiv=460"},
        {"never over 16.7 ms: none",
         {{0, 2.0}, {1, 3.0}, {2, 4.0}, {3, 5.0}, {4, 6.0}, {6, 8.0}, {8, 10.0}, {12, 14.0}, {16, 16.7}, {24, 10.0},
          {32, 12.0}},
         "GPUKNEE units=130 anim=on first_load_over_16.7ms=none base_work_ms=2.00 ms_per_extra_scene_pass=0.31 "
         "est_scene_passes_at_16.7ms=48.0 est_units_equiv=6245"},
        {"no cost per pass: infinitely many passes",
         {{0, 1.5}, {1, 1.5}, {2, 1.5}, {3, 1.5}, {4, 1.5}, {6, 1.5}, {8, 1.5}, {12, 1.5}, {16, 1.5}, {24, 1.5},
          {32, 1.5}},
         "GPUKNEE units=130 anim=on first_load_over_16.7ms=none base_work_ms=1.50 ms_per_extra_scene_pass=0.00 "
         "est_scene_passes_at_16.7ms=inf est_units_equiv=inf"},
        {"work falling with the load counts as no cost",
         {{0, 9.0}, {1, 5.0}},
         "GPUKNEE units=130 anim=on first_load_over_16.7ms=none base_work_ms=9.00 ms_per_extra_scene_pass=-4.00 "
         "est_scene_passes_at_16.7ms=inf est_units_equiv=inf"},
        {"load 0 over 45 ms: the only row, no cost per pass",
         {{0, 50.0}},
         "GPUKNEE units=130 anim=on first_load_over_16.7ms=0 base_work_ms=50.00 ms_per_extra_scene_pass=0.00 "
         "est_scene_passes_at_16.7ms=inf est_units_equiv=inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SweepRow> rows = pass_of(true, c.pass);
        EXPECT_EQ(gpuknee_line(130, knee_record(rows)), c.want);
    }
}

TEST(KneeRecord, PassStopsOnlyAfterWorkOver45Ms) {
    EXPECT_TRUE(sweep_pass_goes_on(row_of(true, 0, 45.0)));
    // The limit is strict: exactly 45 ms goes on, and anything above ends the pass.
    EXPECT_FALSE(sweep_pass_goes_on(row_of(true, 0, 45.001)));
    EXPECT_TRUE(sweep_pass_goes_on(row_of(true, 4, 0.0)));
}

TEST(SweepSummary, AnimShaderOnlyWithBothPasses) {
    // The slopes are (12 - 4) / 4 = 2 animated and (9 - 4) / 4 = 1.25 static, which makes the
    // difference of 0.750.
    const std::vector<SweepRow> on = pass_of(true, {{0, 4.0}, {4, 12.0}});
    const std::vector<SweepRow> off = pass_of(false, {{0, 4.0}, {4, 9.0}});
    const std::vector<KneeRecord> both = {knee_record(on), knee_record(off)};
    const std::vector<std::string> lines = sweep_summary_lines(7, both);
    ASSERT_EQ(lines.size(), 3u);
    // The trailing f begins the next key, so the prefix also pins the end of the anim value.
    EXPECT_EQ(lines[0].substr(0, 25), "GPUKNEE units=7 anim=on f");
    EXPECT_EQ(lines[1].substr(0, 26), "GPUKNEE units=7 anim=off f");
    EXPECT_EQ(lines[2], "ANIMSHADER units=7 animated_minus_static_ms_per_pass=0.750 "
                        "(positive = animation vertex shader cost)");
    // With only the animated record there is nothing to subtract, so the ANIMSHADER line is left
    // out.
    const std::vector<std::string> one = sweep_summary_lines(7, std::span(both).first(1));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], lines[0]);
    EXPECT_TRUE(sweep_summary_lines(7, {}).empty());
}

TEST(GpuSweepLine, MediansAndFramesASecond) {
    SweepRow r;
    r.units = 130;
    r.anim = false;
    r.load = 12;
    r.tris = 51234;
    r.draws = 310;
    r.submit_ms = 1.234;
    r.finish_ms = 10.5;
    r.work_p50_ms = 11.734;
    r.work_p95_ms = 13.0;
    r.frame_p50_ms = 16.0;
    // passes is load + 1, as the load counts only the extra ones, and fps is 1000 / 16 = 62.5 from
    // the median frame time.
    EXPECT_EQ(gpusweep_line(r),
              "GPUSWEEP units=130 anim=off load=12 passes=13 tris=51234 draws=310 submit_p50_ms=1.23 "
              "finish_p50_ms=10.50 work_p50_ms=11.73 work_p95_ms=13.00 frame_p50_ms=16.00 fps=62.5");
    // A row without a recorded frame has a frame time of 0, and its rate is printed as 0.0 instead
    // of being divided out.
    EXPECT_EQ(gpusweep_line(SweepRow{}),
              "GPUSWEEP units=0 anim=on load=0 passes=1 tris=0 draws=0 submit_p50_ms=0.00 finish_p50_ms=0.00 "
              "work_p50_ms=0.00 work_p95_ms=0.00 frame_p50_ms=0.00 fps=0.0");
}

TEST(GpuSweepJson, RowsOnePerLineUnderTheQuotedRenderer) {
    SweepRow a = row_of(true, 0, 3.25);
    a.tris = 900;
    a.draws = 40;
    a.submit_ms = 1.0;
    a.finish_ms = 2.25;
    a.work_p95_ms = 4.0004;
    a.frame_p50_ms = 5.5;
    SweepRow b = row_of(false, 32, 70.0);
    const std::vector<SweepRow> rows = {a, b};
    // The renderer name goes through JSON quoting, so its quote and control character come out
    // escaped. A comma stands between rows but not after the last one.
    EXPECT_EQ(gpu_sweep_json("llvm\"pipe\x01", rows),
              "{\n"
              "  \"gl_renderer\": \"llvm\\\"pipe\\u0001\",\n"
              "  \"rows\": [\n"
              "    {\"units\": 130, \"anim\": true, \"load\": 0, \"tris\": 900, \"draws\": 40, \"submit_ms\": 1.000, "
              "\"finish_ms\": 2.250, \"work_p50_ms\": 3.250, \"work_p95_ms\": 4.000, \"frame_p50_ms\": 5.500},\n"
              "    {\"units\": 130, \"anim\": false, \"load\": 32, \"tris\": 0, \"draws\": 0, \"submit_ms\": 0.000, "
              "\"finish_ms\": 0.000, \"work_p50_ms\": 70.000, \"work_p95_ms\": 0.000, \"frame_p50_ms\": 0.000}\n"
              "  ]\n"
              "}\n");
    // Without rows the array brackets still get their own lines, so the text remains valid JSON.
    EXPECT_EQ(gpu_sweep_json("x", {}), "{\n  \"gl_renderer\": \"x\",\n  \"rows\": [\n  ]\n}\n");
}

// Frames of 1 + 2 + 3 ms: the 11th frame is the first one recorded.
TEST(SweepConfig, WarmUpFramesAreNotRecorded) {
    struct Case { const char* what; double step_s; size_t frames; double submit, finish, work, frame; const char* fps; };
    // A step ends once its frames reach the given time: at 6 ms each, 57 ms takes 10 frames (60
    // ms) and 63 ms takes 11 (66 ms). The first 10 are warm-up, so only the second case has a
    // sample, with 1000 / 6 = 166.7 frames a second.
    const Case cases[] = {
        {"10 frames: nothing recorded", 0.057, 10, 0, 0, 0, 0, "fps=0.0"},
        {"11 frames: one recorded", 0.063, 11, 1, 2, 3, 6, "fps=166.7"},
        {"the step ends after the frame that reaches it", 0.0001, 1, 0, 0, 0, 0, "fps=0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWorld w;
        SweepIo io = w.io();
        const std::optional<SweepRow> row = run_sweep_config(io, 4, true, 2, c.step_s);
        ASSERT_TRUE(row);
        EXPECT_EQ(w.frames, c.frames);
        EXPECT_EQ(row->submit_ms, c.submit);
        EXPECT_EQ(row->finish_ms, c.finish);
        EXPECT_EQ(row->work_p50_ms, c.work);
        EXPECT_EQ(row->work_p95_ms, c.work);
        EXPECT_EQ(row->frame_p50_ms, c.frame);
        // Taken from the last frame drawn even when that was a warm-up frame, so the counts are
        // present in rows without timings.
        EXPECT_EQ(row->tris, 3000u) << "the last frame's counts";
        EXPECT_EQ(row->draws, 12u);
        EXPECT_NE(gpusweep_line(*row).find(c.fps), std::string::npos) << gpusweep_line(*row);
        ASSERT_FALSE(w.draw_seconds.empty());
        EXPECT_EQ(w.draw_seconds[0], 0.0);
        // The one-frame case has no second entry to look at.
        if (c.frames > 1) {
            EXPECT_DOUBLE_EQ(w.draw_seconds[1], 0.006) << "time since the configuration began";
        }
    }
}

TEST(SweepConfig, OtherEventsAreSkippedBeforeEachFrame) {
    FakeWorld w;
    // Polling goes on until None, so the first frame uses up three entries and the second two.
    // Stopping after a single event would leave some of the five unread.
    w.events = {SweepEvent::Other, SweepEvent::Other, SweepEvent::None, SweepEvent::Other, SweepEvent::None};
    SweepIo io = w.io();
    // Two frames of 6 ms reach 12 ms exactly, which is enough to end the step.
    const std::optional<SweepRow> row = run_sweep_config(io, 4, true, 0, 0.012);
    ASSERT_TRUE(row);
    EXPECT_EQ(w.frames, 2u);
    EXPECT_EQ(w.next_event, 5u) << "each frame waits for the events before it";
}

TEST(RunSweep, BothPassesOverEveryLoadInOrder) {
    FakeWorld w;
    // Work grows 1 ms per extra pass animated and 0.5 ms static, from 3 ms at load 0.
    w.draw_ms = [](bool anim, uint32_t load) { return 1.0 + load * (anim ? 1.0 : 0.5); };
    SweepIo io = w.io();
    // The slowest frame, animated at load 32, takes 33 + 2 + 3 = 38 ms, so half a second holds 14
    // of them. A step too short to outlast the 10 warm-up frames would record nothing and give
    // medians of 0.
    const SweepResult r = run_sweep(io, 4, 0.5);
    EXPECT_FALSE(r.quit);
    ASSERT_EQ(r.rows.size(), 22u);
    ASSERT_EQ(w.printed.size(), 22u);
    for (size_t i = 0; i < 22; ++i) {
        SCOPED_TRACE(i);
        // Eleven loads in each pass: indices 0 to 10 are animated and 11 to 21 static, over the
        // same loads.
        EXPECT_EQ(w.configured[i], std::make_pair(i < 11, kSweepLoads[i % 11]));
        EXPECT_EQ(r.rows[i].anim, i < 11);
        EXPECT_EQ(r.rows[i].load, kSweepLoads[i % 11]);
        EXPECT_EQ(w.printed[i], gpusweep_line(r.rows[i]));
    }
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_TRUE(r.records[0].anim);
    // Animated work is 3 + load, which is 15 ms at load 12 and 19 ms at load 16, the first over
    // 16.7.
    EXPECT_EQ(r.records[0].knee_load, 16u);
    EXPECT_EQ(r.records[0].base_ms, 3.0);
    EXPECT_EQ(r.records[0].ms_per_pass, 1.0);
    EXPECT_FALSE(r.records[1].anim);
    // Static work is 3 + load / 2, which is 15 ms at load 24 and 19 ms at load 32.
    EXPECT_EQ(r.records[1].knee_load, 32u);
    EXPECT_EQ(r.records[1].ms_per_pass, 0.5);
}

TEST(RunSweep, WorkOver45MsEndsThePassAfterThatLoad) {
    FakeWorld w;
    // The animated pass is too slow from load 0 on; the static one passes 45 ms at load 24.
    w.draw_ms = [](bool anim, uint32_t load) { return anim ? 50.0 : 1.0 + 2.0 * load; };
    SweepIo io = w.io();
    const SweepResult r = run_sweep(io, 4, 1.0);
    // Animated work at load 0 is 50 + 2 = 52 ms, which ends that pass after one row. The static
    // pass still runs; its work is 3 + 2 * load, 35 ms at load 16 and 51 ms at load 24, its tenth
    // load.
    ASSERT_EQ(r.rows.size(), 1u + 10u);
    EXPECT_EQ(r.rows[0].load, 0u);
    EXPECT_EQ(r.rows.back().load, 24u) << "the load that passed 45 ms is the last one run";
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].knee_load, 0u);
    // A pass of one row has no slope, so its cost is 0.
    EXPECT_EQ(r.records[0].ms_per_pass, 0.0);
    // Static work is 15 ms at load 6 and 19 ms at load 8.
    EXPECT_EQ(r.records[1].knee_load, 8u);
    EXPECT_EQ(r.records[1].ms_per_pass, 2.0);
}

TEST(RunSweep, QuitDropsTheConfigurationAndPassInProgress) {
    struct Case { const char* what; size_t quit_after_frames; size_t rows, records; bool first_pass_whole; };
    // Steps of 0.1 s at 6 ms a frame are 17 frames each.
    const Case cases[] = {
        {"in the first configuration", 3, 0, 0, false},
        {"in the first pass", 17 * 4 + 5, 4, 0, false},
        {"in the second pass", 17 * 12 + 1, 12, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWorld w;
        w.quit_after_frames = c.quit_after_frames;
        SweepIo io = w.io();
        const SweepResult r = run_sweep(io, 4, 0.1);
        EXPECT_TRUE(r.quit);
        // Finished rows stay in the result even when their pass was cut short; only the pass's
        // record is missing.
        EXPECT_EQ(r.rows.size(), c.rows);
        EXPECT_EQ(w.printed.size(), c.rows) << "no line for the dropped configuration";
        ASSERT_EQ(r.records.size(), c.records);
        // The quit is noticed while polling ahead of a frame, so the count stops exactly where the
        // fake world raised it.
        EXPECT_EQ(w.frames, c.quit_after_frames) << "no frame after the quit";
        const std::vector<std::string> summary = sweep_summary_lines(4, r.records);
        EXPECT_EQ(summary.size(), c.records) << "one GPUKNEE, no ANIMSHADER";
        if (c.first_pass_whole) {
            EXPECT_TRUE(r.records[0].anim);
        }
    }
}
