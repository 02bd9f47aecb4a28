#include "fake_gl.h"

#include <cstring>
#include <map>

namespace {

// The lambdas below capture nothing, so whatever one call leaves for a later one has to live at
// file scope.
FakeGlState g_state;
// These maps are read with [], which adds a default entry for an unknown id. Such a shader has
// empty text, counts as not compiled and is named "fragment".
std::map<GLuint, GLenum> g_shader_kind;
std::map<GLuint, std::string> g_shader_text;
std::map<GLuint, bool> g_shader_ok;
// Only vertex text is kept for a program, as that is all the link switch searches.
std::map<GLuint, std::string> g_program_vertex;
std::map<GLuint, bool> g_program_ok;

void log(std::string s) { g_state.calls.push_back(std::move(s)); }

const char* kind_name(GLenum kind) { return kind == GL_VERTEX_SHADER ? "vertex" : "fragment"; }

// Follows GL's rule that size includes the terminator while the returned length does not. With
// size 5, "link trouble" becomes "link" plus the terminator and len is 4. With size 0 nothing is
// written and len is 0.
void copy_log(const std::string& text, GLsizei size, GLsizei* len, GLchar* out) {
    const size_t n = std::min<size_t>(text.size(), size > 0 ? size_t(size - 1) : 0);
    std::memcpy(out, text.data(), n);
    if (size > 0) out[n] = '\0';
    if (len) *len = static_cast<GLsizei>(n);
}

std::string shader_log_text(GLuint s) { return std::string(kind_name(g_shader_kind[s])) + " log: bad line"; }

}  // namespace

FakeGlState& fake_gl() { return g_state; }

// The prefix is compared as plain text, so "glEnable" also finds glEnableVertexAttribArray and
// "glUniform1i 3" also finds location 30. End the prefix with a space to match one whole word.
std::vector<std::string> calls_starting(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& c : g_state.calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

GlContext fake_gl_context() {
    // Assigning in place keeps references from fake_gl() valid across a reset. Ids start again at
    // 1, so they can repeat those of an earlier context.
    g_state = FakeGlState{};
    g_shader_kind.clear();
    g_shader_text.clear();
    g_shader_ok.clear();
    g_program_vertex.clear();
    g_program_ok.clear();
    GlContext gl;
    GlApi& a = gl.api;
    a.glCreateShader = [](GLenum kind) -> GLuint {
        // The call is logged before the failure switch is read, so a refused attempt still shows
        // up in the log.
        log(std::string("glCreateShader ") + kind_name(kind));
        if (g_state.zero_shader) return 0;
        // One counter serves shaders, programs, buffers, textures and uniform locations, so within
        // one context a number in the log belongs to one object only. A refused creation uses up
        // no id.
        const GLuint id = g_state.next_id++;
        g_shader_kind[id] = kind;
        return id;
    };
    a.glShaderSource = [](GLuint s, GLsizei n, const GLchar* const* text, const GLint* len) {
        std::string t;
        // The pieces are joined into one text. Without a length array each piece is taken up to
        // its terminator.
        for (GLsizei i = 0; i < n; ++i) t.append(text[i], len ? size_t(len[i]) : std::strlen(text[i]));
        g_shader_text[s] = t;
        // Only the first length is logged; -1 means that no length array was passed.
        log("glShaderSource " + std::to_string(s) + " " + std::to_string(len ? len[0] : -1));
    };
    a.glCompileShader = [](GLuint s) {
        const std::string& f = g_state.fail_compile_if_contains;
        // The empty switch has to be tested first: find("") matches at position 0 of every text
        // and would fail all shaders.
        g_shader_ok[s] = f.empty() || g_shader_text[s].find(f) == std::string::npos;
        log("glCompileShader " + std::to_string(s));
    };
    // The log length counts the terminator, as in GL: "vertex log: bad line" has 20 characters and
    // reports 21. Queries other than these two leave *out untouched.
    a.glGetShaderiv = [](GLuint s, GLenum what, GLint* out) {
        if (what == GL_COMPILE_STATUS) *out = g_shader_ok[s] ? 1 : 0;
        else if (what == GL_INFO_LOG_LENGTH) *out = static_cast<GLint>(shader_log_text(s).size() + 1);
        log("glGetShaderiv " + std::to_string(s));
    };
    a.glGetShaderInfoLog = [](GLuint s, GLsizei size, GLsizei* len, GLchar* out) {
        copy_log(shader_log_text(s), size, len, out);
        log("glGetShaderInfoLog " + std::to_string(s));
    };
    a.glCreateProgram = []() -> GLuint {
        log("glCreateProgram");
        if (g_state.zero_program) return 0;
        return g_state.next_id++;
    };
    a.glAttachShader = [](GLuint p, GLuint s) {
        // The text is copied at this moment, so source set after attaching does not reach the link
        // check. Fragment shaders are logged but not stored.
        if (g_shader_kind[s] == GL_VERTEX_SHADER) g_program_vertex[p] = g_shader_text[s];
        log("glAttachShader " + std::to_string(p) + " " + std::to_string(s));
    };
    a.glBindAttribLocation = [](GLuint, GLuint loc, const GLchar* name) {
        log("glBindAttribLocation " + std::to_string(loc) + " " + name);
    };
    a.glLinkProgram = [](GLuint p) {
        const std::string& f = g_state.fail_link_if_contains;
        // The outcome rests on the vertex text alone; whether the attached shaders compiled is not
        // looked at.
        g_program_ok[p] = f.empty() || g_program_vertex[p].find(f) == std::string::npos;
        log("glLinkProgram " + std::to_string(p));
    };
    // The length 13 is the 12 characters of "link trouble" plus the terminator, so it must change
    // along with that text.
    a.glGetProgramiv = [](GLuint p, GLenum what, GLint* out) {
        if (what == GL_LINK_STATUS) *out = g_program_ok[p] ? 1 : 0;
        else if (what == GL_INFO_LOG_LENGTH) *out = 13;
        log("glGetProgramiv " + std::to_string(p));
    };
    a.glGetProgramInfoLog = [](GLuint, GLsizei size, GLsizei* len, GLchar* out) {
        copy_log("link trouble", size, len, out);
        log("glGetProgramInfoLog");
    };
    a.glDeleteShader = [](GLuint s) { log("glDeleteShader " + std::to_string(s)); };
    a.glGetUniformLocation = [](GLuint, const GLchar* name) -> GLint {
        // Lookups go to their own list, not to the call log. An absent name answers -1, as GL
        // does, and takes no id, so the ids handed out later depend on which uniforms are absent.
        g_state.uniform_lookups.push_back(name);
        if (g_state.absent_uniforms.count(name)) return -1;
        return static_cast<GLint>(g_state.next_id++);
    };
    a.glGetIntegerv = [](GLenum what, GLint* out) {
        if (what == GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) *out = g_state.max_vertex_texture_units;
        log("glGetIntegerv");
    };
    a.glGenBuffers = [](GLsizei, GLuint* out) {
        // The counter advances on failing calls too: with zero_buffer_at = 2 the third call
        // answers 0 and the fourth succeeds. The default of -1 matches no call. One id is written
        // whatever count is asked for.
        const int n = g_state.buffers_made++;
        *out = n == g_state.zero_buffer_at ? 0 : g_state.next_id++;
        log("glGenBuffers " + std::to_string(*out));
    };
    a.glBindBuffer = [](GLenum, GLuint b) { log("glBindBuffer " + std::to_string(b)); };
    // A null pointer is logged as "reserve", for example "glBufferData 1024 reserve dynamic". Any
    // usage but GL_STATIC_DRAW reads as dynamic.
    a.glBufferData = [](GLenum, GLsizeiptr n, const void* data, GLenum usage) {
        log("glBufferData " + std::to_string(n) + (data ? " data" : " reserve") +
            (usage == GL_STATIC_DRAW ? " static" : " dynamic"));
    };
    a.glBufferSubData = [](GLenum, GLintptr at, GLsizeiptr n, const void*) {
        log("glBufferSubData " + std::to_string(at) + " " + std::to_string(n));
    };
    // Only the first id is recorded, whatever the count.
    a.glDeleteBuffers = [](GLsizei, const GLuint* b) {
        g_state.deleted_buffers.push_back(*b);
        log("glDeleteBuffers " + std::to_string(*b));
    };
    a.glGenTextures = [](GLsizei, GLuint* out) {
        *out = g_state.zero_texture ? 0 : g_state.next_id++;
        log("glGenTextures " + std::to_string(*out));
    };
    a.glDeleteTextures = [](GLsizei, const GLuint* t) {
        g_state.deleted_textures.push_back(*t);
        log("glDeleteTextures " + std::to_string(*t));
    };
    a.glBindTexture = [](GLenum, GLuint t) { log("glBindTexture " + std::to_string(t)); };
    a.glPixelStorei = [](GLenum, GLint) { log("glPixelStorei"); };
    a.glTexImage2D = [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum, GLenum, const void*) {
        log("glTexImage2D " + std::to_string(w) + "x" + std::to_string(h));
    };
    a.glGenerateMipmap = [](GLenum) { log("glGenerateMipmap"); };
    a.glTexParameteri = [](GLenum, GLenum what, GLint v) {
        log("glTexParameteri " + std::to_string(what) + " " + std::to_string(v));
    };
    // This query leaves no trace in the log.
    a.glGetString = [](GLenum) -> const GLubyte* { return reinterpret_cast<const GLubyte*>("fake"); };
    a.glUseProgram = [](GLuint p) { log("glUseProgram " + std::to_string(p)); };
    a.glUniformMatrix4fv = [](GLint l, GLsizei, GLboolean, const GLfloat*) { log("glUniformMatrix4fv " + std::to_string(l)); };
    a.glUniform3f = [](GLint l, GLfloat, GLfloat, GLfloat) { log("glUniform3f " + std::to_string(l)); };
    a.glUniform1i = [](GLint l, GLint v) { log("glUniform1i " + std::to_string(l) + " " + std::to_string(v)); };
    // std::to_string prints floats with six decimals, so 0.5 is logged as "0.500000" and expected
    // strings must be written that way.
    a.glUniform1f = [](GLint l, GLfloat v) { log("glUniform1f " + std::to_string(l) + " " + std::to_string(v)); };
    a.glUniform4f = [](GLint l, GLfloat, GLfloat, GLfloat, GLfloat) { log("glUniform4f " + std::to_string(l)); };
    a.glUniform4fv = [](GLint l, GLsizei n, const GLfloat*) {
        log("glUniform4fv " + std::to_string(l) + " " + std::to_string(n));
    };
    // With an index buffer bound, the pointer argument is a byte offset, which is why it is logged
    // as a number.
    a.glDrawElements = [](GLenum, GLsizei n, GLenum, const void* at) {
        log("glDrawElements " + std::to_string(n) + " at " + std::to_string(reinterpret_cast<uintptr_t>(at)));
    };
    a.glActiveTexture = [](GLenum) { log("glActiveTexture"); };
    a.glEnableVertexAttribArray = [](GLuint i) { log("glEnableVertexAttribArray " + std::to_string(i)); };
    a.glDisableVertexAttribArray = [](GLuint i) { log("glDisableVertexAttribArray " + std::to_string(i)); };
    // The numbers are index, component count, stride and byte offset, in that order; type and
    // normalisation are not logged.
    a.glVertexAttribPointer = [](GLuint i, GLint n, GLenum, GLboolean, GLsizei stride, const void* at) {
        log("glVertexAttribPointer " + std::to_string(i) + " " + std::to_string(n) + " " + std::to_string(stride) +
            " " + std::to_string(reinterpret_cast<uintptr_t>(at)));
    };
    a.glDrawArrays = [](GLenum, GLint first, GLsizei n) {
        log("glDrawArrays " + std::to_string(first) + " " + std::to_string(n));
    };
    // Capabilities appear as decimal enum values: GL_BLEND is "glEnable 3042".
    a.glEnable = [](GLenum c) { log("glEnable " + std::to_string(c)); };
    a.glDisable = [](GLenum c) { log("glDisable " + std::to_string(c)); };
    a.glBlendFunc = [](GLenum, GLenum) { log("glBlendFunc"); };
    a.glDepthMask = [](GLboolean m) { log("glDepthMask " + std::to_string(int(m))); };
    return gl;
}
