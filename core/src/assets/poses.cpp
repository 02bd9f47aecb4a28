/*
 * Turns stored skinning matrices into posed bone positions and into mesh builders that undo a
 * pose. A pose function looks up the clip, refuses one without frames, copies the bone matrices of
 * one frame and moves the bind heads through them. The helpers further down then find bones by
 * name in that result to derive directions and grips. Names, heads and matrices share one bone
 * index throughout, and a missing clip or bone comes back as a message while a broken index is an
 * invariant failure.
 */
#include "assets/poses.h"

#include "assets/clips.h"
#include "base/invariant.h"

#include <algorithm>

#include <cmath>

std::optional<size_t> find_bone(std::span<const std::string> names, std::string_view name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    return std::nullopt;
}

BoneMatrix clip_bone_matrix(const Clip& clip, uint64_t frame, size_t bone) {
    KALVO_INVARIANT(bone < kSkinnedBones);
    // Frames lie one after another, each with 24 bones of 12 floats. Frame 2, bone 3 starts at (2
    // * 24 + 3) * 12 = 612 and ends at 623.
    const uint64_t at = (frame * kSkinnedBones + bone) * 12;
    KALVO_INVARIANT(at + 12 <= clip.frames.size());
    BoneMatrix m;
    for (size_t i = 0; i < 12; ++i) m[i] = clip.frames[at + i];
    return m;
}

Vec3 posed_bone_head(std::span<const Clip> clips, size_t clip, std::span<const std::array<float, 3>> heads,
                     size_t bone) {
    KALVO_INVARIANT(clip < clips.size());
    KALVO_INVARIANT(bone < heads.size());
    const BoneMatrix m = clip_bone_matrix(clips[clip], 0, bone);
    // The matrix already contains the inverse bind, so it takes the bind-space head straight to
    // its posed place.
    return transform_point(m.data(), {heads[bone][0], heads[bone][1], heads[bone][2]});
}

// Divides the adjugate of the 3x3 part by its determinant, then derives the offset from the
// result. A uniform scale of 2 with offset 6 on x has determinant 8 and adjugate diagonal 4,
// giving scale 0.5 and offset -3.
BoneMatrix invert_bone_matrix(const BoneMatrix& m) {
    const float a00 = m[0], a01 = m[1], a02 = m[2];
    const float a10 = m[4], a11 = m[5], a12 = m[6];
    const float a20 = m[8], a21 = m[9], a22 = m[10];
    const float det = a00 * (a11 * a22 - a12 * a21) - a01 * (a10 * a22 - a12 * a20) + a02 * (a10 * a21 - a11 * a20);
    // Below this threshold the division would blow up or produce infinities, so the factor stays
    // 1.
    const float w = fabsf(det) < 1e-12f ? 1.0f : 1.0f / det;
    // Row-major and already transposed: entry 1 is the cofactor of a10, not of a01.
    const float adj[9] = {
        a11 * a22 - a12 * a21, a02 * a21 - a01 * a22, a01 * a12 - a02 * a11,
        a12 * a20 - a10 * a22, a00 * a22 - a02 * a20, a02 * a10 - a00 * a12,
        a10 * a21 - a11 * a20, a01 * a20 - a00 * a21, a00 * a11 - a01 * a10,
    };
    BoneMatrix out;
    for (int r = 0; r < 3; ++r) {
        const float i0 = adj[3 * r] * w, i1 = adj[3 * r + 1] * w, i2 = adj[3 * r + 2] * w;
        out[4 * r] = i0;
        out[4 * r + 1] = i1;
        out[4 * r + 2] = i2;
        // Elements 3, 7 and 11 hold the translation. The inverse must rotate and scale it back
        // before negating it; negating alone would be right only for an identity 3x3 part.
        out[4 * r + 3] = -(((i0 * m[3]) + (i1 * m[7])) + (i2 * m[11]));
    }
    return out;
}

MeshBuilder builder_for_bone(const BoneMatrix& m, size_t bone) {
    // The bone index is narrowed to one byte below, where 256 would turn into 0.
    KALVO_INVARIANT(bone < 256);
    MeshBuilder b;
    const BoneMatrix inv = invert_bone_matrix(m);
    for (size_t i = 0; i < 12; ++i) b.transform[i] = inv[i];
    b.bone = static_cast<uint8_t>(bone);
    return b;
}

namespace {

std::vector<Vec3> posed_heads(const SkinnedAsset& asset, std::span<const BoneMatrix> matrices) {
    std::vector<Vec3> heads;
    // Stops at the shorter list, so the result can hold fewer heads than there are bone names;
    // pose_head checks for that.
    const size_t n = std::min(asset.bind_heads.size(), matrices.size());
    for (size_t k = 0; k < n; ++k) {
        const auto& h = asset.bind_heads[k];
        heads.push_back(transform_point(matrices[k].data(), {h[0], h[1], h[2]}));
    }
    return heads;
}

// A clip without frames passes the reader but holds no pose to place anything in.
std::optional<std::string> check_frames(const Clip& clip) {
    if (clip.frame_count == 0) return "clip " + clip.name + " has no frames";
    return std::nullopt;
}

}  // namespace

std::variant<ClipPose, std::string> clip_pose(const SkinnedAsset& asset, std::string_view clip, uint64_t frame) {
    const auto index = find_clip_opt(asset.clips, clip);
    if (!index) return "no " + std::string(clip) + " clip";
    const Clip* found = &asset.clips[*index];
    if (auto e = check_frames(*found)) return *e;
    // The frame check above must come first, since 0 - 1 would wrap to a huge unsigned value. In a
    // 10-frame clip a request for frame 14 yields frame 9.
    const uint64_t f = std::min(found->frame_count - 1, frame);
    std::vector<BoneMatrix> matrices;
    for (size_t k = 0; k < asset.bone_names.size(); ++k) matrices.push_back(clip_bone_matrix(*found, f, k));
    ClipPose pose;
    pose.heads = posed_heads(asset, matrices);
    pose.bone_names = asset.bone_names;
    const auto hand = find_bone(pose.bone_names, "RightHand");
    if (!hand) return std::string("no RightHand");
    // Of all the matrices only this one outlives the call, because a ClipPose binds geometry to
    // the right hand alone.
    pose.hand = matrices[*hand];
    pose.hand_index = *hand;
    return pose;
}

std::variant<PropPose, std::string> idle_prop_pose(const SkinnedAsset& asset) {
    const auto index = find_clip_opt(asset.clips, "idle");
    if (!index) return std::string("no idle clip");
    const Clip* idle = &asset.clips[*index];
    if (auto e = check_frames(*idle)) return *e;
    PropPose pose;
    // Needs no clamping: once the frame check has passed, frame 0 exists.
    for (size_t k = 0; k < asset.bone_names.size(); ++k) pose.matrices.push_back(clip_bone_matrix(*idle, 0, k));
    pose.heads = posed_heads(asset, pose.matrices);
    pose.bone_names = asset.bone_names;
    return pose;
}

std::variant<Vec3, std::string> pose_head(std::span<const std::string> names, std::span<const Vec3> heads,
                                          std::string_view bone) {
    const auto k = find_bone(names, bone);
    if (!k) return "no bone " + std::string(bone);
    KALVO_INVARIANT(*k < heads.size());
    return heads[*k];
}

std::variant<HandAxis, std::string> hand_axis(const ClipPose& pose) {
    auto right = pose_head(pose.bone_names, pose.heads, "RightHand");
    if (auto* e = std::get_if<std::string>(&right)) return std::move(*e);
    auto left = pose_head(pose.bone_names, pose.heads, "LeftHand");
    if (auto* e = std::get_if<std::string>(&left)) return std::move(*e);
    HandAxis h;
    h.right = std::get<Vec3>(right);
    h.left = std::get<Vec3>(left);
    h.axis = normalised(h.left - h.right);
    // This is cross(axis, +y) written out. An axis along +x gives +z. The axis must not be
    // parallel to y, where the product is zero.
    h.perpendicular = normalised(Vec3{-h.axis.z, 0.0f, h.axis.x});
    return h;
}

std::variant<HandDirection, std::string> hand_direction(const PropPose& pose, std::string_view side) {
    auto fore = pose_head(pose.bone_names, pose.heads, std::string(side) + "ForeArm");
    if (auto* e = std::get_if<std::string>(&fore)) return std::move(*e);
    auto hand = pose_head(pose.bone_names, pose.heads, std::string(side) + "Hand");
    if (auto* e = std::get_if<std::string>(&hand)) return std::move(*e);
    const Vec3 h = std::get<Vec3>(hand);
    HandDirection d;
    d.direction = normalised(h - std::get<Vec3>(fore));
    // The grip lies 0.02 units beyond the hand's head, continuing the line of the forearm.
    d.grip = h + 0.02f * d.direction;
    return d;
}

// Binds to whichever bone is named, using the matrix PropPose keeps for each bone.
std::variant<MeshBuilder, std::string> bone_builder(const PropPose& pose, std::string_view bone) {
    const auto k = find_bone(pose.bone_names, bone);
    if (!k) return "no bone " + std::string(bone);
    KALVO_INVARIANT(*k < pose.matrices.size());
    return builder_for_bone(pose.matrices[*k], *k);
}
