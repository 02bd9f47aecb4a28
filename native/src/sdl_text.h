#pragma once
// Texts that come back from SDL and GL (driver and device names) are bytes of any
// kind; the report lines print them as text.
#include <string>
#include <string_view>

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool is_utf8(std::string_view bytes);
// The bytes as UTF-8, each broken sequence replaced by U+FFFD; null gives "".
std::string utf8_lossy(const char* bytes);
std::string utf8_lossy(std::string_view bytes);
