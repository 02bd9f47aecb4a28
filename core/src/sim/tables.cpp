/*
 * Answers rule lookups from constant tables and does the byte-angle arithmetic behind facing. The
 * stats lookups turn a people into a table row and a kind into a place in it, and return
 * references into static tables, so a result stays valid for the whole run. A kind, item, damage
 * type or armour out of range breaks an invariant, whereas an unknown people falls back to the
 * first row. The order of the rows must match the constants in tables.h, because the lookups go by
 * position alone.
 */
#include "sim/tables.h"

#include <algorithm>
#include <cstdlib>

#include "base/invariant.h"

namespace {

// Rows 6..9 are the same for every people; only the hesh can train them.
#define SHARED_UNIT_ROWS                                                                          \
    {"JACKAL", 1126, 330, 137, 2, 0, 0, 0, 90, 10, 160, 0, 0, 7, 2, 1},                          \
    {"BALLISTA", 10240, 150, 325, 4, 3072, 0, 0, 160, 70, 300, 1, 2, 40, 3, 0},                  \
    {"GLIDER", 7168, 300, 220, 3, 0, 0, 0, 100, 10, 220, 0, 0, 10, 3, 6},                        \
    {"KA-UR", 9216, 140, 1050, 8, 0, 50, 1536, 1200, 60, 900, 2, 2, 25, 4, 4}

// name, range, speed, ore, supply, min range, splash %, splash radius, hit points, damage,
// train time, damage type, armour, attack cooldown, age, flags
const UnitStats kUnitRows[3][kUnitKinds] = {
    {
        {"ACOLYTE", 1126, 210, 100, 2, 0, 0, 0, 100, 10, 150, 0, 1, 8, 1, 24},
        {"SUNSPEAR", 6144, 235, 110, 2, 0, 0, 0, 70, 10, 170, 2, 0, 12, 1, 4},
        {"MASON", 1024, 200, 50, 1, 0, 0, 0, 40, 3, 100, 0, 0, 10, 1, 0},
        {"SEER", 6144, 220, 220, 2, 0, 0, 0, 80, 5, 200, 2, 0, 10, 2, 36},
        {"HERO", 2048, 190, 400, 5, 0, 0, 0, 600, 25, 400, 1, 2, 15, 2, 0},
        {"BREAKER", 1126, 170, 225, 3, 0, 0, 0, 220, 30, 220, 1, 1, 20, 2, 0},
        SHARED_UNIT_ROWS,
    },
    {
        {"CARAVAN GUARD", 1126, 225, 96, 2, 0, 0, 0, 93, 10, 148, 0, 1, 9, 1, 8},
        {"LANTERN SLINGER", 6656, 250, 101, 2, 0, 0, 0, 62, 8, 159, 2, 0, 10, 1, 4},
        {"TINKER", 1024, 215, 50, 1, 0, 0, 0, 36, 3, 100, 0, 0, 10, 1, 0},
        {"WIND-SPEAKER", 6144, 230, 200, 2, 0, 0, 0, 75, 5, 190, 2, 0, 10, 2, 4},
        {"ORU-VAEL", 2048, 195, 400, 5, 0, 0, 0, 640, 24, 400, 1, 2, 15, 2, 0},
        {"RUSTBITER", 1126, 195, 210, 3, 0, 0, 0, 190, 28, 212, 1, 1, 20, 2, 0},
        SHARED_UNIT_ROWS,
    },
    {
        {"CHOIR GUARD", 1126, 205, 99, 2, 0, 0, 0, 100, 10, 171, 0, 1, 8, 1, 16},
        {"PEARL CANTOR", 6144, 230, 107, 2, 0, 0, 0, 62, 10, 181, 2, 0, 12, 1, 4},
        {"KELP HAULER", 1024, 190, 50, 1, 0, 0, 0, 46, 3, 100, 0, 0, 10, 1, 0},
        {"TIDECALLER", 6144, 217, 235, 2, 0, 0, 0, 78, 5, 200, 2, 0, 10, 2, 36},
        {"DROWNED CANTOR", 5120, 180, 440, 5, 0, 0, 0, 430, 22, 440, 2, 2, 16, 2, 4},
        {"HOOKMAW BRUTE", 1228, 170, 262, 3, 0, 0, 0, 205, 30, 248, 1, 1, 22, 2, 0},
        SHARED_UNIT_ROWS,
    },
};
#undef SHARED_UNIT_ROWS

// name, ore, supply, hit points, build time, footprint, prerequisite, age, base
const BuildingStats kBuildingRows[3][kBuildingKinds] = {
    {
        {"FOUNDRY", 400, 12, 2000, 1500, 3, kNoPrerequisite, 1, 1},
        {"GRANARY", 100, 8, 500, 250, 2, kNoPrerequisite, 1, 0},
        {"BARRACKS", 150, 0, 900, 400, 3, kNoPrerequisite, 1, 1},
        {"TOWER", 150, 0, 600, 350, 2, kBuildingBarracks, 1, 0},
        {"WEIGHT WORKS", 275, 0, 800, 500, 3, kNoPrerequisite, 2, 1},
    },
    {
        {"WALKING CAMP", 400, 12, 1900, 1500, 3, kNoPrerequisite, 1, 1},
        {"GATHERER HUT", 100, 8, 450, 230, 2, kNoPrerequisite, 1, 0},
        {"LOOM HALL", 150, 0, 850, 380, 3, kNoPrerequisite, 1, 1},
        {"BEACON TOWER", 150, 0, 500, 330, 2, kBuildingBarracks, 1, 0},
        {"WEIGHT WORKS", 275, 0, 800, 500, 3, kNoPrerequisite, 2, 1},
    },
    {
        {"ABYSSAL ALTAR", 400, 12, 2100, 1500, 3, kNoPrerequisite, 1, 1},
        {"KELP FARM", 100, 8, 450, 250, 2, kNoPrerequisite, 1, 0},
        {"BROOD PIT", 150, 0, 1000, 420, 3, kNoPrerequisite, 1, 1},
        {"CHOIR SPIRE", 150, 0, 650, 360, 2, kBuildingBarracks, 1, 0},
        {"WEIGHT WORKS", 275, 0, 800, 500, 3, kNoPrerequisite, 2, 1},
    },
};

// Rows are the attacker's damage type, columns the target's armour. A BALLISTA (type 1) reads 175
// against a building, a JACKAL (type 0) only 35.
const int32_t kDamageRows[3][4] = {
    {100, 50, 75, 35},
    {75, 125, 100, 175},
    {100, 100, 150, 50},
};

const AgeUp kAgeUps[3] = {
    {2, 300, 600},
    {3, 725, 750},
    {4, 1500, 900},
};

// One entry per people, in people_row order; 9728 is 9.5 tiles, half a tile more than the other
// two.
const TowerWeapon kTowerWeapons[3] = {
    {9216, 12, 14, 2},
    {9728, 11, 13, 2},
    {9216, 14, 15, 2},
};

// Indexed by kind: a BALLISTA sees 11 tiles, one more than its range of 10240 (10 tiles).
const int32_t kUnitSight[kUnitKinds] = {9, 10, 8, 10, 11, 8, 10, 11, 14, 11};
const int32_t kBuildingSight[kBuildingKinds] = {12, 6, 9, 11, 9};
constexpr int32_t kUnfinishedSight = 5;

// Gives a valid row for any byte, which is why the callers check the kind but not the people.
int people_row(uint8_t people) {
    return people == kPeopleOru ? 1 : people == kPeopleThalm ? 2 : 0;
}

}  // namespace

// It has 65 entries, not 64, because offsets of equal size give index 64.
const uint8_t kAngleTable[65] = {
    0,  1,  1,  2,  3,  3,  4,  4,  5,  6,  6,  7,  8,  8,  9,  9,  10, 11, 11, 12, 12, 13,
    13, 14, 15, 15, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21, 22, 22, 23, 23, 24, 24,
    25, 25, 25, 26, 26, 27, 27, 27, 28, 28, 29, 29, 29, 30, 30, 30, 31, 31, 31, 32, 32,
};

const UnitStats& unit_stats(uint8_t people, uint8_t kind) {
    KALVO_INVARIANT(kind < kUnitKinds);
    return kUnitRows[people_row(people)][kind];
}

const BuildingStats& building_stats(uint8_t people, uint8_t kind) {
    KALVO_INVARIANT(kind < kBuildingKinds);
    return kBuildingRows[people_row(people)][kind];
}

int32_t damage_percent(uint8_t damage_type, uint8_t armour) {
    KALVO_INVARIANT(damage_type < 3 && armour < 4);
    return kDamageRows[damage_type][armour];
}

// The invariant keeps the index within 0..2: item 101 reads entry 1, which is age 3 for 725 ore.
const AgeUp& age_up(uint8_t item) {
    KALVO_INVARIANT(is_age_up(item));
    return kAgeUps[item - kItemAgeII];
}

// Each further builder adds less. The hesh GRANARY needs 250 * 10 = 2500 progress: 250 ticks with
// one builder, 148 with two, 100 with four. The clamp makes a negative count add nothing.
int32_t builder_progress(int32_t builders) {
    static const int32_t rate[5] = {0, 10, 17, 22, 25};
    return rate[std::clamp(builders, 0, 4)];
}

const TowerWeapon& tower_weapon(uint8_t people) { return kTowerWeapons[people_row(people)]; }

int32_t unit_sight(uint8_t kind) {
    KALVO_INVARIANT(kind < kUnitKinds);
    return kUnitSight[kind];
}

int32_t building_sight(uint8_t kind, bool finished) {
    KALVO_INVARIANT(kind < kBuildingKinds);
    return finished ? kBuildingSight[kind] : kUnfinishedSight;
}

// Looks up the angle within the first octant, then mirrors it into the right one. For (-100, 50)
// the index is 50 * 64 / 100 = 32, the table gives 19, and the negative dx turns that into 128 -
// 19 = 109.
uint8_t facing_toward(int32_t dx, int32_t dy) {
    // Magnitudes in 64 bits so that the most negative offset has one too.
    const int64_t a = std::llabs(static_cast<int64_t>(dx));
    const int64_t b = std::llabs(static_cast<int64_t>(dy));
    // Without this the division below would be by zero.
    if (a == 0 && b == 0) return 0;
    int32_t t = kAngleTable[std::min(a, b) * 64 / std::max(a, b)];
    // Past 45 degrees the table angle counts from the y axis, so (50, 100) gives 64 - 19 = 45.
    if (a < b) t = 64 - t;
    if (dx < 0 && dy < 0) return static_cast<uint8_t>(128 + t);
    if (dx < 0) return static_cast<uint8_t>(128 - t);
    // When t is 0, as for (1000, -1), 256 wraps to 0 in the cast, which is the right angle.
    if (dy < 0) return static_cast<uint8_t>(256 - t);
    return static_cast<uint8_t>(t);
}

// Reading the wrapped byte difference as signed picks the short way round: from 250 to 10 it is
// +16, not -240, and the sum wraps back to 10. Exactly opposite angles give -128, so the turn then
// goes downward.
uint8_t turn_toward(uint8_t facing, uint8_t angle, int32_t limit) {
    const int32_t diff = static_cast<int8_t>(static_cast<uint8_t>(angle - facing));
    return static_cast<uint8_t>(facing + std::clamp(diff, -limit, limit));
}
