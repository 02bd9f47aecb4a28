#pragma once
// Where a character's bones stand in one frame of one clip, and builders bound to a
// bone there. Attachments are placed in such a pose (as a rule frame 0 of "idle") and
// bound with the inverse of their bone's matrix, so skinning with that frame returns
// every attached vertex exactly to where it was built.
#include "assets/mesh_builder.h"
#include "assets/model.h"
#include "assets/vec3.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using BoneMatrix = std::array<float, 12>;  // row-major 3x4: pose times inverse bind

// Bone heads of one frame, with the right hand's matrix the tools are bound with.
struct ClipPose {
    std::vector<Vec3> heads;
    std::vector<std::string> bone_names;
    BoneMatrix hand{};
    size_t hand_index = 0;
};

// Every bone's matrix and head in frame 0 of "idle", for the faction props.
struct PropPose {
    std::vector<BoneMatrix> matrices;
    std::vector<Vec3> heads;
    std::vector<std::string> bone_names;
};

struct HandAxis {
    Vec3 right, left;
    Vec3 axis;           // unit, from the right hand to the left
    Vec3 perpendicular;  // unit, cross(axis, +y)
};

struct HandDirection {
    Vec3 direction;      // unit, forearm to hand
    Vec3 grip;           // just past the hand
};

// First bone with exactly this name.
std::optional<size_t> find_bone(std::span<const std::string> names, std::string_view name);
// Bone k's matrix in frame f; frame data too short for it is a broken invariant.
BoneMatrix clip_bone_matrix(const Clip& clip, uint64_t frame, size_t bone);
// M * (head, 1) for bone k in frame 0 of the clip.
Vec3 posed_bone_head(std::span<const Clip> clips, size_t clip, std::span<const std::array<float, 3>> heads,
                     size_t bone);
// The inverse of a bone matrix; a singular 3x3 part keeps its adjugate unscaled.
BoneMatrix invert_bone_matrix(const BoneMatrix& m);
// An empty builder bound to `bone` that maps points of the matrix's pose to bind space.
MeshBuilder builder_for_bone(const BoneMatrix& m, size_t bone);

// The pose of the first clip of that name at `frame` (past the end: the last frame).
std::variant<ClipPose, std::string> clip_pose(const SkinnedAsset& asset, std::string_view clip, uint64_t frame);
// Frame 0 of "idle" with every bone's matrix.
std::variant<PropPose, std::string> idle_prop_pose(const SkinnedAsset& asset);

std::variant<HandAxis, std::string> hand_axis(const ClipPose& pose);
// side: "Left" or "Right".
std::variant<HandDirection, std::string> hand_direction(const PropPose& pose, std::string_view side);
std::variant<MeshBuilder, std::string> bone_builder(const PropPose& pose, std::string_view bone);
// The posed head of a named bone, or "no bone <name>".
std::variant<Vec3, std::string> pose_head(std::span<const std::string> names, std::span<const Vec3> heads,
                                          std::string_view bone);

// Colour words of attachments: R in the low byte; tubes carry the material on top.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }
constexpr uint32_t tube_rgb(uint32_t r, uint32_t g, uint32_t b, uint32_t material = kMaterialPlain) {
    return rgb(r, g, b) | material << 24;
}
