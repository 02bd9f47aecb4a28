/*
 * Builds a shield and a mace in code and merges them into each LOD of a skinned model. The shapes
 * are placed from the arm bones' positions in the idle clip and bound with the bone matrices of
 * that clip's frame 0, which carry them back to bind space. The clip and bone checks come before
 * the first merge, so those failures leave the asset unchanged.
 */
#include "assets/fighter_props.h"

#include "assets/clips.h"
#include "assets/poses.h"

namespace {

// d runs from elbow to wrist, n points out of the shield's face and a goes across it; the three
// are unit vectors at right angles.
struct ShieldFrame {
    Vec3 a, d, n, centre;
    Vec3 at(float x, float y, float z) const { return centre + x * a + y * d + z * n; }
};

void shield_box(MeshBuilder& m, const ShieldFrame& f, Vec3 c, Vec3 h, uint32_t color, uint8_t material) {
    mesh_box(m, f.at(c.x, c.y, c.z), f.a, f.d, f.n, h.x, h.y, h.z, color, material);
}

// Along n from the centre, the board spans 0.052 to 0.088 and the team panel 0.078 to 0.102, so
// the panel is sunk into the board yet stands out from it. LODs after the first get just these two
// boxes.
void build_shield(MeshBuilder& m, const ShieldFrame& f, bool first) {
    const uint32_t brass = rgb(196, 146, 66);
    shield_box(m, f, {0, 0, 0.07f}, {0.19f, 0.27f, 0.018f}, rgb(96, 66, 36), kMaterialPlain);
    shield_box(m, f, {0, 0, 0.09f}, {0.155f, 0.235f, 0.012f}, rgb(255, 255, 255), kMaterialTeam);
    if (!first) return;
    shield_box(m, f, {-0.178f, 0, 0.096f}, {0.014f, 0.27f, 0.014f}, brass, kMaterialPlain);
    shield_box(m, f, {0, -0.258f, 0.096f}, {0.19f, 0.014f, 0.014f}, brass, kMaterialPlain);
    shield_box(m, f, {0.178f, 0, 0.096f}, {0.014f, 0.27f, 0.014f}, brass, kMaterialPlain);
    shield_box(m, f, {0, 0.258f, 0.096f}, {0.19f, 0.014f, 0.014f}, brass, kMaterialPlain);
    mesh_tube(m, f.at(0, 0, 0.10f), f.at(0, 0, 0.132f), 8, tube_rgb(196, 146, 66), 0.05f, 0.022f);
    shield_box(m, f, {0, 0.14f, 0.102f}, {0.03f, 0.012f, 0.01f}, brass, kMaterialPlain);
    shield_box(m, f, {0, -0.14f, 0.102f}, {0.03f, 0.012f, 0.01f}, brass, kMaterialPlain);
    shield_box(m, f, {0, 0, 0.04f}, {0.045f, 0.2f, 0.008f}, rgb(112, 72, 42), kMaterialPlain);
}

// The mace keeps a fixed model-space direction whatever the idle pose of the arm.
void build_mace(MeshBuilder& m, Vec3 g, bool first) {
    // w is the shaft, about 25 degrees from +z towards +x; k and y are perpendicular to it and
    // carry the flanges.
    const Vec3 w = {0.42288545f, 0.0f, 0.90618312f};
    const Vec3 y = {0.0f, 1.0f, 0.0f};
    const Vec3 k = {-0.90618312f, 0.0f, 0.42288545f};
    const uint32_t n = first ? 8 : 5;
    mesh_tube(m, g - 0.075f * w, g + 0.30f * w, n, tube_rgb(112, 72, 42), 0.016f, 0.016f);
    mesh_tube(m, g + 0.285f * w, g + 0.40f * w, n, tube_rgb(150, 152, 162), 0.05f, 0.05f);
    mesh_spike(m, g + 0.40f * w, w, rgb(92, 94, 104), 0.035f, 0.07f);
    if (!first) return;
    const uint32_t iron = rgb(92, 94, 104);
    // Middle of the head, halfway between 0.285 and 0.40. The flanges reach from 0.036 to 0.084
    // off the axis, so their roots are buried in the head of radius 0.05.
    const Vec3 c = g + 0.3425f * w;
    mesh_box(m, c - 0.06f * k, k, -y, w, 0.024f, 0.008f, 0.05f, iron, kMaterialPlain);
    mesh_box(m, c + 0.06f * y, -y, k, w, 0.024f, 0.008f, 0.05f, iron, kMaterialPlain);
    mesh_box(m, c + 0.06f * k, k, -y, w, 0.024f, 0.008f, 0.05f, iron, kMaterialPlain);
    mesh_box(m, c - 0.06f * y, -y, k, w, 0.024f, 0.008f, 0.05f, iron, kMaterialPlain);
    mesh_tube(m, g - 0.085f * w, g - 0.06f * w, 6, tube_rgb(96, 66, 36), 0.028f, 0.028f);
}

}  // namespace

std::optional<std::string> attach_two_hand_prop(SkinnedAsset& asset) {
    const auto idle = find_clip_opt(asset.clips, "idle");
    if (!idle) return std::string("no idle clip");
    // The matrices below are read from frame 0, so it must exist.
    if (asset.clips[*idle].frame_count == 0) return "clip idle has no frames";
    size_t bones[4];
    const char* names[4] = {"LeftForeArm", "LeftHand", "RightHand", "RightForeArm"};
    for (int i = 0; i < 4; ++i) {
        const auto k = find_bone(asset.bone_names, names[i]);
        if (!k) return "no " + std::string(names[i]);
        bones[i] = *k;
    }
    const Clip& clip = asset.clips[*idle];
    auto head = [&](size_t k) { return posed_bone_head(asset.clips, *idle, asset.bind_heads, k); };
    const Vec3 lfa = head(bones[0]), lh = head(bones[1]), rh = head(bones[2]), rfa = head(bones[3]);

    ShieldFrame f;
    f.d = normalised(lh - lfa);
    const Vec3 r0 = {0.62224418f, 0.78282332f, 0.0f};
    // r0 without its part along the forearm, so the shield faces as near to r0 as it can while
    // lying along the arm.
    f.n = normalised(r0 - dot(r0, f.d) * f.d);
    f.a = cross(f.d, f.n);
    f.centre = (lfa + lh) * 0.5f - 0.02f * f.d;
    // The grip lies 0.035 past the wrist, on the line from the elbow.
    const Vec3 grip = rh + 0.035f * normalised(rh - rfa);

    const BoneMatrix shield_m = clip_bone_matrix(clip, 0, bones[0]);
    const BoneMatrix hand_m = clip_bone_matrix(clip, 0, bones[2]);
    for (size_t l = 0; l < asset.lods.size(); ++l) {
        MeshBuilder shield = builder_for_bone(shield_m, bones[0]);
        MeshBuilder mace = builder_for_bone(hand_m, bones[2]);
        build_shield(shield, f, l == 0);
        build_mace(mace, grip, l == 0);
        if (auto e = append_builder(asset.lods[l], std::move(shield))) return e;
        if (auto e = append_builder(asset.lods[l], std::move(mace))) return e;
    }
    return std::nullopt;
}
