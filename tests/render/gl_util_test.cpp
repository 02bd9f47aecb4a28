// The GL helpers against the recording fake GL: step order, failure texts and the
// uniform look-ups, with no context at all.
#include <gtest/gtest.h>

#include "fake_gl.h"
#include "render/gl_util.h"
#include "render/shaders.h"

namespace {

// Attribute locations take effect at link time, so link_program has to bind these between
// attaching the shaders and linking.
constexpr AttribBinding kTwo[] = {{"a_pos", 0}, {"a_col", 1}};

// A success gives an empty text, so comparing with an expected message also fails when the call
// unexpectedly worked.
std::string error_of(const std::variant<uint32_t, std::string>& r) {
    return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "";
}

TEST(LinkProgram, StepsInOrderOnSuccess) {
    GlContext gl = fake_gl_context();
    const auto r = link_program(gl, "VS text", "FS text", kTwo);
    ASSERT_TRUE(std::holds_alternative<uint32_t>(r));
    EXPECT_EQ(std::get<uint32_t>(r), 3u);   // vertex 1, fragment 2, program 3
    // The 7 in each glShaderSource line is the length of "VS text" or "FS text". Each shader's
    // status is read before the next object is created, and the shaders are deleted only after the
    // link status is known.
    const std::vector<std::string> want = {
        "glCreateShader vertex", "glShaderSource 1 7", "glCompileShader 1", "glGetShaderiv 1",
        "glCreateShader fragment", "glShaderSource 2 7", "glCompileShader 2", "glGetShaderiv 2",
        "glCreateProgram", "glAttachShader 3 1", "glAttachShader 3 2",
        "glBindAttribLocation 0 a_pos", "glBindAttribLocation 1 a_col",
        "glLinkProgram 3", "glGetProgramiv 3", "glDeleteShader 1", "glDeleteShader 2",
    };
    EXPECT_EQ(fake_gl().calls, want);
}

struct FailCase {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and get the fake's state as their
    // argument.
    void (*arrange)(FakeGlState&);
    const char* want;
};

TEST(LinkProgram, FailureTexts) {
    const FailCase cases[] = {
        {"no shader object", [](FakeGlState& s) { s.zero_shader = true; }, "Unable to create Shader object"},
        {"no program object", [](FakeGlState& s) { s.zero_program = true; }, "Unable to create Program object"},
        {"vertex text does not compile", [](FakeGlState& s) { s.fail_compile_if_contains = "VS"; },
         "shader compile failed: vertex log: bad line"},
        {"fragment text does not compile: its own log", [](FakeGlState& s) { s.fail_compile_if_contains = "FS"; },
         "shader compile failed: fragment log: bad line"},
        {"link fails", [](FakeGlState& s) { s.fail_link_if_contains = "VS"; }, "program link failed: link trouble"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake context starts with clean recorded state, so the failure has to be arranged
        // after it is made; the other order would lose the setting.
        GlContext gl = fake_gl_context();
        c.arrange(fake_gl());
        EXPECT_EQ(error_of(link_program(gl, "VS text", "FS text", kTwo)), c.want);
        // A failure deletes nothing: the caller decides.
        EXPECT_TRUE(calls_starting("glDelete").empty());
    }
}

TEST(LinkProgram, FragmentNotTouchedAfterVertexFails) {
    GlContext gl = fake_gl_context();
    fake_gl().fail_compile_if_contains = "VS";
    // The returned error is ignored here; the recorded calls show that work stops at the vertex
    // shader.
    link_program(gl, "VS text", "FS text", kTwo);
    EXPECT_EQ(calls_starting("glCreateShader"), std::vector<std::string>{"glCreateShader vertex"});
    EXPECT_TRUE(calls_starting("glCreateProgram").empty());
}

TEST(Uniforms, NegativeLocationIsAbsent) {
    GlContext gl = fake_gl_context();
    fake_gl().absent_uniforms = {"u_b"};
    const ModelUniforms u = lookup_model_uniforms(gl, 7);
    // The absent u_b does not end the look-ups: all six names are still asked for, in this order.
    EXPECT_EQ(fake_gl().uniform_lookups, (std::vector<std::string>{"u_vp", "u_light", "u_a", "u_b", "u_c", "u_team"}));
    EXPECT_TRUE(u.vp && u.light && u.a && u.c && u.team);
    EXPECT_FALSE(u.b);
}

TEST(Uniforms, BoneArrayFallsBackToTheBareName) {
    struct Case {
        const char* what;
        std::set<std::string> absent;
        // The expected look-ups whose names begin with u_bones, in order; the others are checked
        // separately below.
        std::vector<std::string> bone_lookups;
        bool found;
    };
    // The bare name is tried only when "u_bones[0]" has no location, so the first row expects one
    // look-up and the other two expect two.
    const Case cases[] = {
        {"indexed name answers", {}, {"u_bones[0]"}, true},
        {"only the bare name answers", {"u_bones[0]"}, {"u_bones[0]", "u_bones"}, true},
        {"neither answers", {"u_bones[0]", "u_bones"}, {"u_bones[0]", "u_bones"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GlContext gl = fake_gl_context();
        fake_gl().absent_uniforms = c.absent;
        const auto p = skinned_mesh_program(gl);
        // A program without a bone uniform is still a success; only its bones field stays empty.
        ASSERT_TRUE(std::holds_alternative<SkinnedProgram>(p));
        EXPECT_EQ(std::get<SkinnedProgram>(p).bones.has_value(), c.found);
        std::vector<std::string> bones;
        for (const auto& n : fake_gl().uniform_lookups)
            if (n.rfind("u_bones", 0) == 0) bones.push_back(n);
        EXPECT_EQ(bones, c.bone_lookups);
        // These six are asked for before the bone array, so the first six recorded names must
        // match whatever the fallback did.
        const std::vector<std::string> order = {"u_vp", "u_a", "u_c", "u_fl", "u_al", "u_team"};
        EXPECT_EQ(std::vector<std::string>(fake_gl().uniform_lookups.begin(), fake_gl().uniform_lookups.begin() + 6),
                  order);
    }
}

TEST(Uniforms, BakedSetInLookupOrder) {
    GlContext gl = fake_gl_context();
    const auto p = static_mesh_program(gl);
    ASSERT_TRUE(std::holds_alternative<BakedProgram>(p));
    // The whole list is compared, so an added, dropped or reordered uniform shows up here.
    EXPECT_EQ(fake_gl().uniform_lookups,
              (std::vector<std::string>{"u_vp", "u_a", "u_b", "u_c", "u_d", "u_team", "u_f", "u_alb", "u_nm", "u_light",
                                        "u_fill", "u_half", "u_r", "u_em"}));
}

TEST(GlHelpers, BufferIdZeroGivesItsText) {
    GlContext gl = fake_gl_context();
    // The value is the zero-based number of the buffer creation that answers id 0: 0 fails the
    // first buffer, 1 the second.
    fake_gl().zero_buffer_at = 0;
    EXPECT_EQ(error_of(create_buffer(gl, GL_ARRAY_BUFFER, nullptr, 96, GL_DYNAMIC_DRAW)),
              "Unable to create Buffer object");
    // The index buffer of a mesh failing after its vertex buffer was made.
    gl = fake_gl_context();
    fake_gl().zero_buffer_at = 1;
    const uint8_t bytes[28] = {};
    const uint16_t idx[3] = {0, 0, 0};
    const auto mesh = create_mesh_buffers(gl, bytes, idx);
    ASSERT_TRUE(std::holds_alternative<std::string>(mesh));
    EXPECT_EQ(std::get<std::string>(mesh), "Unable to create Buffer object");
}

TEST(GlHelpers, MeshBuffersHoldVerticesThenIndices) {
    GlContext gl = fake_gl_context();
    const uint8_t bytes[56] = {};
    const uint16_t idx[6] = {0, 1, 0, 1, 0, 1};
    const auto mesh = create_mesh_buffers(gl, bytes, idx);
    ASSERT_TRUE(std::holds_alternative<MeshGpu>(mesh));
    // The count is in indices, not bytes: six 16-bit indices make the 12 bytes of the second
    // upload below, after the 56 vertex bytes.
    EXPECT_EQ(std::get<MeshGpu>(mesh).index_count, 6u);
    EXPECT_EQ(calls_starting("glBufferData"),
              (std::vector<std::string>{"glBufferData 56 data static", "glBufferData 12 data static"}));
}

TEST(GlHelpers, TexturesWithAndWithoutMipmaps) {
    GlContext gl = fake_gl_context();
    const uint8_t px[4 * 4 * 2] = {};
    ASSERT_TRUE(std::holds_alternative<uint32_t>(create_texture(gl, 4, 4, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, px)));
    // Square power-of-two RGB565 and RGBA8 images get their levels from the CPU.
    EXPECT_TRUE(calls_starting("glGenerateMipmap").empty());
    // Each level halves the side until it reaches 1, so a 4x4 image takes three uploads.
    EXPECT_EQ(calls_starting("glTexImage2D"),
              (std::vector<std::string>{"glTexImage2D 4x4", "glTexImage2D 2x2", "glTexImage2D 1x1"}));
    // The minifying filter is the first parameter set, and it has to be a mipmap one for the
    // smaller levels to be used.
    EXPECT_EQ(calls_starting("glTexParameteri")[0],
              "glTexParameteri " + std::to_string(GL_TEXTURE_MIN_FILTER) + " " + std::to_string(GL_LINEAR_MIPMAP_LINEAR));

    // Any other shape or format leaves the levels to the driver.
    const uint8_t wide[8 * 4 * 4] = {};
    struct Other {
        uint32_t w, h, format, type;
    };
    // In turn: not square, not a power of two, and 8-bit RGB, which is neither RGB565 nor RGBA8.
    for (const Other& o : {Other{8, 4, GL_RGBA, GL_UNSIGNED_BYTE}, Other{6, 6, GL_RGBA, GL_UNSIGNED_BYTE},
                           Other{4, 4, GL_RGB, GL_UNSIGNED_BYTE}}) {
        gl = fake_gl_context();
        ASSERT_TRUE(std::holds_alternative<uint32_t>(create_texture(gl, o.w, o.h, o.format, o.type, wide)));
        // One upload of the base level and one request to the driver for the rest.
        EXPECT_EQ(calls_starting("glGenerateMipmap").size(), 1u);
        EXPECT_EQ(calls_starting("glTexImage2D").size(), 1u);
    }

    gl = fake_gl_context();
    // 128 x 128 pixels of 4 bytes are 65536 bytes.
    const std::vector<uint8_t> white(65536, 255);
    ASSERT_TRUE(std::holds_alternative<uint32_t>(create_texture_128(white, gl)));
    EXPECT_TRUE(calls_starting("glGenerateMipmap").empty());
    EXPECT_EQ(calls_starting("glTexImage2D"), std::vector<std::string>{"glTexImage2D 128x128"});
    // With only one level uploaded, a mipmap filter would leave the texture incomplete in GL, so
    // the filter must be plain linear.
    EXPECT_EQ(calls_starting("glTexParameteri")[0],
              "glTexParameteri " + std::to_string(GL_TEXTURE_MIN_FILTER) + " " + std::to_string(GL_LINEAR));

    gl = fake_gl_context();
    fake_gl().zero_texture = true;
    EXPECT_EQ(error_of(create_texture_128(white, gl)), "Unable to create Texture object");
}

TEST(GlHelpers, IndexLists) {
    EXPECT_EQ(index_list(4), (std::vector<uint16_t>{0, 1, 2, 3}));
    // The largest index is one less than the count, so 65535 entries end at 65534 and still fit in
    // uint16_t.
    EXPECT_EQ(index_list(65535).back(), 65534);
    std::vector<uint16_t> list = {9};
    // The six indices are appended as given; the 9 already in the list must survive.
    push_quad_indices(list, {4, 5, 6, 4, 6, 7});
    EXPECT_EQ(list, (std::vector<uint16_t>{9, 4, 5, 6, 4, 6, 7}));
}

}  // namespace
