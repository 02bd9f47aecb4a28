#pragma once
// Props of the oru and thalm characters, built in code from their idle pose and
// merged into every LOD: halberd, lyre and pearls, crook and orbs, stalks, backpack,
// hat with pouches and sling, round shield and spear.
#include "assets/mesh_builder.h"
#include "assets/model.h"
#include "assets/poses.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using PropBuilders = std::variant<std::vector<MeshBuilder>, std::string>;

// Any file name without props: nothing done, success.
std::optional<std::string> attach_faction_props(std::string_view file, SkinnedAsset& asset);

PropBuilders props_thalm_guard(const PropPose& pose, bool first_lod);
PropBuilders props_thalm_pearl(const PropPose& pose, bool first_lod);
PropBuilders props_thalm_cantor(const PropPose& pose, bool first_lod);
PropBuilders props_thalm_hauler(const PropPose& pose, bool first_lod);
PropBuilders props_oru_tinker(const PropPose& pose, bool first_lod);
PropBuilders props_oru_slinger(const PropPose& pose, bool first_lod);
PropBuilders props_oru_guard(const PropPose& pose, bool first_lod);
