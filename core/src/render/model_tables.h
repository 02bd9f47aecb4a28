#pragma once
// Which model stands for every unit and building kind of each people, and where its
// bytes come from: the hesh tables, the props, the catalogue of oru and thalm models
// and the tables that put catalogue rows into unit and building slots.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

struct SkinnedModelRow {
    std::string_view file;
    std::span<const uint8_t> blob;  // embedded bytes; empty until the game ships its models
    std::string_view attack, carry, work, ability;
    float scale = 1.0f;
    std::array<float, 3> tint{1.0f, 1.0f, 1.0f};
    uint64_t kind = 0;              // hesh unit kind, or 30 for the sentinel
};

struct HeshBuildingRow {
    std::string_view file;
    std::span<const uint8_t> blob;
    float scale, yaw, height;
    uint32_t kind;
};

struct StaticModelRow {
    std::string_view file;
    std::span<const uint8_t> blob;
    float scale;
    uint64_t kind;
};

struct PartDescriptor {
    std::string_view name;
    std::array<float, 10> values;   // pivot x, y, z, box min, box max, 0
};

struct FactionAssetRow {
    std::string_view id;
    std::string_view file;
    std::span<const uint8_t> blob;
    std::string_view description;
    std::span<const std::string_view> clips;
    std::span<const PartDescriptor> parts;
    float height;
    float second;
    uint8_t row;
    uint8_t is_static;
    uint8_t people;                 // 0 oru, 1 thalm
};

struct UnitSlotEntry {
    uint8_t people;                 // 1 oru, 2 thalm
    uint8_t kind;
    uint8_t row;
};

struct BuildingSlotEntry {
    uint8_t people;
    uint8_t kind;
    uint8_t row;
    float scale;
};

struct PartSlotName {
    std::string_view name;
    uint32_t slot;
};

constexpr uint64_t kSentinelKind = 30;
constexpr size_t kSkinnedSlots = 31;
constexpr size_t kStaticSlotsAtStart = 12;
constexpr size_t kPartSlots = 7;
constexpr size_t kUnitModelSlots = 30;
constexpr size_t kBuildingModelSlots = 15;

std::span<const SkinnedModelRow> hesh_skinned_rows();
std::span<const HeshBuildingRow> hesh_building_rows();
std::span<const StaticModelRow> hesh_static_unit_rows();   // static slots 8, 9, 10, 11
std::span<const StaticModelRow> prop_rows();               // static slots 5, 6, 7
std::span<const FactionAssetRow> faction_asset_rows();
std::span<const UnitSlotEntry> unit_slot_entries();
std::span<const BuildingSlotEntry> building_slot_entries();
std::span<const PartSlotName> part_slot_names();
// The embedded ore prop, installed into the named part slots at construction.
inline constexpr std::string_view kOrePropFile = "prop_ore.sta";
std::span<const uint8_t> ore_prop_blob();
