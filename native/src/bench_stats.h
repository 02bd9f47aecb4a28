#pragma once
// Timing series of a timed run and the statistics lines printed at its end. The
// recorder only appends while the run is timed; sorting and sums wait for the end.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"

// Milliseconds per event; each series grows by one entry per event.
struct BenchSamples {
    std::vector<double> tick_ms;         // every timed sim_tick
    std::vector<double> flow_field_ms;   // ticks that built flow fields: time per field
    std::vector<double> flow_tick_ms;    // ticks that built flow fields: time of them all
    std::vector<double> astar_ms;        // ticks that ran path searches: time per search
    uint32_t fields_computed = 0;        // flow fields built over the recorded ticks
    std::vector<double> frame_ms;        // run-loop frames
    std::vector<double> submit_ms, finish_ms, work_ms, swap_ms;   // benchmark frames
};

struct Sim;

// Called right after a timed tick with the milliseconds it took; reads the tick's
// own flow-field and path-search figures from the Sim.
void record_frame_sample(BenchSamples& samples, const Sim& sim, double tick_ms);
void record_tick_timing(BenchSamples& samples, const TickTiming& timing, double tick_ms);

// The q-quantile of an ascending series: the value at round((n - 1) * q), halves
// away from zero; 0 for an empty series.
double quantile(std::span<const double> sorted, double q);

// Sorts the series and answers {"p50": a, "p95": b, "p99": c} with 4 decimals.
std::string percentiles_json(std::vector<double>& series);

// The TICKSTATS and FLOWSTATS lines; sorts tick_ms.
std::vector<std::string> tick_stats_lines(BenchSamples& samples, std::string_view label, uint64_t units);
void print_tick_stats(BenchSamples& samples, std::string_view label, uint64_t units);
