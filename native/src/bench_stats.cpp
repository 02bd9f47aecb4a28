/*
 * Collects per-tick timings into series and reduces them to percentiles, means and maxima for the
 * report lines. Recording appends figures already divided per field or per search, so the
 * summaries work on tick averages and not on single events. quantile needs ascending input;
 * percentiles_json and tick_stats_lines sort in place before they call it, and that loses the
 * series' time order.
 */
#include "bench_stats.h"

#include <algorithm>
#include <cmath>

#include "base/report.h"
#include "sim/sim.h"

namespace {

double mean(std::span<const double> series) {
    if (series.empty()) return 0.0;
    double sum = 0.0;
    for (double v : series) sum += v;
    return sum / static_cast<double>(series.size());
}

// Durations are never negative, so the maximum starts from 0.
double maximum(std::span<const double> series) {
    double best = 0.0;
    for (double v : series) best = std::max(best, v);
    return best;
}

}  // namespace

void record_tick_timing(BenchSamples& samples, const TickTiming& timing, double tick_ms) {
    samples.tick_ms.push_back(tick_ms);
    // A tick that built no field adds no entry, which avoids a division by 0 and keeps idle ticks
    // from pulling the means down.
    if (timing.flows_built > 0) {
        const double ms = static_cast<double>(timing.flow_time) / 1'000'000.0;
        samples.fields_computed += timing.flows_built;
        samples.flow_tick_ms.push_back(ms);
        // Three fields built in 6000000 ns give 6 ms for the tick and 2 ms per field.
        samples.flow_field_ms.push_back(ms / static_cast<double>(timing.flows_built));
    }
    if (timing.path_runs > 0) {
        const double ms = static_cast<double>(timing.path_time) / 1'000'000.0;
        samples.astar_ms.push_back(ms / static_cast<double>(timing.path_runs));
    }
}

void record_frame_sample(BenchSamples& samples, const Sim& sim, double tick_ms) {
    record_tick_timing(samples, sim.timing, tick_ms);
}

double quantile(std::span<const double> sorted, double q) {
    // Besides giving a result for no data, this keeps size() - 1 from wrapping around below.
    if (sorted.empty()) return 0.0;
    // With 20 values, q = 0.95 gives 19 * 0.95 = 18.05, so index 18; with 4 values, the median is
    // at 1.5, rounded to index 2. The result is a measured value, without interpolation.
    const double at = std::round(static_cast<double>(sorted.size() - 1) * q);
    const size_t index = std::min(static_cast<size_t>(at), sorted.size() - 1);
    return sorted[index];
}

std::string percentiles_json(std::vector<double>& series) {
    std::sort(series.begin(), series.end());
    return "{\"p50\": " + fmt_fixed(quantile(series, 0.5), 4) + ", \"p95\": " + fmt_fixed(quantile(series, 0.95), 4) +
           ", \"p99\": " + fmt_fixed(quantile(series, 0.99), 4) + "}";
}

std::vector<std::string> tick_stats_lines(BenchSamples& s, std::string_view label, uint64_t units) {
    std::sort(s.tick_ms.begin(), s.tick_ms.end());
    const std::string head = std::string(label) + " units=" + std::to_string(units);
    std::string ticks = "TICKSTATS " + head + " ticks=" + std::to_string(s.tick_ms.size());
    ticks += " p50_ms=" + fmt_fixed(quantile(s.tick_ms, 0.5), 4);
    ticks += " p95_ms=" + fmt_fixed(quantile(s.tick_ms, 0.95), 4);
    ticks += " p99_ms=" + fmt_fixed(quantile(s.tick_ms, 0.99), 4);
    ticks += " max_ms=" + fmt_fixed(maximum(s.tick_ms), 4);
    std::string flow = "FLOWSTATS " + head + " fields_computed=" + std::to_string(s.fields_computed);
    flow += " ticks_with_fields=" + std::to_string(s.flow_tick_ms.size());
    // Each tick weighs the same however many fields it built: one field in 2 ms and three in 3 ms
    // give entries 2 and 1, so a mean of 1.5.
    flow += " per_field_mean_ms=" + fmt_fixed(mean(s.flow_field_ms), 4);
    flow += " per_field_max_ms=" + fmt_fixed(maximum(s.flow_field_ms), 4);
    flow += " per_tick_mean_ms=" + fmt_fixed(mean(s.flow_tick_ms), 4);
    flow += " per_tick_max_ms=" + fmt_fixed(maximum(s.flow_tick_ms), 4);
    // One entry exists per tick that ran searches, so this counts such ticks; the maximum below is
    // the largest tick average.
    flow += " astar_calls=" + std::to_string(s.astar_ms.size());
    flow += " astar_mean_ms=" + fmt_fixed(mean(s.astar_ms), 4);
    flow += " astar_max_ms=" + fmt_fixed(maximum(s.astar_ms), 4);
    return {ticks, flow};
}

void print_tick_stats(BenchSamples& samples, std::string_view label, uint64_t units) {
    for (const std::string& line : tick_stats_lines(samples, label, units)) print_line(line);
}
