/*
 * Builds hand-held tools out of tubes, boxes and spikes and appends them to every LOD of the
 * characters it recognises by file name. Each tool is shaped around the hands in the pose of the
 * clip it belongs to, then bound to the right hand through that same pose, so shape and binding
 * must use one ClipPose. LOD 0 gets more tube sides and small trim, the others a plainer shape.
 * For workers, the index range of each tool is recorded in a fixed slot order, while the breaker's
 * hammer is simply part of the mesh.
 */
#include "assets/tool_attach.h"

#include "base/invariant.h"

#include <algorithm>

namespace {

// Plain colour words without a material. Tubes need plain() to add it, whereas box() passes the
// material separately and takes these as they are.
struct ToolColours {
    uint32_t handle, pick, prong_tip, ferrule, hammer_head, hammer_cap, basket, basket_rim;
};

constexpr uint32_t kProngTip = rgb(136, 140, 150);
constexpr uint32_t kFerrule = rgb(208, 164, 78);
constexpr uint32_t kOre = rgb(64, 214, 238);
constexpr uint32_t kOreLight = rgb(170, 242, 252);

// The tables are static, so the returned pointer stays valid. Null means that the file is not a
// worker.
const ToolColours* worker_colours(std::string_view file) {
    static const ToolColours hesh = {rgb(124, 82, 48), rgb(136, 140, 150), kProngTip, kFerrule,
                                     rgb(70, 72, 82),  rgb(136, 140, 150), rgb(124, 82, 48), rgb(208, 164, 78)};
    static const ToolColours oru = {rgb(82, 54, 34),   rgb(190, 112, 60), kProngTip, kFerrule,
                                    rgb(190, 112, 60), rgb(208, 164, 78), rgb(190, 112, 60), rgb(208, 164, 78)};
    static const ToolColours thalm = {rgb(168, 158, 134), rgb(76, 112, 138), kProngTip, kFerrule,
                                      rgb(34, 44, 62),    rgb(76, 112, 138), rgb(76, 112, 138), rgb(168, 158, 134)};
    if (file == "hesh_worker.bin") return &hesh;
    if (file == "oru_tinker.bin") return &oru;
    if (file == "thalm_hauler.bin") return &thalm;
    return nullptr;
}

uint32_t plain(uint32_t color) { return color | uint32_t(kMaterialPlain) << 24; }

void box(MeshBuilder& m, Vec3 c, Vec3 a0, Vec3 a1, Vec3 a2, Vec3 h, uint32_t color) {
    mesh_box(m, c, a0, a1, a2, h.x, h.y, h.z, color, kMaterialPlain);
}

// Even two-handed tools hang on the right hand alone; the left hand only helps to set their
// direction.
MeshBuilder hand_builder(const ClipPose& pose) { return builder_for_bone(pose.hand, pose.hand_index); }

// Handle, head band and two curved prongs: the worker's pick, also swung as a weapon.
void pick_shape(MeshBuilder& m, Vec3 s0, Vec3 e, Vec3 a, float s, const ToolColours& c, bool first) {
    // Same construction as HandAxis::perpendicular: a handle along +x spreads its prongs along +z
    // and -z.
    const Vec3 p = normalised(cross(a, Vec3{0.0f, 1.0f, 0.0f}));
    mesh_tube(m, s0, e, first ? 7 : 5, plain(c.handle), 0.021f * s, 0.021f * s);
    const uint32_t n = first ? 7 : 6;
    // The band is twice as wide as the handle and runs from 0.08 before its end to 0.025 past it,
    // covering the roots of the prongs.
    mesh_tube(m, e - 0.08f * s * a, e + 0.025f * s * a, n, plain(c.pick), 0.042f * s, 0.042f * s);
    for (const float sign : {-1.0f, 1.0f}) {
        // The points step outwards evenly by 0.1 but fall back along the handle by 0.03, 0.034,
        // 0.066 and 0.13, which makes the prong curve. All of these scale with s.
        const Vec3 q[4] = {e - 0.03f * s * a, sign * 0.1f * s * p + e - 0.034f * s * a,
                           sign * 0.2f * s * p + e - 0.066f * s * a, sign * 0.3f * s * p + e - 0.13f * s * a};
        // Each segment starts at the width where the previous one ended, 0.034 to 0.027 to 0.018
        // to 0, so the joints show no step and the tip is a point.
        mesh_tube(m, q[0], q[1], n, plain(c.pick), 0.034f * s, 0.027f * s);
        mesh_tube(m, q[1], q[2], n, plain(c.pick), 0.027f * s, 0.018f * s);
        mesh_tube(m, q[2], q[3], n, plain(c.prong_tip), 0.018f * s, 0.0f);
    }
}

std::optional<std::string> attach_breaker(SkinnedAsset& asset) {
    // The hammer is fitted to this one frame of the swing; a shorter clip supplies its last frame
    // instead.
    auto posed = clip_pose(asset, "attack", 14);
    if (auto* e = std::get_if<std::string>(&posed)) return std::move(*e);
    const ClipPose& pose = std::get<ClipPose>(posed);
    for (size_t l = 0; l < asset.lods.size(); ++l) {
        const bool first = l == 0;
        auto axis = hand_axis(pose);
        if (auto* e = std::get_if<std::string>(&axis)) return std::move(*e);
        const HandAxis& h = std::get<HandAxis>(axis);
        // Three perpendicular unit vectors: x runs along the shaft, p along the length of the
        // head, and q completes the set. Since x and p are perpendicular units, q needs no
        // normalising.
        const Vec3 x = h.axis, p = h.perpendicular, q = cross(x, p);
        MeshBuilder m = hand_builder(pose);
        // The head is centred 0.60 beyond the left hand and the shaft ends at 0.62, so the shaft
        // reaches just past the centre of the head.
        const Vec3 head = h.left + 0.60f * x;
        const uint32_t face = rgb(70, 72, 82), band = rgb(136, 140, 150);
        mesh_tube(m, h.right - 0.26f * x, h.left + 0.62f * x, first ? 8 : 5, tube_rgb(124, 82, 48), 0.032f, 0.032f);
        box(m, head, p, q, x, {0.24f, 0.15f, 0.15f}, rgb(118, 114, 108));
        box(m, head - 0.255f * p, p, q, x, {0.03f, 0.17f, 0.17f}, face);
        if (first) box(m, head - 0.13f * p, p, q, x, {0.018f, 0.16f, 0.16f}, band);
        box(m, head + 0.255f * p, p, q, x, {0.03f, 0.17f, 0.17f}, face);
        if (first) {
            box(m, head + 0.13f * p, p, q, x, {0.018f, 0.16f, 0.16f}, band);
            box(m, h.left + 0.43f * x, p, q, x, {0.07f, 0.04f, 0.014f}, rgb(208, 164, 78));
            // A short sleeve over the butt end of the shaft. At 0.04 against 0.032 it is wider, so
            // it stays visible outside the shaft.
            mesh_tube(m, h.right - 0.26f * x, h.right - 0.20f * x, 6, tube_rgb(70, 72, 82), 0.04f, 0.04f);
        }
        std::vector<MeshBuilder> one;
        one.push_back(std::move(m));
        // The returned range is examined only for an error. Unlike attach_worker, this leaves
        // tool_ranges untouched.
        auto range = append_builders_to_lod(asset.lods, l, std::move(one));
        if (auto* e = std::get_if<std::string>(&range)) return std::move(*e);
    }
    return std::nullopt;
}

// One pose per use: work for pick and hammer, carry for the load, idle_again for the forearm tool
// and attack for the weapon. The first idle pose serves only to measure the worker for s.
struct WorkerPoses {
    ClipPose idle, work, carry, idle_again, attack;
    float s = 1.0f;
};

std::variant<WorkerPoses, std::string> worker_poses(const SkinnedAsset& asset) {
    WorkerPoses w;
    // Moves a pose into its field or returns the error. Every clip requested below is therefore
    // required, even by a worker that has no forearm tool.
    auto take = [&](ClipPose& out, std::string_view clip, uint64_t frame) -> std::optional<std::string> {
        auto p = clip_pose(asset, clip, frame);
        if (auto* e = std::get_if<std::string>(&p)) return std::move(*e);
        out = std::move(std::get<ClipPose>(p));
        return std::nullopt;
    };
    if (auto e = take(w.idle, "idle", 0)) return *e;
    // The head height sets the scale: z = 1.06 gives 1, z = 0.53 gives 0.5 and is raised to 0.6,
    // and z = 1.59 gives 1.5 and is cut to 1.3.
    auto head = pose_head(w.idle.bone_names, w.idle.heads, "Head");
    if (auto* e = std::get_if<std::string>(&head)) return std::move(*e);
    // Tools follow the worker's size: a short worker gets a short pick.
    w.s = std::min(std::max(std::get<Vec3>(head).z / 1.06f, 0.6f), 1.3f);
    if (auto e = take(w.work, "work", 25)) return *e;
    if (auto e = take(w.carry, "carry", 0)) return *e;
    if (auto e = take(w.idle_again, "idle", 0)) return *e;
    if (auto e = take(w.attack, "attack", 12)) return *e;
    return w;
}

std::variant<MeshBuilder, std::string> build_pick(const WorkerPoses& w, const ToolColours& c, bool first) {
    auto axis = hand_axis(w.work);
    if (auto* e = std::get_if<std::string>(&axis)) return std::move(*e);
    const HandAxis& h = std::get<HandAxis>(axis);
    const float s = w.s;
    const Vec3 x = h.axis;
    // The handle reaches beyond both hands, so its length is the distance between them plus 0.52 *
    // s.
    const Vec3 s0 = h.right - 0.22f * s * x, e = h.left + 0.30f * s * x;
    MeshBuilder m = hand_builder(w.work);
    pick_shape(m, s0, e, x, s, c, first);
    if (first) {
        mesh_tube(m, s0, s0 + 0.04f * s * x, 6, plain(c.ferrule), 0.027f * s, 0.027f * s);
        // This ring ends 0.16 before the handle's end, clear of the head band that begins at 0.08.
        mesh_tube(m, e - 0.19f * s * x, e - 0.16f * s * x, 6, plain(c.ferrule), 0.026f * s, 0.026f * s);
    }
    return m;
}

std::variant<MeshBuilder, std::string> build_hammer(const WorkerPoses& w, const ToolColours& c, bool first) {
    auto axis = hand_axis(w.work);
    if (auto* e = std::get_if<std::string>(&axis)) return std::move(*e);
    const HandAxis& h = std::get<HandAxis>(axis);
    const float s = w.s;
    const Vec3 x = h.axis, p = h.perpendicular, q = cross(x, p);
    MeshBuilder m = hand_builder(w.work);
    mesh_tube(m, h.right - 0.20f * s * x, h.left + 0.22f * s * x, first ? 7 : 5, plain(c.handle), 0.022f * s,
              0.022f * s);
    // The same point as the end of the handle above, so moving one means moving the other.
    const Vec3 head = h.left + 0.22f * s * x;
    box(m, head, p, q, x, Vec3{0.15f, 0.07f, 0.07f} * s, c.hammer_head);
    box(m, head - 0.155f * s * p, p, q, x, Vec3{0.022f, 0.078f, 0.078f} * s, c.hammer_cap);
    box(m, head + 0.155f * s * p, p, q, x, Vec3{0.022f, 0.078f, 0.078f} * s, c.hammer_cap);
    if (first) box(m, h.left + 0.145f * s * x, p, q, x, Vec3{0.06f, 0.03f, 0.012f} * s, c.hammer_cap);
    return m;
}

std::variant<MeshBuilder, std::string> build_load(const WorkerPoses& w, const ToolColours& c, bool first) {
    auto right = pose_head(w.carry.bone_names, w.carry.heads, "RightHand");
    if (auto* e = std::get_if<std::string>(&right)) return std::move(*e);
    auto left = pose_head(w.carry.bone_names, w.carry.heads, "LeftHand");
    if (auto* e = std::get_if<std::string>(&left)) return std::move(*e);
    // The basket is centred between the hands but built along the model's axes, so it stays level
    // however the line between the hands tilts.
    const Vec3 mid = (std::get<Vec3>(right) + std::get<Vec3>(left)) * 0.5f;
    const float s = w.s, r = 0.21f * s;
    const uint32_t n = first ? 10 : 6;
    auto at = [&](float x, float y, float z) { return mid + s * Vec3{x, y, z}; };
    MeshBuilder m = hand_builder(w.carry);
    mesh_tube(m, at(0.04f, 0, -0.095f), at(0.04f, 0, 0.055f), n, plain(c.basket), 0.86f * r, r);
    mesh_tube(m, at(0.04f, 0, 0.046f), at(0.04f, 0, 0.055f), n, plain(c.basket_rim), 1.02f * r, 1.02f * r);
    // The ore is narrower than the basket's mouth and its top at 0.07 stands 0.015 above the rim,
    // so it shows as a filled basket.
    mesh_tube(m, at(0.04f, 0, 0.045f), at(0.04f, 0, 0.07f), n, plain(kOre), 0.9f * r, 0.9f * r);
    struct Crystal { bool first_only; float x, y; Vec3 dir; float b, len; uint32_t color; };
    // Three crystals appear in every LOD and two more in LOD 0 only. The directions are not unit
    // length; they are normalised when used.
    const Crystal crystals[] = {
        {false, 0.04f, 0.0f, {0, 0, 1}, 0.07f, 0.2f, kOre},
        {false, -0.05f, 0.05f, {-0.35f, 0.3f, 0.9f}, 0.05f, 0.14f, kOreLight},
        {false, 0.12f, -0.07f, {0.4f, -0.3f, 0.85f}, 0.05f, 0.15f, kOre},
        {true, 0.06f, 0.11f, {0.1f, 0.55f, 0.8f}, 0.045f, 0.11f, kOreLight},
        {true, 0.02f, -0.11f, {0, -0.5f, 0.85f}, 0.045f, 0.12f, kOre},
    };
    for (const Crystal& k : crystals) {
        if (k.first_only && !first) continue;
        // The crystals start at height 0.055, below the ore's surface at 0.07, which hides their
        // bases.
        mesh_spike(m, at(k.x, k.y, 0.055f), normalised(k.dir), k.color, k.b * s, k.len * s);
    }
    return m;
}

std::variant<MeshBuilder, std::string> build_weapon(const WorkerPoses& w, const ToolColours& c, bool first) {
    auto hand = pose_head(w.attack.bone_names, w.attack.heads, "RightHand");
    if (auto* e = std::get_if<std::string>(&hand)) return std::move(*e);
    auto fore = pose_head(w.attack.bone_names, w.attack.heads, "RightForeArm");
    if (auto* e = std::get_if<std::string>(&fore)) return std::move(*e);
    const Vec3 r4 = std::get<Vec3>(hand);
    // The weapon is held in one hand, so it continues the line of the forearm instead of following
    // the line between the hands.
    const Vec3 v = normalised(r4 - std::get<Vec3>(fore));
    const float s = w.s;
    MeshBuilder m = hand_builder(w.attack);
    pick_shape(m, r4 - 0.25f * s * v, r4 + 0.55f * s * v, v, s, c, first);
    return m;
}

// Samples the poses once, then builds and appends each tool for each LOD. An error ends the loop
// at once and leaves behind the geometry already appended, so the asset should be used only after
// success.
std::optional<std::string> attach_worker(std::string_view file, SkinnedAsset& asset, const ToolColours& c) {
    auto poses = worker_poses(asset);
    if (auto* e = std::get_if<std::string>(&poses)) return std::move(*e);
    const WorkerPoses& w = std::get<WorkerPoses>(poses);
    using Tool = std::variant<MeshBuilder, std::string> (*)(const WorkerPoses&, const ToolColours&, bool);
    for (size_t l = 0; l < asset.lods.size(); ++l) {
        const bool first = l == 0;
        std::vector<ToolRange> ranges;
        // Takes a build result as it is, error included, so the calls below need a single check
        // for both building and appending.
        auto add = [&](std::variant<std::vector<MeshBuilder>, std::string> built) -> std::optional<std::string> {
            if (auto* e = std::get_if<std::string>(&built)) return std::move(*e);
            auto range = append_builders_to_lod(asset.lods, l, std::move(std::get<std::vector<MeshBuilder>>(built)));
            if (auto* e = std::get_if<std::string>(&range)) return std::move(*e);
            ranges.push_back(std::get<ToolRange>(range));
            return std::nullopt;
        };
        // Wraps a single builder in a list, the form that add expects and that build_forearm_tool
        // already returns.
        auto one = [&](Tool tool) -> std::variant<std::vector<MeshBuilder>, std::string> {
            auto b = tool(w, c, first);
            if (auto* e = std::get_if<std::string>(&b)) return std::move(*e);
            std::vector<MeshBuilder> list;
            list.push_back(std::move(std::get<MeshBuilder>(b)));
            return list;
        };
        // The order of these calls fixes the slots in tool_ranges: 0 pick, 1 hammer, 2 load, 3
        // forearm tool, 4 weapon.
        if (auto e = add(one(build_pick))) return e;
        if (auto e = add(one(build_hammer))) return e;
        if (auto e = add(one(build_load))) return e;
        if (file == "oru_tinker.bin") {
            if (auto e = add(build_forearm_tool(w.idle_again, first))) return e;
        } else {
            // An empty range holds slot 3, so the weapon keeps slot 4 for every worker.
            ranges.push_back(ToolRange{0, 0});
        }
        if (auto e = add(one(build_weapon))) return e;
        // Stored only after all five slots are filled, replacing any earlier list.
        asset.lods[l].tool_ranges = std::move(ranges);
    }
    return std::nullopt;
}

}  // namespace

std::variant<ToolRange, std::string> append_builders_to_lod(std::vector<BakedLod>& lods, size_t lod,
                                                            std::vector<MeshBuilder> builders) {
    KALVO_INVARIANT(lod < lods.size());
    BakedLod& target = lods[lod];
    // Taken before anything is appended, so a single range spans all the builders. With 900
    // indices present and two builders adding 60 and 36, the result is start 900, count 96.
    const uint64_t start = target.indices.size();
    for (MeshBuilder& m : builders)
        if (auto e = append_builder(target, std::move(m))) return std::move(*e);
    return ToolRange{start, target.indices.size() - start};
}

std::variant<std::vector<MeshBuilder>, std::string> build_forearm_tool(const ClipPose& pose, bool first_lod) {
    auto hand = pose_head(pose.bone_names, pose.heads, "RightHand");
    if (auto* e = std::get_if<std::string>(&hand)) return std::move(*e);
    auto fore = pose_head(pose.bone_names, pose.heads, "RightForeArm");
    if (auto* e = std::get_if<std::string>(&fore)) return std::move(*e);
    const Vec3 h = std::get<Vec3>(hand);
    const Vec3 d = normalised(h - std::get<Vec3>(fore));
    // Tilts the tool forward and up from the forearm. A forearm pointing straight down gives (0.5,
    // 0, -0.3), about (0.86, 0, -0.51) once normalised.
    const Vec3 t = normalised(0.7f * d + Vec3{0.5f, 0.0f, 0.4f});
    const Vec3 g = h + 0.02f * d;
    // The helper must not be nearly parallel to t, or the cross product below would shrink towards
    // zero; past 0.9 on z, x takes over.
    const Vec3 up = fabsf(t.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 t1 = normalised(cross(t, up));
    const Vec3 t2 = cross(t, t1);
    MeshBuilder m = hand_builder(pose);
    mesh_tube(m, g - 0.05f * t, g + 0.2f * t, first_lod ? 5 : 4, tube_rgb(104, 62, 36), 0.014f, 0.014f);
    // Sits just past the handle's end at 0.2. Unlike the other worker tools, this one has fixed
    // sizes and colours, with no scale or ToolColours.
    box(m, g + 0.21f * t, t1, t2, t, {0.045f, 0.014f, 0.03f}, rgb(168, 172, 182));
    std::vector<MeshBuilder> out;
    out.push_back(std::move(m));
    return out;
}

// File names must match exactly. An unknown one is not an error: the asset is left unchanged and
// the result is empty, as on success.
std::optional<std::string> attach_tools(std::string_view file, SkinnedAsset& asset) {
    if (file == "hesh_breaker.bin") return attach_breaker(asset);
    if (const ToolColours* c = worker_colours(file)) return attach_worker(file, asset, *c);
    return std::nullopt;
}
