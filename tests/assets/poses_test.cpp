/*
 * Checks the poses that attachments are built on: a clip's frame turned into bone heads and a hand
 * matrix, the axis between the hands, the direction of a forearm, and a mesh builder bound to a
 * bone. Tests start from posed_fixture, where every bone moves differently, so a mixed-up bone or
 * frame changes the numbers. The results feed one another: clip_pose supplies hand_axis, and
 * idle_prop_pose supplies hand_direction and bone_builder. Failures come back as strings naming
 * what was missing, and their order shows which lookup runs first.
 */
#include "assets/poses.h"

#include <gtest/gtest.h>

#include "pose_fixture.h"

namespace {

// A tolerance of 0 demands equal values. A NaN fails at any tolerance, because its difference
// compares false.
void expect_near(Vec3 a, Vec3 b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Throws if the bone is missing, so it suits poses whose names are intact.
Vec3 head_of(const ClipPose& p, const char* bone) { return std::get<Vec3>(pose_head(p.bone_names, p.heads, bone)); }

}  // namespace

TEST(ClipPose, FramesNamesAndErrors) {
    SkinnedAsset a = posed_fixture();
    const Clip& work = a.clips[2];
    // Works out the expected hand position independently: the bind head of bone 15, RightHand,
    // moved by that bone's matrix in frame f.
    auto posed_at = [&](uint64_t f) {
        const BoneMatrix m = clip_bone_matrix(work, f, 15);
        const auto& h = a.bind_heads[15];
        return transform_point(m.data(), {h[0], h[1], h[2]});
    };
    struct Case { const char* what; uint64_t frame; uint64_t want_frame; };
    // The clip has 30 frames, so 29 is the last. The frame 2^40 would become 0 if cut to 32 bits
    // and would then give the first pose in place of the last.
    const Case cases[] = {{"first frame", 0, 0}, {"a middle frame", 25, 25}, {"last frame", 29, 29},
                          {"past the end takes the last", 30, 29}, {"far past the end", uint64_t{1} << 40, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ClipPose p = std::get<ClipPose>(clip_pose(a, "work", c.frame));
        expect_near(head_of(p, "RightHand"), posed_at(c.want_frame), 0.0f);
        EXPECT_EQ(p.hand_index, 15u);
        EXPECT_EQ(p.hand, clip_bone_matrix(work, c.want_frame, 15));
        EXPECT_EQ(p.heads.size(), 24u);
        EXPECT_EQ(p.bone_names, a.bone_names);
    }
    EXPECT_EQ(std::get<std::string>(clip_pose(a, "swim", 0)), "no swim clip");
    // Clip names are matched with case.
    EXPECT_EQ(std::get<std::string>(clip_pose(a, "Work", 0)), "no Work clip");

    // Two clips of one name: the first is used.
    SkinnedAsset twice = a;
    // The added clip goes in front with a different seed, so its hand matrix differs from that of
    // the original "work".
    twice.clips.insert(twice.clips.begin(), posed_clip("work", 2, 5.0f));
    const ClipPose first = std::get<ClipPose>(clip_pose(twice, "work", 1));
    EXPECT_EQ(first.hand, clip_bone_matrix(twice.clips[0], 1, 15));

    SkinnedAsset no_hand = a;
    no_hand.bone_names[15] = "RightPaw";
    EXPECT_EQ(std::get<std::string>(clip_pose(no_hand, "work", 0)), "no RightHand");

    // A clip without frames holds no pose (the reader lets such clips through).
    SkinnedAsset empty = a;
    // Taking the last frame cannot help when there is none, so the count of 0 must be caught
    // before any frame is picked.
    empty.clips[2].frame_count = 0;
    empty.clips[2].frames.clear();
    EXPECT_EQ(std::get<std::string>(clip_pose(empty, "work", 0)), "clip work has no frames");
}

TEST(ClipPose, DuplicateBoneNamesUseTheFirst) {
    SkinnedAsset a = posed_fixture();
    a.bone_names[3] = "RightHand";  // Spine renamed: it now comes before the real hand
    const ClipPose p = std::get<ClipPose>(clip_pose(a, "idle", 0));
    EXPECT_EQ(p.hand_index, 3u);
    // The prop pose must resolve the name to the same bone as the clip pose, or a prop would be
    // built on a different bone from the hand it belongs to.
    const PropPose pp = std::get<PropPose>(idle_prop_pose(a));
    EXPECT_EQ(std::get<MeshBuilder>(bone_builder(pp, "RightHand")).bone, 3);
}

TEST(HandAxis, RightToLeftAndPerpendicular) {
    SkinnedAsset a = posed_fixture();
    const ClipPose p = std::get<ClipPose>(clip_pose(a, "work", 25));
    const HandAxis h = std::get<HandAxis>(hand_axis(p));
    expect_near(h.right, head_of(p, "RightHand"), 0.0f);
    expect_near(h.left, head_of(p, "LeftHand"), 0.0f);
    expect_near(h.axis, normalised(h.left - h.right));
    EXPECT_NEAR(length(h.axis), 1.0f, 1e-6f);
    EXPECT_NEAR(dot(h.axis, h.perpendicular), 0.0f, 1e-6f);
    // With no y part and a zero dot product, the perpendicular lies in the x-z plane at a right
    // angle to the line between the hands.
    EXPECT_EQ(h.perpendicular.y, 0.0f);

    // Hands in one place give a zero axis rather than NaN.
    ClipPose same = p;
    // Bone 11 is LeftHand and 15 is RightHand.
    same.heads[11] = same.heads[15];
    const HandAxis z = std::get<HandAxis>(hand_axis(same));
    expect_near(z.axis, {0, 0, 0}, 0.0f);

    struct Case { int renamed; const char* want; };
    const Case cases[] = {{15, "no bone RightHand"}, {11, "no bone LeftHand"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        ClipPose broken = p;
        broken.bone_names[c.renamed] = "x";
        EXPECT_EQ(std::get<std::string>(hand_axis(broken)), c.want);
    }
    ClipPose both = p;
    both.bone_names[15] = both.bone_names[11] = "x";
    EXPECT_EQ(std::get<std::string>(hand_axis(both)), "no bone RightHand");  // the right hand is looked up first
}

TEST(HandDirection, ForearmToHandAndLookupOrder) {
    SkinnedAsset a = posed_fixture();
    const PropPose p = std::get<PropPose>(idle_prop_pose(a));
    for (const char* side : {"Left", "Right"}) {
        SCOPED_TRACE(side);
        const HandDirection d = std::get<HandDirection>(hand_direction(p, side));
        // In the fixture the hand directly follows its forearm: 10 and 11 on the left, 14 and 15
        // on the right.
        const size_t fore = side[0] == 'L' ? 10 : 14, hand = fore + 1;
        expect_near(d.direction, normalised(p.heads[hand] - p.heads[fore]));
        // The grip lies 0.02 beyond the hand's head, continuing the line of the forearm.
        expect_near(d.grip, p.heads[hand] + 0.02f * d.direction);
    }
    struct Case { const char* what; int renamed; const char* side; const char* want; };
    // The side is joined to "ForeArm" and "Hand" as given, so "left" looks for a bone that does
    // not exist. A renamed index of -1 leaves the pose untouched.
    const Case cases[] = {
        {"no left forearm, even with a left hand", 10, "Left", "no bone LeftForeArm"},
        {"no left hand", 11, "Left", "no bone LeftHand"},
        {"no right forearm", 14, "Right", "no bone RightForeArm"},
        {"a side name that is not a side", -1, "left", "no bone leftForeArm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PropPose broken = p;
        if (c.renamed >= 0) broken.bone_names[c.renamed] = "x";
        EXPECT_EQ(std::get<std::string>(hand_direction(broken, c.side)), c.want);
    }
    SkinnedAsset no_idle = a;
    no_idle.clips[0].name = "rest";
    EXPECT_EQ(std::get<std::string>(idle_prop_pose(no_idle)), "no idle clip");
}

TEST(BoneBuilder, InverseOfTheBoneMatrix) {
    struct Case { const char* what; BoneMatrix m; BoneMatrix want; };
    const BoneMatrix id = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    // For scale 2 with shift (4, -2, 6) the inverse scales by 0.5 and shifts by -0.5 times that,
    // giving (-2, 1, -3). In the last row the determinant is 1e-15, under the 1e-12 limit, so the
    // adjugate entries of 1e-10 come back undivided.
    const Case cases[] = {
        {"identity stays identity", id, id},
        {"scale 2 and a shift", {2, 0, 0, 4, 0, 2, 0, -2, 0, 0, 2, 6}, {0.5f, 0, 0, -2, 0, 0.5f, 0, 1, 0, 0, 0.5f, -3}},
        // A singular 3x3 part keeps its adjugate, with no division: here the adjugate of
        // diag(1, 1, 0) is diag(0, 0, 1), so the shift (1, 2, 3) maps to (0, 0, -3).
        {"singular part: the adjugate itself", {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 0, 3}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, -3}},
        {"determinant below 1e-12", {1e-5f, 0, 0, 0, 0, 1e-5f, 0, 0, 0, 0, 1e-5f, 0},
         {1e-10f, 0, 0, 0, 0, 1e-10f, 0, 0, 0, 0, 1e-10f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BoneMatrix got = invert_bone_matrix(c.m);
        // The comparison is relative to the size of the value; a fixed tolerance such as 1e-5
        // would accept 0 in place of 1e-10.
        for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(got[i], c.want[i]) << i;
    }

    SkinnedAsset a = posed_fixture();
    const PropPose p = std::get<PropPose>(idle_prop_pose(a));
    const MeshBuilder b = std::get<MeshBuilder>(bone_builder(p, "Spine01"));
    EXPECT_EQ(b.bone, 2);
    EXPECT_TRUE(b.vertices.empty());
    // The builder undoes the bone's matrix: a posed point maps back to its bind point.
    const Vec3 bind = {0.3f, -0.2f, 0.9f};
    // An arbitrary point off the bone's head is used, so that errors in rotation show as well as
    // errors in shift.
    const Vec3 posed = transform_point(p.matrices[2].data(), bind);
    const Vec3 back = transform_point(b.transform, posed);
    expect_near(back, bind);
    EXPECT_EQ(std::get<std::string>(bone_builder(p, "Tail")), "no bone Tail");
}
