#pragma once
// The fighter's shield on its left forearm and flanged mace in its right hand, built
// in code and merged into every LOD of the decoded model.
#include "assets/model.h"

#include <optional>
#include <string>

// Nothing on success; "no idle clip", "no <bone>" or "too many vertices".
std::optional<std::string> attach_two_hand_prop(SkinnedAsset& asset);
