/*
 * Holds the fixed tables that tie model files to unit kinds, building kinds and slots, and hands
 * them out as spans. Rows that name a file are written without bytes; the first call of an
 * accessor copies the table, looks up the embedded bytes by file name and keeps the copy for the
 * rest of the run. The loaders walk these spans and use the numbers in the rows as array indices,
 * so kinds, row numbers and in one table the row order itself decide where a model ends up.
 */
#include "render/model_tables.h"

#include <vector>

#include "render/embedded_models.h"

namespace {

// The rows below name their files; the bytes built into the executable are filled
// in on first use (see with_blobs).
constexpr std::span<const uint8_t> kNoBlob{};

// The four strings name the attack, carry, work and ability clips, and the last number is the slot
// in skinned_models, so rows need not be in kind order. The seer uses its cast clip for both
// attack and ability. The sentinel's kind of 30 is above the limit of 10 in load_hesh, which
// passes over that row.
constexpr SkinnedModelRow kHeshSkinned[] = {
    {"hesh_fighter.bin", kNoBlob, "attack", "", "", "", 1.0f, {1.0f, 1.0f, 1.0f}, 0},
    {"hesh_ranged.bin", kNoBlob, "attack", "", "", "", 1.0f, {1.0f, 1.0f, 1.0f}, 1},
    {"hesh_worker.bin", kNoBlob, "attack", "carry", "work", "", 1.0f, {1.0f, 1.0f, 1.0f}, 2},
    {"hesh_seer.bin", kNoBlob, "cast", "", "", "cast", 1.0f, {1.0f, 1.0f, 1.0f}, 3},
    {"hesh_breaker.bin", kNoBlob, "attack", "", "", "", 1.0f, {1.0f, 1.0f, 1.0f}, 5},
    {"hesh_hero.bin", kNoBlob, "attack", "", "", "ability", 1.0f, {1.0f, 1.0f, 1.0f}, 4},
    {"sentinel.bin", kNoBlob, "attack", "", "", "", 1.0f, {1.0f, 1.0f, 1.0f}, kSentinelKind},
};

// The kind at the end is also the static slot, 0 to 4. Kinds 2 and 4 share one barracks file but
// are loaded separately, each into its own slot. The yaw of 3.1415927 is half a turn.
constexpr HeshBuildingRow kHeshBuildings[] = {
    {"hesh_foundry.sta", kNoBlob, 1.3f, 0.0f, 2.0f, 0},
    {"hesh_granary.sta", kNoBlob, 1.0f, 0.0f, 2.3f, 1},
    {"hesh_barracks.sta", kNoBlob, 1.0f, 3.1415927f, 3.3f, 2},
    {"hesh_barracks.sta", kNoBlob, 1.0f, 3.1415927f, 3.3f, 4},
    {"hesh_tower.sta", kNoBlob, 1.0f, 0.0f, 4.6f, 3},
};

// Order matters here: load_hesh ignores the kind and counts slots from 8, so the jackal goes to 8,
// the glider to 9, the ballista to 10 and kaur to 11. Inserting a row in the middle would shift
// the ones after it.
constexpr StaticModelRow kHeshStaticUnits[] = {
    {"hesh_jackal.sta", kNoBlob, 1.0f, 6},
    {"hesh_glider.sta", kNoBlob, 1.0f, 8},
    {"hesh_ballista.sta", kNoBlob, 1.0f, 7},
    {"hesh_kaur.sta", kNoBlob, 1.0f, 9},
};

// The ballista file appears here a second time, as a prop. Its kind is 3 although it is the third
// row, so kind and position must not be mixed up.
constexpr StaticModelRow kProps[] = {
    {"prop_ruins.sta", kNoBlob, 1.0f, 0},
    {"prop_echo.sta", kNoBlob, 1.0f, 1},
    {"hesh_ballista.sta", kNoBlob, 1.0f, 3},
};

// All three lists contain idle, walk and die, the clips upload_skinned_model insists on. It finds
// clips by name, so the order within a list carries no meaning there.
constexpr std::string_view kWorkerClips[] = {"idle", "walk", "attack", "carry", "work", "die"};
constexpr std::string_view kFighterClips[] = {"idle", "walk", "attack", "die"};
constexpr std::string_view kHeroClips[] = {"idle", "walk", "attack", "ability", "die"};

// Only the name and the pivot are read; the boxes are kept at zero.
constexpr PartDescriptor part(std::string_view name, float x, float y, float z) {
    return PartDescriptor{name, {x, y, z, 0, 0, 0, 0, 0, 0, 0}};
}

// Part names have to match the names inside the asset file, because static_model_from_row looks
// them up and refuses the whole model if one is missing here. The order is free. A model keeps at
// most three parts, which the altar below uses up.
constexpr PartDescriptor kRustbiter[] = {part("base", 0, 0, 0.501f), part("claws", 0.285f, -0.008f, 1.094f)};
constexpr PartDescriptor kWindspeaker[] = {part("base", 0, 0, 0.85f)};
constexpr PartDescriptor kVael[] = {part("base", 0.026f, -0.004f, 1.854f), part("legs", 0, 0.001f, 0.938f)};
constexpr PartDescriptor kHookmaw[] = {part("base", 0, 0, 0.85f)};
constexpr PartDescriptor kTidecaller[] = {part("base", 0, 0, 0.925f)};
constexpr PartDescriptor kCamp[] = {part("base", -0.098f, 0, 1.057f), part("legs", 0, 0.008f, 0.626f)};
constexpr PartDescriptor kLoom[] = {part("base", -0.023f, 0, 1.231f), part("legs", 0.049f, 0.026f, 0.299f)};
constexpr PartDescriptor kBeacon[] = {part("base", -0.039f, 0, 2.385f), part("legs", 0.146f, 0.001f, 0.485f)};
constexpr PartDescriptor kGatherer[] = {part("base", 0, 0, 1.284f), part("legs", -0.023f, -0.076f, 0.713f)};
constexpr PartDescriptor kAltar[] = {part("base", 0, 0, 1.9f), part("skull", 0.024f, -0.001f, 2.158f),
                                     part("heart", -0.1f, -0.001f, 1.022f)};
constexpr PartDescriptor kBrood[] = {part("base", 0, 0, 0.9f)};
constexpr PartDescriptor kSpire[] = {part("base", 0, 0, 1.99f), part("tip", -0.022f, 0.002f, 3.928f)};
constexpr PartDescriptor kFarm[] = {part("base", 0, 0, 1.0f)};

// The two row builders keep the catalogue consistent: a skinned row has clips, no parts and
// is_static 0, while a static row has parts, no clips and is_static 1. The loader branches on that
// flag.
constexpr FactionAssetRow skinned_row(std::string_view id, std::string_view file, std::string_view desc,
                                      std::span<const std::string_view> clips, float height, uint8_t row,
                                      uint8_t people) {
    return FactionAssetRow{id, file, kNoBlob, desc, clips, {}, height, 0.0f, row, 0, people};
}
constexpr FactionAssetRow static_row(std::string_view id, std::string_view file, std::string_view desc,
                                     std::span<const PartDescriptor> parts, float height, uint8_t row,
                                     uint8_t people) {
    return FactionAssetRow{id, file, kNoBlob, desc, {}, parts, height, 0.0f, row, 1, people};
}

// The number before the people has to equal the row's position, since the slot tables below index
// this array directly. Add new rows at the end, or renumber those tables as well. People counts
// from 0 here but from 1 in the slot tables.
constexpr FactionAssetRow kCatalogue[] = {
    skinned_row("oru_tinker", "oru_tinker.bin", "worker (Patchwork Tinker)", kWorkerClips, 1.15f, 0, 0),
    skinned_row("oru_guard", "oru_guard.bin", "line infantry (Caravan Guard)", kFighterClips, 1.5f, 1, 0),
    skinned_row("oru_slinger", "oru_slinger.bin", "ranged (Lantern Slinger)", kFighterClips, 1.55f, 2, 0),
    skinned_row("thalm_hauler", "thalm_hauler.bin", "worker (Kelp Hauler)", kWorkerClips, 1.35f, 3, 1),
    skinned_row("thalm_guard", "thalm_guard.bin", "line infantry (Choir Guard)", kFighterClips, 1.6f, 4, 1),
    skinned_row("thalm_pearl", "thalm_pearl.bin", "ranged (Pearl Cantor)", kFighterClips, 1.6f, 5, 1),
    skinned_row("thalm_cantor", "thalm_cantor.bin", "hero (The Drowned Cantor)", kHeroClips, 2.05f, 6, 1),
    static_row("oru_rustbiter", "oru_rustbiter.sta", "static unit (Rustbiter, crab-legged scrapper)", kRustbiter,
               1.3f, 7, 0),
    static_row("oru_windspeaker", "oru_windspeaker.sta", "static unit (Windspeaker, floating caster)",
               kWindspeaker, 1.7f, 8, 0),
    static_row("oru_vael2", "oru_vael2.sta", "static hero (Matriarch Oru-Vael, walking house)", kVael, 2.9f, 9, 0),
    static_row("thalm_hookmaw", "thalm_hookmaw.sta", "static unit (Hookmaw Brute)", kHookmaw, 1.7f, 10, 1),
    static_row("thalm_tidecaller", "thalm_tidecaller.sta", "static unit (Tidecaller, levitating priest)",
               kTidecaller, 1.85f, 11, 1),
    static_row("oru_camp", "oru_camp.sta", "building (Walking Camp, hub)", kCamp, 1.75f, 12, 0),
    static_row("oru_loom", "oru_loom.sta", "building (Loom Hall)", kLoom, 2.3f, 13, 0),
    static_row("oru_beacon", "oru_beacon.sta", "building (Beacon Tower)", kBeacon, 4.4f, 14, 0),
    static_row("oru_gatherer", "oru_gatherer.sta", "building (Gatherer Hut)", kGatherer, 1.95f, 15, 0),
    static_row("thalm_altar", "thalm_altar.sta", "building (Abyssal Altar)", kAltar, 3.8f, 16, 1),
    static_row("thalm_brood", "thalm_brood.sta", "building (Brood Pit)", kBrood, 1.8f, 17, 1),
    static_row("thalm_spire", "thalm_spire.sta", "building (Choir Spire)", kSpire, 4.6f, 18, 1),
    static_row("thalm_farm", "thalm_farm.sta", "building (Kelp Farm)", kFarm, 2.0f, 19, 1),
};

// Each entry is people, kind and catalogue row. {1, 2, 0} puts row 0, the tinker, at people 1 kind
// 2, which the loader stores at index 1 * 10 + 2 = 12.
constexpr UnitSlotEntry kUnitSlots[] = {
    {1, 2, 0}, {1, 0, 1}, {1, 1, 2}, {1, 3, 8},  {1, 4, 9}, {1, 5, 7},
    {2, 2, 3}, {2, 0, 4}, {2, 1, 5}, {2, 3, 11}, {2, 4, 6}, {2, 5, 10},
};

// The loader stores a building at people * 5 + kind, so {2, 3, 18, 1.0f} puts the spire at index
// 13. A people therefore has room for five kinds before it would run into the next one. Kind 0 is
// enlarged to 1.3.
constexpr BuildingSlotEntry kBuildingSlots[] = {
    {1, 0, 12, 1.3f}, {1, 1, 15, 1.0f}, {1, 2, 13, 1.0f}, {1, 3, 14, 1.0f},
    {2, 0, 16, 1.3f}, {2, 1, 19, 1.0f}, {2, 2, 17, 1.0f}, {2, 3, 18, 1.0f},
};

// These slots are the mesh list indices of draw_model_instances, where 0 to 2 belong to the unit
// figures. The error text in install_static_parts spells out the same four names and has to be
// kept in line with this table.
constexpr PartSlotName kPartSlotNames[] = {{"base", 3}, {"spin", 4}, {"crystal", 5}, {"ore", 6}};

// A copy of a table with each row's embedded bytes, made once.
template <typename Row, size_t N>
std::vector<Row> with_blobs(const Row (&rows)[N]) {
    // The source tables are constexpr and cannot be changed, so the bytes are filled into a copy.
    // Rows that name the same file each make their own lookup.
    std::vector<Row> out(rows, rows + N);
    for (Row& r : out) r.blob = embedded_model(r.file);
    return out;
}

}  // namespace

std::span<const SkinnedModelRow> hesh_skinned_rows() {
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together. The vector is never changed afterwards, so the returned span stays valid;
    // the other accessors below work the same way.
    static const std::vector<SkinnedModelRow> rows = with_blobs(kHeshSkinned);
    return rows;
}
std::span<const HeshBuildingRow> hesh_building_rows() {
    static const std::vector<HeshBuildingRow> rows = with_blobs(kHeshBuildings);
    return rows;
}
std::span<const StaticModelRow> hesh_static_unit_rows() {
    static const std::vector<StaticModelRow> rows = with_blobs(kHeshStaticUnits);
    return rows;
}
std::span<const StaticModelRow> prop_rows() {
    static const std::vector<StaticModelRow> rows = with_blobs(kProps);
    return rows;
}
std::span<const FactionAssetRow> faction_asset_rows() {
    static const std::vector<FactionAssetRow> rows = with_blobs(kCatalogue);
    return rows;
}
// The slot tables name no files and need no bytes, so the constant arrays are handed out directly.
std::span<const UnitSlotEntry> unit_slot_entries() { return kUnitSlots; }
std::span<const BuildingSlotEntry> building_slot_entries() { return kBuildingSlots; }
std::span<const PartSlotName> part_slot_names() { return kPartSlotNames; }
// There is no cached row for this file; the lookup runs on each call.
std::span<const uint8_t> ore_prop_blob() { return embedded_model(kOrePropFile); }
