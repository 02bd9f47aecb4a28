// Map load, the peoples' model loading and the terrain and overlay passes on the
// recording fake GL.
#include <gtest/gtest.h>

#include "fake_gl.h"
#include "model_files.h"
#include "render/models.h"
#include "renderer_fixture.h"
#include "sim/proto_game.h"

namespace {

// The reason given for a junk model file; the tests put it after "disabled: " to form the full
// stderr line.
const std::string kBad = "not a baked asset (bad magic)";

TEST(MapLoad, RebuildsTerrainAndResetsCaches) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    Renderer& r = *f.r;
    // The vertex buffer ids have to be noted before the reload replaces the chunks that hold them.
    std::vector<uint32_t> old;
    for (const auto& c : r.terrain_chunks) old.push_back(c.vbo);
    // From here to prev_lod each piece of state gets a value that differs from its reset state, so
    // a reset that was left out shows up below.
    r.unit_anim[7].time = 3.0f;
    r.fade_records.push_back({});
    r.unit_fade_slots[9] = FadeSlot{};
    r.building_cache.resize(3);
    r.prop_yaw_cache.resize(4);
    r.fog_shown.assign(65536, 1);
    r.fog_target.assign(65536, 1);
    r.minimap_dirty = 0;
    r.fog_tick = 12;
    r.prev_lod[5] = 2;
    // Drops deletions recorded earlier, so the comparison below sees those of the map load alone.
    fake_gl().deleted_buffers.clear();
    const auto lines = stderr_lines_of([&] { renderer_load_map(r, *f.sim); });
    // Each old chunk buffer is deleted once, in chunk order, and no other buffer is.
    EXPECT_EQ(fake_gl().deleted_buffers, old);
    ASSERT_EQ(r.terrain_chunks.size(), 64u);
    // 64 chunks form an 8 by 8 grid, so chunk 9 = 1 * 8 + 1 sits at column 1, row 1.
    EXPECT_EQ(r.terrain_chunks[9].column, 1u);
    EXPECT_EQ(r.terrain_chunks[9].row, 1u);
    EXPECT_EQ(r.unit_anim[7].time, 0.0f);
    EXPECT_TRUE(r.fade_records.empty());
    EXPECT_FALSE(r.unit_fade_slots[9]);
    EXPECT_TRUE(r.building_cache.empty() && r.prop_yaw_cache.empty());
    EXPECT_TRUE(r.fog_shown.empty() && r.fog_target.empty());
    EXPECT_EQ(r.minimap_dirty, 1);
    EXPECT_EQ(r.fog_tick, 0xFFFFFFFFu);
    EXPECT_EQ(r.prev_lod[5], 2);   // kept across maps
    // The proto match is hesh against hesh: every hesh model loads from the built-in copies.
    EXPECT_EQ(lines, std::vector<std::string>{});
    // Six skinned models and, on the next line, nine static slots belong to hesh; nothing is
    // checked here about static slots 5 to 7.
    for (const size_t k : {0, 1, 2, 3, 4, 5}) EXPECT_TRUE(r.skinned_models[k]) << k;
    for (const size_t k : {0, 1, 2, 3, 4, 8, 9, 10, 11}) EXPECT_TRUE(r.static_slots[k]) << k;
    EXPECT_EQ(r.people_loaded[0], 1);
    // A second load of the same peoples tries nothing again.
    EXPECT_TRUE(stderr_lines_of([&] { renderer_load_map(r, *f.sim); }).empty());
}

TEST(MapLoad, BufferFailureLeavesNoTerrain) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    // The number counts all buffers made so far, so ten new chunk buffers succeed and the eleventh
    // answers id 0.
    fake_gl().zero_buffer_at = fake_gl().buffers_made + 10;
    // With all three peoples marked as loaded, no model loading adds buffers or stderr lines to
    // this case.
    f.r->people_loaded = {1, 1, 1};
    const auto lines = stderr_lines_of([&] { renderer_load_map(*f.r, *f.sim); });
    EXPECT_EQ(lines, std::vector<std::string>{"terrain rebuild failed: Unable to create Buffer object"});
    EXPECT_TRUE(f.r->terrain_chunks.empty());
    // The 64 old chunk buffers and the ten made before the failure are all deleted, so nothing is
    // left over from either terrain.
    EXPECT_EQ(fake_gl().deleted_buffers.size(), 64u + 10u);
}

TEST(FactionModels, PeoplePairs) {
    struct Case {
        const char* what;
        // One people in each byte: 0x0201 means people 1 and people 2.
        uint16_t pair;
        size_t lines;
        std::array<uint8_t, 3> loaded;
    };
    // With junk files each attempted model prints one line, so the line count is the number of
    // attempts. Hesh has 6 skinned and 9 static models, which makes 15; oru and thalm have 6 units
    // and 4 buildings each, which makes 20 together. Naming hesh twice does not double its lines.
    const Case cases[] = {
        {"hesh and hesh load once", 0x0000, 15, {1, 0, 0}},
        {"oru and thalm", 0x0201, 6 + 4 + 6 + 4, {0, 1, 1}},
        {"people 3 and up are ignored", 0x0503, 0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRenderer f;
        ASSERT_TRUE(f.r);
        TempDir junk;
        write_junk_models(junk);
        f.env.set("KALVO_ASSET_DIR", junk.path.string());
        const auto lines = stderr_lines_of([&] { load_faction_models(*f.r, c.pair); });
        EXPECT_EQ(lines.size(), c.lines);
        // A people counts as loaded even though each of its models failed, which is what keeps a
        // later load from trying again.
        EXPECT_EQ(f.r->people_loaded, c.loaded);
        // The pair is remembered as given, even when both of its peoples were ignored.
        EXPECT_EQ(f.r->people_pair_loaded, c.pair);
    }
}

TEST(FactionModels, OruLinesInSlotTableOrder) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    TempDir junk;
    write_junk_models(junk);
    f.env.set("KALVO_ASSET_DIR", junk.path.string());
    // Both bytes name oru, so its ten models are tried once: skinned units, then static units,
    // then buildings.
    const auto lines = stderr_lines_of([&] { load_faction_models(*f.r, 0x0101); });
    const std::vector<std::string> want = {
        "skinned oru_tinker.bin disabled: " + kBad,      "skinned oru_guard.bin disabled: " + kBad,
        "skinned oru_slinger.bin disabled: " + kBad,     "static unit oru_windspeaker.sta disabled: " + kBad,
        "static unit oru_vael2.sta disabled: " + kBad,   "static unit oru_rustbiter.sta disabled: " + kBad,
        "building oru_camp.sta disabled: " + kBad,       "building oru_gatherer.sta disabled: " + kBad,
        "building oru_loom.sta disabled: " + kBad,       "building oru_beacon.sta disabled: " + kBad,
    };
    EXPECT_EQ(lines, want);
}

TEST(FactionModels, CatalogueStaticModelsFromFiles) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    TempDir dir;
    // Junk goes in first, so the three files written next replace their junk versions and the
    // remaining models still fail.
    write_junk_models(dir);
    dir.write("oru_camp.sta", static_file({"base", "legs"}));
    dir.write("oru_loom.sta", static_file({"legs", "roof"}));
    dir.write("oru_beacon.sta", static_file({"base", "legs", "base", "legs"}));
    f.env.set("KALVO_ASSET_DIR", dir.path.string());
    const auto lines = stderr_lines_of([&] { load_faction_models(*f.r, 0x0101); });
    const Renderer& r = *f.r;
    // Buildings are indexed as people * 5 + kind. Oru is people 1, so its camp, loom and beacon
    // are entries 5, 7 and 8.
    ASSERT_TRUE(r.building_models[5 + 0]);
    const FactionStaticModel& camp = *r.building_models[5];
    EXPECT_EQ(camp.part_count, 2u);
    EXPECT_EQ(camp.parts[1].name, "legs");
    EXPECT_FLOAT_EQ(camp.parts[1].pivot[2], 0.626f);
    EXPECT_FLOAT_EQ(camp.scale, 1.3f);
    EXPECT_FLOAT_EQ(camp.height, 1.75f);
    // Slots 0 to 11 exist already, and catalogue parts are appended after them, so the camp's two
    // parts get 12 and 13.
    EXPECT_EQ(camp.parts[0].slot, 12u);
    EXPECT_EQ(camp.parts[1].slot, 13u);
    // A part outside the row's table: the entry stays empty, earlier parts stay loaded.
    EXPECT_FALSE(r.building_models[5 + 2]);
    // Searched for rather than compared as a whole, because the models that are still junk print
    // lines too.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "building oru_loom.sta disabled: oru_loom.sta: part roof not in the table"),
              lines.end());
    // Four parts: a model of the first three.
    ASSERT_TRUE(r.building_models[5 + 3]);
    EXPECT_EQ(r.building_models[5 + 3]->part_count, 3u);
    // The twelve existing slots, two for the camp, one for the loom's legs loaded before its roof
    // was refused, and three for the beacon: 18 in all.
    EXPECT_EQ(r.static_slots.size(), 12u + 2u + 1u + 3u);
    // The two lists run in parallel by slot number, so they have to grow together.
    EXPECT_EQ(r.static_instances.size(), r.static_slots.size());
    // No models for building kind 4 and unit kinds 6..9.
    EXPECT_FALSE(r.building_models[5 + 4]);
    // Units are indexed as people * 10 + kind, so these are entries 16 to 19.
    for (int k = 6; k < 10; ++k) EXPECT_FALSE(r.unit_models[size_t(10 + k)]);
}

TEST(FactionModels, SkinnedAssetsFromFiles) {
    struct Case {
        const char* what;
        std::vector<std::string> clips;
        int lods;
        const char* error;   // nullptr: loaded
    };
    // Each of the first three rows lacks one thing the loader insists on: a second LOD, a walk
    // clip, or a clip to attack with. The last has no attack clip either, but its cast clip is
    // accepted instead.
    const Case cases[] = {
        {"one LOD", {"idle", "walk", "die", "attack"}, 1, "skinned asset needs two LODs"},
        {"no walk clip", {"idle", "die", "attack"}, 2, "hesh_seer.bin: asset has no 'walk' clip"},
        {"no attack, no cast", {"idle", "walk", "die"}, 2, "hesh_seer.bin: no attack clip"},
        {"cast stands in for the attack", {"idle", "walk", "die", "cast"}, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRenderer f;
        ASSERT_TRUE(f.r);
        TempDir dir;
        dir.write("hesh_seer.bin", skinned_file(c.clips, c.lods));
        f.env.set("KALVO_ASSET_DIR", dir.path.string());
        const auto lines = stderr_lines_of([&] { load_faction_models(*f.r, 0); });
        // Slot 3 of the skinned models belongs to hesh_seer.bin.
        const auto& slot = f.r->skinned_models[3];
        if (c.error) {
            EXPECT_FALSE(slot);
            EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("skinned hesh_seer.bin disabled: ") + c.error),
                      lines.end());
        } else {
            ASSERT_TRUE(slot);
            // "cast" is at index 3 of the clip list, so the attack and the ability both point to
            // it. A missing carry clip falls back to walk, while a missing work clip stays empty.
            EXPECT_EQ(slot->attack_clip, 3u);
            EXPECT_EQ(slot->ability_clip, std::optional<uint64_t>(3));
            EXPECT_EQ(slot->carry_clip, slot->walk_clip);
            EXPECT_FALSE(slot->work_clip);
            // The vertices on the CPU side are emptied once loaded, so the triangle count has to
            // be kept separately.
            EXPECT_EQ(slot->lod0_triangles, 1u);
            EXPECT_TRUE(slot->asset.lods[0].vertices.empty());
        }
    }
}

TEST(TerrainPass, ProgramChoice) {
    struct Case {
        const char* what;
        uint8_t fog_on;
        bool vertex_fog;
        const char* program;
    };
    const Case cases[] = {
        {"fog off: plain even with the fog texture", 0, true, "plain"},
        {"fog on, vertex fog program", 1, true, "vertex"},
        {"fog on, no vertex fog program", 1, false, "fragment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRenderer f;
        ASSERT_TRUE(f.r);
        Renderer& r = *f.r;
        r.fog_texture_on = c.fog_on;
        // Program id 0 stands for a program that is not available, which makes the pass fall back
        // to the fog program in the last row.
        if (!c.vertex_fog) r.terrain_vertex_fog_program = 0;
        // Building the renderer has already recorded calls, and only those of the terrain pass
        // should be counted.
        fake_gl().calls.clear();
        const float vp[16] = {};
        DrawCounts counts;
        draw_terrain(r, 64.0f, 64.0f, 14.0f, vp, counts);
        // Program ids are known only once this renderer exists, so the table holds a word and the
        // id is picked here.
        const uint32_t want = std::string(c.program) == "plain" ? r.terrain_plain_program
                              : std::string(c.program) == "vertex" ? r.terrain_vertex_fog_program
                                                                 : r.terrain_fog_program;
        EXPECT_EQ(calls_starting("glUseProgram"), std::vector<std::string>{"glUseProgram " + std::to_string(want)});
        const auto fog_on_writes = calls_starting("glUniform1f");
        // Only the fragment fog program has its fog_on uniform written; the other two passes must
        // make no such call.
        if (std::string(c.program) == "fragment")
            EXPECT_EQ(fog_on_writes, std::vector<std::string>{"glUniform1f " + std::to_string(*r.terrain_fog_uniforms.fog_on) + " 1.000000"});
        else
            EXPECT_TRUE(fog_on_writes.empty());
        // The fog texture is bound once with either fog program and not at all for plain terrain.
        EXPECT_EQ(calls_starting("glBindTexture").size(), c.fog_on ? 1u : 0u);
        const size_t draws = calls_starting("glDrawArrays").size();
        // Some but not all of the 64 chunks are drawn. The exact number is left open, but the
        // counter must agree with the recorded draws.
        EXPECT_GT(draws, 0u);
        EXPECT_LT(draws, 64u);
        EXPECT_EQ(counts.draw_calls, draws);
    }
}

TEST(OverlayPass, BothListsUploadedByTheWorldCall) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    Renderer& r = *f.r;
    const float vp[16] = {};
    DrawCounts counts;
    // An empty world list: the HUD list starts at byte 0.
    r.hud_overlay.resize(6);
    fake_gl().calls.clear();
    draw_overlay_triangles(r, vp, true, counts);
    // Six vertices of 16 bytes are 96 bytes. The world call uploads the HUD list too, yet draws
    // nothing because its own list is empty.
    EXPECT_EQ(calls_starting("glBufferSubData"), std::vector<std::string>{"glBufferSubData 0 96"});
    EXPECT_TRUE(calls_starting("glDrawArrays").empty());
    draw_overlay_triangles(r, vp, false, counts);
    // Positions are three floats at the start of each 16-byte vertex; the colour is attribute 1,
    // 12 bytes in.
    EXPECT_EQ(calls_starting("glVertexAttribPointer 0")[0], "glVertexAttribPointer 0 3 16 0");
    EXPECT_EQ(counts.draw_calls, 1u);
    EXPECT_EQ(counts.triangles, 2u);

    // The buffer holds one full list: lists that fit together share it, the
    // world list first; past that the HUD call uploads the HUD list at byte 0
    // after the world draw, and every upload stays inside the 2 MiB.
    struct Case {
        size_t world, hud;
        std::vector<std::string> world_uploads, hud_uploads;
        std::string hud_colour_pointer;
    };
    // The 2 MiB hold 131072 vertices of 16 bytes. 131066 world vertices take 2097056 bytes, so 6
    // HUD vertices (96 bytes) fill the buffer exactly, and their colour starts at 2097056 + 12 =
    // 2097068. With 9 (144 bytes) the lists no longer fit together, so the HUD list waits for its
    // own call and starts at byte 0. Two full lists behave the same way.
    const Case cases[] = {
        {131066, 6, {"glBufferSubData 0 2097056", "glBufferSubData 2097056 96"}, {}, "glVertexAttribPointer 1 4 16 2097068"},
        {131066, 9, {"glBufferSubData 0 2097056"}, {"glBufferSubData 0 144"}, "glVertexAttribPointer 1 4 16 12"},
        {131072, 131072, {"glBufferSubData 0 2097152"}, {"glBufferSubData 0 2097152"}, "glVertexAttribPointer 1 4 16 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.world) + " + " + std::to_string(c.hud));
        r.world_overlay.resize(c.world);
        r.hud_overlay.resize(c.hud);
        DrawCounts both;
        fake_gl().calls.clear();
        draw_overlay_triangles(r, vp, true, both);
        EXPECT_EQ(calls_starting("glBufferSubData"), c.world_uploads);
        // Cleared between the two calls so that the HUD call's uploads are not mixed with those of
        // the world call.
        fake_gl().calls.clear();
        draw_overlay_triangles(r, vp, false, both);
        EXPECT_EQ(calls_starting("glBufferSubData"), c.hud_uploads);
        EXPECT_EQ(calls_starting("glVertexAttribPointer 1").back(), c.hud_colour_pointer);
        EXPECT_EQ(both.draw_calls, 2u);
        // Each list is divided on its own and rounds down: 131066 vertices give 43688 triangles,
        // and 6 more give 2.
        EXPECT_EQ(both.triangles, c.world / 3 + c.hud / 3);
    }
}

TEST(ShadowQuads, CornerOrder) {
    std::vector<float> list;
    // Centre (10, 20) and half size 0.5 give corners from 9.5 to 10.5 and from 19.5 to 20.5. Each
    // corner is six floats: position, the corner's signs and the last argument. Four corners are
    // stored in order around the quad, not six vertices for two triangles.
    push_shadow_quad(list, 10.0f, 20.0f, 0.5f, 0.4f);
    const std::vector<float> want = {9.5f,  19.5f, 0.03f, -1, -1, 0.4f, 10.5f, 19.5f, 0.03f, 1, -1, 0.4f,
                                     10.5f, 20.5f, 0.03f, 1,  1,  0.4f, 9.5f,  20.5f, 0.03f, -1, 1, 0.4f};
    EXPECT_EQ(list, want);
}

}  // namespace

namespace {

TEST(FactionModels, WithoutTheBakedProgram) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    f.r->baked_program.reset();
    TempDir junk;
    write_junk_models(junk);
    f.env.set("KALVO_ASSET_DIR", junk.path.string());
    // Hesh static models are skipped silently; catalogue static models say why.
    auto lines = stderr_lines_of([&] { load_faction_models(*f.r, 0x0100); });
    // Six hesh skinned lines, then for oru three skinned units, three static units and four
    // buildings. That puts the first static unit at index 9 and the last building at index 15.
    ASSERT_EQ(lines.size(), 6u + 3u + 3u + 4u);
    EXPECT_EQ(lines[5], "skinned hesh_hero.bin disabled: " + kBad);
    EXPECT_EQ(lines[9], "static unit oru_windspeaker.sta disabled: static shader unavailable");
    EXPECT_EQ(lines[15], "building oru_beacon.sta disabled: static shader unavailable");
}

TEST(StaticParts, InstallBuildsTheMissingBakedProgram) {
    EnvGuard env;
    // Either variable, if set where the test runs, could change what gets loaded, so both are
    // removed first.
    for (const char* v : {"KALVO_ASSET_DIR", "KALVO_STATIC_PARTS"}) env.unset(v);
    const auto sim = game_default_proto(2);
    GlContext gl = fake_gl_context();
    // This makes the baked program's fragment shader fail to compile. The renderer must still be
    // created, only without that program.
    fake_gl().fail_compile_if_contains = "u_em";
    testing::internal::CaptureStderr();
    auto made = renderer_new(std::move(gl), *sim);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Renderer>>(made));
    Renderer& r = *std::get<std::unique_ptr<Renderer>>(made);
    ASSERT_FALSE(r.baked_program);
    const auto bytes = static_file({"ore", "base"});
    // Still failing: the program's error is the install's error.
    auto first = install_static_parts(r, bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(first));
    EXPECT_EQ(std::get<std::string>(first), "shader compile failed: fragment log: bad line");
    // With the failure lifted, the next install has to build the program itself before it can load
    // any part.
    fake_gl().fail_compile_if_contains.clear();
    auto second = install_static_parts(r, bytes);
    ASSERT_TRUE(std::holds_alternative<uint64_t>(second));
    // The result is the number of parts installed; ore goes to slot 6 and base to slot 3.
    EXPECT_EQ(std::get<uint64_t>(second), 2u);
    EXPECT_TRUE(r.baked_program);
    EXPECT_TRUE(r.part_slots[6] && r.part_slots[3]);
    // A replaced part's buffers are deleted; its textures carry the same bytes as
    // the base part's and the new ore's, so they stay.
    fake_gl().deleted_buffers.clear();
    fake_gl().deleted_textures.clear();
    install_static_parts(r, static_file({"ore"}));
    EXPECT_EQ(fake_gl().deleted_buffers.size(), 4u);    // two LODs, two buffers each
    EXPECT_TRUE(fake_gl().deleted_textures.empty());
    // An asset without parts installs nothing.
    auto none = install_static_parts(r, static_file({}));
    ASSERT_TRUE(std::holds_alternative<uint64_t>(none));
    EXPECT_EQ(std::get<uint64_t>(none), 0u);
}

// Every LOD's textures come from one list: equal bytes give one texture, which is
// deleted when the last LOD using it goes.
TEST(StaticParts, LodsWithTheSameTextureBytesShareOneTexture) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    Renderer& r = *f.r;
    ASSERT_TRUE(r.baked_program);
    // The call record is not cleared in this test, so texture creation is measured as a difference
    // between two counts.
    auto textures_made = [] { return calls_starting("glGenTextures").size(); };
    auto tinted = [](const std::string& name) {
        StaticAsset a = static_asset({name});
        // Only the albedo bytes change and their size stays the same, so the detail textures still
        // match the ones already loaded.
        for (BakedLod& lod : a.parts[0].lods) lod.albedo.assign(lod.albedo.size(), 0x33);
        return pack_static_asset(a);
    };
    const size_t before = textures_made();
    ASSERT_TRUE(std::holds_alternative<uint64_t>(install_static_parts(r, static_file({"ore", "base"}))));
    EXPECT_EQ(textures_made() - before, 4u) << "two widths, albedo and detail, once for both parts";
    const StaticModelGpu& base = *r.part_slots[3];
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(r.part_slots[6]->lods[k].albedo_tex, base.lods[k].albedo_tex);
        EXPECT_EQ(r.part_slots[6]->lods[k].detail_tex, base.lods[k].detail_tex);
    }
    EXPECT_NE(base.lods[0].albedo_tex, base.lods[1].albedo_tex);
    // The ids are copied because the steps below replace the base part, after which the base
    // reference must not be used for them.
    const std::vector<uint32_t> old_albedo = {base.lods[0].albedo_tex, base.lods[1].albedo_tex};

    struct Step {
        const char* part;
        size_t made;
        std::vector<uint32_t> deleted;
    };
    // The steps build on one another. Ore gets two new albedo textures, one per LOD, while its
    // detail textures are reused. Base then finds those albedos ready, makes none, and releases
    // the old pair that nothing uses any more.
    const Step steps[] = {
        {"ore", 2, {}},            // new albedo bytes; the base part still uses the old ones
        {"base", 0, old_albedo},   // shares the ore's new albedo; the old goes with its last user
        {"base", 0, {}},           // the same bytes again: nothing made, nothing deleted
    };
    for (const Step& s : steps) {
        fake_gl().deleted_textures.clear();
        const size_t at = textures_made();
        ASSERT_TRUE(std::holds_alternative<uint64_t>(install_static_parts(r, tinted(s.part)))) << s.part;
        EXPECT_EQ(textures_made() - at, s.made) << s.part;
        // The old ids must appear in LOD order, each exactly once, since a shared texture may not
        // be deleted twice.
        EXPECT_EQ(fake_gl().deleted_textures, s.deleted) << s.part;
    }
    // After the last step both parts still share the new albedo, so installing the same bytes over
    // themselves did not break the sharing.
    EXPECT_EQ(r.part_slots[6]->lods[0].albedo_tex, r.part_slots[3]->lods[0].albedo_tex);
}

}  // namespace
