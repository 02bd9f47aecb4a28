// The model passes on the recording fake GL and the flat-colour unit vectors: draw
// counts with tool ranges, one binding per list, the attribute arrays left behind,
// missing programs, and the static levels of detail by zoom.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_gl.h"
#include "render/model_passes.h"
#include "render/models.h"
#include "renderer_fixture.h"

namespace {

const float kVp[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

size_t count_of(const std::string& prefix) { return calls_starting(prefix).size(); }

// The fake renderer with one skinned model in slot 0 whose first level carries
// five tool ranges of 30 indices behind a body of 300.
struct PassFrame : FakeRenderer {
    // Standard error is captured around the load so its messages stay out of the test output. The
    // index layout is then set by hand: the body is 0 to 299 and range k starts at 300 + 30k, so
    // the last one ends at 450.
    PassFrame() {
        testing::internal::CaptureStderr();
        load_faction_models(*r, 0);
        testing::internal::GetCapturedStderr();
        LodGpu& lod = r->skinned_models[0]->lods[0];
        lod.base_index_count = 300;
        for (uint32_t k = 0; k < 5; ++k) {
            lod.tool_ranges[2 * k] = 300 + 30 * k;
            lod.tool_ranges[2 * k + 1] = 30;
        }
        // Room for two palettes of 288 floats; palette_offset counts floats, so the valid offsets
        // here are 0 and 288.
        r->bone_palettes.assign(2 * 288, 0.0f);
        // Drops the calls made while loading, so a test counts only those of the pass it runs.
        fake_gl().calls.clear();
    }
    void add(uint8_t mask, uint64_t palette) {
        SkinnedInstance s;
        s.tool_mask = mask;
        s.palette_offset = palette;
        r->skinned_instances[0][0].push_back(s);
    }
};

}  // namespace

TEST(SkinnedPass, ToolMaskDecidesTheDraws) {
    // The body is one draw of 100 triangles, and each of mask bits 0 to 4 adds a draw of 30
    // indices, or 10 triangles. All five give 6 draws and 150 triangles. Bit 5 has no range, so
    // 0x20 draws the body alone.
    const struct {
        uint8_t mask;
        uint32_t draws, triangles;
    } rows[] = {{0, 1, 100}, {1, 2, 110}, {16, 2, 110}, {0x1f, 6, 150}, {0x20, 1, 100}};
    for (const auto& row : rows) {
        // A fresh frame for each row, since add appends and instances of earlier rows would be
        // drawn again.
        PassFrame f;
        f.add(row.mask, 0);
        DrawCounts c;
        draw_skinned_instances(*f.r, kVp, c, false);
        EXPECT_EQ(c.draw_calls, row.draws) << int(row.mask);
        EXPECT_EQ(c.triangles, row.triangles) << int(row.mask);
    }
    PassFrame f;
    f.add(0x1f, 0);
    DrawCounts c;
    draw_skinned_instances(*f.r, kVp, c, false);
    const auto draws = calls_starting("glDrawElements");
    ASSERT_EQ(draws.size(), 6u);
    EXPECT_EQ(draws[0], "glDrawElements 300 at 0");
    // Range 4 starts at index 420, and at two bytes an index that is offset 840.
    EXPECT_EQ(draws[5], "glDrawElements 30 at " + std::to_string((300 + 120) * 2)) << "byte offset of the range";
}

TEST(SkinnedPass, BindsOncePerListAndLeavesArraysClean) {
    PassFrame f;
    f.add(0, 0);
    // Mask and palette differ between the instances while the model stays the same, so the buffers
    // need no second bind.
    f.add(8, 288);
    f.add(0, 288);
    DrawCounts c;
    draw_skinned_instances(*f.r, kVp, c, false);
    EXPECT_EQ(count_of("glBindBuffer"), 2u) << "vertex and index buffer once for the list";
    EXPECT_EQ(count_of("glUniform4fv"), 3u) << "a palette per instance";
    EXPECT_EQ(count_of("glUseProgram"), 1u);
    const auto& calls = fake_gl().calls;
    const auto last_draw = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& s) {
        return s.rfind("glDrawElements", 0) == 0;
    });
    // base() of a reverse iterator points one past the element found, so the tail holds just the
    // calls after the last draw. Enabled attribute arrays are GL state that outlasts the pass, and
    // a later draw could read through them.
    const std::vector<std::string> tail(last_draw.base(), calls.end());
    for (const char* a : {"3", "4", "5", "6"})
        EXPECT_NE(std::find(tail.begin(), tail.end(), std::string("glDisableVertexAttribArray ") + a), tail.end()) << a;

    fake_gl().calls.clear();
    draw_skinned_instances(*f.r, kVp, c, true);
    EXPECT_TRUE(fake_gl().calls.empty()) << "the empty translucent set binds nothing";
    // The instances are still listed, so only a check of the program before any binding keeps the
    // call log empty.
    f.r->skinned_program.reset();
    draw_skinned_instances(*f.r, kVp, c, false);
    f.r->baked_program.reset();
    f.r->static_instances[8].push_back({});
    draw_static_instances(*f.r, kVp, c);
    EXPECT_TRUE(fake_gl().calls.empty()) << "missing programs bind nothing";
}

TEST(StaticPass, LastLevelPastZoom22OrBehindMenus) {
    // The limit is inclusive: 22.0 still draws level 0, and anything above it takes the last
    // level, 3 - 1 = 2. The menu flag picks the last level at any zoom.
    EXPECT_EQ(static_lod_index(3, 22.0f, false), 0u);
    EXPECT_EQ(static_lod_index(3, 22.01f, false), 2u);
    EXPECT_EQ(static_lod_index(3, 10.0f, true), 2u);
    EXPECT_EQ(static_lod_index(1, 30.0f, true), 0u) << "a single level is always drawn";
}

TEST(FlatPass, MissingPartFallsBackToTheBuildingProgram) {
    FakeRenderer f;
    // Only the part is taken away; mesh 4 stays loaded and supplies the indices for the fallback.
    f.r->part_slots[4].reset();
    f.r->mesh_instances[4].push_back({});
    f.r->mesh_instances[4].push_back({});
    fake_gl().calls.clear();
    DrawCounts c;
    draw_model_instances(*f.r, kVp, false, c);
    // Comparing the whole list also proves that the program is bound once for both instances.
    EXPECT_EQ(calls_starting("glUseProgram"), std::vector<std::string>{"glUseProgram " + std::to_string(f.r->building_program)});
    EXPECT_EQ(c.draw_calls, 2u);
    EXPECT_EQ(c.triangles, 2 * (f.r->meshes[4].index_count / 3));
}

TEST(UnitAnim, WalkAttackAndDeathVectors) {
    Unit u;
    u.kind = 0;
    u.state = kStateMoving;
    u.carried_ore = 3;
    EXPECT_FLOAT_EQ(unit_anim_uniforms(u, 1, 0.5f, 0.0f).b[1], 0.75f) << "walking under a load";
    u.carried_ore = 0;
    EXPECT_FLOAT_EQ(unit_anim_uniforms(u, 1, 0.5f, 0.0f).b[1], 1.0f);

    u.kind = 1;
    u.state = kStateActing;
    u.attack_cooldown = 4;   // the attack's first moment: p = 0
    UnitAnim a = unit_anim_uniforms(u, 0, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(a.c[1], 0.8f);
    EXPECT_FLOAT_EQ(a.c[3], 0.86f);
    // The cooldown counts down, so 4 is the start of the attack and 2 its middle.
    u.attack_cooldown = 2;   // half-way
    a = unit_anim_uniforms(u, 0, 0.0f, 0.0f);
    EXPECT_LT(a.c[0], 0.0f) << "kind 1 recoils";
    EXPECT_FLOAT_EQ(a.c[1], 0.0f);

    u.kind = 0;
    u.state = kStateDying;
    // T is state_ticks and alpha the fraction of the next tick, so 6 with 1.0 makes 7. The body is
    // still opaque there and fully faded at 14, and the second argument's parity picks the side it
    // falls to.
    u.state_ticks = 6;
    EXPECT_FLOAT_EQ(unit_anim_uniforms(u, 4, 1.0f, 0.0f).alpha, 1.0f) << "T + alpha = 7";
    EXPECT_GT(unit_anim_uniforms(u, 4, 1.0f, 0.0f).c[2], 0.0f);
    EXPECT_LT(unit_anim_uniforms(u, 5, 1.0f, 0.0f).c[2], 0.0f) << "odd units topple the other way";
    u.state_ticks = 13;
    EXPECT_FLOAT_EQ(unit_anim_uniforms(u, 4, 1.0f, 0.0f).alpha, 0.0f) << "T + alpha = 14";
}
