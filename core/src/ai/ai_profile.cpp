#include "ai/ai_profile.h"

#include "sim/tables.h"

namespace {

// EASY builds one barracks and sends small waves late; NORMAL and HARD expand,
// research ages and answer what they see; CHILL stays small and mostly defends.
constexpr AiProfile kProfiles[4] = {
    // EASY
    {6, 6, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 2, 16, 6, 6000, 1, 0, 0, 0, 0, 0, {0, 0}},
    // NORMAL
    {9, 7, 2, 1, 1, 10, 1, 3, 1, 2, 2, 1, 0, 14, 0, 6, 3, 26, 3, 4200, 2, 0, 0, 1, 1, 1, {0, 0}},
    // HARD
    {15, 5, 3, 1, 2, 6, 2, 5, 1, 3, 3, 2, 1, 12, 22, 10, 4, 34, 1, 3000, 3, 1, 1, 1, 1, 1, {0, 0}},
    // CHILL
    {5, 5, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 1, 8, 8, 9000, 1, 0, 0, 0, 0, 0, {0, 0}},
};

constexpr AiPeopleTuning kPeoples[3] = {
    // hesh
    {{33, 33, 33, 33}, {0, 0, 0, 0}, 0, 100, 100, 0, 0},
    // oru
    {{52, 36, 35, 22}, {-1, -1, -5, -1}, 0, 100, 85, 0, 1},
    // thalm
    {{37, 33, 33, 33}, {0, 0, -4, 0}, 1, 100, 100, 0, 0},
};

}  // namespace

const AiProfile& ai_profile(uint8_t level) { return kProfiles[ai_level_index(level)]; }

const AiPeopleTuning& ai_people_tuning(uint8_t people) {
    return kPeoples[people == kPeopleOru || people == kPeopleThalm ? people : kPeopleHesh];
}
