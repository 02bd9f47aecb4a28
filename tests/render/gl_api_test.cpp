/*
 * Checks how a GL context is built from a name-to-pointer loader: reading the version text,
 * collecting the extension names and filling the table of entry points. The context tests answer
 * through one global fake driver, g_gl, whose functions read it when they are called. Each of
 * those tests therefore resets g_gl before its first build(), which also records the names the
 * loader is asked for. Version parsing and extension splitting are tested directly, without the
 * fake.
 */
#include "render/gl_api.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

TEST(GlVersion, WhatDriversAnswer) {
    struct Case { const char* text; bool ok; uint32_t major, minor; bool es; };
    // The number is read as digits, a dot and digits, either at the very start or after an "OpenGL
    // ES " or "OpenGL ES-CM " prefix. What follows is ignored, so "3.1.0 NVIDIA 525.60" gives 3
    // and 1. A missing minor, a leading blank or a major too big for uint32_t, as in
    // 99999999999.0, gives no version at all.
    const Case cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", true, 3, 2, true},
        {"OpenGL ES 2.0", true, 2, 0, true},
        {"OpenGL ES 3.0 V@415.0 (GIT@f8d1b0b, I1d1f9b0b13) (Date:04/09/19)", true, 3, 0, true},
        {"OpenGL ES-CM 1.1 Mesa 22.3.6", true, 1, 1, true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true, 4, 5, false},
        {"2.1 Mesa 10.1.3", true, 2, 1, false},
        {"3.1.0 NVIDIA 525.60", true, 3, 1, false},
        {"4.6", true, 4, 6, false},
        {"10.12 future", true, 10, 12, false},
        {"", false, 0, 0, false},
        {"OpenGL ES", false, 0, 0, false},
        {"OpenGL ES ", false, 0, 0, false},
        {"OpenGL ES2.0", false, 0, 0, false},
        {"ES 2.0", false, 0, 0, false},
        {"4", false, 0, 0, false},
        {"4.", false, 0, 0, false},
        {".5", false, 0, 0, false},
        {" 4.5", false, 0, 0, false},
        {"4,5", false, 0, 0, false},
        {"99999999999.0", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = parse_gl_version(c.text);
        ASSERT_EQ(v.has_value(), c.ok);
        // A rejected text has no fields to compare, so the zeros in those rows are fillers.
        if (!v) continue;
        EXPECT_EQ(v->major, c.major);
        EXPECT_EQ(v->minor, c.minor);
        EXPECT_EQ(v->es, c.es);
    }
}

TEST(GlExtensions, SplitAtBlanks) {
    EXPECT_EQ(split_extensions(""), std::set<std::string>{});
    // Leading, trailing and doubled blanks must not produce an empty name, and the second GL_A
    // folds into the set.
    EXPECT_EQ(split_extensions("  GL_A  GL_B GL_A "), (std::set<std::string>{"GL_A", "GL_B"}));
}

namespace {

// A fake driver: the GL_VERSION it answers, its one extension string and its
// indexed extension list, and which entry points it has at all.
struct FakeGl {
    const char* version = "OpenGL ES 2.0";
    const char* extension_string = "GL_OES_one GL_KHR_debug";
    // Only GL_KHR_debug is in both lists; the other names differ, so the resulting set shows which
    // source was read.
    std::vector<std::string> indexed = {"GL_EXT_indexed", "GL_KHR_debug", "GL_EXT_other"};
    bool has_get_stringi = true;
    // Names in the order the loader was asked for them, repeats kept.
    std::vector<std::string> looked_up;
};
// The fake entry points are plain functions without a state argument, so their state has to be
// global.
FakeGl g_gl;

const GLubyte* get_string(GLenum name) {
    const char* s = nullptr;
    if (name == GL_VERSION) s = g_gl.version;
    if (name == GL_EXTENSIONS) s = g_gl.extension_string;
    // Stays null for other names and for a field set to nullptr, which is how a test plays a
    // driver with no answer.
    return reinterpret_cast<const GLubyte*>(s);
}
const GLubyte* get_stringi(GLenum name, GLuint i) {
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only return from a void
    // function.
    EXPECT_EQ(name, static_cast<GLenum>(GL_EXTENSIONS));
    return reinterpret_cast<const GLubyte*>(i < g_gl.indexed.size() ? g_gl.indexed[i].c_str() : nullptr);
}
void get_integerv(GLenum name, GLint* out) {
    if (name == kGlNumExtensions) *out = static_cast<GLint>(g_gl.indexed.size());
    if (name == kGlMaxLabelLength) *out = 256;
}

std::variant<GlContext, std::string> build() {
    return gl_context_new([](const char* name) -> void* {
        g_gl.looked_up.push_back(name);
        const std::string n = name;
        if (n == "glGetString") return reinterpret_cast<void*>(&get_string);
        if (n == "glGetStringi" && g_gl.has_get_stringi) return reinterpret_cast<void*>(&get_stringi);
        if (n == "glGetIntegerv") return reinterpret_cast<void*>(&get_integerv);
        // Nearly all entry points are reported missing here, and a context is still expected.
        return nullptr;
    });
}

}  // namespace

TEST(GlContextNew, ExtensionsFromTheStringOrTheIndexedList) {
    struct Case { const char* what; const char* version; bool stringi; std::set<std::string> want; };
    const Case cases[] = {
        {"ES 2.0 reads the one string", "OpenGL ES 2.0 Mesa", true, {"GL_OES_one", "GL_KHR_debug"}},
        {"GL 2.1 reads the one string", "2.1 Mesa 10.0", true, {"GL_OES_one", "GL_KHR_debug"}},
        {"ES 3.2 reads the indexed list", "OpenGL ES 3.2 Mesa 22.3.6", true,
         {"GL_EXT_indexed", "GL_KHR_debug", "GL_EXT_other"}},
        {"GL 4.5 reads the indexed list", "4.5 (Compatibility Profile) Mesa 22.3.6", true,
         {"GL_EXT_indexed", "GL_KHR_debug", "GL_EXT_other"}},
        {"GL 3.0 without glGetStringi falls back to the string", "3.0 Mesa", false, {"GL_OES_one", "GL_KHR_debug"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_gl = FakeGl{};
        g_gl.version = c.version;
        g_gl.has_get_stringi = c.stringi;
        auto r = build();
        // The streamed text is evaluated only when the assertion fails, and then the variant does
        // hold the string.
        ASSERT_TRUE(std::holds_alternative<GlContext>(r)) << std::get<std::string>(r);
        const GlContext& gl = std::get<GlContext>(r);
        EXPECT_EQ(gl.extensions, c.want);
        EXPECT_EQ(gl.max_label_length, std::optional<int32_t>(256));   // GL_KHR_debug in every case
    }
}

TEST(GlContextNew, LabelLengthOnlyWithKhrDebug) {
    g_gl = FakeGl{};
    // get_integerv would still answer 256, so the missing label length must come from the
    // extension check.
    g_gl.extension_string = "GL_OES_one";
    auto r = build();
    ASSERT_TRUE(std::holds_alternative<GlContext>(r));
    EXPECT_FALSE(std::get<GlContext>(r).max_label_length);
    g_gl.extension_string = nullptr;   // a driver that answers no string: empty set, still a context
    r = build();
    ASSERT_TRUE(std::holds_alternative<GlContext>(r));
    EXPECT_TRUE(std::get<GlContext>(r).extensions.empty());
}

TEST(GlContextNew, UnusableVersionIsAnErrorText) {
    struct Case { const char* what; const char* version; const char* text; };
    const Case cases[] = {
        {"no version string", nullptr, "the GL context answers no GL_VERSION"},
        {"garbage", "banana", "the GL context answers an unreadable GL_VERSION: banana"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_gl = FakeGl{};
        g_gl.version = c.version;
        auto r = build();
        ASSERT_TRUE(std::holds_alternative<std::string>(r));
        EXPECT_EQ(std::get<std::string>(r), c.text);
    }
    // With no glGetString the version cannot be asked for, so this missing entry point is an
    // error, unlike glDrawArrays further down.
    const auto none = gl_context_new([](const char*) -> void* { return nullptr; });
    ASSERT_TRUE(std::holds_alternative<std::string>(none));
    EXPECT_EQ(std::get<std::string>(none), "the GL context has no glGetString");
}

TEST(GlContextNew, EveryEntryPointIsLookedUpOnceByName) {
    g_gl = FakeGl{};
    auto r = build();
    ASSERT_TRUE(std::holds_alternative<GlContext>(r));
    std::map<std::string, int> seen;
    for (const auto& n : g_gl.looked_up) ++seen[n];
    // Equal sizes mean no name was asked for twice. The count below has to change whenever an
    // entry point is added or removed.
    EXPECT_EQ(seen.size(), g_gl.looked_up.size());
    EXPECT_EQ(seen.size(), 145u);   // GL ES 2.0 and the three beyond it
    const GlContext& gl = std::get<GlContext>(r);
    EXPECT_NE(gl.api.glGetString, nullptr);
    EXPECT_EQ(gl.api.glDrawArrays, nullptr);
}

TEST(GlContextDeathTest, CallThroughAMissingEntryPointStopsByName) {
    g_gl = FakeGl{};
    auto r = build();
    ASSERT_TRUE(std::holds_alternative<GlContext>(r));
    const GlContext gl = std::get<GlContext>(r);
    // EXPECT_DEATH runs the call in a child process and matches its stderr against a regular
    // expression, hence the escaped dot.
    EXPECT_DEATH(gl.glFinish(), "called glFinish but it was not loaded\\.");
    EXPECT_DEATH(gl.glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, nullptr),
                 "called glReadPixels but it was not loaded\\.");
}
