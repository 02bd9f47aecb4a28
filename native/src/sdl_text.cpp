#include "sdl_text.h"

#include <cstdint>

namespace {

// Length of the valid sequence that starts at bytes[i], or 0 when it is broken.
// On a broken one, *skip is the length of its longest valid prefix (at least 1),
// so one replacement covers what a decoder would reject at once.
size_t sequence_at(std::string_view s, size_t i, size_t* skip) {
    const auto c = static_cast<unsigned char>(s[i]);
    *skip = 1;
    if (c < 0x80) return 1;
    size_t extra;
    uint32_t lo = 0x80, hi = 0xbf;   // range of the second byte
    if (c >= 0xc2 && c <= 0xdf) {
        extra = 1;
    } else if (c >= 0xe0 && c <= 0xef) {
        extra = 2;
        if (c == 0xe0) lo = 0xa0;        // no overlong three-byte forms
        if (c == 0xed) hi = 0x9f;        // no surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
        extra = 3;
        if (c == 0xf0) lo = 0x90;        // no overlong four-byte forms
        if (c == 0xf4) hi = 0x8f;        // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (size_t k = 1; k <= extra; ++k) {
        if (i + k >= s.size()) return 0;
        const auto n = static_cast<unsigned char>(s[i + k]);
        const bool ok = k == 1 ? (n >= lo && n <= hi) : (n >= 0x80 && n <= 0xbf);
        if (!ok) return 0;
        *skip = k + 1;
    }
    return extra + 1;
}

}  // namespace

bool is_utf8(std::string_view s) {
    size_t i = 0, skip = 0;
    while (i < s.size()) {
        const size_t n = sequence_at(s, i, &skip);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string utf8_lossy(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0, skip = 0;
    while (i < s.size()) {
        const size_t n = sequence_at(s, i, &skip);
        if (n == 0) {
            out += "\xef\xbf\xbd";
            i += skip;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string utf8_lossy(const char* bytes) { return bytes ? utf8_lossy(std::string_view(bytes)) : std::string(); }
