// The model files built into the executable: each parses, carries the bones, clips,
// parts, levels of detail and textures the tables name, takes its attachments, and
// every model row uploads for all three peoples.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "assets/clips.h"
#include "assets/faction_props.h"
#include "assets/fighter_props.h"
#include "assets/model_reader.h"
#include "assets/poses.h"
#include "assets/tool_attach.h"
#include "model_files.h"
#include "render/embedded_models.h"
#include "render/model_tables.h"
#include "render/models.h"
#include "renderer_fixture.h"

namespace {

// The order is part of the format: the tests below address bones by number, with 0 the hips, 6 the
// end of the head, 11 and 15 the hands, and 18 and 22 the feet.
const char* const kBones[24] = {
    "Hips", "Spine02", "Spine01", "Spine", "neck", "Head", "head_end", "headfront",
    "LeftShoulder", "LeftArm", "LeftForeArm", "LeftHand", "RightShoulder", "RightArm", "RightForeArm", "RightHand",
    "LeftUpLeg", "LeftLeg", "LeftFoot", "LeftToeBase", "RightUpLeg", "RightLeg", "RightFoot", "RightToeBase"};
// The parent of each bone by number, with -1 for the root. The neck and both shoulders hang from
// bone 3, both thighs from the hips.
const int16_t kParents[24] = {-1, 0, 1, 2, 3, 4, 5, 5, 3, 8, 9, 10, 3, 12, 13, 14, 0, 16, 17, 18, 0, 20, 21, 22};

// What a clip must carry. An event of -1 means that no frame triggers anything, and a speed of 0
// that the clip names no ground speed.
struct ClipRow {
    const char* name;
    float fps;
    uint64_t frames;
    bool loops;
    int32_t event;
    float speed;
};

// Frames over rate give the length: idle lasts 80 / 20 = 4 seconds and walk 32 / 30, a little over
// one.
const ClipRow kIdle{"idle", 20, 80, true, -1, 0}, kWalk{"walk", 30, 32, true, -1, 1.3f}, kDie{"die", 25, 31, false, -1, 0};
const ClipRow kAttack{"attack", 25, 20, true, 0, 0}, kRangedAttack{"attack", 25, 30, true, 0, 0};

struct SkinnedCase {
    const char* file;
    std::vector<ClipRow> clips;
};

// Clips are compared by position, so each row lists them in the order in which the file stores
// them.
std::vector<SkinnedCase> skinned_cases() {
    // Here carry has no speed and work no event. The hesh worker differs in both and therefore
    // spells out its own two rows.
    const ClipRow work{"work", 25, 46, true, -1, 0}, carry{"carry", 30, 30, true, -1, 0};
    return {
        {"hesh_fighter.bin", {kIdle, kWalk, kAttack, kDie}},
        {"hesh_ranged.bin", {kIdle, kWalk, kRangedAttack, kDie}},
        {"hesh_worker.bin", {kIdle, kWalk, kAttack, {"carry", 30, 30, true, -1, 1.3f}, {"work", 25, 46, true, 25, 0}, kDie}},
        {"hesh_seer.bin", {kIdle, kWalk, {"cast", 25, 57, true, 20, 0}, kDie}},
        {"hesh_breaker.bin", {kIdle, kWalk, {"attack", 25, 25, true, 14, 0}, kDie}},
        {"hesh_hero.bin", {kIdle, kWalk, kAttack, {"ability", 25, 67, true, 45, 0}, kDie}},
        {"sentinel.bin", {kIdle, kWalk, kAttack, kDie}},
        {"oru_tinker.bin", {kIdle, kWalk, kAttack, carry, work, kDie}},
        {"oru_guard.bin", {kIdle, kWalk, kAttack, kDie}},
        {"oru_slinger.bin", {kIdle, kWalk, kRangedAttack, kDie}},
        {"thalm_hauler.bin", {kIdle, kWalk, kAttack, carry, work, kDie}},
        {"thalm_guard.bin", {kIdle, kWalk, kAttack, kDie}},
        {"thalm_pearl.bin", {kIdle, kWalk, kRangedAttack, kDie}},
        {"thalm_cantor.bin", {kIdle, kWalk, kAttack, {"ability", 25, 68, false, -1, 0}, kDie}},
    };
}

// Sizes every embedded LOD keeps: square textures, a detailed first LOD and a second
// with at most half its triangles.
void check_lods(const std::vector<BakedLod>& lods, bool main_part) {
    // A fatal assertion leaves only this helper. The calling test goes on with its next check,
    // though it is marked as failed.
    ASSERT_EQ(lods.size(), 2u);
    EXPECT_EQ(lods[0].texture_width, 256u);
    EXPECT_TRUE(lods[1].texture_width == 128u || lods[1].texture_width == 64u);
    for (const BakedLod& l : lods) {
        // Two bytes for each texel of a square texture: 256 * 256 * 2 = 131072 for the first
        // level.
        EXPECT_EQ(l.albedo.size(), size_t(l.texture_width) * l.texture_width * 2);
        // An index at or past the vertex count would make the draw read outside the vertex buffer.
        for (const uint16_t i : l.indices) ASSERT_LT(i, l.vertices.size());
        // The four weights are bytes that share 255 as their whole. A smaller sum would pull the
        // vertex towards the origin when the bones are blended.
        for (const BakedVertex& v : l.vertices) ASSERT_EQ(int(v.weights[0]) + v.weights[1] + v.weights[2] + v.weights[3], 255);
    }
    // The bounds on the vertex count apply to the first part only, since small parts such as a tip
    // may have far fewer.
    if (main_part) {
        EXPECT_GE(lods[0].vertices.size(), 1400u);
        EXPECT_LE(lods[0].vertices.size(), 7400u);
    }
    EXPECT_LE(lods[1].triangle_count * 2, lods[0].triangle_count);
}

// Gathers the material values over all levels, so a value that turns up only in the coarser level
// is found as well.
std::set<int> materials(const std::vector<BakedLod>& lods) {
    std::set<int> m;
    for (const BakedLod& l : lods)
        for (const BakedVertex& v : l.vertices) m.insert(v.material);
    return m;
}

}  // namespace

TEST(EmbeddedModels, SkinnedFiles) {
    for (const SkinnedCase& c : skinned_cases()) {
        SCOPED_TRACE(c.file);
        auto parsed = parse_skinned_asset(embedded_model(c.file));
        // The text after the assertion is evaluated only when it fails, so the error string is not
        // fetched from a variant that holds the asset.
        ASSERT_TRUE(std::holds_alternative<SkinnedAsset>(parsed)) << std::get<std::string>(parsed);
        // Moved into a variable of its own because the attachments further down change the asset.
        SkinnedAsset a = std::get<SkinnedAsset>(std::move(parsed));
        for (int b = 0; b < 24; ++b) {
            EXPECT_EQ(a.bone_names[b], kBones[b]);
            EXPECT_EQ(a.parents[b], kParents[b]);
            // A parent comes before its children, so one pass from bone 0 upwards finds each
            // parent's matrix already done.
            EXPECT_TRUE(a.parents[b] >= -1 && a.parents[b] < b);
        }
        // Fatal, since the loop below indexes the file's clips by the length of the expected list.
        ASSERT_EQ(a.clips.size(), c.clips.size());
        for (size_t k = 0; k < c.clips.size(); ++k) {
            const ClipRow& want = c.clips[k];
            const Clip& got = a.clips[k];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.fps, want.fps);
            EXPECT_EQ(got.frame_count, want.frames);
            EXPECT_EQ(got.loops, want.loops);
            EXPECT_EQ(got.event_frame, want.event);
            EXPECT_EQ(got.speed, want.speed);
            for (const float f : got.frames) ASSERT_TRUE(std::isfinite(f));
        }
        check_lods(a.lods, true);
        // Checked before anything is attached: the bare files hold these three values, and 128 and
        // 255 are accepted only after the attachments.
        EXPECT_EQ(materials(a.lods), (std::set<int>{0, 64, 192}));
        if (std::string(c.file) == "hesh_fighter.bin") {
            // Attaching reports a problem as a text, so an empty optional is success. The props go
            // on before the tools, and each step works on the asset as the one before left it.
            ASSERT_EQ(attach_two_hand_prop(a), std::nullopt);
        }
        ASSERT_EQ(attach_faction_props(c.file, a), std::nullopt);
        ASSERT_EQ(attach_tools(c.file, a), std::nullopt);
        for (const int m : materials(a.lods)) EXPECT_TRUE(m == 0 || m == 64 || m == 128 || m == 192 || m == 255) << m;
    }
}

TEST(EmbeddedModels, StaticFiles) {
    // Each part is paired with its pivot height. A height of 0 means that the table gives none,
    // and the check of the top is then skipped.
    struct Row { std::string file; std::vector<std::pair<std::string, float>> parts; float height; };
    std::vector<Row> rows;
    // Rows from all the tables are brought into one shape, so that a single loop can test them.
    for (const auto& r : hesh_building_rows()) rows.push_back({std::string(r.file), {{"base", 0}}, r.height});
    for (const auto& r : hesh_static_unit_rows()) rows.push_back({std::string(r.file), {{"base", 0}}, 0});
    for (const auto& r : prop_rows()) rows.push_back({std::string(r.file), {{"base", 0}}, 0});
    rows.push_back({std::string(kOrePropFile), {{"ore", 0}}, 0});
    for (const auto& r : faction_asset_rows()) {
        if (!r.is_static) continue;
        Row row{std::string(r.file), {}, r.height};
        // The third of the part's table values is the pivot height, compared below with the
        // geometry of the legs and the tip.
        for (const auto& d : r.parts) row.parts.push_back({std::string(d.name), d.values[2]});
        rows.push_back(row);
    }
    std::set<std::string> seen;
    for (const Row& row : rows) {
        if (!seen.insert(row.file).second) continue;  // the barracks and the ballista serve twice
        SCOPED_TRACE(row.file);
        auto parsed = parse_static_asset(embedded_model(row.file));
        ASSERT_TRUE(std::holds_alternative<StaticAsset>(parsed)) << std::get<std::string>(parsed);
        const StaticAsset& a = std::get<StaticAsset>(parsed);
        ASSERT_EQ(a.parts.size(), row.parts.size());
        float top = -1e9f;
        for (size_t p = 0; p < a.parts.size(); ++p) {
            const StaticPart& part = a.parts[p];
            SCOPED_TRACE(part.name);
            EXPECT_EQ(part.name, row.parts[p].first);
            // The files hold neutral values for each part; the working ones are in the table.
            EXPECT_EQ(part.values, (std::array<float, 5>{1, 1, 1, 1, 1}));
            check_lods(part.lods, p == 0);
            float lo = 1e9f, hi = -1e9f;
            for (const BakedVertex& v : part.lods[0].vertices) {
                lo = std::min(lo, v.pos[2]);
                hi = std::max(hi, v.pos[2]);
                // A static model shares the vertex layout of the skinned ones, so it must stay
                // neutral in it: material 0, white, and the full weight on bone 0.
                ASSERT_EQ(v.material, 0);
                ASSERT_TRUE(v.color[0] == 255 && v.color[1] == 255 && v.color[2] == 255);
                ASSERT_TRUE(v.bones[0] == 0 && v.weights[0] == 255);
            }
            top = std::max(top, hi);
            // Legs top out at their pivot; the spire's tip starts at its own.
            if (part.name == "legs") {
                EXPECT_NEAR(hi, row.parts[p].second, 0.01f);
            }
            if (part.name == "tip") {
                EXPECT_NEAR(lo, row.parts[p].second, 0.01f);
            }
        }
        // The top is taken over all parts, since the highest point may belong to a part other than
        // the base.
        if (row.height > 0) {
            EXPECT_NEAR(top, row.height, 0.03f);
        }
    }
    EXPECT_EQ(seen.size(), 24u);
}

TEST(EmbeddedModels, EveryRowUploadsForAllThreePeoples) {
    // One people in each byte: 0x0000 loads people 0 for both sides, 0x0201 loads people 1 and 2,
    // so the two rounds cover all three.
    for (const uint16_t pair : {uint16_t(0x0000), uint16_t(0x0201)}) {
        SCOPED_TRACE(pair);
        FakeRenderer f;
        ASSERT_TRUE(f.r);
        // Loading reports trouble on the error stream, so no lines at all is part of the expected
        // result.
        const auto lines = stderr_lines_of([&] { load_faction_models(*f.r, pair); });
        EXPECT_EQ(lines, std::vector<std::string>{});
        const Renderer& r = *f.r;
        EXPECT_TRUE(r.skinned_models[30]);  // the sentinel, loaded at construction
        if (pair == 0) {
            for (const auto& row : hesh_skinned_rows()) EXPECT_TRUE(r.skinned_models[row.kind]) << row.file;
            for (const size_t k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) EXPECT_TRUE(r.static_slots[k]) << k;
            continue;
        }
        for (const auto& e : unit_slot_entries()) {
            // Ten kinds to a people, so the three peoples fill slots 0 to 29 and the sentinel sits
            // behind them at 30.
            const size_t i = size_t(e.people) * 10 + e.kind;
            EXPECT_TRUE(faction_asset_rows()[e.row].is_static ? bool(r.unit_models[i]) : bool(r.skinned_models[i])) << i;
        }
        for (const auto& e : building_slot_entries()) EXPECT_TRUE(r.building_models[size_t(e.people) * 5 + e.kind]);
        EXPECT_TRUE(r.part_slots[6]);
        // The skinned workers carry their five tool ranges on every LOD.
        for (const size_t i : {12, 22}) {
            ASSERT_TRUE(r.skinned_models[i]);
            EXPECT_EQ(r.skinned_models[i]->asset.lods[0].tool_ranges.size(), 5u);
            // The tools' indices follow the body's in the same buffer, so the base count must be
            // smaller than three times all triangles; equal numbers would mean that no tool was
            // added.
            EXPECT_LT(r.skinned_models[i]->lods[0].base_index_count, r.skinned_models[i]->lod0_triangles * 3);
        }
    }
}

namespace {

// Carries the joint's position in the bind pose through the clip's matrix for that frame, which
// gives where the joint stands in model space.
Vec3 posed_head(const SkinnedAsset& a, const Clip& c, uint64_t frame, size_t bone) {
    const BoneMatrix m = clip_bone_matrix(c, frame, bone);
    const auto& h = a.bind_heads[bone];
    return transform_point(m.data(), {h[0], h[1], h[2]});
}

// Takes the result of the search without testing it, so the clip must exist; callers look first
// when it may be absent.
const Clip& clip_named(const SkinnedAsset& a, const char* name) { return a.clips[*find_clip_opt(a.clips, name)]; }

}  // namespace

// Each clip reads as its action: planted feet keep still against the ground as the
// unit moves, the dead lie down, and two-handed tools stay in both hands.
TEST(EmbeddedModels, ClipsReadAsTheirActions) {
    for (const SkinnedCase& c : skinned_cases()) {
        SCOPED_TRACE(c.file);
        const SkinnedAsset a = std::get<SkinnedAsset>(parse_skinned_asset(embedded_model(c.file)));
        // The height of the left foot's joint in the bind pose serves as ground level for both
        // feet.
        const float ground = a.bind_heads[18][2];
        for (const char* name : {"walk", "carry"}) {
            const auto k = find_clip_opt(a.clips, name);
            if (!k) continue;
            const Clip& w = a.clips[*k];
            // The tinker's and hauler's carry play at the top rate of 2.5 at the unit's pace.
            float speed = w.speed;
            // For the tinker 215 * 10 / 1024 is about 2.1 tiles a second; divided by the rate of
            // 2.5 the clip itself must cover 0.84. For the hauler it is 0.74.
            if (speed == 0) speed = (std::string(c.file) == "oru_tinker.bin" ? 215.0f : 190.0f) * 10 / 1024 / 2.5f;
            int planted = 0;
            for (uint64_t f = 0; f + 1 < w.frame_count; ++f)
                for (const size_t foot : {18u, 22u}) {
                    const Vec3 p = posed_head(a, w, f, foot), q = posed_head(a, w, f + 1, foot);
                    // A foot above the ground in either of the two frames is swinging and may move
                    // freely, so only pairs with both on the ground are judged.
                    if (p.z > ground + 1e-4f || q.z > ground + 1e-4f) continue;
                    ++planted;
                    // The unit moves along +x, so a planted foot must slip back by the same
                    // distance in the model: 1.3 / 30 = 0.0433 a frame when walking. Otherwise it
                    // would slide over the ground.
                    EXPECT_NEAR(q.x - p.x, -speed / w.fps, 1e-4f) << name << " frame " << f;
                    EXPECT_NEAR(q.y, p.y, 1e-4f);
                }
            // Without a minimum, a clip whose feet never touch the ground would pass with nothing
            // checked. A walk of 32 frames needs 16 planted pairs.
            EXPECT_GE(planted, int(w.frame_count) / 2) << name;
        }
        const Clip& die = clip_named(a, "die");
        float top = -1e9f;
        // In the last frame even the highest joint must lie below a fifth of the standing height,
        // so one raised limb fails the clip.
        for (size_t b = 0; b < 24; ++b) top = std::max(top, posed_head(a, die, die.frame_count - 1, b).z);
        EXPECT_LT(top, 0.2f * a.bind_heads[6][2]) << "the die clip ends on the ground";
        EXPECT_GT(posed_head(a, die, die.frame_count - 1, 0).z, 0.0f);

        // Two-handed tools: the left hand stays on the line the right hand holds.
        struct Grip { const char* clip; uint64_t frame; };
        std::vector<Grip> grips;
        // Frame 14 is also the frame at which this attack's event fires, so the grip is measured
        // at the blow.
        if (std::string(c.file) == "hesh_breaker.bin") grips.push_back({"attack", 14});
        if (find_clip_opt(a.clips, "work")) grips.push_back({"work", 25});
        for (const Grip& g : grips) {
            const Clip& clip = clip_named(a, g.clip);
            const BoneMatrix hand = clip_bone_matrix(clip, g.frame, 15);
            const Vec3 r = posed_head(a, clip, g.frame, 15), l = posed_head(a, clip, g.frame, 11);
            const float apart = length(l - r);
            // The lower bound also protects the next step: two hands at one point would give no
            // direction to normalise.
            EXPECT_GT(apart, 0.08f);
            EXPECT_LT(apart, 0.5f);
            // The handle's direction in the right hand's own frame, followed over the clip.
            const BoneMatrix inv = invert_bone_matrix(hand);
            // Both hands are taken back through the right hand's matrix and then subtracted, so
            // its translation cancels and a pure direction remains.
            const Vec3 dir_local = normalised(transform_point(inv.data(), l) - transform_point(inv.data(), r));
            for (uint64_t f = 0; f < clip.frame_count; ++f) {
                const BoneMatrix m = clip_bone_matrix(clip, f, 15);
                const Vec3 rf = posed_head(a, clip, f, 15), lf = posed_head(a, clip, f, 11);
                // Applies only the 3 by 3 rotation of the matrix. Elements 3, 7 and 11 hold the
                // translation, which must not be added to a direction.
                const Vec3 d = normalised(Vec3{m[0] * dir_local.x + m[1] * dir_local.y + m[2] * dir_local.z,
                                               m[4] * dir_local.x + m[5] * dir_local.y + m[6] * dir_local.z,
                                               m[8] * dir_local.x + m[9] * dir_local.y + m[10] * dir_local.z});
                const Vec3 off = lf - rf;
                // Removes the part of the offset that runs along the handle. What remains is the
                // distance from it, so the left hand may slide up and down the handle without
                // failing.
                const Vec3 across = off - dot(off, d) * d;
                // On the handle at the grip frame; within a hand's breadth of it where the
                // swing reaches further than the left arm.
                EXPECT_LT(length(across), f == g.frame ? 0.002f : 0.06f) << g.clip << " frame " << f;
            }
        }
        // The load is held in front with both hands at carry frame 0.
        if (const auto carry = find_clip_opt(a.clips, "carry")) {
            const Vec3 r = posed_head(a, a.clips[*carry], 0, 15), l = posed_head(a, a.clips[*carry], 0, 11);
            // Forward is +x, so both hands must be in front of the body, and nearly level so that
            // the load does not tilt.
            EXPECT_GT(r.x, 0.1f);
            EXPECT_GT(l.x, 0.1f);
            EXPECT_NEAR(r.z, l.z, 0.05f);
        }
    }
}
