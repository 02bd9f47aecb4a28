// Any argument list a process may be started with (the input's bytes split at NUL):
// the options parse, the unit count lands in its range, every argument left over is
// one of the given ones, and the number readers read back what they answer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/invariant.h"
#include "base/report.h"
#include "options.h"
#include "text/utf8.h"
#include "run_modes.h"
#include "window_modes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\0', start);
        if (end == std::string_view::npos) end = text.size();
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    const ParsedOptions parsed = parse_run_options(args);
    const RunOptions& o = parsed.options;
    KALVO_INVARIANT(o.units >= 1 && o.units <= kMaxBenchUnits);
    KALVO_INVARIANT(o.difficulty <= 3);
    KALVO_INVARIANT(parsed.unknown.size() <= args.size());
    for (const std::string& u : parsed.unknown) KALVO_INVARIANT(std::find(args.begin(), args.end(), u) != args.end());
    (void)choose_run_mode(o);
    (void)audio_test_dir(o);
    KALVO_INVARIANT(!(bench_seconds(o.seconds) <= 0.0));

    for (const std::string_view a : args) {
        for (const uint64_t max : {uint64_t(100), uint64_t(std::numeric_limits<uint32_t>::max()),
                                   std::numeric_limits<uint64_t>::max()}) {
            if (const auto v = parse_unsigned(a, max)) {
                KALVO_INVARIANT(*v <= max);
                KALVO_INVARIANT(parse_unsigned(std::to_string(*v), max) == v);
            }
        }
        // A finite decimal prints in its shortest digits and reads back the same.
        if (const auto d = parse_decimal(a); d && *d - *d == 0.0) KALVO_INVARIANT(parse_decimal(fmt_shortest(*d)) == d);
        // As KALVO_SETTINGS a UTF-8 text is the path itself (an empty one too); any
        // other text gives the file beside the executable.
        const std::string value(a);
        const std::string path = settings_path_for(value.c_str(), "/opt/kalvo/kalvo");
        KALVO_INVARIANT(utf8_valid(value) ? path == value : path == "/opt/kalvo/kalvo_settings.txt");
    }
    return 0;
}
