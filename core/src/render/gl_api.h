#pragma once
// The GL binding: every entry point the game may call, filled by name through
// SDL once the context is current, with the context's parsed version and its
// extension set. The GL ES 2 header gives types, constants and signatures only;
// nothing links GL. The Renderer owns the GlContext and makes every GL call
// through it; a call through an entry point the driver did not give stops the
// process by name.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

// Every GL ES 2.0 entry point; desktop GL 2.1 has the same ones (glClearDepthf and
// glDepthRangef from GL 4.1 on, or not at all).
#define KALVO_GL_ES2_FUNCTIONS(X)                                                                          \
    X(glActiveTexture) X(glAttachShader) X(glBindAttribLocation) X(glBindBuffer) X(glBindFramebuffer)     \
    X(glBindRenderbuffer) X(glBindTexture) X(glBlendColor) X(glBlendEquation) X(glBlendEquationSeparate)  \
    X(glBlendFunc) X(glBlendFuncSeparate) X(glBufferData) X(glBufferSubData) X(glCheckFramebufferStatus)  \
    X(glClear) X(glClearColor) X(glClearDepthf) X(glClearStencil) X(glColorMask) X(glCompileShader)       \
    X(glCompressedTexImage2D) X(glCompressedTexSubImage2D) X(glCopyTexImage2D) X(glCopyTexSubImage2D)     \
    X(glCreateProgram) X(glCreateShader) X(glCullFace) X(glDeleteBuffers) X(glDeleteFramebuffers)         \
    X(glDeleteProgram) X(glDeleteRenderbuffers) X(glDeleteShader) X(glDeleteTextures) X(glDepthFunc)      \
    X(glDepthMask) X(glDepthRangef) X(glDetachShader) X(glDisable) X(glDisableVertexAttribArray)          \
    X(glDrawArrays) X(glDrawElements) X(glEnable) X(glEnableVertexAttribArray) X(glFinish) X(glFlush)     \
    X(glFramebufferRenderbuffer) X(glFramebufferTexture2D) X(glFrontFace) X(glGenBuffers)                 \
    X(glGenerateMipmap) X(glGenFramebuffers) X(glGenRenderbuffers) X(glGenTextures) X(glGetActiveAttrib)  \
    X(glGetActiveUniform) X(glGetAttachedShaders) X(glGetAttribLocation) X(glGetBooleanv)                 \
    X(glGetBufferParameteriv) X(glGetError) X(glGetFloatv) X(glGetFramebufferAttachmentParameteriv)       \
    X(glGetIntegerv) X(glGetProgramiv) X(glGetProgramInfoLog) X(glGetRenderbufferParameteriv)             \
    X(glGetShaderiv) X(glGetShaderInfoLog) X(glGetShaderPrecisionFormat) X(glGetShaderSource)             \
    X(glGetString) X(glGetTexParameterfv) X(glGetTexParameteriv) X(glGetUniformfv) X(glGetUniformiv)      \
    X(glGetUniformLocation) X(glGetVertexAttribfv) X(glGetVertexAttribiv) X(glGetVertexAttribPointerv)    \
    X(glHint) X(glIsBuffer) X(glIsEnabled) X(glIsFramebuffer) X(glIsProgram) X(glIsRenderbuffer)          \
    X(glIsShader) X(glIsTexture) X(glLineWidth) X(glLinkProgram) X(glPixelStorei) X(glPolygonOffset)      \
    X(glReadPixels) X(glReleaseShaderCompiler) X(glRenderbufferStorage) X(glSampleCoverage) X(glScissor)  \
    X(glShaderBinary) X(glShaderSource) X(glStencilFunc) X(glStencilFuncSeparate) X(glStencilMask)        \
    X(glStencilMaskSeparate) X(glStencilOp) X(glStencilOpSeparate) X(glTexImage2D) X(glTexParameterf)     \
    X(glTexParameterfv) X(glTexParameteri) X(glTexParameteriv) X(glTexSubImage2D) X(glUniform1f)          \
    X(glUniform1fv) X(glUniform1i) X(glUniform1iv) X(glUniform2f) X(glUniform2fv) X(glUniform2i)          \
    X(glUniform2iv) X(glUniform3f) X(glUniform3fv) X(glUniform3i) X(glUniform3iv) X(glUniform4f)          \
    X(glUniform4fv) X(glUniform4i) X(glUniform4iv) X(glUniformMatrix2fv) X(glUniformMatrix3fv)            \
    X(glUniformMatrix4fv) X(glUseProgram) X(glValidateProgram) X(glVertexAttrib1f) X(glVertexAttrib1fv)   \
    X(glVertexAttrib2f) X(glVertexAttrib2fv) X(glVertexAttrib3f) X(glVertexAttrib3fv) X(glVertexAttrib4f) \
    X(glVertexAttrib4fv) X(glVertexAttribPointer) X(glViewport)

// Entry points beyond GL ES 2.0, with their signatures: the indexed extension
// strings of GL 3.0 and GL ES 3.0, and debug labels (core name and KHR name).
using GlGetStringiFn = const GLubyte*(GL_APIENTRYP)(GLenum name, GLuint index);
#define KALVO_GL_EXTRA_FUNCTIONS(X) \
    X(glGetStringi, GlGetStringiFn) X(glObjectLabel, PFNGLOBJECTLABELKHRPROC) X(glObjectLabelKHR, PFNGLOBJECTLABELKHRPROC)

constexpr GLenum kGlNumExtensions = 0x821D;   // GL_NUM_EXTENSIONS of GL 3.0
constexpr GLenum kGlMaxLabelLength = 0x82E8;  // GL_MAX_LABEL_LENGTH of GL_KHR_debug

// The entry points by name; null where the driver gave none.
struct GlApi {
#define KALVO_GL_ENTRY(name) decltype(&::name) name = nullptr;
#define KALVO_GL_EXTRA_ENTRY(name, type) type name = nullptr;
    KALVO_GL_ES2_FUNCTIONS(KALVO_GL_ENTRY)
    KALVO_GL_EXTRA_FUNCTIONS(KALVO_GL_EXTRA_ENTRY)
#undef KALVO_GL_ENTRY
#undef KALVO_GL_EXTRA_ENTRY
};

// What GL_VERSION says: "OpenGL ES 3.2 Mesa 22.3.6" or "4.5 (Compatibility Profile) Mesa 22.3.6".
struct GlVersion {
    uint32_t major = 0, minor = 0;
    bool es = false;
};

// Stops the process: the Renderer asked for something this driver does not have.
[[noreturn]] inline void gl_not_loaded(const char* name) {
    std::fflush(stdout);
    std::fprintf(stderr, "called %s but it was not loaded.\n", name);
    std::fflush(stderr);
    std::abort();
}

// Stops the process: GL was called after its context was deleted at shut-down.
[[noreturn]] inline void gl_called_after_delete(const char* name) {
    std::fflush(stdout);
    std::fprintf(stderr, "called %s after the GL context was deleted.\n", name);
    std::fflush(stderr);
    std::abort();
}

template <class Fn>
inline Fn gl_entry(Fn fn, const char* name, const bool* live) {
    if (!fn) gl_not_loaded(name);
    if (live && !*live) gl_called_after_delete(name);
    return fn;
}

struct GlContext {
    GlApi api;
    GlVersion version;
    std::set<std::string> extensions;
    std::optional<int32_t> max_label_length;   // only with GL_KHR_debug
    // False once the platform deleted the context; shared by every copy of the
    // binding. Null for a binding that belongs to no platform (tests' fakes).
    std::shared_ptr<bool> live;

    bool has_extension(std::string_view name) const { return extensions.count(std::string(name)) != 0; }

    // gl.glDrawArrays(GL_TRIANGLES, 0, n): each call checks its entry point first.
#define KALVO_GL_CALL(name)                                  \
    template <class... Args>                                 \
    auto name(Args... args) const {                          \
        return gl_entry(api.name, #name, live.get())(args...);        \
    }
#define KALVO_GL_EXTRA_CALL(name, type) KALVO_GL_CALL(name)
    KALVO_GL_ES2_FUNCTIONS(KALVO_GL_CALL)
    KALVO_GL_EXTRA_FUNCTIONS(KALVO_GL_EXTRA_CALL)
#undef KALVO_GL_CALL
#undef KALVO_GL_EXTRA_CALL
};

// Finds a GL entry point by name; null when the driver has none.
using GlLookup = std::function<void*(const char* name)>;

// Major and minor and whether it is GL ES; none for a text that says neither.
std::optional<GlVersion> parse_gl_version(std::string_view text);
// Extension names of a GL_EXTENSIONS string, split at blanks.
std::set<std::string> split_extensions(std::string_view text);

// Fills every entry point through the lookup, reads and parses GL_VERSION, reads
// the extension set (the one string below 3.0, the indexed strings from 3.0 on)
// and, with GL_KHR_debug, the longest debug label. The context must be current.
// A context without a GL_VERSION the game can read is no context: the error text.
std::variant<GlContext, std::string> gl_context_new(const GlLookup& lookup);
