/*
 * Poses a 24-bone figure and bakes clips from it. make_rig places the joints of a standing figure
 * from its proportions, pose_of turns one frame's Controls into model-space rotations and joint
 * positions, skin_matrices converts those to floats, and bake_clip repeats this per frame. The
 * figure stands along z, faces +x and has its left side at +y. A bone's position is worked out
 * from its parent, so parents must be finished before their children.
 */
#include "gen_rig.h"

#include <algorithm>

namespace gen {

const char* const kBoneNames[24] = {
    "Hips", "Spine02", "Spine01", "Spine", "neck", "Head", "head_end", "headfront",
    "LeftShoulder", "LeftArm", "LeftForeArm", "LeftHand", "RightShoulder", "RightArm", "RightForeArm", "RightHand",
    "LeftUpLeg", "LeftLeg", "LeftFoot", "LeftToeBase", "RightUpLeg", "RightLeg", "RightFoot", "RightToeBase"};
const int16_t kBoneParents[24] = {-1, 0, 1, 2, 3, 4, 5, 5, 3, 8, 9, 10, 3, 12, 13, 14, 0, 16, 17, 18, 0, 20, 21, 22};

Rig make_rig(const Build& b) {
    Rig r;
    r.build = b;
    const double h = b.height;
    // With the default build the hips stand at 0.49 x 1.3 = 0.637 and `top` is 0.8 x 1.3 = 1.04;
    // the spine joints are spread between the two.
    const double hipz = b.leg * h, top = b.neck * h;
    r.head[kHips] = {0, 0, hipz};
    r.head[kSpine02] = {0, 0, hipz + 0.06 * h};
    r.head[kSpine01] = {0, 0, lerp(hipz, top, 0.45)};
    r.head[kSpine] = {0, 0, lerp(hipz, top, 0.75)};
    r.head[kNeck] = {0, 0, top + 0.03 * h};
    r.head[kHead] = {0.005 * h, 0, top + 0.07 * h};
    r.head[kHeadEnd] = {0.005 * h, 0, h};
    r.head[kHeadFront] = {0.09 * h, 0, top + 0.12 * h};
    const double ua = b.arm * 0.5 * h, fa = b.arm * 0.5 * h;
    for (int side = 0; side < 2; ++side) {
        const double s = side == 0 ? 1.0 : -1.0;
        const int base = side == 0 ? kLShoulder : kRShoulder;
        r.head[base] = {0, s * 0.03 * h, top - 0.01 * h};
        r.head[base + 1] = {0, s * b.shoulder * h, top - 0.02 * h};
        r.head[base + 2] = {0.01 * h, s * (b.shoulder * h + 0.01 * h), top - 0.02 * h - ua};
        r.head[base + 3] = {0.02 * h, s * (b.shoulder * h + 0.012 * h), top - 0.02 * h - ua - fa};
        const int leg = side == 0 ? kLUpLeg : kRUpLeg;
        r.head[leg] = {0, s * b.hip * h, hipz - 0.03 * h};
        r.head[leg + 1] = {0.01 * h, s * b.hip * h, (hipz - 0.03 * h) * 0.52};
        r.head[leg + 2] = {0, s * b.hip * h, 0.045 * h};
        r.head[leg + 3] = {0.1 * h, s * b.hip * h, 0.012 * h};
    }
    return r;
}

namespace {

V3 offset(const Rig& r, int k) { return r.head[k] - r.head[kBoneParents[k]]; }

// Only the parent's turn moves a bone's head; its own turn affects what hangs from it. The hips
// have no parent and must not be passed.
void place(const Rig& r, Pose& p, int k) {
    const int parent = kBoneParents[k];
    p.pos[k] = p.pos[parent] + p.rot[parent] * offset(r, k);
}

// Two bones from s reaching for t, the middle joint bent toward `pole`.
V3 middle_joint(V3 s, V3 t, double l1, double l2, V3 pole) {
    const V3 d = t - s;
    const double dist = clamp(len(d), (l1 > l2 ? l1 - l2 : l2 - l1) + 1e-6, (l1 + l2) * 0.99999);
    const V3 u = unit(d);
    // The law of cosines gives how far along the line the joint lies; the rest goes sideways
    // toward the pole. With both bones 1 long and a distance of 1.2, a = 0.6 and the joint sits
    // 0.8 off the line.
    const double a = clamp((l1 * l1 + dist * dist - l2 * l2) / (2.0 * l1 * dist), -1, 1);
    V3 pv = pole - u * dot(pole, u);
    // A pole along the limb leaves no sideways part, so x stands in.
    if (len(pv) < 1e-9) pv = {1, 0, 0};
    pv = unit(pv);
    return s + u * (l1 * a) + pv * (l1 * gsqrt(1.0 - a * a));
}

// Two bones turned so their heads meet the solved joint and end.
void solve_chain(const Rig& r, Pose& p, int upper, int lower, int end, V3 target, V3 pole) {
    // `upper` must already be placed, and the caller sets the turn of `end`. Each bone turns from
    // its rest direction straight to the solved one in model space, so it does not inherit its
    // parent's turn. A target out of reach is pulled in along the same line.
    const double l1 = len(offset(r, lower)), l2 = len(offset(r, end));
    const V3 s = p.pos[upper];
    const V3 mid = middle_joint(s, target, l1, l2, pole);
    p.rot[upper] = turn_between(unit(offset(r, lower)), unit(mid - s));
    place(r, p, lower);
    const double reach = std::min(len(target - s), (l1 + l2) * 0.99999);
    const V3 t = s + unit(target - s) * reach;
    p.rot[lower] = turn_between(unit(offset(r, end)), unit(t - p.pos[lower]));
    place(r, p, end);
}

}  // namespace

Pose pose_of(const Rig& r, const Controls& c) {
    Pose p;
    const M3 pelvis = rot_z(c.pelvis_yaw) * rot_y(c.pelvis_pitch) * rot_x(c.pelvis_roll);
    p.rot[kHips] = pelvis;
    p.pos[kHips] = r.head[kHips] + c.pelvis;
    // A third of the spine angles goes to each of three bones and builds up along the chain, which
    // gives a curve instead of a single kink.
    const M3 bend = rot_z(c.spine_yaw / 3) * rot_y(c.spine_pitch / 3) * rot_x(c.spine_roll / 3);
    M3 chain = pelvis;
    for (const int k : {kSpine02, kSpine01, kSpine}) {
        place(r, p, k);
        chain = chain * bend;
        p.rot[k] = chain;
    }
    place(r, p, kNeck);
    p.rot[kNeck] = chain;
    place(r, p, kHead);
    p.rot[kHead] = chain * rot_z(c.head_yaw) * rot_y(c.head_pitch);
    for (const int k : {kHeadEnd, kHeadFront}) {
        place(r, p, k);
        p.rot[k] = p.rot[kHead];
    }
    const M3 chest = chain;
    for (int side = 0; side < 2; ++side) {
        const double s = side == 0 ? 1.0 : -1.0;
        const int sh = side == 0 ? kLShoulder : kRShoulder;
        place(r, p, sh);
        p.rot[sh] = chest;
        place(r, p, sh + 1);
        if (c.reach[side]) {
            solve_chain(r, p, sh + 1, sh + 2, sh + 3, c.hand[side], c.pole[side]);
            p.rot[sh + 3] = p.rot[sh + 2] * rot_y(-c.wrist_pitch[side]);
        } else {
            const M3 upper = chest * rot_y(-c.arm_pitch[side]) * rot_x(s * c.arm_out[side]) * rot_z(s * c.arm_twist[side]);
            p.rot[sh + 1] = upper;
            place(r, p, sh + 2);
            p.rot[sh + 2] = upper * rot_y(-c.elbow[side]);
            place(r, p, sh + 3);
            p.rot[sh + 3] = p.rot[sh + 2] * rot_y(-c.wrist_pitch[side]);
        }
        const int leg = side == 0 ? kLUpLeg : kRUpLeg;
        place(r, p, leg);
        // foot_set, not a zero vector, decides whether a target is used. Without one the ankle is
        // held at its standing place while the hips move.
        const V3 foot = c.foot_set[side] ? c.foot[side] : r.head[leg + 2];
        const V3 knee_pole = pelvis * V3{1, 0, 0};
        solve_chain(r, p, leg, leg + 1, leg + 2, foot, knee_pole);
        // The foot ignores the leg's turn and stays level unless foot_pitch tilts it.
        p.rot[leg + 2] = rot_y(-c.foot_pitch[side]);
        place(r, p, leg + 3);
        p.rot[leg + 3] = p.rot[leg + 2];
    }
    // Applied last, so limbs that are already solved turn along with the body.
    if (c.fall != 0) {
        const M3 g = rot_y(c.fall);
        for (int k = 0; k < 24; ++k) {
            p.rot[k] = g * p.rot[k];
            p.pos[k] = c.fall_pivot + g * (p.pos[k] - c.fall_pivot);
        }
    }
    return p;
}

void skin_matrices(const Rig& r, const Pose& p, std::vector<float>& out) {
    for (int k = 0; k < 24; ++k) {
        const M3& m = p.rot[k];
        // Chosen so that the bone's standing head lands on its posed head: m * head + t = pos.
        const V3 t = p.pos[k] - m * r.head[k];
        const double row[12] = {m.m[0], m.m[1], m.m[2], t.x, m.m[3], m.m[4], m.m[5], t.y, m.m[6], m.m[7], m.m[8], t.z};
        for (const double v : row) out.push_back(float(v));
    }
}

Clip bake_clip(const Rig& rig, const ClipPlan& plan) {
    Clip c;
    c.name = plan.name;
    c.fps = plan.fps;
    c.frame_count = plan.frames;
    c.loops = plan.loops;
    c.event_frame = plan.event;
    c.speed = plan.speed;
    // u stops one step short of 1, so a looping clip does not show its first pose twice; with 24
    // frames the last u is 23/24.
    for (uint32_t f = 0; f < plan.frames; ++f)
        skin_matrices(rig, pose_of(rig, plan.at(double(f) / double(plan.frames), f)), c.frames);
    return c;
}

double foot_slip(const Rig& rig, const ClipPlan& plan) {
    // A foot is planted while its ankle is at its standing height; it should move
    // back at exactly the clip's speed then.
    double worst = 0;
    const double dt = 1.0 / plan.fps;
    for (uint32_t f = 0; f + 1 < plan.frames; ++f) {
        const Pose a = pose_of(rig, plan.at(double(f) / plan.frames, f));
        const Pose b = pose_of(rig, plan.at(double(f + 1) / plan.frames, f + 1));
        for (const int foot : {kLFoot, kRFoot}) {
            const double ground = rig.head[foot].z + 1e-6;
            if (a.pos[foot].z > ground || b.pos[foot].z > ground) continue;
            const V3 moved = b.pos[foot] - a.pos[foot];
            // A foot that holds its ground moves by -speed * dt in x, so adding that distance back
            // leaves zero. At 24 fps and speed 1.2 it is 0.05 a frame.
            const V3 slip = moved + V3{plan.speed * dt, 0, 0};
            worst = std::max(worst, len(slip));
        }
    }
    return worst;
}

}  // namespace gen
