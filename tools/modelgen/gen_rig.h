#pragma once
// The 24-bone figure every skinned model shares, its poses and the clips baked from
// them. A pose sets each bone's turn in model space; heads follow down the chain, legs
// and reaching arms by two-bone solving, so planted feet stay where they are put.
#include "gen_math.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "assets/model.h"

namespace gen {

enum Bone : uint8_t {
    kHips, kSpine02, kSpine01, kSpine, kNeck, kHead, kHeadEnd, kHeadFront,
    kLShoulder, kLArm, kLForeArm, kLHand, kRShoulder, kRArm, kRForeArm, kRHand,
    kLUpLeg, kLLeg, kLFoot, kLToe, kRUpLeg, kRLeg, kRFoot, kRToe,
};

extern const char* const kBoneNames[24];
extern const int16_t kBoneParents[24];

// Proportions of one figure, in model units (tiles).
struct Build {
    double height = 1.3;
    double leg = 0.49;        // hip height / height
    double shoulder = 0.16;   // half shoulder width / height
    double hip = 0.075;       // half hip width / height
    double arm = 0.36;        // shoulder to wrist / height
    double neck = 0.80;       // shoulder height / height
};

struct Rig {
    Build build;
    std::array<V3, 24> head{};
};

Rig make_rig(const Build& b);

struct Pose {
    std::array<M3, 24> rot{};
    std::array<V3, 24> pos{};
};

// What a clip frame asks of the figure; everything is relative to standing still.
struct Controls {
    V3 pelvis;                       // shift of the hips
    double pelvis_yaw = 0, pelvis_pitch = 0, pelvis_roll = 0;
    double spine_pitch = 0, spine_yaw = 0, spine_roll = 0;  // spread over three bones; pitch > 0 leans forward
    double head_pitch = 0, head_yaw = 0;
    std::array<V3, 2> foot{};        // ankle targets, left then right; zero: where they stand
    std::array<bool, 2> foot_set{};
    std::array<double, 2> foot_pitch{};
    // Arms by angles: pitch > 0 swings forward, out > 0 away from the body, bend > 0 at the elbow.
    std::array<double, 2> arm_pitch{}, arm_out{}, elbow{}, arm_twist{};
    // Or reaching: the wrist to this point, the elbow toward `pole`.
    std::array<bool, 2> reach{};
    std::array<V3, 2> hand{}, pole{};
    std::array<double, 2> wrist_pitch{};
    // The whole figure turned about y through a ground point (a fall).
    double fall = 0;
    V3 fall_pivot;
};

Pose pose_of(const Rig& rig, const Controls& c);
// The 288 floats of the skinning matrices of a pose.
void skin_matrices(const Rig& rig, const Pose& p, std::vector<float>& out);

struct ClipPlan {
    std::string name;
    float fps;
    uint32_t frames;
    bool loops;
    int32_t event;
    float speed;
    std::function<Controls(double u, uint32_t f)> at;  // u = f / frames
};

Clip bake_clip(const Rig& rig, const ClipPlan& plan);

// The largest slip of a planted foot, for the generator's own checks.
double foot_slip(const Rig& rig, const ClipPlan& plan);

}  // namespace gen
