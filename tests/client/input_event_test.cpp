#include "client/input_event.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Script reports and the dispatcher table spell tags by these names; a byte past
// the table is shown as "?" rather than read out of bounds.
TEST(InputTagName, TableAndOutside) {
    std::set<std::string> names;
    for (int t = 0; t < kInputTagCount; ++t) {
        const std::string name = input_tag_name(static_cast<uint8_t>(t));
        EXPECT_NE(name, "?") << t;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(kInputTagCount));
    struct Case { uint8_t tag; const char* want; };
    const Case cases[] = {
        {0, "CursorStick"}, {22, "Hotkey"}, {31, "QueueModifier"}, {35, "Tactical"},
        {38, "TextChar"},   {39, "KeyCode"}, {40, "?"},            {255, "?"},
    };
    for (const auto& c : cases) EXPECT_STREQ(input_tag_name(c.tag), c.want) << int{c.tag};
    EXPECT_EQ(static_cast<int>(InputTag::KeyCode), 39);
    EXPECT_EQ(static_cast<int>(InputTag::Hotkey), 22);
}

}  // namespace
