/*
 * Pins the fixed numbers and angle arithmetic of the simulation's rules, so that an accidental
 * edit to a table or a rounding step fails here. The angle tests build on each other: the
 * arctangent table is checked entry by entry, then the facing derived from an offset, then a
 * limited turn from one facing to another. The rule tests read rows through the lookup functions
 * and compare them with literals or with another people's row. They share no state, so their order
 * does not matter.
 */
#include "sim/tables.h"

#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

TEST(AngleTable, EveryEntryIsTheRoundedArctangent) {
    for (int i = 0; i <= 64; ++i) {
        // A full turn is 256 steps, so pi radians is 128. Entry 1 is atan(1/64) = 0.0156 radians,
        // or 0.64 steps, which rounds to 1.
        const double want = std::atan(i / 64.0) * 128.0 / 3.14159265358979323846;
        EXPECT_EQ(kAngleTable[i], static_cast<int>(std::lround(want))) << "entry " << i;
    }
    EXPECT_EQ(kAngleTable[64], 32);
}

// The wanted facing counts 256ths of a turn, from 0 at +x through 64 at +y.
struct FacingCase { const char* what; int32_t dx, dy; int want; };
TEST(FacingToward, Octants) {
    // Slopes past the diagonal reuse the table by reflection: (1, 64) gives 64 - 1 = 63. Just
    // below +x the result is 256 - 1 = 255, not -1. The last two rows guard the arithmetic:
    // 2000000000 times 64 does not fit in 32 bits, and neither does INT32_MIN negated.
    const FacingCase cases[] = {
        {"no offset", 0, 0, 0},
        {"+x", 5, 0, 0},
        {"+y", 0, 5, 64},
        {"-x", -5, 0, 128},
        {"-y", 0, -5, 192},
        {"+x+y diagonal", 5, 5, 32},
        {"-x+y diagonal", -5, 5, 96},
        {"-x-y diagonal", -5, -5, 160},
        {"+x-y diagonal", 5, -5, 224},
        {"shallow +x, slightly +y", 64, 1, 1},
        {"steep: a < b mirrors the table", 1, 64, 63},
        {"shallow +x, slightly -y wraps below 256", 64, -1, 255},
        {"large offsets do not overflow", 2000000000, -2000000000, 224},
        {"most negative x", INT32_MIN, 0, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(facing_toward(c.dx, c.dy), c.want);
    }
}

struct TurnCase { const char* what; int facing, angle, limit, want; };
TEST(TurnToward, ClampedShortWayRound) {
    // Differences are taken modulo 256. From 250 to 5 is +11, within the limit of 30, so the turn
    // lands on 5. From 10 to 200 is -66 the short way, clamped to -48, and 10 - 48 wraps to 218.
    // At exactly 128 both ways are equal and the negative one is taken: 0 - 40 wraps to 216.
    const TurnCase cases[] = {
        {"small turn reaches the angle", 10, 20, 30, 20},
        {"large left turn is clamped", 0, 100, 30, 30},
        {"the short way crosses 0", 250, 5, 30, 5},
        {"clockwise through 0 is clamped", 10, 200, 48, 218},
        {"half a turn goes the negative way", 0, 128, 40, 216},
        {"already facing", 77, 77, 30, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(turn_toward(static_cast<uint8_t>(c.facing), static_cast<uint8_t>(c.angle), c.limit), c.want);
    }
}

TEST(RuleTables, PeopleOtherThanOruOrThalmReadHesh) {
    // Values above 2 must fall back to the row of people 0 rather than index past the tables.
    for (int people : {0, 3, 7, 255}) {
        SCOPED_TRACE(people);
        EXPECT_STREQ(unit_stats(static_cast<uint8_t>(people), 0).name, "ACOLYTE");
        EXPECT_STREQ(building_stats(static_cast<uint8_t>(people), 0).name, "FOUNDRY");
        EXPECT_EQ(tower_weapon(static_cast<uint8_t>(people)).damage, 12);
    }
    EXPECT_STREQ(unit_stats(1, 0).name, "CARAVAN GUARD");
    EXPECT_STREQ(unit_stats(2, 2).name, "KELP HAULER");
    EXPECT_STREQ(building_stats(1, 0).name, "WALKING CAMP");
    EXPECT_STREQ(building_stats(2, 1).name, "KELP FARM");
}

TEST(RuleTables, LateRowsAreSharedByEveryPeople) {
    for (uint8_t kind = 6; kind < kUnitKinds; ++kind) {
        const UnitStats& h = unit_stats(0, kind);
        for (uint8_t people : {1, 2}) {
            const UnitStats& o = unit_stats(people, kind);
            // Compares text and values, not addresses, so the rows may be shared or copied.
            EXPECT_STREQ(o.name, h.name);
            EXPECT_EQ(o.range, h.range);
            EXPECT_EQ(o.min_range, h.min_range);
            EXPECT_EQ(o.splash_pct, h.splash_pct);
            EXPECT_EQ(o.hit_points, h.hit_points);
            EXPECT_EQ(o.flags, h.flags);
        }
    }
}

// Rows whose unusual numbers drive special rules: a slip here changes the game.
TEST(RuleTables, RowsWithSpecialRules) {
    // Distances are in 1/1024 tile: this row cannot hit closer than 3 tiles or farther than 10.
    const UnitStats& ballista = unit_stats(0, 7);
    EXPECT_EQ(ballista.min_range, 3072);
    EXPECT_EQ(ballista.range, 10240);
    const UnitStats& kaur = unit_stats(0, 9);
    EXPECT_EQ(kaur.splash_pct, 50);
    EXPECT_EQ(kaur.splash_radius, 1536);
    EXPECT_EQ(kaur.ore_cost, 1050);
    EXPECT_EQ(kaur.age, 4);
    // Flags are compared as a whole, so an extra bit fails just as a missing one does.
    EXPECT_EQ(unit_stats(0, 8).flags, kFlagFlies | kFlagHitsGliders);
    EXPECT_EQ(unit_stats(0, 0).flags, kFlagBane | kFlagShield);
    EXPECT_EQ(unit_stats(0, 3).flags, kFlagHealTransfer | kFlagHitsGliders);
    EXPECT_EQ(unit_stats(2, 3).flags, kFlagHealTransfer | kFlagHitsGliders);
    EXPECT_EQ(unit_stats(2, 0).flags, kFlagShield);
    EXPECT_EQ(unit_stats(1, 0).flags, kFlagBane);
    EXPECT_EQ(unit_stats(0, 6).flags, kFlagFavouredTarget);
    EXPECT_EQ(unit_stats(2, 4).range, 5120);
    EXPECT_EQ(unit_stats(2, 5).range, 1228);
    EXPECT_EQ(unit_stats(1, 4).hit_points, 640);
    EXPECT_EQ(building_stats(1, 1).build_time, 230);
    EXPECT_EQ(building_stats(2, 2).hit_points, 1000);
    for (uint8_t people : {0, 1, 2}) {
        EXPECT_EQ(building_stats(people, kBuildingTower).prerequisite, kBuildingBarracks);
        EXPECT_EQ(building_stats(people, kBuildingWorkshop).age, 2);
        EXPECT_STREQ(building_stats(people, kBuildingWorkshop).name, "WEIGHT WORKS");
        for (uint8_t kind = 0; kind < kBuildingKinds; ++kind) {
            const BuildingStats& b = building_stats(people, kind);
            EXPECT_EQ(b.footprint, kind == kBuildingSupply || kind == kBuildingTower ? 2 : 3);
            EXPECT_EQ(b.base, kind == 0 || kind == 2 || kind == 4 ? 1 : 0);
            EXPECT_GT(b.build_time, 0);
        }
    }
}

TEST(RuleTables, DamageAgeUpsBuildersTowersSight) {
    // The first argument picks the row and the second the column: damage_percent(1, 3) is 175.
    const int32_t damage[3][4] = {{100, 50, 75, 35}, {75, 125, 100, 175}, {100, 100, 150, 50}};
    for (uint8_t t = 0; t < 3; ++t)
        for (uint8_t a = 0; a < 4; ++a) EXPECT_EQ(damage_percent(t, a), damage[t][a]);

    EXPECT_FALSE(is_age_up(99));
    EXPECT_FALSE(is_age_up(103));
    EXPECT_EQ(age_up(kItemAgeII).ore_cost, 300);
    EXPECT_EQ(age_up(kItemAgeIII).ticks, 750);
    EXPECT_EQ(age_up(kItemAgeIV).ore_cost, 1500);
    EXPECT_EQ(age_up(kItemAgeIV).age, 4);

    // Indexed by the number of builders. Each one adds less (10, 7, 5, 3) and from the fifth on
    // nothing, so 255 must clamp to 25.
    const int32_t progress[] = {0, 10, 17, 22, 25, 25, 25};
    for (int n = 0; n < 7; ++n) EXPECT_EQ(builder_progress(n), progress[n]) << n << " builders";
    EXPECT_EQ(builder_progress(255), 25);

    EXPECT_EQ(tower_weapon(1).range, 9728);
    EXPECT_EQ(tower_weapon(1).cooldown, 13);
    EXPECT_EQ(tower_weapon(2).damage, 14);
    EXPECT_EQ(tower_weapon(2).damage_type, 2);

    // The loops run to the kind counts, so a new kind needs an entry in these arrays too.
    const int32_t sight[] = {9, 10, 8, 10, 11, 8, 10, 11, 14, 11};
    for (uint8_t k = 0; k < kUnitKinds; ++k) EXPECT_EQ(unit_sight(k), sight[k]);
    const int32_t bsight[] = {12, 6, 9, 11, 9};
    for (uint8_t k = 0; k < kBuildingKinds; ++k) {
        EXPECT_EQ(building_sight(k, true), bsight[k]);
        EXPECT_EQ(building_sight(k, false), 5);
    }
}

TEST(RuleTablesDeathTest, KindOutsideTheTableStops) {
    // The second argument is matched against the dying process's error output, so rewording the
    // checked condition breaks the test. Kind 10 is the first one past the unit table.
    EXPECT_DEATH(unit_stats(0, 10), "kind < kUnitKinds");
    EXPECT_DEATH(building_stats(1, 5), "kind < kBuildingKinds");
}
