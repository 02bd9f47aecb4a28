#pragma once
// Tools of the breaker and the three workers, built in code and merged into every LOD.
// The breaker's war hammer becomes part of the body; each worker tool is recorded as
// a range of the LOD's index list so the Renderer draws it only in the clip it is
// posed for.
#include "assets/mesh_builder.h"
#include "assets/model.h"
#include "assets/poses.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Any file name but the four tool models: nothing done, success.
std::optional<std::string> attach_tools(std::string_view file, SkinnedAsset& asset);
// Appends the builders in order, each while the LOD has room; the range they fill.
std::variant<ToolRange, std::string> append_builders_to_lod(std::vector<BakedLod>& lods, size_t lod,
                                                            std::vector<MeshBuilder> builders);
// The tinker's small hammer along its right forearm.
std::variant<std::vector<MeshBuilder>, std::string> build_forearm_tool(const ClipPose& pose, bool first_lod);
