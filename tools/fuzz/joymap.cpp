// Any KALVO_JOYMAP value (the input up to its first NUL) gives a map, and the map
// written back as "name=index" pairs reads as the same map.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/invariant.h"
#include "pads.h"

namespace {

struct Entry {
    const char* name;
    int32_t PadMap::*field;
};
constexpr Entry kEntries[] = {
    {"a", &PadMap::a},   {"b", &PadMap::b},   {"x", &PadMap::x},         {"y", &PadMap::y},
    {"l1", &PadMap::l1}, {"r1", &PadMap::r1}, {"start", &PadMap::start}, {"select", &PadMap::select},
    {"l2", &PadMap::l2}, {"r2", &PadMap::r2}, {"lx", &PadMap::lx},       {"ly", &PadMap::ly},
    {"rx", &PadMap::rx}, {"ry", &PadMap::ry},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string value(reinterpret_cast<const char*>(data), size);
    const PadMap map = parse_joymap(value.c_str());
    std::string text;
    for (const Entry& e : kEntries) text += std::string(e.name) + " = " + std::to_string(map.*e.field) + " ,";
    const PadMap again = parse_joymap(text.c_str());
    for (const Entry& e : kEntries) KALVO_INVARIANT(again.*e.field == map.*e.field);
    return 0;
}
