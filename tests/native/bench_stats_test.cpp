/*
 * Checks how tick timings are collected and summed up. record_tick_timing adds one tick to a
 * BenchSamples, turning nanoseconds into milliseconds and totals into figures per field or per
 * search; tick_stats_lines then makes two text lines from the collected series. The percentile
 * helpers are tested first, as their index rule decides which sample the p50, p95 and p99 figures
 * show.
 */
#include "bench_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(Percentiles, IndexRoundsHalvesAwayFromZero) {
    std::vector<double> three{3, 1, 2};
    // The index is q * (n - 1), rounded: with three values p50 is at 1, and p95 at 1.9 goes to 2.
    EXPECT_EQ(percentiles_json(three), "{\"p50\": 2.0000, \"p95\": 3.0000, \"p99\": 3.0000}");
    EXPECT_EQ(three, (std::vector<double>{1, 2, 3})) << "the series is sorted in place";
    std::vector<double> empty;
    EXPECT_EQ(percentiles_json(empty), "{\"p50\": 0.0000, \"p95\": 0.0000, \"p99\": 0.0000}");
    std::vector<double> two{0.25, 0.125};
    EXPECT_EQ(percentiles_json(two), "{\"p50\": 0.2500, \"p95\": 0.2500, \"p99\": 0.2500}")
        << "index 0.5 rounds up to the larger value";
    std::vector<double> one{7.5};
    EXPECT_EQ(percentiles_json(one), "{\"p50\": 7.5000, \"p95\": 7.5000, \"p99\": 7.5000}");

    std::vector<double> upto20;
    for (int i = 20; i >= 0; --i) upto20.push_back(i);
    // quantile gets sorted input here, while percentiles_json sorts for itself.
    std::sort(upto20.begin(), upto20.end());
    EXPECT_EQ(quantile(upto20, 0.5), 10.0);
    EXPECT_EQ(quantile(upto20, 0.95), 19.0);
    EXPECT_EQ(quantile(upto20, 0.99), 20.0) << "index 19.8 rounds to 20";
    std::vector<double> hundred(100);
    for (int i = 0; i < 100; ++i) hundred[i] = i;
    EXPECT_EQ(quantile(hundred, 0.5), 50.0) << "index 49.5 rounds away from zero";
    EXPECT_EQ(quantile(hundred, 0.95), 94.0) << "index 94.05";
    EXPECT_EQ(quantile(hundred, 0.99), 98.0) << "index 98.01";
}

TEST(RecordTickTiming, FlowAndPathFiguresOnlyForTicksThatDidTheWork) {
    BenchSamples s;
    record_tick_timing(s, TickTiming{}, 0.5);
    // The values are flow time, search time, fields and searches: 2 ms over 4 fields records 0.5
    // ms per field, and no search figure.
    record_tick_timing(s, TickTiming{2'000'000, 0, 4, 0}, 1.25);
    // 3 ms over 2 searches records 1.5 ms, and no flow figure.
    record_tick_timing(s, TickTiming{0, 3'000'000, 0, 2}, 0.75);
    record_tick_timing(s, TickTiming{500'000, 1'000'000, 1, 4}, 2.0);
    EXPECT_EQ(s.tick_ms, (std::vector<double>{0.5, 1.25, 0.75, 2.0}));
    EXPECT_EQ(s.fields_computed, 5u);
    EXPECT_EQ(s.flow_tick_ms, (std::vector<double>{2.0, 0.5}));
    EXPECT_EQ(s.flow_field_ms, (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(s.astar_ms, (std::vector<double>{1.5, 0.25}));
    EXPECT_TRUE(s.frame_ms.empty() && s.submit_ms.empty() && s.finish_ms.empty() && s.work_ms.empty() &&
                s.swap_ms.empty());
}

TEST(TickStats, LinesOfARunWithAndWithoutFlowWork) {
    BenchSamples quiet;
    for (double ms : {0.3, 0.1, 0.2}) record_tick_timing(quiet, TickTiming{}, ms);
    const auto lines = tick_stats_lines(quiet, "ai", 130);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "TICKSTATS ai units=130 ticks=3 p50_ms=0.2000 p95_ms=0.3000 p99_ms=0.3000 max_ms=0.3000");
    EXPECT_EQ(lines[1], "FLOWSTATS ai units=130 fields_computed=0 ticks_with_fields=0 per_field_mean_ms=0.0000 "
                        "per_field_max_ms=0.0000 per_tick_mean_ms=0.0000 per_tick_max_ms=0.0000 astar_calls=0 "
                        "astar_mean_ms=0.0000 astar_max_ms=0.0000");

    BenchSamples busy;
    record_tick_timing(busy, TickTiming{2'000'000, 9'000'000, 4, 3}, 4.0);   // 4 fields, 3 searches
    record_tick_timing(busy, TickTiming{1'000'000, 1'000'000, 1, 1}, 1.0);
    record_tick_timing(busy, TickTiming{}, 0.00005);
    const auto b = tick_stats_lines(busy, "orders", 4);
    EXPECT_EQ(b[0], "TICKSTATS orders units=4 ticks=3 p50_ms=1.0000 p95_ms=4.0000 p99_ms=4.0000 max_ms=4.0000");
    // The field figures are 2 / 4 = 0.5 and 1 / 1 = 1.0. Their mean of 0.75 is taken over ticks;
    // over the 5 fields it would be 3 / 5 = 0.6. Searches likewise give 9 / 3 = 3 and 1 / 1 = 1,
    // mean 2.
    EXPECT_EQ(b[1], "FLOWSTATS orders units=4 fields_computed=5 ticks_with_fields=2 per_field_mean_ms=0.7500 "
                    "per_field_max_ms=1.0000 per_tick_mean_ms=1.5000 per_tick_max_ms=2.0000 astar_calls=2 "
                    "astar_mean_ms=2.0000 astar_max_ms=3.0000")
        << "astar_calls counts ticks with searches, not searches";

    BenchSamples none;
    // With no ticks there is no largest element to read, so the maximum must be answered as zero
    // too.
    EXPECT_EQ(tick_stats_lines(none, "game", 0)[0],
              "TICKSTATS game units=0 ticks=0 p50_ms=0.0000 p95_ms=0.0000 p99_ms=0.0000 max_ms=0.0000");
}
