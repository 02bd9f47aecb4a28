// The shield and mace, the tools and the faction props on a posed fixture model.
#include "assets/faction_props.h"
#include "assets/fighter_props.h"
#include "assets/tool_attach.h"

#include <gtest/gtest.h>

#include <functional>

#include "pose_fixture.h"

namespace {

using Attach = std::function<std::optional<std::string>(SkinnedAsset&)>;

// These wrappers give the three attach functions one signature, so that a single table can mix
// them. The result is nullopt on success and the error text otherwise. The file name is captured
// by value because the lambda outlives the parameter.
Attach fighter() { return [](SkinnedAsset& a) { return attach_two_hand_prop(a); }; }
Attach tools(std::string file) { return [file](SkinnedAsset& a) { return attach_tools(file, a); }; }
Attach props(std::string file) { return [file](SkinnedAsset& a) { return attach_faction_props(file, a); }; }

std::vector<size_t> vertex_counts(const SkinnedAsset& a) {
    std::vector<size_t> n;
    for (const BakedLod& l : a.lods) n.push_back(l.vertices.size());
    return n;
}

// Where skinning with a frame's matrices puts a stored vertex.
Vec3 skinned(const SkinnedAsset& a, const BakedVertex& v, size_t clip, uint64_t frame) {
    // Only the first bone slot is applied and the weights are ignored, so this equals real
    // skinning just for vertices bound wholly to one bone.
    const BoneMatrix m = clip_bone_matrix(a.clips[clip], frame, v.bones[0]);
    return transform_point(m.data(), {v.pos[0], v.pos[1], v.pos[2]});
}

}  // namespace

TEST(Attachments, VerticesAddedPerLodOnAnEmptyBody) {
    // `first` is the vertex count expected in LOD 0 and `other` the count in each later LOD, which
    // gets a coarser set.
    struct Case { const char* what; Attach attach; size_t first, other; };
    // The worker sums list their tools in the order of the tool ranges: 774 + 228 + 420 + 630 =
    // 2052 for the first LOD. The tinker adds 96 for its forearm hammer, which makes 2148.
    const Case cases[] = {
        {"fighter shield and mace", fighter(), 840, 204},
        {"breaker hammer", tools("hesh_breaker.bin"), 384, 168},
        {"hesh worker tools", tools("hesh_worker.bin"), 774 + 228 + 420 + 630, 528 + 168 + 252 + 528},
        {"oru tinker tools with the forearm hammer", tools("oru_tinker.bin"), 774 + 228 + 420 + 96 + 630,
         528 + 168 + 252 + 84 + 528},
        {"thalm hauler tools", tools("thalm_hauler.bin"), 774 + 228 + 420 + 630, 528 + 168 + 252 + 528},
        {"thalm guard halberd", props("thalm_guard.bin"), 330, 180},
        {"thalm pearl lyre and pearls", props("thalm_pearl.bin"), 864, 360},
        {"thalm cantor crook and orbs", props("thalm_cantor.bin"), 864, 372},
        {"thalm hauler stalks", props("thalm_hauler.bin"), 840, 348},
        {"oru tinker backpack", props("oru_tinker.bin"), 492, 132},
        {"oru slinger hat, pouches and sling", props("oru_slinger.bin"), 1488, 828},
        {"oru guard shield and spear", props("oru_guard.bin"), 660, 282},
        {"no tools for other names", tools("hesh_fighter.bin"), 0, 0},
        {"no props for hesh", props("hesh_fighter.bin"), 0, 0},
        {"names differ in letter case", props("Thalm_guard.bin"), 0, 0},
        {"names differ in length", tools("hesh_worker.bin "), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SkinnedAsset a = posed_fixture(3);
        ASSERT_EQ(c.attach(a), std::nullopt);
        EXPECT_EQ(vertex_counts(a), (std::vector<size_t>{c.first, c.other, c.other}));
        for (const BakedLod& l : a.lods) {
            // Attached triangles share no vertices, so there is one index per vertex.
            EXPECT_EQ(l.indices.size(), l.vertices.size());
            EXPECT_EQ(l.triangle_count, 0u);  // the count read from the file is kept
            for (const BakedVertex& v : l.vertices) EXPECT_TRUE(v.material == 128 || v.material == 255);
        }
        // One LOD gets only the detailed set.
        SkinnedAsset one = posed_fixture(1);
        ASSERT_EQ(c.attach(one), std::nullopt);
        EXPECT_EQ(vertex_counts(one), (std::vector<size_t>{c.first}));
    }
}

TEST(Attachments, WorkerToolRanges) {
    struct Case { const char* file; bool forearm; };
    const Case cases[] = {{"hesh_worker.bin", false}, {"oru_tinker.bin", true}, {"thalm_hauler.bin", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Thirty body vertices go into the first LOD only, so the two LODs must start their tools
        // at different places.
        SkinnedAsset a = posed_fixture(2, 30);
        a.lods[0].indices.assign(30, 0);  // a body of ten triangles
        // Six stale ranges, one more than the tools produce, so appending to them or overwriting
        // just the first five would be caught by the size check.
        a.lods[0].tool_ranges = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}};
        ASSERT_EQ(attach_tools(c.file, a), std::nullopt);
        const size_t first[5] = {774, 228, 420, size_t(c.forearm ? 96 : 0), 630};
        const size_t other[5] = {528, 168, 252, size_t(c.forearm ? 84 : 0), 528};
        for (size_t l = 0; l < 2; ++l) {
            SCOPED_TRACE(l);
            const auto& r = a.lods[l].tool_ranges;
            ASSERT_EQ(r.size(), 5u);  // earlier ranges are replaced
            // Follows the index list tool by tool. For a worker without the forearm tool the first
            // LOD starts at 30, 804, 1032 and 1452 and ends at 2082; the second starts at 0, 528,
            // 696 and 948 and ends at 1476.
            uint64_t at = l == 0 ? 30 : 0;
            for (size_t k = 0; k < 5; ++k) {
                const size_t want = l == 0 ? first[k] : other[k];
                // A tool the worker lacks keeps its slot as {0, 0}, so the later tools stay at the
                // same position in the list. The running offset does not move.
                if (want == 0) {
                    EXPECT_EQ(r[k].start, 0u);
                    EXPECT_EQ(r[k].count, 0u);
                    continue;
                }
                EXPECT_EQ(r[k].start, at) << k;
                EXPECT_EQ(r[k].count, want) << k;
                at += want;
            }
            // The last range must end at the end of the index list, so no attached index is left
            // outside a range.
            EXPECT_EQ(at, a.lods[l].indices.size());
        }
        // Body vertices do not move the tools: only their index offsets change.
        SkinnedAsset empty = posed_fixture(2);
        ASSERT_EQ(attach_tools(c.file, empty), std::nullopt);
        EXPECT_TRUE(same_vertices({a.lods[0].vertices.begin() + 30, a.lods[0].vertices.end()}, empty.lods[0].vertices));
        // The first tool index skips the 30 body vertices.
        EXPECT_EQ(a.lods[0].indices[30], 30);
    }
    SkinnedAsset breaker = posed_fixture(2);
    breaker.lods[1].tool_ranges = {{4, 4}};
    ASSERT_EQ(attach_tools("hesh_breaker.bin", breaker), std::nullopt);
    EXPECT_TRUE(breaker.lods[0].tool_ranges.empty());  // the hammer is part of the body
    // The stale range survives too: attaching the hammer neither writes nor clears tool ranges.
    EXPECT_EQ(breaker.lods[1].tool_ranges.size(), 1u);
}

TEST(Attachments, WorkerScaleFollowsTheIdleHead) {
    struct Case { float head_z; float s; };
    // The expected scale is the head height divided by 1.06 and held between 0.6 and 1.3: 0.848
    // gives 0.8, 0.5 would give 0.47 and is raised to 0.6, and 1.5 would give 1.42 and is lowered
    // to 1.3.
    const Case cases[] = {{0.5f, 0.6f}, {1.06f, 1.0f}, {0.848f, 0.8f}, {1.5f, 1.3f}};
    SkinnedAsset base = posed_fixture(1);
    for (auto& clip : base.clips)
        for (uint64_t f = 0; f < clip.frame_count; ++f)
            for (size_t k = 0; k < 24; ++k) {
                // An identity 3 x 4 matrix for each bone in each frame leaves points where they
                // are in the bind pose. The head height then comes straight from bind_heads, and
                // only that value has to change per case.
                const float id[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
                std::copy(id, id + 12, clip.frames.begin() + (f * 24 + k) * 12);
            }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head_z);
        SkinnedAsset a = base;
        // Bone 5 is Head.
        a.bind_heads[5][2] = c.head_z;
        ASSERT_EQ(attach_tools("hesh_worker.bin", a), std::nullopt);
        // The ore basket's widest ring has radius 1.02 x 0.21 x s around the hands' midpoint.
        const ToolRange load = a.lods[0].tool_ranges[2];
        // The hands' bind positions, whose midpoint is (0.12, 0, 0.62).
        const Vec3 mid = (Vec3{0.12f, 0.2f, 0.62f} + Vec3{0.12f, -0.2f, 0.62f}) * 0.5f;
        float widest = 0;
        for (uint64_t i = load.start; i < load.start + load.count; ++i) {
            const BakedVertex& v = a.lods[0].vertices[a.lods[0].indices[i]];
            const float dx = v.pos[0] - (mid.x + 0.04f * c.s), dy = v.pos[1] - mid.y;
            // Vertices higher than this are left out so that only the lower part of the load is
            // measured. The expected radius is 0.2142 at scale 1 and 0.1285 at scale 0.6.
            if (v.pos[2] < mid.z + 0.05f * c.s) widest = std::max(widest, sqrtf(dx * dx + dy * dy));
        }
        EXPECT_NEAR(widest, 1.02f * 0.21f * c.s, 1e-4f);
    }
}

// Skinning the first LOD with each attachment's own pose frame puts every attached
// vertex where it was built: the shift-only twin keeps the same points as built.
TEST(Attachments, SkinningThePoseFrameReturnsEachVertex) {
    // Names one pose: an index into the clips and a frame of that clip.
    struct Range { size_t clip; uint64_t frame; };
    // `per_tool` holds one pose for each tool range, in range order. `body` is the pose for
    // vertices that no range covers, and the only one used by attachments that write no ranges.
    struct Case { const char* what; Attach attach; std::vector<Range> per_tool; Range body; };
    const Range idle0{0, 0}, work25{2, 25}, carry0{3, 0}, attack12{4, 12}, attack14{4, 14};
    const Case cases[] = {
        {"fighter", fighter(), {}, idle0},
        {"breaker", tools("hesh_breaker.bin"), {}, attack14},
        {"tinker tools", tools("oru_tinker.bin"), {work25, work25, carry0, idle0, attack12}, idle0},
        {"pearl props", props("thalm_pearl.bin"), {}, idle0},
        {"slinger props", props("oru_slinger.bin"), {}, idle0},
        {"guard props", props("oru_guard.bin"), {}, idle0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SkinnedAsset a = posed_fixture(1);
        // Copied before anything is attached, so both models receive the same attachment from the
        // same starting state.
        SkinnedAsset twin = shift_only_twin(a);
        ASSERT_EQ(c.attach(a), std::nullopt);
        ASSERT_EQ(c.attach(twin), std::nullopt);
        const BakedLod& l = a.lods[0];
        ASSERT_EQ(l.vertices.size(), twin.lods[0].vertices.size());
        // Every vertex starts with the body pose; the loop below then overrides those that belong
        // to a tool.
        std::vector<Range> frame_of(l.vertices.size(), c.body);
        // Ranges count indices, not vertices, so each vertex is reached through the index list.
        for (size_t k = 0; k < c.per_tool.size(); ++k)
            for (uint64_t i = 0; i < l.tool_ranges[k].count; ++i)
                frame_of[l.indices[l.tool_ranges[k].start + i]] = c.per_tool[k];
        float worst = 0;
        for (size_t i = 0; i < l.vertices.size(); ++i) {
            const Vec3 p = skinned(a, l.vertices[i], frame_of[i].clip, frame_of[i].frame);
            const Vec3 q = skinned(twin, twin.lods[0].vertices[i], frame_of[i].clip, frame_of[i].frame);
            // Keeps the largest error on a single axis over all vertices, so one failed check
            // reports the worst case.
            worst = std::max({worst, fabsf(p.x - q.x), fabsf(p.y - q.y), fabsf(p.z - q.z)});
        }
        EXPECT_LT(worst, 2e-5f);
        // Without this an attachment that added nothing would pass, since `worst` would stay 0.
        EXPECT_GT(l.vertices.size(), 0u);
    }
}

TEST(Attachments, ErrorsInLookupOrder) {
    // Where several bones are renamed, the message must name the one looked up first, which pins
    // the lookup order. With 10, 11, 15 and 14 gone the fighter reports LeftForeArm; with 10
    // restored it reports LeftHand. The messages are compared exactly, and some say "no bone X"
    // while others say just "no X".
    struct Case { const char* what; Attach attach; std::vector<int> renamed_bones; const char* renamed_clip; const char* want; };
    const Case cases[] = {
        {"fighter without idle", fighter(), {}, "idle", "no idle clip"},
        {"fighter: left forearm first", fighter(), {10, 11, 15, 14}, nullptr, "no LeftForeArm"},
        {"fighter: then left hand", fighter(), {11, 15, 14}, nullptr, "no LeftHand"},
        {"fighter: then right hand", fighter(), {15, 14}, nullptr, "no RightHand"},
        {"fighter: then right forearm", fighter(), {14}, nullptr, "no RightForeArm"},
        {"breaker without attack", tools("hesh_breaker.bin"), {}, "attack", "no attack clip"},
        {"breaker without a left hand", tools("hesh_breaker.bin"), {11}, nullptr, "no bone LeftHand"},
        {"worker without idle", tools("hesh_worker.bin"), {}, "idle", "no idle clip"},
        {"worker without a right hand", tools("hesh_worker.bin"), {15, 5}, nullptr, "no RightHand"},
        {"worker without a head", tools("hesh_worker.bin"), {5}, nullptr, "no bone Head"},
        {"worker without work", tools("hesh_worker.bin"), {}, "work", "no work clip"},
        {"worker without carry", tools("thalm_hauler.bin"), {}, "carry", "no carry clip"},
        {"worker without attack", tools("oru_tinker.bin"), {}, "attack", "no attack clip"},
        {"worker without a left hand", tools("hesh_worker.bin"), {11}, nullptr, "no bone LeftHand"},
        {"worker without a right forearm", tools("hesh_worker.bin"), {14}, nullptr, "no bone RightForeArm"},
        {"props without idle", props("oru_guard.bin"), {}, "idle", "no idle clip"},
        {"guard: left forearm before the right hand", props("oru_guard.bin"), {10, 15}, nullptr, "no bone LeftForeArm"},
        {"guard: the forearm before the hand", props("oru_guard.bin"), {14, 15}, nullptr, "no bone RightForeArm"},
        {"pearl: lyre hand before Spine01", props("thalm_pearl.bin"), {11, 2}, nullptr, "no bone LeftHand"},
        {"pearl: Spine01", props("thalm_pearl.bin"), {2}, nullptr, "no bone Spine01"},
        {"cantor: Spine", props("thalm_cantor.bin"), {3}, nullptr, "no bone Spine"},
        {"hauler: Spine02 before Spine", props("thalm_hauler.bin"), {1, 3}, nullptr, "no bone Spine02"},
        {"slinger: Head before Hips", props("oru_slinger.bin"), {5, 0}, nullptr, "no bone Head"},
        {"slinger: head_end", props("oru_slinger.bin"), {6}, nullptr, "no bone head_end"},
        {"slinger: Hips", props("oru_slinger.bin"), {0}, nullptr, "no bone Hips"},
        {"tinker: Spine01", props("oru_tinker.bin"), {2}, nullptr, "no bone Spine01"},
        {"thalm guard: forearm", props("thalm_guard.bin"), {14}, nullptr, "no bone RightForeArm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SkinnedAsset a = posed_fixture();
        // Renaming makes only the lookup by name fail. Bone count, indices and parents stay valid,
        // so no other error can come first.
        for (const int b : c.renamed_bones) a.bone_names[b] = "gone";
        if (c.renamed_clip)
            for (Clip& clip : a.clips)
                if (clip.name == c.renamed_clip) clip.name = "gone";
        EXPECT_EQ(c.attach(a), std::optional<std::string>(c.want));
    }
    // No idle clip fails before any LOD changes.
    SkinnedAsset a = posed_fixture();
    // Clip 0 is the idle clip.
    a.clips[0].name = "rest";
    ASSERT_NE(attach_faction_props("thalm_guard.bin", a), std::nullopt);
    EXPECT_EQ(vertex_counts(a), (std::vector<size_t>{0, 0}));
}

TEST(Attachments, TooManyVerticesBetweenTwoBuilders) {
    struct Case { const char* what; Attach attach; uint32_t body; std::optional<std::string> want; size_t kept; };
    // A LOD may hold at most 65535 vertices, and the check is made for each builder in turn, so
    // what was appended before the failure stays. A body of 64696 takes the shield's 420 to reach
    // 65116, but the mace's 420 would make 65536, one too many. The body of 65535 - 840 ends
    // exactly on the limit and passes.
    const Case cases[] = {
        {"shield fits, mace does not", fighter(), 65535 - 420 - 419, "too many vertices", 420},
        {"both fit exactly", fighter(), 65535 - 840, std::nullopt, 840},
        {"pearl: lyre fits, pearls do not", props("thalm_pearl.bin"), 65535 - 864 + 1, "too many vertices", 288},
        {"worker: pick fits, hammer does not", tools("hesh_worker.bin"), 65535 - 774 - 100, "too many vertices", 774},
        {"breaker hammer does not fit", tools("hesh_breaker.bin"), 65535 - 383, "too many vertices", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SkinnedAsset a = posed_fixture(1, c.body);
        EXPECT_EQ(c.attach(a), c.want);
        EXPECT_EQ(a.lods[0].vertices.size(), c.body + c.kept);
        // The fixture's body has vertices but no indices, so the index count shows just what was
        // attached.
        EXPECT_EQ(a.lods[0].indices.size(), c.kept);
    }
}

TEST(Attachments, TwoSidedFinAndPennant) {
    for (const char* file : {"thalm_guard.bin", "oru_guard.bin"}) {
        SCOPED_TRACE(file);
        SkinnedAsset a = posed_fixture(1);
        ASSERT_EQ(attach_faction_props(file, a), std::nullopt);
        // The two-sided triangle ends the halberd; on the spear the first-LOD ring of
        // 72 vertices follows it.
        const auto& v = a.lods[0].vertices;
        // The file name's first letter tells the two models apart. The halberd's 330 vertices put
        // the pair at 324; the guard's 660, less the ring of 72, put it at 582.
        const size_t at = file[0] == 't' ? v.size() - 6 : v.size() - 72 - 6;
        const BakedVertex* one = &v[at];
        const BakedVertex* two = &v[at + 3];
        // Both copies start from the same corner, so only the other two corners can differ in
        // order.
        EXPECT_EQ(one[0].pos[0], two[0].pos[0]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(one[0].normal[k], -two[0].normal[k]);
            EXPECT_EQ(one[0].material, 255);
        }
        // Same corners, opposite winding: the second and third corners trade places.
        EXPECT_EQ(one[1].pos[2], two[2].pos[2]);
        EXPECT_EQ(one[2].pos[2], two[1].pos[2]);
    }
}

TEST(AppendBuildersToLod, RangesAndOffsets) {
    std::vector<BakedLod> lods(2);
    // Ten vertices but six indices: using one count where the other belongs would give a wrong
    // start or a wrong offset.
    lods[1].vertices.resize(10);
    lods[1].indices.assign(6, 0);
    std::vector<MeshBuilder> builders(2);
    mesh_triangle(builders[0], {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 0, 128);
    mesh_box(builders[1], {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 1, 1, 0, 128);
    // The call returns either a range or an error. std::get throws on the error, which fails the
    // test at this line.
    const ToolRange r = std::get<ToolRange>(append_builders_to_lod(lods, 1, std::move(builders)));
    EXPECT_EQ(r.start, 6u);
    // One triangle plus a box of six faces at 6 vertices. Unlike the art box, this one has a
    // floor.
    EXPECT_EQ(r.count, 3u + 36u);
    EXPECT_EQ(lods[1].vertices.size(), 10u + 39u);
    // The first builder's indices are shifted by the LOD's 10 existing vertices.
    EXPECT_EQ(lods[1].indices[6], 10);
    EXPECT_EQ(lods[1].indices[9], 13);  // the box's first vertex follows the triangle's three
    EXPECT_TRUE(lods[0].vertices.empty());
    // An empty builder list gives a zero range and no error.
    const ToolRange none = std::get<ToolRange>(append_builders_to_lod(lods, 0, {}));
    EXPECT_EQ(none.start, 0u);
    EXPECT_EQ(none.count, 0u);
}
