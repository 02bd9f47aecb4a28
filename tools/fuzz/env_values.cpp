// Any environment value (the input up to its first NUL, as the environment holds
// it) through the readers of switches, numbers and the KALVO_STATIC_PARTS list:
// nothing breaks, a number other than the fallback is the value's own digits, and
// the list's paths are the value's comma-free pieces in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/invariant.h"
#include "render/asset_source.h"
#include "render/render_options.h"
#include "sdl_platform.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string value(reinterpret_cast<const char*>(data), size);
    const char* v = value.c_str();   // a C string ends at the first NUL, as in the environment
    const std::string_view text(v);

    const bool on = switch_value_on(v);
    KALVO_INVARIANT(!on || (!text.empty() && text != "0"));
    const bool desktop = desktop_gl_requested(v);
    KALVO_INVARIANT(!desktop || text != "0");

    constexpr uint64_t kFallback = 12345;
    const uint64_t n = parse_usize(v, kFallback);
    if (n != kFallback) {
        std::string_view digits = text;
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        KALVO_INVARIANT(!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos);
    }

    const std::vector<std::string> paths = static_part_paths(v);
    std::string joined, collapsed;
    for (const std::string& p : paths) {
        KALVO_INVARIANT(!p.empty() && p.find(',') == std::string::npos);
        joined += (joined.empty() ? "" : ",") + p;
    }
    if (utf8_valid(v)) {
        // The value with its empty pieces dropped.
        for (size_t start = 0; start <= text.size();) {
            size_t end = text.find(',', start);
            if (end == std::string_view::npos) end = text.size();
            if (end > start) collapsed += (collapsed.empty() ? "" : ",") + std::string(text.substr(start, end - start));
            start = end + 1;
        }
        KALVO_INVARIANT(joined == collapsed);
    } else {
        KALVO_INVARIANT(paths.empty());
    }
    return 0;
}
