/*
 * Hangs code-built props on a model chosen by its file name. attach_faction_props finds the
 * matching builder function, works out the idle pose once, then calls the function once per LOD,
 * with first true for LOD 0 alone to get the finer version. Each function gathers bone positions
 * and builders through Lookups, checks its error before using them, and emits shapes in posed
 * model space. It returns a separate MeshBuilder for each bone it builds on, since a builder binds
 * to a single bone, and append_builder merges these into the LOD in list order.
 */
#include "assets/faction_props.h"

namespace {

// mesh_tube takes the material from the top byte, here 255 for kMaterialTeam, and the colour from
// the low three, here white.
constexpr uint32_t kTeamTube = 0xFFFFFFFFu;
constexpr uint32_t kWhite = rgb(255, 255, 255);

// A hand-held prop's frame: points [a1, a2, s] from the grip along the held axis.
struct HeldFrame {
    // p is the grip and s the unit direction along the prop; a1 and a2 span the cross-section, so
    // a negative z in at() lies on the butt side of the grip.
    Vec3 p, s, a1, a2;
    Vec3 at(float x, float y, float z) const { return p + x * a1 + y * a2 + z * s; }
};

// For a unit hand direction the prop mostly follows the fixed direction c, and k sets how far the
// hand tilts it. With h.direction {1, 0, 0}, k 0.3 and c {0.2, 0, 0.95} the sum is {0.5, 0, 0.95},
// so s is about {0.47, 0, 0.88}, a1 is {0, -1, 0} and a2 is about {0.88, 0, -0.47}.
HeldFrame held_frame(const HandDirection& h, float k, Vec3 c) {
    HeldFrame f;
    f.p = h.grip;
    f.s = normalised(k * h.direction + c);
    // A cross product with a nearly parallel axis is close to zero and gives an unstable a1, so a
    // steep prop switches to +x.
    const Vec3 up = fabsf(f.s.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    f.a1 = normalised(cross(f.s, up));
    f.a2 = cross(f.s, f.a1);
    return f;
}

// Looks up what a builder needs; the first failure is kept as the prop's error.
struct Lookups {
    const PropPose& pose;
    std::optional<std::string> error;

    // The value, or an empty one once a lookup has failed (its error is kept).
    template <typename T>
    T take(std::variant<T, std::string> v) {
        // The first error wins and later results are dropped, so callers can chain several lookups
        // and test error once before using the values.
        if (error) return T{};
        if (auto* e = std::get_if<std::string>(&v)) {
            error = std::move(*e);
            return T{};
        }
        return std::move(std::get<T>(v));
    }
    HandDirection hand(std::string_view side) { return error ? HandDirection{} : take(hand_direction(pose, side)); }
    Vec3 head(std::string_view bone) { return error ? Vec3{} : take(pose_head(pose.bone_names, pose.heads, bone)); }
    MeshBuilder builder(std::string_view bone) { return error ? MeshBuilder{} : take(bone_builder(pose, bone)); }
};

// Moves out of the named builders passed in, so they must not be used afterwards; a braced vector
// list would copy them instead. The argument order becomes the merge order.
template <typename... B>
std::vector<MeshBuilder> list_of(B&&... b) {
    std::vector<MeshBuilder> out;
    (out.push_back(std::move(b)), ...);
    return out;
}

// mesh_sphere makes 2 * s * (t - 1) triangles with three vertices each: 8 by 5 gives 64 triangles
// and 192 vertices, 5 by 3 gives 20 and 60.
void sphere(MeshBuilder& m, Vec3 c, bool first, float r) { mesh_sphere(m, c, first ? 8 : 5, first ? 5 : 3, r); }

// Centre c and half extents h are both in frame order: along a1, along a2, along s.
void held_box(MeshBuilder& m, const HeldFrame& f, Vec3 c, Vec3 h, uint32_t color) {
    mesh_box(m, f.at(c.x, c.y, c.z), f.a1, f.a2, f.s, h.x, h.y, h.z, color, kMaterialPlain);
}

void body_box(MeshBuilder& m, Vec3 c, Vec3 h, uint32_t color) {
    mesh_box(m, c, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, h.x, h.y, h.z, color, kMaterialPlain);
}

}  // namespace

PropBuilders props_thalm_guard(const PropPose& pose, bool first) {
    Lookups l{pose, {}};
    const HandDirection h = l.hand("Right");
    MeshBuilder m = l.builder("RightHand");
    if (l.error) return std::move(*l.error);
    const HeldFrame f = held_frame(h, 0.3f, {0.2f, 0.0f, 0.95f});
    const uint32_t n = first ? 6 : 4;
    // Boxes get their material as an argument and take rgb; tubes read it from the colour word and
    // need tube_rgb, hence the same numbers twice.
    const uint32_t bone = rgb(226, 222, 204);
    mesh_tube(m, f.at(0, 0, -0.35f), f.at(0, 0, 0.95f), n, tube_rgb(30, 38, 54), 0.016f, 0.016f);
    held_box(m, f, {0.07f, 0, 0.87f}, {0.07f, 0.008f, 0.075f}, bone);
    mesh_tube(m, f.at(0, 0, 0.95f), f.at(0, 0, 1.11f), n, tube_rgb(226, 222, 204), 0.022f, 0.0f);
    mesh_sphere(m, f.at(0, 0, 0.93f), first ? 7 : 5, first ? 4 : 3, 0.03f);
    if (first) {
        held_box(m, f, {-0.04f, 0, 0.87f}, {0.035f, 0.008f, 0.02f}, bone);
        // A flat team-colour triangle emitted twice. The reference points 0.05 to either side
        // along a1 give the copies opposite normals and windings, so both sides have a front face.
        const Vec3 a = f.at(0, 0.035f, 0.79f), b = f.at(0, -0.035f, 0.79f), c = f.at(0, 0, 0.59f);
        mesh_triangle(m, a, b, c, f.at(0.05f, 0, 0.79f), kWhite, kMaterialTeam);
        mesh_triangle(m, a, b, c, f.at(-0.05f, 0, 0.79f), kWhite, kMaterialTeam);
    }
    return list_of(m);
}

PropBuilders props_thalm_pearl(const PropPose& pose, bool first) {
    Lookups l{pose, {}};
    const HandDirection h = l.hand("Left");
    MeshBuilder lyre = l.builder("LeftHand");
    const Vec3 spine = l.head("Spine01");
    MeshBuilder pearls = l.builder("Spine01");
    if (l.error) return std::move(*l.error);
    const HeldFrame f = held_frame(h, 0.2f, {0.35f, 0.0f, 0.9f});
    const uint32_t bone = tube_rgb(226, 222, 204);
    mesh_tube(lyre, f.at(-0.07f, 0, 0), f.at(-0.07f, 0, 0.30f), 4, bone, 0.012f, 0.012f);
    mesh_tube(lyre, f.at(0.07f, 0, 0), f.at(0.07f, 0, 0.30f), 4, bone, 0.012f, 0.012f);
    mesh_tube(lyre, f.at(-0.07f, 0, 0.29f), f.at(0.07f, 0, 0.29f), 4, bone, 0.012f, 0.012f);
    held_box(lyre, f, {0, 0, 0}, {0.08f, 0.02f, 0.03f}, rgb(226, 222, 204));
    if (first)
        for (const float a : {-0.035f, 0.0f, 0.035f})
            mesh_tube(lyre, f.at(a, 0, 0.03f), f.at(a, 0, 0.28f), 3, tube_rgb(168, 172, 182), 0.003f, 0.003f);
    // Each offset lies 0.3 from the spine horizontally, for example sqrt(0.29402^2 + 0.0596008^2),
    // at heights of -0.07, 0.02 and 0.11. They are in model axes, not in the hand's frame.
    sphere(pearls, spine + Vec3{0.29402f, 0.0596008f, -0.07f}, first, 0.05f);
    sphere(pearls, spine + Vec3{-0.1998828f, 0.22371158f, 0.02f}, first, 0.05f);
    sphere(pearls, spine + Vec3{-0.1470783f, -0.2614727f, 0.11f}, first, 0.05f);
    return list_of(lyre, pearls);
}

PropBuilders props_thalm_cantor(const PropPose& pose, bool first) {
    Lookups l{pose, {}};
    const HandDirection h = l.hand("Right");
    MeshBuilder staff = l.builder("RightHand");
    const Vec3 spine = l.head("Spine");
    MeshBuilder orbs = l.builder("Spine");
    if (l.error) return std::move(*l.error);
    const HeldFrame f = held_frame(h, 0.3f, {0.18f, 0.0f, 0.95f});
    const uint32_t n = first ? 6 : 4;
    const uint32_t bone = tube_rgb(226, 222, 204);
    mesh_tube(staff, f.at(0, 0, -0.45f), f.at(0, 0, 1.05f), n, bone, 0.018f, 0.018f);
    mesh_tube(staff, f.at(0, 0, 1.05f), f.at(0.05f, 0, 1.05f), n, bone, 0.016f, 0.016f);
    mesh_tube(staff, f.at(0.05f, 0, 1.05f), f.at(0.11f, 0, 1.01f), n, bone, 0.014f, 0.014f);
    mesh_tube(staff, f.at(0.11f, 0, 1.01f), f.at(0.12f, 0, 0.93f), n, bone, 0.012f, 0.012f);
    // The ball's top is at 0.885 + 0.045 = 0.93 along s, so it hangs right from the end of the
    // last crook tube.
    sphere(staff, f.at(0.12f, 0, 0.885f), first, 0.045f);
    sphere(orbs, spine + Vec3{0.02f, -0.42f, 0.2f}, first, 0.055f);
    sphere(orbs, spine + Vec3{0.02f, 0.42f, 0.2f}, first, 0.055f);
    return list_of(staff, orbs);
}

PropBuilders props_thalm_hauler(const PropPose& pose, bool first) {
    Lookups l{pose, {}};
    const Vec3 s2 = l.head("Spine02");
    const Vec3 sp = l.head("Spine");
    MeshBuilder back = l.builder("Spine02");
    if (l.error) return std::move(*l.error);
    struct Stalk { Vec3 b, m, t; uint32_t color; };
    const uint32_t dark = tube_rgb(64, 128, 66), light = tube_rgb(112, 178, 92);
    const Stalk stalks[] = {
        {{-0.13f, 0, -0.1f}, {-0.23f, 0, 0.32f}, {-0.26f, 0, 0.42f}, dark},
        {{-0.13f, 0.07f, -0.1f}, {-0.238f, 0.11f, 0.26f}, {-0.268f, 0.122f, 0.36f}, light},
        {{-0.13f, -0.07f, -0.1f}, {-0.222f, -0.11f, 0.28f}, {-0.252f, -0.122f, 0.38f}, light},
        {{-0.15f, 0.03f, -0.1f}, {-0.23f, -0.07f, 0.23f}, {-0.26f, -0.1f, 0.33f}, dark},
        {{-0.15f, -0.04f, -0.1f}, {-0.274f, 0.08f, 0.2f}, {-0.304f, 0.116f, 0.3f}, dark},
        {{-0.11f, 0.1f, -0.1f}, {-0.2f, 0.05f, 0.17f}, {-0.23f, 0.035f, 0.27f}, light},
    };
    for (const Stalk& k : stalks) {
        // The lower part narrows to 0.012, the radius at which the tip starts, so the joint has no
        // step; in the other LODs the stalk ends here with a flat cap.
        mesh_tube(back, s2 + k.b, s2 + k.m, first ? 6 : 4, k.color, 0.04f, 0.012f);
        if (first) mesh_tube(back, s2 + k.m, s2 + k.t, 4, k.color, 0.012f, 0.0f);
    }
    mesh_tube(back, s2 + Vec3{-0.18f, 0, 0.075f}, s2 + Vec3{-0.18f, 0, 0.125f}, first ? 8 : 5, kTeamTube, 0.085f,
              0.085f);
    // Looked up for every LOD although the straps are built for LOD 0 alone. For the others the
    // builder stays empty and merging it adds nothing.
    MeshBuilder straps = l.builder("Spine");
    if (l.error) return std::move(*l.error);
    if (first) {
        const uint32_t strap = tube_rgb(150, 120, 78);
        mesh_tube(straps, sp + Vec3{-0.1f, -0.09f, 0}, sp + Vec3{0.045f, -0.09f, -0.05f}, 4, strap, 0.009f, 0.009f);
        mesh_tube(straps, sp + Vec3{-0.1f, 0.09f, 0}, sp + Vec3{0.045f, 0.09f, -0.05f}, 4, strap, 0.009f, 0.009f);
    }
    return list_of(back, straps);
}

PropBuilders props_oru_tinker(const PropPose& pose, bool first) {
    Lookups l{pose, {}};
    const Vec3 s1 = l.head("Spine01");
    MeshBuilder m = l.builder("Spine01");
    if (l.error) return std::move(*l.error);
    // The slabs overlap and step out towards -x so that each one shows: they end at x offsets of
    // -0.175, -0.18 and, for LOD 0, -0.197.
    body_box(m, s1 + Vec3{-0.115f, 0, 0.03f}, {0.06f, 0.095f, 0.105f}, rgb(104, 62, 36));
    body_box(m, s1 + Vec3{-0.145f, 0, 0.03f}, {0.035f, 0.08f, 0.085f}, rgb(196, 120, 62));
    mesh_tube(m, s1 + Vec3{-0.125f, -0.12f, 0.16f}, s1 + Vec3{-0.125f, 0.12f, 0.16f}, first ? 8 : 5, kTeamTube, 0.05f,
              0.05f);
    if (first) {
        for (const float side : {-1.0f, 1.0f}) {
            mesh_tube(m, s1 + Vec3{-0.135f, side * 0.1f, 0.01f}, s1 + Vec3{-0.135f, side * 0.115f, 0.01f}, 8,
                      tube_rgb(214, 170, 84), 0.055f, 0.055f);
            mesh_tube(m, s1 + Vec3{-0.115f, side * 0.07f, 0.13f}, s1 + Vec3{-0.045f, side * 0.07f, 0.18f}, 4,
                      tube_rgb(150, 120, 78), 0.01f, 0.01f);
        }
        body_box(m, s1 + Vec3{-0.185f, 0, 0.03f}, {0.012f, 0.05f, 0.06f}, rgb(104, 62, 36));
    }
    return list_of(m);
}

PropBuilders props_oru_slinger(const PropPose& pose, bool first) {
    Lookups l{pose, {}};
    const Vec3 head = l.head("Head");
    const Vec3 end = l.head("head_end");
    MeshBuilder hat = l.builder("Head");
    if (l.error) return std::move(*l.error);
    // The hat follows the Head bone in x and y but takes its height from head_end, starting 0.07
    // below it.
    const Vec3 h0 = {head.x + 0.01f, head.y, end.z - 0.07f};
    const uint32_t n = first ? 12 : 8;
    const uint32_t felt = tube_rgb(58, 48, 50);
    mesh_tube(hat, h0, h0 + Vec3{0, 0, 0.02f}, n, felt, 0.2f, 0.2f);
    mesh_tube(hat, h0 + Vec3{0, 0, 0.02f}, h0 + Vec3{0, 0, 0.16f}, n, felt, 0.115f, 0.0f);
    // The band must stay outside the cone: at height 0.065 the cone's radius has shrunk to about
    // 0.078, while the band's is still 0.1.
    mesh_tube(hat, h0 + Vec3{0, 0, 0.02f}, h0 + Vec3{0, 0, 0.065f}, n, kTeamTube, 0.118f, 0.1f);

    const Vec3 hips = l.head("Hips");
    MeshBuilder pouches = l.builder("Hips");
    if (l.error) return std::move(*l.error);
    const uint32_t cord = tube_rgb(150, 120, 78);
    const Vec3 ends[3][2] = {{{0.02f, 0.17f, 0.02f}, {0.02f, 0.17f, -0.04f}},
                             {{-0.07f, 0.17f, 0.02f}, {-0.07f, 0.185f, -0.065f}},
                             {{-0.15f, 0.05f, 0.02f}, {-0.15f, 0.08f, -0.09f}}};
    for (const auto& te : ends) {
        const Vec3 t = hips + te[0], e = hips + te[1];
        mesh_tube(pouches, t, e, 3, cord, 0.006f, 0.006f);
        // A radius of 0.042 around a centre 0.04 below the cord's end leaves 0.002 of overlap, so
        // no gap shows.
        sphere(pouches, e - Vec3{0, 0, 0.04f}, first, 0.042f);
        mesh_tube(pouches, e - Vec3{0, 0, 0.005f}, e + Vec3{0, 0, 0.01f}, 5, tube_rgb(214, 170, 84), 0.02f, 0.02f);
    }

    const HandDirection h = l.hand("Right");
    MeshBuilder sling = l.builder("RightHand");
    if (l.error) return std::move(*l.error);
    const Vec3 e = h.grip + 0.12f * h.direction + Vec3{0.05f, 0, -0.04f};
    mesh_tube(sling, h.grip, e, 3, cord, 0.006f, 0.006f);
    sphere(sling, e, first, 0.05f);
    return list_of(hat, pouches, sling);
}

PropBuilders props_oru_guard(const PropPose& pose, bool first) {
    Lookups l{pose, {}};
    const Vec3 lfa = l.head("LeftForeArm");
    const Vec3 lh = l.head("LeftHand");
    MeshBuilder shield = l.builder("LeftForeArm");
    if (l.error) return std::move(*l.error);
    const Vec3 d = normalised(lh - lfa);
    const Vec3 r0 = {0.6222442f, 0.7828233f, 0.0f};
    // Removing the part of r0 that lies along the forearm leaves a normal at right angles to it,
    // as near to r0 as that allows. The forearm must not be parallel to r0, or nothing is left to
    // normalise.
    const Vec3 nrm = normalised(r0 - dot(r0, d) * d);
    const Vec3 c = (lfa + lh) * 0.5f + 0.07f * nrm;
    const uint32_t n = first ? 12 : 8;
    // The layers are stacked along nrm with small overlaps: this disc ends at 0.014 and the team
    // disc starts at 0.012, so they join without a gap.
    mesh_tube(shield, c - 0.012f * nrm, c + 0.014f * nrm, n, tube_rgb(196, 120, 62), 0.2f, 0.2f);
    mesh_tube(shield, c + 0.012f * nrm, c + 0.026f * nrm, n, kTeamTube, 0.155f, 0.155f);
    if (first) {
        mesh_tube(shield, c + 0.024f * nrm, c + 0.058f * nrm, 8, tube_rgb(214, 170, 84), 0.045f, 0.02f);
        mesh_tube(shield, c - 0.03f * nrm, c - 0.012f * nrm, 6, tube_rgb(104, 62, 36), 0.035f, 0.035f);
    }

    const HandDirection h = l.hand("Right");
    MeshBuilder spear = l.builder("RightHand");
    if (l.error) return std::move(*l.error);
    const HeldFrame f = held_frame(h, 0.35f, {0.25f, 0.0f, 0.9f});
    const uint32_t sn = first ? 6 : 4;
    mesh_tube(spear, f.at(0, 0, -0.3f), f.at(0, 0, 0.85f), sn, tube_rgb(104, 62, 36), 0.014f, 0.014f);
    mesh_tube(spear, f.at(0, 0, 0.85f), f.at(0, 0, 1.0f), sn, tube_rgb(168, 172, 182), 0.032f, 0.0f);
    // Emitted twice to be two-sided; this triangle spans a1 and s, so the reference points sit to
    // either side along a2.
    const Vec3 a = f.at(0.045f, 0, 0.81f), b = f.at(-0.045f, 0, 0.81f), t = f.at(0, 0, 0.61f);
    mesh_triangle(spear, a, b, t, f.at(0, -0.05f, 0.81f), kWhite, kMaterialTeam);
    mesh_triangle(spear, a, b, t, f.at(0, 0.05f, 0.81f), kWhite, kMaterialTeam);
    if (first) mesh_tube(spear, f.at(0, 0, 0.84f), f.at(0, 0, 0.87f), 6, tube_rgb(214, 170, 84), 0.026f, 0.026f);
    return list_of(shield, spear);
}

std::optional<std::string> attach_faction_props(std::string_view file, SkinnedAsset& asset) {
    using Props = PropBuilders (*)(const PropPose&, bool);
    struct Entry { std::string_view file; Props props; };
    static const Entry kEntries[] = {
        {"thalm_guard.bin", props_thalm_guard},   {"thalm_pearl.bin", props_thalm_pearl},
        {"thalm_cantor.bin", props_thalm_cantor}, {"thalm_hauler.bin", props_thalm_hauler},
        {"oru_tinker.bin", props_oru_tinker},     {"oru_slinger.bin", props_oru_slinger},
        {"oru_guard.bin", props_oru_guard},
    };
    Props props = nullptr;
    for (const Entry& e : kEntries)
        if (e.file == file) props = e.props;
    if (!props) return std::nullopt;
    // Taken once before the loop, because the LODs share the same bones; pose below refers into
    // it, so posed must live until the loop ends.
    auto posed = idle_prop_pose(asset);
    if (auto* e = std::get_if<std::string>(&posed)) return std::move(*e);
    const PropPose& pose = std::get<PropPose>(posed);
    for (size_t l = 0; l < asset.lods.size(); ++l) {
        // Built afresh for each LOD, since the detail differs and append_builder empties what it
        // merges.
        auto built = props(pose, l == 0);
        if (auto* e = std::get_if<std::string>(&built)) return std::move(*e);
        // Merging stops at the first failure; whatever was merged before it stays in the asset.
        for (MeshBuilder& m : std::get<std::vector<MeshBuilder>>(built))
            if (auto e = append_builder(asset.lods[l], std::move(m))) return e;
    }
    return std::nullopt;
}
