#pragma once
// The game's rule numbers: per-people unit and building rows, damage by type and
// armour, age-ups, building speed by builders, tower weapons, sight and facing.
// Constant tables; nothing writes them.
#include <cstdint>

constexpr uint8_t kUnitKinds = 10;
constexpr uint8_t kBuildingKinds = 5;

// Peoples: any value other than these two reads the hesh rows.
constexpr uint8_t kPeopleHesh = 0, kPeopleOru = 1, kPeopleThalm = 2;

// Unit kinds: every people fills each kind with its own row of that role; kinds 6
// to 9 are the same four units in every table, though only the hesh train them.
constexpr uint8_t kUnitInfantry = 0;   // ACOLYTE, CARAVAN GUARD, CHOIR GUARD
constexpr uint8_t kUnitRanged = 1;     // SUNSPEAR, LANTERN SLINGER, PEARL CANTOR
constexpr uint8_t kUnitWorker = 2;     // MASON, TINKER, KELP HAULER
constexpr uint8_t kUnitCaster = 3;     // SEER, WIND-SPEAKER, TIDECALLER
constexpr uint8_t kUnitHero = 4;       // HERO, ORU-VAEL, DROWNED CANTOR
constexpr uint8_t kUnitBrute = 5;      // BREAKER, RUSTBITER, HOOKMAW BRUTE
constexpr uint8_t kUnitJackal = 6;
constexpr uint8_t kUnitBallista = 7;
constexpr uint8_t kUnitGlider = 8;
constexpr uint8_t kUnitKaUr = 9;
// Building kinds.
constexpr uint8_t kBuildingMain = 0, kBuildingSupply = 1, kBuildingBarracks = 2, kBuildingTower = 3,
                  kBuildingWorkshop = 4;
constexpr uint8_t kNoPrerequisite = 255;

// Unit flags.
constexpr uint8_t kFlagFavouredTarget = 1;  // attackers with kFlagBane deal 30 % more to it
constexpr uint8_t kFlagFlies = 2;           // moves straight, pushed apart only by other fliers
constexpr uint8_t kFlagHitsGliders = 4;     // may target, acquire or be ordered onto a GLIDER
constexpr uint8_t kFlagBane = 8;            // deals 30 % more to favoured targets
constexpr uint8_t kFlagShield = 16;         // 70 % damage from long-range attackers while holding idle
constexpr uint8_t kFlagHealTransfer = 32;   // every 30 ticks moves hit points between nearby allies

struct UnitStats {
    const char* name;
    int32_t range;          // 1/1024 tile: distance from which the unit attacks
    int32_t speed;          // 1/1024 tile per tick
    int32_t ore_cost;
    int32_t supply;
    int32_t min_range;      // 1/1024 tile: closer targets are not attacked
    int32_t splash_pct;     // 0 = no splash
    int32_t splash_radius;  // 1/1024 tile
    uint16_t hit_points;
    uint16_t damage;
    uint16_t train_time;    // production ticks
    uint8_t damage_type;    // 0..2
    uint8_t armour;         // 0..3
    uint8_t attack_cooldown;
    uint8_t age;            // age needed to train it
    uint8_t flags;
};

struct BuildingStats {
    const char* name;
    int32_t ore_cost;
    int32_t supply;         // supply provided
    uint16_t hit_points;
    uint16_t build_time;    // progress to reach is 10 times this
    uint8_t footprint;      // side of the square in tiles
    uint8_t prerequisite;   // building kind that must exist, kNoPrerequisite for none
    uint8_t age;
    uint8_t base;           // 1 = counts as a base building for victory
};

// A kind above 9 (units) or 4 (buildings) is a broken invariant.
const UnitStats& unit_stats(uint8_t people, uint8_t kind);
const BuildingStats& building_stats(uint8_t people, uint8_t kind);

// Damage percentage by attacker damage type 0..2 and target armour 0..2; column 3
// (kArmourBuilding) is used for every attack on a building.
constexpr uint8_t kArmourBuilding = 3;
int32_t damage_percent(uint8_t damage_type, uint8_t armour);

// Age-ups, the queue items 100..102 of the main building.
constexpr uint8_t kItemAgeII = 100, kItemAgeIII = 101, kItemAgeIV = 102;
struct AgeUp {
    uint8_t age;          // the age reached
    int32_t ore_cost;
    uint16_t ticks;       // production ticks
};
inline bool is_age_up(uint8_t item) { return item >= kItemAgeII && item <= kItemAgeIV; }
// item must be 100..102 (else a broken invariant).
const AgeUp& age_up(uint8_t item);

// Build progress added in one tick by this many builders (4 or more add the same).
int32_t builder_progress(int32_t builders);

struct TowerWeapon {
    int32_t range;        // 1/1024 tile
    uint16_t damage;
    uint8_t cooldown;     // ticks
    uint8_t damage_type;
};
const TowerWeapon& tower_weapon(uint8_t people);

// Sight radii in tiles, the same for every people.
int32_t unit_sight(uint8_t kind);
int32_t building_sight(uint8_t kind, bool finished);

// Entry i is round(atan(i / 64) * 128 / pi): byte angles of the first octant.
extern const uint8_t kAngleTable[65];

// Byte angle of the offset (dx, dy): 0 along +x, 64 along +y; (0, 0) gives 0.
uint8_t facing_toward(int32_t dx, int32_t dy);

// Turn limits per tick.
constexpr int32_t kTurnMoving = 30, kTurnWorking = 40, kTurnAttacking = 48;
// Turn from facing toward angle by at most limit steps, the short way round.
uint8_t turn_toward(uint8_t facing, uint8_t angle, int32_t limit);
