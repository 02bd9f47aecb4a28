/*
 * Plans the animation clips of the figures: figure_clips() picks them by the model's file name,
 * and each plan carries its timing, an event frame (-1 for none) and a function that gives the
 * Controls for one moment. That function takes the phase u, 0 to 1 over the clip, and the frame
 * number, and starts from fresh Controls each time, so frames can be evaluated in any order.
 * Within a pose the order matters: stand() or walk_legs() and rest_arms() assign the base values,
 * and the clip then adds to them or overwrites them. The functions hold their own copies of the
 * rig and motion, so a plan may outlive the arguments it was made from.
 */
#include "gen_clips.h"

#include <cmath>

namespace gen {

namespace {

// Below one half, so with the feet half a cycle apart there are two short spans, u 0.4 to 0.5 and
// 0.9 to 1, in which neither foot is planted.
constexpr double kStance = 0.4;  // share of the cycle a foot is planted

// Uses floor and not truncation, so negative values wrap too: frac(-0.25) is 0.75. The attack
// curves depend on this when u lies before the blow.
double frac(double x) { return x - std::floor(x); }

// Feet planted for part of the cycle and moving back at `speed`; the hips are kept
// low enough that both legs reach at the ends of the stride.
struct Gait {
    // `stride` is the ground covered while one foot is planted, `drop` the offset of the hips
    // (negative is down) and `lift` the height of the swinging foot.
    double speed, period, stride, drop, lift;
};

Gait gait_for(const Rig& r, double speed, double period) {
    Gait g;
    g.speed = speed;
    g.period = period;
    g.stride = speed * period * kStance;
    const double thigh = len(r.head[kLLeg] - r.head[kLUpLeg]), shin = len(r.head[kLFoot] - r.head[kLLeg]);
    // Slightly less than the full leg, so the knee never locks straight at the ends of the stride.
    const double reach = 0.965 * (thigh + shin);
    const double half = g.stride * 0.5;
    // The highest hip position from which the ankle is still in reach half a stride away, by
    // Pythagoras.
    const double need = r.head[kLFoot].z + gsqrt(reach * reach - half * half);
    // The min keeps the hips from being raised above their rest height when the legs have length
    // to spare.
    g.drop = std::min(0.0, need - r.head[kLUpLeg].z) - 0.01 * r.build.height;
    g.lift = 0.07 * r.build.height;
    return g;
}

// Sets both feet and the hips for phase u. Index 0 is the left side and 1 the right, half a cycle
// later. It assigns pelvis.z, so anything added to that must come afterwards.
void walk_legs(const Rig& r, const Gait& g, double u, Controls& c) {
    for (int side = 0; side < 2; ++side) {
        const double ph = frac(u + (side == 0 ? 0.0 : 0.5));
        const V3 stand = r.head[side == 0 ? kLFoot : kRFoot];
        V3 f = stand;
        if (ph < kStance) {
            // The planted foot moves back exactly as fast as the body advances, so it does not
            // slide on the ground. It goes from +stride/2 to -stride/2, where the swing below
            // takes over without a jump.
            f.x = g.stride * 0.5 - g.speed * g.period * ph;
        } else {
            const double w = (ph - kStance) / (1.0 - kStance);
            f.x = -g.stride * 0.5 + g.stride * smooth(w);
            // The half sine is 0 at both ends, so the foot leaves and meets the ground at its
            // standing height.
            f.z = stand.z + g.lift * gsin(kPi * w);
            c.foot_pitch[side] = -0.35 * gsin(kPi * w);
        }
        c.foot[side] = f;
        c.foot_set[side] = true;
    }
    // The hips bob twice per cycle, once per step. The bob only lowers them from g.drop, so the
    // legs' reach found in gait_for() still holds.
    c.pelvis.z = g.drop - 0.012 * r.build.height * (0.5 - 0.5 * gcos(4.0 * kPi * u));
    c.pelvis_yaw = 0.12 * gcos(kTau * u);
    c.pelvis_roll = 0.04 * gsin(kTau * u);
    // The spine turns against the hips, and further than they do, so the chest twists opposite to
    // the stride.
    c.spine_yaw = -0.2 * gcos(kTau * u);
}

// Assigns the resting pose of both arms, then adjusts it to how the figure fights. Call it before
// a clip sets its own arm angles, since it overwrites them. `breathe` is a small wave around 0;
// clips with no breathing pass 0.
void rest_arms(const Motion& m, Controls& c, double breathe) {
    for (int s = 0; s < 2; ++s) {
        c.arm_out[s] = m.arm_out + 0.02 * breathe;
        c.elbow[s] = 0.25 + 0.04 * breathe;
        c.arm_pitch[s] = 0.08;
    }
    switch (m.fighting) {
        case Fighting::OneHand:
        case Fighting::Hero:
            c.elbow[1] = m.hold_elbow + 0.04 * breathe;
            c.arm_pitch[1] = 0.35;
            c.elbow[0] = 1.1;  // the shield arm across the body
            c.arm_pitch[0] = 0.45;
            break;
        case Fighting::Staff:
            c.elbow[1] = 1.0;
            c.arm_pitch[1] = 0.4;
            break;
        case Fighting::Caster:
            c.elbow[0] = c.elbow[1] = 1.2 + 0.05 * breathe;
            c.arm_pitch[0] = c.arm_pitch[1] = 0.35;
            break;
        default: break;
    }
}

// Stand still with a wider stance for the heavy ones; knees softly bent.
void stand(const Rig& r, const Motion& m, Controls& c, double step) {
    // `step` is a share of the body height: the left foot goes forward by it and the right foot
    // back. It assigns pelvis.z and both feet, so clips that crouch or leap add to these
    // afterwards.
    const double h = r.build.height;
    c.pelvis.z = -0.012 * h - 0.02 * h * m.heavy;
    c.foot[0] = r.head[kLFoot] + V3{step * h, 0.015 * h * m.heavy, 0};
    c.foot[1] = r.head[kRFoot] + V3{-step * h, -0.015 * h * m.heavy, 0};
    c.foot_set = {true, true};
}

ClipPlan idle(const Rig& r, const Motion& m) {
    return {"idle", 20, 80, true, -1, 0, [r, m](double u, uint32_t) {
                Controls c;
                // Two breaths per loop of 80 frames at 20 fps, so 2 seconds each. The waves here
                // run a whole number of times over u, which lets the last frame lead into the
                // first.
                const double b = gsin(2 * kTau * u);
                stand(r, m, c, 0.03);
                c.pelvis.z += 0.006 * r.build.height * b;
                c.pelvis.y = 0.01 * r.build.height * gsin(kTau * u);
                c.spine_pitch = 0.04 + 0.025 * b;
                // Looks to one side in the first half and to the other in the second. Squaring the
                // sine makes the turn start and stop at rest, so the change of sign at u = 0.5
                // does not show.
                c.head_yaw = 0.3 * gsin(kTau * u) * gsin(kTau * u) * (u < 0.5 ? 1 : -1);
                c.head_pitch = 0.05 * gsin(3 * kTau * u);
                rest_arms(m, c, b);
                return c;
            }};
}

// `natural_speed` shapes the steps, while `speed` is only stored in the plan. figure_clips()
// passes different values for some carriers.
ClipPlan walk(const Rig& r, const Motion& m, const char* name, uint32_t frames, float fps, float speed,
              double natural_speed, bool carrying) {
    const Gait g = gait_for(r, natural_speed, double(frames) / fps);
    return {name, fps, frames, true, -1, speed, [r, m, g, carrying](double u, uint32_t) {
                Controls c;
                walk_legs(r, g, u, c);
                c.spine_pitch = m.stride_lean + (carrying ? 0.08 : 0.0);
                c.head_pitch = -0.5 * c.spine_pitch;
                const double h = r.build.height;
                if (carrying) {
                    // Both hands hold the load in front of the chest.
                    for (int s = 0; s < 2; ++s) {
                        const double side = s == 0 ? 1.0 : -1.0;
                        c.reach[s] = true;
                        // The hands follow the hips' bob through pelvis.z, so the load moves with
                        // the body. This branch returns early because an arm swing would pull the
                        // hands off it.
                        c.hand[s] = V3{0.24 * h, side * 0.085 * h, 0.56 * h + c.pelvis.z};
                        c.pole[s] = {-0.3, side, -1};
                        c.wrist_pitch[s] = -0.4;
                    }
                    return c;
                }
                // Each arm swings against the leg on its own side: at u = 0 the left foot is in
                // front, the left arm goes back and the right one forward. Arms that carry gear
                // swing less.
                const double swing = 0.5 * gcos(kTau * u);
                rest_arms(m, c, 0);
                c.arm_pitch[0] += -swing * (m.fighting == Fighting::OneHand ? 0.3 : 1.0);
                c.arm_pitch[1] += swing * (m.fighting == Fighting::Caster ? 0.3 : 0.8);
                return c;
            }};
}

// The weapon arm's swing angle over an attack whose blow lands at u = land.
double swing_curve(double u, double land, double& elbow) {
    const double t = frac(u - land);  // 0 at the blow
    double pitch;
    if (t < 0.35) {
        const double k = smooth(t / 0.35);
        pitch = lerp(1.25, 0.4, k);
        elbow = lerp(0.15, 0.5, k);
    } else if (t < 0.8) {
        const double k = smooth((t - 0.35) / 0.45);
        pitch = lerp(0.4, 2.9, k);
        elbow = lerp(0.5, 1.5, k);
    } else {
        const double k = (t - 0.8) / 0.2;
        // The square makes the strike start slowly and be fastest at the blow.
        pitch = lerp(2.9, 1.25, k * k);
        elbow = lerp(1.5, 0.15, k);
    }
    return pitch;
}

ClipPlan melee(const Rig& r, const Motion& m) {
    return {"attack", 25, 20, true, 0, 0, [r, m](double u, uint32_t) {
                Controls c;
                stand(r, m, c, 0.09);
                rest_arms(m, c, 0);
                double elbow;
                const double pitch = swing_curve(u, 0.0, elbow);
                const double t = frac(u);
                // Weight of the body behind the blow: 1 at t = 0, gone by 0.3, and back from 0.8
                // on. This needs smooth() to hold 0 and 1 outside its range, since both terms are
                // given such values.
                const double blow = 1.0 - smooth(t / 0.3) + smooth((t - 0.8) / 0.2);
                c.arm_pitch[1] = pitch;
                c.elbow[1] = elbow;
                c.arm_out[1] = 0.2;
                c.spine_yaw = lerp(-0.45, 0.35, blow);
                c.spine_pitch = 0.05 + 0.25 * blow;
                c.pelvis.x = 0.05 * r.build.height * blow;
                c.pelvis_yaw = 0.15 * (blow - 0.5);
                return c;
            }};
}

// Hammer and pick: the right hand swings on an arc, the left hand holds the same
// handle further up, found through the right hand's turn at the blow.
struct TwoHand {
    Rig rig;
    double land;      // u of the blow
    double low;       // how low the blow lands (0 chest .. 1 ground)
};

// Poses the swing at phase u. handle_local is the handle's direction in the right hand's frame and
// grip the distance between the hands along it; both are used only when hold_left is set.
Controls two_hand_pose(const TwoHand& t, const Motion& m, double u, bool hold_left, V3 handle_local, double grip) {
    const Rig& r = t.rig;
    const double h = r.build.height;
    Controls c;
    stand(r, m, c, 0.1);
    const double k = frac(u - t.land);  // 0 at the blow
    // Angle of the hands around the shoulder line: overhead behind at the wind-up, low in front at the blow.
    double a;
    if (k < 0.3) a = lerp(-0.2, 0.9, smooth(k / 0.3));
    else if (k < 0.8) a = lerp(0.9, 2.7, smooth((k - 0.3) / 0.5));
    else a = lerp(2.7, -0.2, ((k - 0.8) / 0.2) * ((k - 0.8) / 0.2));
    const double blow = 1.0 - smooth(k / 0.35) + smooth((k - 0.8) / 0.2);
    const double reach = (0.24 + 0.04 * t.low) * h;
    // Taken before the crouch below lowers pelvis.z, so the arc of the hands does not sink with
    // it.
    const V3 shoulder = {0.02 * h, -0.02 * h, (r.build.neck - 0.05) * h + c.pelvis.z};
    c.spine_pitch = 0.1 + (0.25 + 0.2 * t.low) * blow;
    c.pelvis.z -= 0.04 * h * blow * t.low;
    c.pelvis.x = 0.03 * h * blow;
    c.hand[1] = shoulder + V3{reach * gcos(a) + 0.08 * h * blow, 0, reach * gsin(a) * 0.9 -
                                                                      (0.18 + 0.12 * t.low) * h * blow};
    // Keeps the right hand at least a quarter of the body height above the ground, however low the
    // blow.
    c.hand[1].z = std::max(c.hand[1].z, 0.25 * h);
    c.reach[1] = true;
    c.pole[1] = {-0.2, -1, -0.6};
    c.wrist_pitch[1] = 0.3;
    if (hold_left) {
        // The left hand reaches for the handle: first solve the right arm alone.
        const Pose p = pose_of(r, c);
        c.hand[0] = p.pos[kRHand] + p.rot[kRHand] * (handle_local * grip);
        c.reach[0] = true;
        c.pole[0] = {-0.2, 1, -0.6};
    }
    return c;
}

// Measures the grip once, in the pose of the blow, and reuses it in every frame, so the handle
// keeps its length and its angle in the right hand. grip_frame is the frame of the blow: 14 of 25
// gives land = 0.56.
ClipPlan two_hander(const Rig& r, const Motion& m, const char* name, uint32_t frames, int32_t event,
                    uint32_t grip_frame, double low) {
    TwoHand t{r, double(grip_frame) / frames, low};
    // The handle's direction in the right hand's frame at the grip frame.
    Controls at_grip = two_hand_pose(t, m, t.land, false, {}, 0);
    const double h = r.build.height;
    const V3 right = pose_of(r, at_grip).pos[kRHand];
    // Where the left hand can really get to near the wanted grip: the handle runs there.
    at_grip.reach[0] = true;
    at_grip.hand[0] = right + V3{0.06 * h, 0.12 * h, -0.06 * h};
    at_grip.pole[0] = {-0.2, 1, -0.6};
    const Pose p = pose_of(r, at_grip);
    // Uses the solved hand positions and not the wanted one, about 0.147 of the body height away,
    // since the arm may fall short of it.
    const V3 dir = unit(p.pos[kLHand] - p.pos[kRHand]);
    const double grip = len(p.pos[kLHand] - p.pos[kRHand]);
    // The transpose of a rotation is its inverse, so this brings the direction into the right
    // hand's frame.
    const V3 local = transpose(p.rot[kRHand]) * dir;
    return {name, 25, frames, true, event, 0, [t, m, local, grip](double u, uint32_t) {
                return two_hand_pose(t, m, u, true, local, grip);
            }};
}

ClipPlan thrower(const Rig& r, const Motion& m, uint32_t frames) {
    return {"attack", 25, frames, true, 0, 0, [r, m](double u, uint32_t) {
                Controls c;
                stand(r, m, c, 0.1);
                rest_arms(m, c, 0);
                // The release is at t = 0, the event frame. The arm follows through to 0.25, winds
                // up to 0.8 and throws in the last fifth.
                const double t = frac(u);
                double pitch, elbow, twist;
                if (t < 0.25) {
                    const double k = smooth(t / 0.25);
                    pitch = lerp(2.1, 0.4, k);
                    elbow = lerp(0.1, 0.4, k);
                    twist = lerp(0.4, 0.0, k);
                } else if (t < 0.8) {
                    const double k = smooth((t - 0.25) / 0.55);
                    pitch = lerp(0.4, 2.6, k);
                    elbow = lerp(0.4, 1.9, k);
                    twist = lerp(0.0, -0.5, k);
                } else {
                    const double k = (t - 0.8) / 0.2;
                    pitch = lerp(2.6, 2.1, k);
                    // The elbow opens late: halfway through the throw it is still bent 1.45 of the
                    // 1.9, and then it snaps straight.
                    elbow = lerp(1.9, 0.1, k * k);
                    twist = lerp(-0.5, 0.4, k);
                }
                c.arm_pitch[1] = pitch;
                c.elbow[1] = elbow;
                c.arm_out[1] = 0.25;
                c.spine_yaw = twist;
                // The left arm balances the throw, rising to 0.8 as the chest winds back to -0.5.
                c.arm_pitch[0] = 0.6 - 0.4 * twist;
                c.spine_pitch = 0.08 + 0.1 * twist;
                return c;
            }};
}

ClipPlan cast(const Rig& r, const Motion& m) {
    // Gather the hands, raise them and thrust at frame 20, hold, come back.
    return {"cast", 25, 57, true, 20, 0, [r, m](double u, uint32_t f) {
                Controls c;
                stand(r, m, c, 0.05);
                rest_arms(m, c, 0);
                const double fe = double(f);
                double pitch, out, elbow;
                if (fe < 14) {
                    const double k = smooth(fe / 14);
                    pitch = lerp(0.35, 2.4, k), out = lerp(0.12, 0.55, k), elbow = lerp(1.2, 0.6, k);
                } else if (fe < 20) {
                    const double k = smooth((fe - 14) / 6);
                    pitch = lerp(2.4, 1.45, k), out = lerp(0.55, 0.15, k), elbow = lerp(0.6, 0.0, k);
                } else if (fe < 36) {
                    pitch = 1.45, out = 0.15, elbow = 0.05 * (fe - 20) / 16;
                } else {
                    // Ends at frame 57 on the values of frame 0, which closes the loop.
                    const double k = smooth((fe - 36) / 21);
                    pitch = lerp(1.45, 0.35, k), out = lerp(0.15, 0.12, k), elbow = lerp(0.05, 1.2, k);
                }
                for (int s = 0; s < 2; ++s) {
                    c.arm_pitch[s] = pitch;
                    c.arm_out[s] = out;
                    c.elbow[s] = elbow;
                }
                const double rise = smooth(fe / 20) * (1 - smooth((fe - 30) / 27));
                // The forward lean comes in at once on frame 20, at 0.2, and fades evenly to 0 by
                // frame 30. The range test keeps the fading term out of the other frames.
                c.spine_pitch = -0.15 * rise + 0.2 * (fe >= 20 && fe < 30 ? 1 : 0) * (1 - (fe - 20) / 10);
                c.head_pitch = -0.25 * rise;
                c.pelvis.z += 0.02 * r.build.height * rise;
                (void)u;
                return c;
            }};
}

ClipPlan hero_ability(const Rig& r, const Motion& m) {
    // Crouch, leap, the slam lands at frame 45, rise again.
    return {"ability", 25, 67, true, 45, 0, [r, m](double, uint32_t f) {
                Controls c;
                const double h = r.build.height, fe = double(f);
                stand(r, m, c, 0.1);
                rest_arms(m, c, 0);
                double lift = 0, crouch = 0, arms = 0.3, elbow = 0.3;
                if (fe < 20) {
                    crouch = smooth(fe / 20);
                    arms = lerp(0.3, -0.5, crouch);
                } else if (fe < 38) {
                    const double k = (fe - 20) / 18;
                    // The legs are straight again after the first third of the leap, 6 frames.
                    crouch = 1 - smooth(k * 3);
                    lift = gsin(kPi * k * 0.5) * 0.3 * h;
                    arms = lerp(-0.5, 3.0, smooth(k));
                    elbow = lerp(0.3, 1.2, k);
                } else if (fe < 45) {
                    const double k = (fe - 38) / 7;
                    // Falls from the same 0.3 of the body height the leap reached, gaining speed
                    // like a real drop, and touches down at frame 45.
                    lift = (1 - k * k) * 0.3 * h;
                    arms = lerp(3.0, 1.0, k * k);
                    elbow = lerp(1.2, 0.1, k);
                    crouch = k * k;
                } else {
                    const double k = smooth((fe - 45) / 22);
                    crouch = 1 - k;
                    arms = lerp(1.0, 0.3, k);
                    elbow = lerp(0.1, 0.3, k);
                }
                c.pelvis.z += lift - 0.16 * h * crouch;
                for (int s = 0; s < 2; ++s) {
                    // The feet rise by the same lift as the hips, so the whole figure leaves the
                    // ground. The crouch lowers only the hips and so bends the knees.
                    c.foot[s].z += lift;
                    c.arm_pitch[s] = arms;
                    c.elbow[s] = elbow;
                    c.arm_out[s] = 0.2;
                }
                c.spine_pitch = 0.1 + 0.45 * crouch;
                return c;
            }};
}

ClipPlan cantor_ability(const Rig& r, const Motion& m) {
    // The drowned cantor raises its arms and sings, rising a little; it does not loop.
    return {"ability", 25, 68, false, -1, 0, [r, m](double, uint32_t f) {
                Controls c;
                const double fe = double(f), k = smooth(fe / 24), fall = smooth((fe - 52) / 16);
                // Fully raised from frame 24 to 52, back down by 68.
                const double up = k * (1 - fall);
                stand(r, m, c, 0.04);
                rest_arms(m, c, 0);
                for (int s = 0; s < 2; ++s) {
                    c.arm_pitch[s] = lerp(c.arm_pitch[s], 2.3 + 0.1 * gsin(fe * 0.5), up);
                    c.arm_out[s] = lerp(0.12, 0.9, up);
                    c.elbow[s] = lerp(c.elbow[s], 0.3, up);
                }
                c.elbow[1] = lerp(1.0, 0.3, up);
                c.spine_pitch = -0.2 * up;
                c.head_pitch = -0.45 * up;
                c.pelvis.z += 0.05 * r.build.height * up;
                return c;
            }};
}

ClipPlan die(const Rig& r, const Motion& m) {
    // Knees give, then the body falls back and lies on the ground.
    return {"die", 25, 31, false, -1, 0, [r, m](double, uint32_t f) {
                Controls c;
                const double h = r.build.height, fe = double(f);
                // The fall starts at frame 6, before the knees have given way completely at 10, so
                // the two motions blend. From frame 26 on the body lies still.
                const double buckle = smooth(fe / 10), fall = smooth((fe - 6) / 20);
                stand(r, m, c, 0.04);
                // The factor (1 - fall) fades the crouch out as the body tips over, so the legs
                // are straight when it lies down.
                c.pelvis.z -= 0.14 * h * buckle * (1 - fall);
                c.spine_pitch = 0.35 * buckle * (1 - fall) - 0.15 * fall;
                c.head_pitch = -0.3 * fall;
                for (int s = 0; s < 2; ++s) {
                    c.arm_pitch[s] = lerp(0.1, 1.4, buckle) * (1 - fall) + 2.6 * fall;
                    c.arm_out[s] = 0.15 + 0.9 * fall;
                    c.elbow[s] = 0.3 + 0.3 * fall;
                }
                // About 86 degrees backwards, turned around a point on the ground just behind the
                // figure's origin.
                c.fall = -1.5 * fall;
                c.fall_pivot = {-0.04 * h, 0, 0};
                c.pelvis.z += 0.06 * h * fall;
                return c;
            }};
}

}  // namespace

// Names must match in full, with the extension. Any other name still gets a usable set: idle,
// walk, a melee attack and die. The order is fixed, with idle and walk first and die last.
std::vector<ClipPlan> figure_clips(const std::string& file, const Rig& rig, const Motion& m) {
    const bool ranged = file == "hesh_ranged.bin" || file == "oru_slinger.bin" || file == "thalm_pearl.bin";
    const bool worker = file == "hesh_worker.bin" || file == "oru_tinker.bin" || file == "thalm_hauler.bin";
    std::vector<ClipPlan> clips;
    clips.push_back(idle(rig, m));
    clips.push_back(walk(rig, m, "walk", 32, 30, 1.3f, 1.3, false));
    if (file == "hesh_seer.bin") clips.push_back(cast(rig, m));
    else if (file == "hesh_breaker.bin") clips.push_back(two_hander(rig, m, "attack", 25, 14, 14, 0.6));
    else if (ranged) clips.push_back(thrower(rig, m, 30));
    else if (worker) clips.push_back(melee(rig, m));
    else clips.push_back(melee(rig, m));
    if (worker) {
        // The tinker and the hauler carry at the Renderer's top rate of 2.5 times their
        // natural pace: their steps are made for the unit's speed at that rate.
        double natural = 1.3;
        float speed = 1.3f;
        // For the tinker 215 * 10 / 1024 is about 2.1, and a 2.5th of that is 0.84, so its
        // one-second cycle has a stride of 0.336. The plan's own speed is set to 0 here.
        if (file == "oru_tinker.bin") natural = 215.0 * 10.0 / 1024.0 / 2.5, speed = 0;
        if (file == "thalm_hauler.bin") natural = 190.0 * 10.0 / 1024.0 / 2.5, speed = 0;
        ClipPlan carry = walk(rig, m, "carry", 30, 30, speed, natural, true);
        clips.push_back(carry);
        // The blow lands on frame 25 for all three workers, but only hesh_worker's clip reports it
        // as an event. A `low` of 1 brings it down to the ground.
        clips.push_back(two_hander(rig, m, "work", 46, file == "hesh_worker.bin" ? 25 : -1, 25, 1.0));
    }
    if (file == "hesh_hero.bin") clips.push_back(hero_ability(rig, m));
    if (file == "thalm_cantor.bin") clips.push_back(cantor_ability(rig, m));
    clips.push_back(die(rig, m));
    return clips;
}

}  // namespace gen
