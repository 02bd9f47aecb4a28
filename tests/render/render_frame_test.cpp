// One frame on the recording fake GL: which passes run and what they count, the
// fog and minimap refresh cadence, the benchmark battle's screen and the GPU-load
// passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "env_guard.h"
#include "fake_gl.h"
#include "render/frame.h"
#include "render/models.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "sim/tick.h"
#include "render/render_options.h"

namespace {

// Writes into the same list the fake's own entry points record into, so the order of calls across
// both sets is kept.
void log_call(const std::string& s) { fake_gl().calls.push_back(s); }

// The frame's own entry points, beside the ones construction uses.
void add_frame_entry_points(GlContext& gl) {
    GlApi& a = gl.api;
    // These lambdas capture nothing and reach the recorder through the global log_call, so they
    // need no link to a particular GlContext.
    a.glViewport = [](GLint, GLint, GLsizei w, GLsizei h) {
        log_call("glViewport " + std::to_string(w) + " " + std::to_string(h));
    };
    a.glClearColor = [](GLfloat r, GLfloat g, GLfloat b, GLfloat) {
        // Colours are logged as whole hundredths so that they compare as text. Adding 0.5 before
        // the cast rounds: a product of 12.9999 for a channel of 0.13 becomes 13, where the bare
        // cast would cut it to 12.
        log_call("glClearColor " + std::to_string(int(r * 100 + 0.5f)) + " " + std::to_string(int(g * 100 + 0.5f)) +
                 " " + std::to_string(int(b * 100 + 0.5f)));
    };
    a.glClearDepthf = [](GLfloat) { log_call("glClearDepthf"); };
    a.glClear = [](GLbitfield) { log_call("glClear"); };
    a.glDepthFunc = [](GLenum) { log_call("glDepthFunc"); };
    a.glCullFace = [](GLenum) { log_call("glCullFace"); };
    a.glFrontFace = [](GLenum) { log_call("glFrontFace"); };
    // Only the size is logged, so the tests tell fog and minimap uploads apart by how many there
    // are, not by target or offset.
    a.glTexSubImage2D = [](GLenum, GLint, GLint, GLint, GLsizei w, GLsizei h, GLenum, GLenum, const void*) {
        log_call("glTexSubImage2D " + std::to_string(w) + " " + std::to_string(h));
    };
    a.glDrawElements = [](GLenum, GLsizei n, GLenum, const void*) { log_call("glDrawElements " + std::to_string(n)); };
}

struct Frame {
    std::unique_ptr<Renderer> r;
    Scene scene;
};

// A Renderer on the fake GL around the Scene, with the calls of construction cleared.
Frame frame_for(Scene scene) {
    // The guard lives until this function returns, so the variables stay unset through both
    // renderer_new and load_faction_models.
    EnvGuard env;
    for (const char* v : {"KALVO_ASSET_DIR", "KALVO_STATIC_PARTS", "KALVO_FOG_FRAG", "KALVO_NO_SKIN"}) env.unset(v);
    GlContext gl = fake_gl_context();
    add_frame_entry_points(gl);
    // gtest allows one stderr capture at a time, so each capture here is closed before the next
    // one opens.
    testing::internal::CaptureStderr();
    auto made = renderer_new(std::move(gl), *scene.sim);
    testing::internal::GetCapturedStderr();
    // The ASSERT macros return without a value and can't be used in a function that returns a
    // Frame. If construction failed, the std::get below throws std::bad_variant_access and the
    // test ends there.
    EXPECT_TRUE(std::holds_alternative<std::unique_ptr<Renderer>>(made));
    Frame f{std::move(std::get<std::unique_ptr<Renderer>>(made)), std::move(scene)};
    // The peoples' models load before the first frame, so its calls are the frame's own.
    testing::internal::CaptureStderr();
    // The two peoples are packed into 16 bits, the first in the low byte and the second in the
    // high byte: 1 and 1 give 1 | 256 = 257. The shift binds tighter than the or.
    load_faction_models(*f.r, uint16_t(f.scene.sim->people[0] | f.scene.sim->people[1] << 8));
    testing::internal::GetCapturedStderr();
    fake_gl().calls.clear();
    return f;
}

// Clears the call list before drawing, so whatever a test counts afterwards belongs to this one
// frame.
DrawCounts draw(Frame& f, float time) {
    fake_gl().calls.clear();
    testing::internal::CaptureStderr();   // the first frame's model fallbacks
    const DrawCounts c = render_frame(*f.r, *f.scene.sim, f.scene.client, 1.0f, time);
    testing::internal::GetCapturedStderr();
    return c;
}

// Matches the whole logged text, arguments included, so "glDrawArrays 0 6" leaves out a draw of 60
// vertices. Use calls_starting when the arguments don't matter.
size_t count_calls(const std::string& name) {
    return size_t(std::count(fake_gl().calls.begin(), fake_gl().calls.end(), name));
}

}  // namespace

TEST(RenderFrame, BenchmarkBattleShowsBarsAndNoMapTextures) {
    Frame f = frame_for(scene_new_bench(40));
    const DrawCounts c = draw(f, 1.0f);
    const auto& calls = fake_gl().calls;
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "glViewport 640 480");
    EXPECT_EQ(calls[1], "glClearColor 10 13 19");
    EXPECT_EQ(f.r->fog_texture_on, 0);
    EXPECT_EQ(calls_starting("glTexSubImage2D").size(), 0u) << "no fog or minimap refresh";
    EXPECT_EQ(count_calls("glDrawArrays 0 6"), 0u) << "no minimap quad";
    // A bar takes 12 vertices, the figure the full-slot test below uses too, so two bars give 24.
    // With 135 for the arrow the list holds 159 vertices, which makes 53 triangles the lower bound
    // in the last check.
    EXPECT_EQ(f.r->hud_overlay.size(), 24u + 135u) << "two bars and the cursor arrow";
    EXPECT_EQ(f.r->frame_count, 1u);
    EXPECT_EQ(f.r->last_time, 1.0f);
    EXPECT_GT(c.draw_calls, 1u);
    EXPECT_GE(c.triangles, f.r->hud_overlay.size() / 3);

    // Both flags go off together, because either one alone would still leave vertices in the HUD
    // list.
    f.r->in_game = 0;
    f.r->cursor_on = 0;
    draw(f, 1.1f);
    EXPECT_TRUE(f.r->hud_overlay.empty()) << "out of game no bars; cursor off no arrow";
    EXPECT_EQ(f.r->menu_view, 1);
    EXPECT_EQ(f.r->frame_count, 2u);
}

TEST(RenderFrame, FogAndMinimapRefreshOncePerTick) {
    Frame f = frame_for(scene_new_default());
    // Construction leaves fog_tick at 0xFFFFFFFF and minimap.last_tick at -1, which match no tick
    // of the match, so the first frame finds both out of date.
    draw(f, 1.0f);
    EXPECT_EQ(f.r->fog_texture_on, 1);
    EXPECT_EQ(calls_starting("glTexSubImage2D").size(), 2u) << "first frame: fog snapped and minimap built";
    EXPECT_EQ(f.r->fog_shown, f.r->fog_target);
    EXPECT_EQ(f.r->fog_tick, f.scene.sim->tick);
    EXPECT_EQ(f.r->minimap_dirty, 0);
    EXPECT_EQ(count_calls("glDrawArrays 0 6"), 1u) << "the minimap quad";

    draw(f, 1.0f);
    EXPECT_EQ(calls_starting("glTexSubImage2D").size(), 0u) << "same tick: nothing to upload";

    sim_tick(*f.scene.sim);
    draw(f, 1.05f);
    // An upper bound and not an exact count: a frame without a fog upload also passes, but fog and
    // minimap together do not.
    EXPECT_LE(calls_starting("glTexSubImage2D").size(), 1u) << "one tick on: fog only, minimap waits a tick";
    sim_tick(*f.scene.sim);
    draw(f, 1.1f);
    EXPECT_GE(calls_starting("glTexSubImage2D").size(), 1u) << "two ticks on: the minimap refreshes";
    // The upload count alone can't tell which texture was refreshed; the minimap's own tick stamp
    // can. It is signed because -1 means not yet built.
    EXPECT_EQ(f.r->minimap.last_tick, int32_t(f.scene.sim->tick));

    // A team switch snaps the fog even with time passing.
    f.scene.client.team = 1;
    draw(f, 1.15f);
    EXPECT_EQ(f.r->fog_team, 1);
    EXPECT_EQ(f.r->fog_shown, f.r->fog_target);

    // Neither map open: no refresh and no quad, however far the match moved on.
    f.scene.client.minimap_shown = false;
    // Three ticks are more than the two that brought a minimap refresh above, so an unchanged
    // stamp comes from the hidden map and not from the cadence.
    for (int i = 0; i < 3; ++i) sim_tick(*f.scene.sim);
    const int32_t before = f.r->minimap.last_tick;
    draw(f, 1.2f);
    EXPECT_EQ(f.r->minimap.last_tick, before);
    EXPECT_EQ(count_calls("glDrawArrays 0 6"), 0u);
}

TEST(RenderFrame, TacticalMapQuadAndInGameGate) {
    Frame f = frame_for(scene_new_default());
    f.scene.client.tactical_open = true;
    draw(f, 1.0f);
    // The default scene already draws the minimap quad, so a count of one here means the tactical
    // map takes its place and is not drawn on top of it.
    EXPECT_EQ(count_calls("glDrawArrays 0 6"), 1u);
    f.r->in_game = 0;
    draw(f, 1.1f);
    EXPECT_EQ(count_calls("glDrawArrays 0 6"), 0u) << "menus over the match: no map quad";
    f.r->in_game = 1;
    f.scene.client.paused = true;
    draw(f, 1.2f);
    EXPECT_EQ(count_calls("glDrawArrays 0 6"), 0u) << "the pause page hides the map";
    f.scene.client.tactical_open = false;
    draw(f, 1.3f);
    EXPECT_EQ(count_calls("glDrawArrays 0 6"), 0u) << "nor the minimap while paused";
    f.scene.client.paused = false;
    draw(f, 1.4f);
    // The quad comes back once the pause ends, which shows that the flags are read anew for each
    // frame and that the zeros above came from them.
    EXPECT_EQ(count_calls("glDrawArrays 0 6"), 1u);
}

// Extra passes repeat the terrain and the opaque models, n times the same draws.
TEST(RenderFrame, ExtraPassesRepeatTheOpaqueScene) {
    Frame f = frame_for(scene_new_bench(40));
    const DrawCounts c0 = draw(f, 1.0f);
    f.r->extra_passes = 1;
    const DrawCounts c1 = draw(f, 1.1f);
    f.r->extra_passes = 3;
    const DrawCounts c3 = draw(f, 1.2f);
    // Without this the checks below could pass on nothing: if an extra pass drew nothing, both
    // differences would be 0 and 0 equals 3 * 0. The match is not ticked between the frames, so
    // only extra_passes changes the opaque scene.
    ASSERT_GT(c1.draw_calls, c0.draw_calls);
    EXPECT_EQ(c3.draw_calls - c0.draw_calls, 3 * (c1.draw_calls - c0.draw_calls));
    EXPECT_EQ(c3.triangles - c0.triangles, 3 * (c1.triangles - c0.triangles));
}

namespace {

// Skinned triangles the frame's instance lists ask for, by the levels' counts.
uint64_t skinned_triangles(const Renderer& r) {
    uint64_t sum = 0;
    // Fading instances are drawn with the same models, so they count too. Both lists share the
    // index m with skinned_models, and index 0 or 1 below it picks the detail level.
    for (const auto* set : {&r.skinned_instances, &r.skinned_instances_fading})
        for (size_t m = 0; m < set->size(); ++m) {
            // A slot may hold no model, and its triangle counts can't be read then. For a filled
            // slot, 10 instances at 500 triangles and 20 at 100 add 5000 + 2000 = 7000.
            if (!r.skinned_models[m]) continue;
            sum += (*set)[m][0].size() * r.skinned_models[m]->lod0_triangles;
            sum += (*set)[m][1].size() * r.skinned_models[m]->lod1_triangles;
        }
    return sum;
}

}  // namespace

TEST(RenderFrame, SkinnedTrianglesStayWithinTheBudgetThroughTheBattle) {
    Frame f = frame_for(scene_new_bench(512));
    f.scene.client.zoom = 20.0f;
    const ModelBudgets budgets = model_budgets();
    // Both are running maxima over all frames, so the checks after the loop hold if the battle
    // reached the mark at any moment.
    uint64_t peak = 0;
    size_t dead_seen = 0;
    for (int tick = 0; tick < 400; ++tick) {
        sim_tick(*f.scene.sim);
        for (int k = 0; k < 3; ++k) {
            // Drops the previous frame's log, which would otherwise grow over 1200 frames.
            fake_gl().calls.clear();
            // Three frames a tick, at 0, 1/3 and 2/3 of the way through it. Time runs on by 1/30 a
            // frame: tick 1 with k = 0 gives 1.0 + 3/30 = 1.1.
            render_frame(*f.r, *f.scene.sim, f.scene.client, float(k) / 3.0f, 1.0f + float(tick * 3 + k) / 30.0f);
            peak = std::max(peak, skinned_triangles(*f.r));
            dead_seen = std::max(dead_seen, f.r->fade_records.size());
        }
        // Allows an eighth over the budget, so a budget of 16000 would pass up to 18000. It looks
        // at the lists left by the tick's third frame, while peak takes in all three.
        ASSERT_LE(skinned_triangles(*f.r), budgets.skinned + budgets.skinned / 8) << "tick " << tick;
    }
    EXPECT_GT(peak, budgets.skinned / 2) << "the budget is used";
    EXPECT_GT(dead_seen, 0u) << "the fight leaves its dead lying";
    std::printf("skinned triangle peak %llu of %llu + %llu\n", (unsigned long long)peak,
                (unsigned long long)budgets.skinned, (unsigned long long)(budgets.skinned / 8));
}

TEST(RenderFrame, EveryUnitSlotFullFadesAndCasterShadowsRunThrough) {
    for (const uint8_t people : {uint8_t(0), uint8_t(1)}) {
        Frame f = frame_for(scene_new_bench(512));
        Sim& sim = *f.scene.sim;
        // frame_for loaded the models of the scene's own peoples, so after changing the pair they
        // have to be loaded again.
        sim.people = {people, people};
        testing::internal::CaptureStderr();
        load_faction_models(*f.r, uint16_t(people | people << 8));
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(sim.units.size(), 512u);
        // Index 13 fits people 1 times ten plus kind 3, the kind given to the units below. A
        // one-part model is put there only when loading left the slot empty, so the caster shadows
        // expected at the end don't depend on model files.
        if (people == 1 && !f.r->unit_models[13]) {
            FactionStaticModel caster;
            caster.parts[0] = {"body", 3, {}};
            caster.part_count = 1;
            f.r->unit_models[13] = caster;
        }
        // Every unit a caster on screen around the camera centre, each selected and hurt.
        for (size_t i = 0; i < sim.units.size(); ++i) {
            Unit& u = sim.units[i];
            u.kind = 3;
            u.alive = 1;
            // Positions are in 1/1024 of a camera unit. Columns run from -3300 to 22 * 300 - 3300
            // = 3300 around the camera, with column 11 at its centre. 512 units fill 22 rows of 23
            // and leave 6 for the last. The previous position is set equal, so interpolation
            // doesn't move them.
            u.x = u.prev_x = int32_t(f.scene.client.camera.x * 1024.0f) + int32_t(i % 23) * 300 - 3300;
            u.y = u.prev_y = int32_t(f.scene.client.camera.y * 1024.0f) + int32_t(i / 23) * 300 - 3300;
            u.hp = 1;
            f.scene.client.selected[i] = 1;
        }
        // Fills the list to its cap before the only draw; the size check below shows that the
        // frame neither drops records nor adds any.
        for (size_t k = 0; k < kMaxFadeRecords; ++k)
            f.r->fade_records.push_back({uint64_t(people) * 10, f.scene.client.camera.x, f.scene.client.camera.y, 0.0f,
                                         0.5f, 1});
        const DrawCounts c = draw(f, 2.0f);
        EXPECT_GT(c.draw_calls, 512u);
        EXPECT_EQ(f.r->fade_records.size(), kMaxFadeRecords);
        // People 1 asks for 512 + 48 = 560 shadows, one for each caster and 48 for the fades;
        // people 0 asks for the 48 alone.
        EXPECT_EQ(f.r->shadow_requests.size(), people == 1 ? 512u + 48u : 48u) << "caster and fade shadows";
        EXPECT_GE(f.r->hud_overlay.size(), 512u * 12) << "a bar each";
    }
}

TEST(RenderFrame, ProtoPropClusterAndEventEffectsEnterTheFrame) {
    // The proto map's two prop clusters, mirrored about the middle: a crystal, four
    // sentinels and a turret each, both in view from between them.
    Frame f = frame_for(scene_new_default());
    Sim& sim = *f.scene.sim;
    size_t kinds[4] = {};
    Vec2 crystal{};
    for (const MapProp& p : sim.props) {
        if (p.kind < 4) ++kinds[p.kind];
        // Keeps the first crystal found. An x of 0 serves as "none yet", which a real one can't
        // have, since the half added to reach the cell's centre makes it at least 0.5.
        if (p.kind == 1 && crystal.x == 0.0f) crystal = {float(p.x) + 0.5f, float(p.y) + 0.5f};
    }
    EXPECT_EQ(kinds[1], 2u);
    EXPECT_EQ(kinds[2], 8u);
    EXPECT_EQ(kinds[3], 2u);
    sim.fog = 0;
    f.scene.client.camera = {64.0f, crystal.y};
    draw(f, 1.0f);
    const Renderer& r = *f.r;
    EXPECT_EQ(r.static_instances[6].size(), 2u);
    EXPECT_EQ(r.static_instances[7].size(), 2u);
    // Both detail levels are added up, because the test cares that all eight arrive and not which
    // level each one gets.
    EXPECT_EQ(r.skinned_instances[30][0].size() + r.skinned_instances[30][1].size(), 8u)
        << "the eight sentinels come out of the depth sort as skinned instances";
    // Taken from a frame without the dust events, so the difference measured below is the dust's
    // alone.
    const size_t quiet = r.world_overlay.size();
    SimEvent dust;
    dust.x = int32_t(crystal.x * 1024.0f);
    dust.y = int32_t(crystal.y * 1024.0f);
    dust.x2 = 1024;
    dust.kind = 3;
    dust.tick = sim.tick;
    // Replaces whatever events the match held with two equal ones stamped with the current tick.
    // The check below then expects 108 more vertices for each, 216 in all.
    sim.events.assign(2, dust);
    draw(f, 1.1f);
    EXPECT_EQ(f.r->world_overlay.size(), quiet + 2 * 3 * 6 * 6) << "two small dust bursts";
}
