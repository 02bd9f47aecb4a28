// Renderer construction on the recording fake GL: what it prints, in which order,
// and what it builds, with and without model files in the asset directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "env_guard.h"
#include "fake_gl.h"
#include "model_files.h"
#include "render/asset_source.h"
#include "render/renderer.h"
#include "sim/proto_game.h"

namespace {

// getline drops the line ends, so "a\n" gives one line and not two, and empty text gives an empty
// list that stands for no messages.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The outcome of one construction. build fills either renderer or error, and messages in both
// cases.
struct Built {
    std::unique_ptr<Renderer> renderer;
    std::string error;
    std::vector<std::string> messages;
};

// A clean environment for every construction: no asset directory, no extra parts.
struct RenderEnv : EnvGuard {
    RenderEnv() {
        for (const char* v : {"KALVO_ASSET_DIR", "KALVO_STATIC_PARTS", "KALVO_FOG_FRAG", "KALVO_NO_SKIN"}) unset(v);
    }
};

Built build(void (*arrange)(FakeGlState&) = nullptr) {
    // One Sim serves all builds and lives until the program ends, so it outlasts the renderers
    // made from it.
    static const std::unique_ptr<Sim> sim = game_default_proto(1);
    GlContext gl = fake_gl_context();
    // The only moment to arrange a failure: after the fake context is made and before renderer_new
    // uses it. The failure cases below rely on one build's arrangement not carrying over into the
    // next.
    if (arrange) arrange(fake_gl());
    testing::internal::CaptureStderr();
    auto r = renderer_new(std::move(gl), *sim);
    Built b;
    b.messages = lines_of(testing::internal::GetCapturedStderr());
    if (auto* e = std::get_if<std::string>(&r)) b.error = *e;
    else b.renderer = std::move(std::get<std::unique_ptr<Renderer>>(r));
    return b;
}

// What a file with the wrong first bytes reports. Tests also check against it to show that a
// damaged file got past that first look.
const char* const kBadMagic = "not a baked asset (bad magic)";

TEST(RendererNew, BuiltInModelsLoadWithoutAMessage) {
    RenderEnv env;
    const Built b = build();
    ASSERT_TRUE(b.renderer) << b.error;
    // Compared with an empty list instead of calling empty(), so a failure prints the unexpected
    // lines.
    EXPECT_EQ(b.messages, std::vector<std::string>{});
    const Renderer& r = *b.renderer;
    // Skinned slot 30 belongs to sentinel.bin, static slots 5 to 7 to prop_ruins, prop_echo and
    // hesh_ballista, and part slot 6 to the ore. The tests below replace those files by name and
    // look at the same slots.
    EXPECT_TRUE(r.skinned_models[30]);
    EXPECT_TRUE(r.static_slots[5] && r.static_slots[6] && r.static_slots[7]);
    EXPECT_TRUE(r.part_slots[6]);
}

TEST(RendererNew, BrokenModelFilesFallBack) {
    RenderEnv env;
    TempDir junk;
    write_junk_models(junk);
    env.set("KALVO_ASSET_DIR", junk.path.string());
    const Built b = build();
    ASSERT_TRUE(b.renderer) << b.error;
    // The lists are compared whole, so the order of loading is part of what is expected. These
    // five lines come first in the tests below that use junk files, which is why the messages
    // about extra parts start at index 5 there.
    const std::vector<std::string> want = {
        std::string("skinned sentinel.bin disabled: ") + kBadMagic,
        std::string("prop prop_ruins.sta disabled: ") + kBadMagic,
        std::string("prop prop_echo.sta disabled: ") + kBadMagic,
        std::string("prop hesh_ballista.sta disabled: ") + kBadMagic,
        std::string("static part skipped: ") + kBadMagic,
    };
    EXPECT_EQ(b.messages, want);
    const Renderer& r = *b.renderer;
    EXPECT_EQ(r.terrain_chunks.size(), 64u);
    EXPECT_EQ(r.meshes.size(), 7u);
    EXPECT_EQ(r.meshes[0].index_count, 1344u);
    EXPECT_EQ(r.meshes[1].index_count, 900u);
    EXPECT_EQ(r.meshes[5].index_count, r.meshes[6].index_count);
    EXPECT_EQ(r.skinned_models.size(), 31u);
    EXPECT_EQ(r.static_slots.size(), 12u);
    EXPECT_EQ(r.static_instances.size(), 12u);
    EXPECT_EQ(r.part_slots.size(), 7u);
    EXPECT_EQ(r.unit_models.size(), 30u);
    EXPECT_EQ(r.building_models.size(), 15u);
    EXPECT_EQ(r.unit_anim.size(), 512u);
    EXPECT_EQ(r.prev_lod.size(), 720u);
    EXPECT_EQ(r.unit_fade_slots.size(), 512u);
    EXPECT_TRUE(r.skinned_program && r.baked_program);
    EXPECT_NE(r.terrain_vertex_fog_program, 0u);
    EXPECT_EQ(r.skinned_on, 1);
    // Neither value can equal a tick the match has reached, so the first frame finds fog and
    // minimap out of date.
    EXPECT_EQ(r.fog_tick, 0xFFFFFFFFu);
    EXPECT_EQ(r.minimap.last_tick, -1);
    EXPECT_GE(r.world_overlay.capacity(), 131072u);
    EXPECT_GE(r.hud_overlay.capacity(), 131072u);
    EXPECT_GE(r.bone_palettes.capacity(), 147456u);
    // The expected total comes from a fresh match made with the same argument as the one build
    // uses.
    EXPECT_EQ(r.start_unit_counts[0] + r.start_unit_counts[1], game_default_proto(1)->units.size());
    // The overlay buffer holds one full list; the shadow buffers their 712 quads.
    const auto data = calls_starting("glBufferData");
    // 2097152 bytes are 131072 overlay vertices of 16 bytes, the capacity checked above.
    EXPECT_NE(std::find(data.begin(), data.end(), "glBufferData 2097152 reserve dynamic"), data.end());
    // 712 quads of 96 bytes make 68352. The 8544 bytes of the next check are the same 712 quads at
    // 12 bytes each, room for six 16-bit indices, filled once and left static.
    EXPECT_NE(std::find(data.begin(), data.end(), "glBufferData 68352 reserve dynamic"), data.end());
    EXPECT_NE(std::find(data.begin(), data.end(), "glBufferData 8544 data static"), data.end());
    EXPECT_NE(std::find(data.begin(), data.end(), "glBufferData 96 reserve dynamic"), data.end());
}

TEST(RendererNew, RequiredFailuresEndConstruction) {
    RenderEnv env;
    struct Case {
        const char* what;
        void (*arrange)(FakeGlState&);
        const char* want;
    };
    // Shader failures are picked by a piece of the source text, which has to occur in the intended
    // program and in none built before it. Buffers are counted from 0 in order of creation, 64 of
    // them for the terrain chunks, so the overlay's is number 64 + 1 + 14 + 2 = 81. Creating
    // another buffer ahead of it shifts that number.
    const Case cases[] = {
        {"terrain_fog's fragment text", [](FakeGlState& s) { s.fail_compile_if_contains = "u_fog_on"; },
         "shader compile failed: fragment log: bad line"},
        {"overlay_colour link", [](FakeGlState& s) { s.fail_link_if_contains = "varying vec4 v_c;"; },
         "program link failed: link trouble"},
        {"first terrain chunk buffer", [](FakeGlState& s) { s.zero_buffer_at = 0; }, "Unable to create Buffer object"},
        {"overlay buffer", [](FakeGlState& s) { s.zero_buffer_at = 64 + 1 + 14 + 2; }, "Unable to create Buffer object"},
        {"fog texture", [](FakeGlState& s) { s.zero_texture = true; }, "Unable to create Texture object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Built b = build(c.arrange);
        EXPECT_FALSE(b.renderer);
        EXPECT_EQ(b.error, c.want);
        // A required failure is handed back in the variant and prints nothing, unlike the optional
        // ones in the next test.
        EXPECT_TRUE(b.messages.empty());
    }
}

TEST(RendererNew, OptionalProgramsFailWithOneLine) {
    RenderEnv env;
    TempDir junk;
    write_junk_models(junk);
    env.set("KALVO_ASSET_DIR", junk.path.string());
    // The skinned text is the only one with a bone palette.
    Built b = build([](FakeGlState& s) { s.fail_compile_if_contains = "u_bones"; });
    ASSERT_TRUE(b.renderer);
    ASSERT_FALSE(b.messages.empty());
    EXPECT_EQ(b.messages[0], "skinned characters disabled: shader compile failed: vertex log: bad line");
    EXPECT_FALSE(b.renderer->skinned_program);
    // Without the program no skinned model is kept in any slot, yet construction still succeeds.
    for (const auto& m : b.renderer->skinned_models) EXPECT_FALSE(m);

    // Without the baked program the props are not tried; the ore prop builds it again.
    b = build([](FakeGlState& s) { s.fail_compile_if_contains = "u_em"; });
    ASSERT_TRUE(b.renderer);
    const std::vector<std::string> want = {
        std::string("skinned sentinel.bin disabled: ") + kBadMagic,
        "baked buildings disabled: shader compile failed: fragment log: bad line",
        std::string("static part skipped: ") + kBadMagic,
    };
    // Three lines instead of the usual five: the single line about baked buildings takes the place
    // of the three prop lines.
    EXPECT_EQ(b.messages, want);
    EXPECT_FALSE(b.renderer->baked_program);

    // The vertex-fog program fails silently.
    b = build([](FakeGlState& s) { s.fail_compile_if_contains = "texture2D(u_fog, a_pos.xy"; });
    ASSERT_TRUE(b.renderer);
    EXPECT_EQ(b.renderer->terrain_vertex_fog_program, 0u);
    // Five is the usual count with junk files, so the failed program added no line of its own.
    EXPECT_EQ(b.messages.size(), 5u);
}

TEST(RendererNew, VertexFogNeedsVertexTexturesAndNoFogFrag) {
    struct Case {
        const char* what;
        GLint units;
        const char* fog_frag;   // nullptr: unset
        bool built;
    };
    const Case cases[] = {
        {"vertex textures, no switch", 4, nullptr, true},
        {"no vertex texture units", 0, nullptr, false},
        {"KALVO_FOG_FRAG set to 0", 4, "0", false},
        {"KALVO_FOG_FRAG set empty", 4, "", false},
    };
    // build takes a plain function pointer, so the lambda below can't capture the loop's case. A
    // static local needs no capture.
    static GLint units;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so a KALVO_FOG_FRAG set by one row is unset again before the
        // next.
        RenderEnv env;
        if (c.fog_frag) env.set("KALVO_FOG_FRAG", c.fog_frag);
        units = c.units;
        const Built b = build([](FakeGlState& s) { s.max_vertex_texture_units = units; });
        ASSERT_TRUE(b.renderer);
        EXPECT_EQ(b.renderer->terrain_vertex_fog_program != 0, c.built);
        EXPECT_EQ(b.renderer->terrain_vertex_fog_uniforms.vp.has_value(), c.built);
    }
}

TEST(RendererNew, NoSkinByPresence) {
    RenderEnv env;
    // "0" would be off under the switch rule; here any value turns skinning off, because only
    // presence counts.
    env.set("KALVO_NO_SKIN", "0");
    const Built b = build();
    ASSERT_TRUE(b.renderer);
    EXPECT_EQ(b.renderer->skinned_on, 0);
}

TEST(RendererNew, AssetDirectoryFilesReplaceTheBuiltInCopies) {
    RenderEnv env;
    TempDir dir;
    write_junk_models(dir);
    dir.write("prop_ruins.sta", static_file({"base"}));
    std::vector<uint8_t> broken = static_file({"base"});
    // Half the file keeps the right first bytes, so loading gets past the magic and fails further
    // in.
    broken.resize(broken.size() / 2);
    dir.write("prop_echo.sta", broken);
    dir.write("prop_ore.sta", static_file({"ore"}));
    env.set("KALVO_ASSET_DIR", dir.path.string());
    const Built b = build();
    ASSERT_TRUE(b.renderer);
    // The valid ruins and ore files print nothing, which leaves the sentinel, the echo and the
    // ballista out of the usual five.
    ASSERT_EQ(b.messages.size(), 3u);
    EXPECT_EQ(b.messages[0], std::string("skinned sentinel.bin disabled: ") + kBadMagic);
    // A file that is read but broken is not replaced by the built-in copy.
    EXPECT_EQ(b.messages[1].rfind("prop prop_echo.sta disabled: ", 0), 0u) << b.messages[1];
    EXPECT_NE(b.messages[1], std::string("prop prop_echo.sta disabled: ") + kBadMagic);
    EXPECT_EQ(b.messages[2], std::string("prop hesh_ballista.sta disabled: ") + kBadMagic);
    const Renderer& r = *b.renderer;
    ASSERT_TRUE(r.static_slots[5]);
    EXPECT_EQ(r.static_slots[5]->lods.size(), 2u);
    EXPECT_FALSE(r.static_slots[6]);
    ASSERT_TRUE(r.part_slots[6]);
    EXPECT_EQ(r.part_slots[6]->lods[0].base_index_count, 3u);
}

TEST(RendererNew, ExtraStaticPartFiles) {
    RenderEnv env;
    TempDir dir;
    write_junk_models(dir);
    env.set("KALVO_ASSET_DIR", dir.path.string());
    const std::string good = dir.write("good.sta", static_file({"spin", "crystal"}));
    const std::string mixed = dir.write("mixed.sta", static_file({"base", "wheel"}));
    const std::string missing = (dir.path / "missing.sta").string();
    // Empty entries between, before and after the commas are passed over without a message: three
    // names give three lines, and with the five from the junk files that makes eight.
    env.set("KALVO_STATIC_PARTS", ",," + missing + ",," + good + "," + mixed + ",");
    const Built b = build();
    ASSERT_TRUE(b.renderer);
    ASSERT_EQ(b.messages.size(), 8u);
    EXPECT_EQ(b.messages[5], "static part " + missing + " skipped: No such file or directory");
    EXPECT_EQ(b.messages[6], "static parts: 2 from " + good);
    EXPECT_EQ(b.messages[7],
              "static part " + mixed + " skipped: static part slot 'wheel' unknown (base | spin | crystal | ore)");
    const Renderer& r = *b.renderer;
    // Parts before the unknown one stay installed.
    EXPECT_TRUE(r.part_slots[3] && r.part_slots[4] && r.part_slots[5]);
    EXPECT_FALSE(r.part_slots[6]);
}

TEST(RendererNew, ExtraStaticPartsThatAreNoFilesAreSkipped) {
    RenderEnv env;
    TempDir dir;
    write_junk_models(dir);
    env.set("KALVO_ASSET_DIR", dir.path.string());
    const std::string fifo = (dir.path / "fifo.sta").string();
    // Opening a FIFO to read waits for a writer, and there is none, so a loader that simply opened
    // it would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir.write("big.sta", {});
    // One byte over the limit, the smallest size that must be refused. Growing an empty file this
    // way spares the test from writing the contents.
    std::filesystem::resize_file(big, kMaxModelFileBytes + 1);
    const std::string good = dir.write("good.sta", static_file({"spin"}));
    // The good file stands last, so it loads only if none of the four refusals before it ends the
    // list.
    env.set("KALVO_STATIC_PARTS", "/dev/zero," + fifo + "," + dir.path.string() + "," + big + "," + good);
    const Built b = build();
    ASSERT_TRUE(b.renderer) << b.error;
    ASSERT_EQ(b.messages.size(), 10u);
    // Skips the five junk file lines and leaves one line for each entry of the list.
    const std::vector<std::string> tail(b.messages.begin() + 5, b.messages.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "static part /dev/zero skipped: not a regular file",
                        "static part " + fifo + " skipped: not a regular file",
                        "static part " + dir.path.string() + " skipped: Is a directory",
                        "static part " + big + " skipped: File too large",
                        "static parts: 1 from " + good,
                    }));
    EXPECT_TRUE(b.renderer->part_slots[4]) << "the files after the refused ones are still read";
}

TEST(RendererNew, NonSquareTexturesFromFilesAreRefused) {
    RenderEnv env;
    TempDir dir;
    write_junk_models(dir);
    StaticAsset a = static_asset({"base"});
    // Only the second LOD is made 4 by 2. The first stays valid and is uploaded before the
    // refusal, so there is something to clean up.
    a.parts[0].lods[1] = tiny_lod(4, 2);
    dir.write("prop_ruins.sta", pack_static_asset(a));
    env.set("KALVO_ASSET_DIR", dir.path.string());
    // b keeps the renderer alive through the checks below, so the deletions counted there don't
    // come from its own teardown.
    const Built b = build();
    ASSERT_TRUE(b.renderer);
    ASSERT_GE(b.messages.size(), 2u);
    EXPECT_EQ(b.messages[1], "prop prop_ruins.sta disabled: LOD textures are not 4 by 4");
    EXPECT_FALSE(b.renderer->static_slots[5]);
    // The first LOD's buffers and textures went with the refused model.
    EXPECT_EQ(fake_gl().deleted_textures.size(), 2u);
    EXPECT_EQ(fake_gl().deleted_buffers.size(), 2u);
}

}  // namespace
