#pragma once
// The command line: one RunOptions record, filled once at start and read by every
// mode. There are no short forms, no name=value forms and no help text.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr uint64_t kDefaultUnits = 130;
constexpr uint64_t kMaxBenchUnits = 512;
constexpr uint32_t kDefaultShotTicks = 450;

struct RunOptions {
    std::string out = "bench.json";
    std::string out_dir = ".";
    std::string scenario = "ai";
    std::optional<std::string> screenshot;
    std::optional<std::string> script;
    double seconds = 0.0;
    uint64_t units = kDefaultUnits;            // 1..512 once parsing ends
    uint32_t shot_ticks = kDefaultShotTicks;
    uint32_t gpu_load = 0;
    bool bench = false;
    bool vsync = false;
    bool windowed = false;
    bool sim_only = false;
    bool debug_input = false;
    bool anim_off = false;
    bool gpu_sweep = false;
    bool game = false;
    bool app = false;
    bool audio_test = false;
    uint8_t difficulty = 1;                    // red's AI level: 0 EASY, 1 NORMAL, 2 HARD, 3 CHILL
};

struct ParsedOptions {
    RunOptions options;
    std::vector<std::string> unknown;          // arguments that name no option, in order
};

// Reads the arguments after the program name. Nothing here fails: a value that
// does not parse gives the option's default, and an unknown argument is listed
// for the caller to report and otherwise skipped.
ParsedOptions parse_run_options(std::span<const std::string_view> args);

// Unsigned decimal: an optional leading '+', then digits only, within the type.
std::optional<uint64_t> parse_unsigned(std::string_view text, uint64_t max);
// A decimal floating-point number: sign, fraction and exponent allowed, and the
// words inf, infinity and nan in any case. Whitespace anywhere does not parse.
std::optional<double> parse_decimal(std::string_view text);
