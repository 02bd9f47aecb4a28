// The Renderer on a real GL context: under Xvfb with Mesa in the test runs,
// skipped where no display is set. Each run is a child process, as a window mode
// runs in its own, and its standard output and error are read back as lines.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "child_run.h"
#include "render/renderer.h"
#include "render/shaders.h"
#include "sdl_platform.h"
#include "sim/proto_game.h"
#include "test_support.h"

namespace {

// Standard output and error both come back to the parent as lines, so stderr is flushed before the
// line is printed and stdout right after it. That keeps the lines in order, and a later crash
// cannot swallow one still held in a buffer.
void say(const std::string& line) {
    std::fflush(stderr);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// One screen-filling triangle of white, unlit ground through the fragment-fog
// program, over a fog texture of one value everywhere; the centre pixel is read back.
void fog_pixel(Renderer& r, float fog_on, uint8_t seen_now, uint8_t explored, const char* what) {
    // The viewport, the disabled tests and the clear colour set in this function stay in force
    // after it returns. skinned_pixel sets none of them itself, so a fog pixel has to be drawn
    // first.
    const GlContext& gl = r.gl;
    gl.glViewport(0, 0, 640, 480);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_BLEND);
    std::vector<uint8_t> fog(65536);
    for (size_t t = 0; t < 16384; ++t) {
        fog[t * 4] = seen_now;
        fog[t * 4 + 1] = explored;
        fog[t * 4 + 3] = 255;
    }
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, r.fog_tex);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 128, 128, GL_RGBA, GL_UNSIGNED_BYTE, fog.data());
    // In clip space these corners cover the whole square from -1 to 1: the long edge runs along x
    // + y = 2 and just touches (1, 1). The zero normals give the light nothing to act on, which
    // leaves the 0.40 base brightness.
    const ModelVertex tri[3] = {{{-1, -1, 0}, {0, 0, 0}, 0xFFFFFFFFu},
                                {{3, -1, 0}, {0, 0, 0}, 0xFFFFFFFFu},
                                {{-1, 3, 0}, {0, 0, 0}, 0xFFFFFFFFu}};
    GLuint vbo = 0;
    gl.glGenBuffers(1, &vbo);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    gl.glUseProgram(r.terrain_fog_program);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const TerrainUniforms& u = r.terrain_fog_uniforms;
    gl.glUniformMatrix4fv(*u.vp, 1, GL_FALSE, identity);
    gl.glUniform3f(*u.light, 0.0f, 0.0f, 1.0f);
    gl.glUniform1i(*u.fog, 0);
    gl.glUniform1f(*u.fog_on, fog_on);
    for (GLuint a = 0; a < 3; ++a) gl.glEnableVertexAttribArray(a);
    // A vertex is 28 bytes: position at 0, normal at 12, and at 24 four colour bytes, normalised
    // so that 255 arrives as 1.0. A changed field in ModelVertex would shift these offsets without
    // a compile error.
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(0));
    gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<const void*>(12));
    gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, 28, reinterpret_cast<const void*>(24));
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    uint8_t px[4] = {};
    gl.glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    gl.glDeleteBuffers(1, &vbo);
    say(std::string("FOG ") + what + " " + std::to_string(px[0]) + " " + std::to_string(px[1]) + " " +
        std::to_string(px[2]));
}

// One screen-filling skinned triangle of one material byte over a red albedo and a
// flat detail texture without team mask, in green team colour, lit straight on.
void skinned_pixel(Renderer& r, uint8_t material, const char* what) {
    const GlContext& gl = r.gl;
    const SkinnedProgram& p = *r.skinned_program;
    const uint8_t albedo[2] = {0x00, 0xF8};          // RGB565 red
    const uint8_t detail[4] = {128, 128, 0, 0};      // flat normal, no team mask, no gloss
    const GLuint alb = std::get<uint32_t>(create_texture(gl, 1, 1, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, albedo));
    const GLuint nm = std::get<uint32_t>(create_texture(gl, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, detail));
    // Signed bytes are normalised below, so 127 becomes 1.0: the normal is (0, 0, 1), facing the
    // light. All weight lies on the first bone slot, whose index stays 0 from the
    // zero-initialisation.
    BakedVertex v{};
    v.normal[2] = 127;
    v.tangent[0] = 127;
    v.tangent[3] = 127;
    v.weights[0] = 255;
    v.color[0] = v.color[1] = v.color[2] = 100;
    v.material = material;
    BakedVertex tri[3] = {v, v, v};
    const float corners[3][2] = {{-1, -1}, {3, -1}, {-1, 3}};
    for (int k = 0; k < 3; ++k) tri[k].pos[0] = corners[k][0], tri[k].pos[1] = corners[k][1];
    GLuint vbo = 0;
    gl.glGenBuffers(1, &vbo);
    gl.glBindBuffer(GL_ARRAY_BUFFER, vbo);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    gl.glUseProgram(p.program);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    gl.glUniformMatrix4fv(*p.vp, 1, GL_FALSE, identity);
    gl.glUniform4f(*p.a, 0, 0, 1, 0);
    gl.glUniform4f(*p.c, 0, 0, 0, 1);
    std::vector<float> bones;
    // Each bone is an identity of three 4-float rows, so 24 bones fill the 72 vec4 uploaded by the
    // next call and the triangle keeps its place.
    for (int b = 0; b < 24; ++b) bones.insert(bones.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
    gl.glUniform4fv(*p.bones, 72, bones.data());
    gl.glUniform1i(*p.alb, 0);
    gl.glUniform1i(*p.nm, 1);
    gl.glUniform3f(*p.light, 0, 0, 1);
    gl.glUniform3f(*p.fill, 0, 0, 0);
    gl.glUniform3f(*p.half, 1, 0, 0);
    gl.glUniform4f(*p.team, 0, 1, 0, 1);
    gl.glUniform1f(*p.fl, 0);
    gl.glUniform1f(*p.al, 1);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, nm);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, alb);
    for (GLuint a = 0; a < 7; ++a) gl.glEnableVertexAttribArray(a);
    auto at = [](size_t n) { return reinterpret_cast<const void*>(n); };
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, at(0));
    gl.glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, 36, at(12));
    gl.glVertexAttribPointer(2, 4, GL_BYTE, GL_TRUE, 36, at(16));
    gl.glVertexAttribPointer(3, 2, GL_UNSIGNED_SHORT, GL_TRUE, 36, at(20));
    gl.glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_FALSE, 36, at(24));
    gl.glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36, at(28));
    gl.glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, 36, at(32));
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    uint8_t px[4] = {};
    gl.glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // Only 3 to 6 are switched off, as fog_pixel uses 0 to 2 as well. Left on, they would still be
    // fetched by a later draw that sets up fewer attributes.
    for (GLuint a = 3; a < 7; ++a) gl.glDisableVertexAttribArray(a);
    gl.glDeleteBuffers(1, &vbo);
    gl.glDeleteTextures(1, &alb);
    gl.glDeleteTextures(1, &nm);
    say(std::string("SKIN ") + what + " " + std::to_string(px[0]) + " " + std::to_string(px[1]) + " " +
        std::to_string(px[2]));
}

// Prints seven labelled lines that check looks up by prefix, so the labels must agree in both
// places. The fog calls have to stay ahead of the skinned ones, which rely on the GL state they
// leave.
void shader_pixels(Renderer& r) {

    fog_pixel(r, 0.5f, 0, 0, "off");         // 0.5 is still off: 255 x 0.40
    fog_pixel(r, 1.0f, 255, 255, "in-sight");
    fog_pixel(r, 1.0f, 0, 255, "explored");  // grey 0.4, dimmed by 0.52
    fog_pixel(r, 1.0f, 0, 0, "unexplored");  // the fixed near-black
    // Textured: the red albedo with a 14 % team hint; vertex colour with the hint
    // and its own normal; team-flagged: the full team tint whatever the mask says.
    skinned_pixel(r, 0, "textured");
    skinned_pixel(r, 64, "vertex");
    skinned_pixel(r, 192, "team");
}

int build_everything() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Values inherited from the parent's environment could otherwise reach the code under test and
    // make the result depend on the machine. They have to be gone before platform_new runs.
    for (const char* v : {"KALVO_ASSET_DIR", "KALVO_STATIC_PARTS", "KALVO_FOG_FRAG", "KALVO_NO_SKIN"}) unsetenv(v);
    Platform p = platform_new(false, true);
    // A failure does not end the loop, so one run reports every broken program. Lines come out in
    // enum order, the order in which check compares them.
    for (int k = 0; k < kProgramKinds; ++k) {
        const auto kind = static_cast<ProgramKind>(k);
        const auto made = build_program(p.gl, kind);
        if (auto* e = std::get_if<std::string>(&made)) say(std::string("PROGRAM ") + program_source(kind).name + " " + *e);
        else say(std::string("PROGRAM ") + program_source(kind).name + " ok");
    }
    const auto sim = game_default_proto(1);
    auto made = renderer_new(std::move(p.gl), *sim);
    if (auto* e = std::get_if<std::string>(&made)) {
        say("RENDERER " + *e);
        return 1;
    }
    Renderer& r = *std::get<std::unique_ptr<Renderer>>(made);
    // check asks for skinned=1, baked=1 and bones=1 but for no value of vertex_fog, which is
    // printed for the log alone.
    say(std::string("RENDERER ok vertex_fog=") + (r.terrain_vertex_fog_program ? "1" : "0") +
        " skinned=" + (r.skinned_program ? "1" : "0") + " baked=" + (r.baked_program ? "1" : "0") +
        " bones=" + (r.skinned_program && r.skinned_program->bones ? "1" : "0"));
    // glGetError also clears the flag it returns. This reading covers the work up to here, and the
    // one after the pixels covers only the drawing in between.
    say("GLERROR " + std::to_string(r.gl.glGetError()));
    // One terrain pass with fog and one of each overlay list on the real driver.
    r.fog_texture_on = 1;
    // Scales by 0.05 and shifts by -1, so the 20, 20 passed to draw_terrain lands at 20 x 0.05 - 1
    // = 0, the middle of the screen, and 0 to 40 fills it.
    const float vp[16] = {0.05f, 0, 0, 0, 0, 0.05f, 0, 0, 0, 0, 0.01f, 0, -1, -1, 0, 1};
    DrawCounts counts;
    draw_terrain(r, 20.0f, 20.0f, 30.0f, vp, counts);
    push_overlay_quad(r.world_overlay, {1, 1, 0.1f}, {2, 1, 0.1f}, {2, 2, 0.1f}, {1, 2, 0.1f}, 0xFF00FF00u);
    push_overlay_quad(r.hud_overlay, {-1, -1, 0}, {0, -1, 0}, {0, 0, 0}, {-1, 0, 0}, 0x800000FFu);
    draw_overlay_triangles(r, vp, true, counts);
    // HUD corners are given in clip space already, so this pass uses the identity where the world
    // list went through vp.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    draw_overlay_triangles(r, identity, false, counts);
    say("DRAWS " + std::to_string(counts.draw_calls));
    shader_pixels(r);
    say("GLERROR " + std::to_string(r.gl.glGetError()));
    say("INFO " + gl_info(r)[1]);
    // The callback lets platform_shutdown decide when the renderer goes. Left to the end of the
    // scope, it would be destroyed after the shutdown, when its GL calls may have no context. r
    // dangles once keep is reset.
    std::unique_ptr<Renderer> keep = std::move(std::get<std::unique_ptr<Renderer>>(made));
    platform_shutdown(p, [&keep] { keep.reset(); });
    return 0;
}

int es_context() {
    unsetenv("KALVO_DESKTOP_GL");
    return build_everything();
}

int desktop_context() {
    setenv("KALVO_DESKTOP_GL", "1", 1);
    return build_everything();
}

// Echoes the child's lines before the first assertion, so the log has them even when the status is
// wrong. ASSERT_EQ then returns from this function and the later checks are skipped.
void check(const ChildRun& r) {
    for (const auto& l : r.lines) std::printf("  %s\n", l.c_str());
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> programs, messages;
    // Known prefixes are dropped and whatever is left counts as a message, which must not occur,
    // so a warning on standard error fails the test too. A new kind of line from build_everything
    // needs its prefix added here.
    for (const auto& l : r.lines) {
        if (l.rfind("PROGRAM ", 0) == 0) programs.push_back(l);
        else if (l.rfind("RENDERER ", 0) != 0 && l.rfind("GLERROR ", 0) != 0 && l.rfind("INFO ", 0) != 0 &&
                 l.rfind("DRAWS ", 0) != 0 && l.rfind("FOG ", 0) != 0 &&
                 l.rfind("SKIN ", 0) != 0)
            messages.push_back(l);
    }
    const std::vector<std::string> want_programs = {
        "PROGRAM terrain_fog ok",   "PROGRAM terrain_plain ok", "PROGRAM terrain_vertex_fog ok",
        "PROGRAM screen_quad ok",   "PROGRAM unit ok",          "PROGRAM static_colour ok",
        "PROGRAM building ok",      "PROGRAM blob_shadow ok",   "PROGRAM overlay_colour ok",
        "PROGRAM baked_static ok",  "PROGRAM skinned ok",
    };
    EXPECT_EQ(programs, want_programs);
    // Every model the construction loads is built in: nothing is left out.
    EXPECT_EQ(messages, std::vector<std::string>{});
    // Fog pixels within one step of 255 x the shader's arithmetic.
    struct Want {
        const char* line;
        int r, g, b;
    };
    // Worked out: explored is 255 x 0.4 x 0.52 = 53. Vertex red is 100 x 0.86 x 1.18 = 101.5 and
    // its green 100 x (0.86 + 0.14 x 1.6) x 1.18 = 127.9; team green is 100 x 1.3 x 1.18 = 153.4.
    // Textured red comes to 255 x 0.86 x 1.18 = 259 and is clamped to 255.
    const Want fog[] = {{"FOG off", 102, 102, 102}, {"FOG in-sight", 102, 102, 102},
                        {"FOG explored", 53, 53, 53}, {"FOG unexplored", 4, 5, 10},
                        // 100/255 x mix(1, 1.6 team, 0.14) x 1.18; 100/255 x 1.3 x 1.18
                        {"SKIN textured", 255, 0, 0}, {"SKIN vertex", 102, 128, 102}, {"SKIN team", 0, 153, 0}};
    for (const Want& w : fog) {
        bool seen = false;
        for (const auto& l : r.lines) {
            if (l.rfind(std::string(w.line) + " ", 0) != 0) continue;
            seen = true;
            // With -1 as the start, a line without readable numbers fails, as each entry wants at
            // least one channel well above 0.
            int pr = -1, pg = -1, pb = -1;
            std::sscanf(l.c_str() + std::strlen(w.line), "%d %d %d", &pr, &pg, &pb);
            EXPECT_NEAR(pr, w.r, 1) << l;
            EXPECT_NEAR(pg, w.g, 1) << l;
            EXPECT_NEAR(pb, w.b, 1) << l;
        }
        EXPECT_TRUE(seen) << w.line;
    }
    bool renderer_ok = false;
    for (const auto& l : r.lines)
        if (l.rfind("RENDERER ok", 0) == 0) {
            renderer_ok = true;
            EXPECT_NE(l.find("skinned=1 baked=1 bones=1"), std::string::npos) << l;
        }
    EXPECT_TRUE(renderer_ok);
    for (const auto& l : r.lines)
        if (l.rfind("GLERROR ", 0) == 0) {
            EXPECT_EQ(l, "GLERROR 0");
        }
}

TEST(RendererContext, EsContextBuildsEverything) {
    NEED_DISPLAY();
    check(run_child(es_context, true));
}

TEST(RendererContext, DesktopContextBuildsEverything) {
    NEED_DISPLAY();
    check(run_child(desktop_context, true));
}

}  // namespace
