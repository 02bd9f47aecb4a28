// Any text at all reads as a seed code or one of the refusal texts, and a code
// that reads back formats to a text that reads as the same code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "lib/seed_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto r = parse_seed_code(text);
    if (const auto* err = std::get_if<std::string>(&r)) {
        if (err->empty()) std::abort();
        return 0;
    }
    const SeedCode& code = std::get<SeedCode>(r);
    if (code.style >= kMapStyleCount || code.size >= kMapSizeCount || code.seed > kSeedCodeMask) std::abort();
    const auto again = parse_seed_code(format_seed_code(code));
    if (!std::holds_alternative<SeedCode>(again) || !(std::get<SeedCode>(again) == code)) std::abort();
    return 0;
}
