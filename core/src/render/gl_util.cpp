/*
 * Turns shader texts, pixels and vertex data into GL objects and hands back either the object's id
 * or a text saying what failed. link_program runs compile_shader on each text before linking, and
 * the log helpers supply the driver's words on failure. Both texture makers go through
 * new_texture, which fills level 0 and lets upload_mip_levels add the smaller ones. The calls work
 * through the GL's current bindings, so a new texture or buffer is still bound to its target on
 * return, and the context must be current on the calling thread.
 */
#include "render/gl_util.h"

#include <algorithm>

#include "base/invariant.h"
#include "render/mip_chain.h"

namespace {

// The driver's log without the terminating zero and trailing blank lines.
std::string trimmed(std::string log) {
    // Only the end is cut, so line breaks between messages stay; a log of nothing but blanks
    // becomes empty.
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n' || log.back() == '\r' || log.back() == ' '))
        log.pop_back();
    return log;
}

std::string shader_log(const GlContext& gl, GLuint shader) {
    GLint len = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // The length GL reports counts the terminating zero, so 0 means there is no log at all.
    if (len <= 0) return {};
    std::string log(static_cast<size_t>(len), '\0');
    GLsizei got = 0;
    gl.glGetShaderInfoLog(shader, len, &got, log.data());
    // got leaves out the terminator: a log of 3 characters has len 4 and got 3. The clamp keeps
    // the resize within the buffer, since a negative count would turn into a huge size_t.
    log.resize(static_cast<size_t>(std::clamp<GLsizei>(got, 0, len)));
    return trimmed(std::move(log));
}

std::string program_log(const GlContext& gl, GLuint program) {
    GLint len = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
    if (len <= 0) return {};
    std::string log(static_cast<size_t>(len), '\0');
    GLsizei got = 0;
    gl.glGetProgramInfoLog(program, len, &got, log.data());
    // If the driver writes nothing, got keeps its initial 0 and the log ends up empty.
    log.resize(static_cast<size_t>(std::clamp<GLsizei>(got, 0, len)));
    return trimmed(std::move(log));
}

std::variant<GLuint, std::string> compile_shader(const GlContext& gl, GLenum kind, std::string_view text) {
    const GLuint shader = gl.glCreateShader(kind);
    if (shader == 0) return std::string(kNoShaderObject);
    const GLchar* src = text.data();
    // The length goes along because a string_view need not end in a zero; without it GL would read
    // on to the next zero byte.
    const GLint len = static_cast<GLint>(text.size());
    gl.glShaderSource(shader, 1, &src, &len);
    gl.glCompileShader(shader);
    // Starting at 0 makes a query that writes nothing count as a failed compile.
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) return "shader compile failed: " + shader_log(gl, shader);
    return shader;
}

}  // namespace

std::variant<uint32_t, std::string> link_program(const GlContext& gl, std::string_view vertex_text,
                                                 std::string_view fragment_text,
                                                 std::span<const AttribBinding> bindings) {
    auto vs = compile_shader(gl, GL_VERTEX_SHADER, vertex_text);
    if (auto* e = std::get_if<std::string>(&vs)) return std::move(*e);
    auto fs = compile_shader(gl, GL_FRAGMENT_SHADER, fragment_text);
    if (auto* e = std::get_if<std::string>(&fs)) return std::move(*e);
    const GLuint program = gl.glCreateProgram();
    if (program == 0) return std::string(kNoProgramObject);
    gl.glAttachShader(program, std::get<GLuint>(vs));
    gl.glAttachShader(program, std::get<GLuint>(fs));
    // Bound locations take effect only at the next link, so this loop must stay ahead of
    // glLinkProgram.
    for (const AttribBinding& b : bindings) {
        const std::string name(b.name);
        KALVO_INVARIANT(name.find('\0') == std::string::npos);
        gl.glBindAttribLocation(program, b.location, name.c_str());
    }
    gl.glLinkProgram(program);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) return "program link failed: " + program_log(gl, program);
    // The shaders stay attached until the program itself is deleted.
    gl.glDeleteShader(std::get<GLuint>(vs));
    gl.glDeleteShader(std::get<GLuint>(fs));
    return program;
}

// GL answers -1 for a name that is not an active uniform, including one declared but dropped as
// unused, so an absent result need not be an error. Location 0 is valid: test whether the optional
// holds a value, not whether the value is nonzero.
UniformLoc uniform_location(const GlContext& gl, uint32_t program, const char* name) {
    const GLint loc = gl.glGetUniformLocation(program, name);
    if (loc < 0) return std::nullopt;
    return loc;
}

namespace {

// A power of two has a single bit set: 64 & 63 is 0, while 96 & 95 is 64. Zero needs its own test
// because it would pass the mask.
bool power_of_two(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Levels 1 on of a square power-of-two RGBA8 or RGB565 image, built here; any
// other texture leaves them to the driver.
void upload_mip_levels(const GlContext& gl, uint32_t width, uint32_t height, uint32_t format, uint32_t type,
                       const void* pixels) {
    const bool rgba8 = format == GL_RGBA && type == GL_UNSIGNED_BYTE;
    const bool rgb565 = format == GL_RGB && type == GL_UNSIGNED_SHORT_5_6_5;
    // glGenerateMipmap derives the levels from level 0 of the bound texture, so that level must be
    // uploaded first. Null pixels also end up here, as there is nothing to read on the CPU side.
    if (width != height || !power_of_two(width) || !(rgba8 || rgb565) || pixels == nullptr) {
        gl.glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    // Level 1 is read straight from the caller's pixels, each later level from the one before.
    const auto* rgba = static_cast<const uint8_t*>(pixels);
    // Only the view that matches the format is read.
    const auto* rgb = static_cast<const uint16_t*>(pixels);
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> words;
    GLint level = 0;
    // A width of 128 runs w through 128, 64, ..., 2 and uploads levels 1 to 7 with sides 64 down
    // to 1. The chain must reach 1 by 1 for the mipmap filter to work; a 1 by 1 image skips the
    // loop.
    for (uint32_t w = width; w > 1; w /= 2) {
        const size_t texels = size_t{w} * w;
        // The new level is a complete vector before the assignment replaces the old one, so the
        // same variable can be both source and destination.
        if (rgba8)
            bytes = next_mip_rgba8(level == 0 ? std::span(rgba, texels * 4) : std::span<const uint8_t>(bytes), w);
        else
            words = next_mip_rgb565(level == 0 ? std::span(rgb, texels) : std::span<const uint16_t>(words), w);
        const GLsizei side = static_cast<GLsizei>(w / 2);
        // level rises only here, after the tests above have used it to pick the source.
        gl.glTexImage2D(GL_TEXTURE_2D, ++level, static_cast<GLint>(format), side, side, 0, format, type,
                        rgba8 ? static_cast<const void*>(bytes.data()) : static_cast<const void*>(words.data()));
    }
}

std::variant<uint32_t, std::string> new_texture(const GlContext& gl, uint32_t width, uint32_t height,
                                                uint32_t format, uint32_t type, const void* pixels,
                                                bool mipmaps) {
    GLuint tex = 0;
    gl.glGenTextures(1, &tex);
    if (tex == 0) return std::string(kNoTextureObject);
    gl.glBindTexture(GL_TEXTURE_2D, tex);
    // Rows are read as tightly packed. With GL's default alignment of 4, an RGB565 row of 3
    // texels, 6 bytes, would be taken as 8 and the following rows would shift.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(width),
                    static_cast<GLsizei>(height), 0, format, type, pixels);
    if (mipmaps) upload_mip_levels(gl, width, height, format, type, pixels);
    // GL's default minifying filter expects mipmaps, so a texture with level 0 alone would be
    // incomplete unless this is set to GL_LINEAR.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return tex;
}

}  // namespace

std::variant<uint32_t, std::string> create_texture(const GlContext& gl, uint32_t width, uint32_t height,
                                                   uint32_t format, uint32_t type, const void* pixels) {
    return new_texture(gl, width, height, format, type, pixels, true);
}

std::variant<uint32_t, std::string> create_texture_128(std::span<const uint8_t> pixels, const GlContext& gl) {
    // 128 * 128 * 4 is 65,536; GL gets only a pointer, so the size has to be checked here.
    KALVO_INVARIANT(pixels.size() == 65536);
    return new_texture(gl, 128, 128, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), false);
}

std::variant<uint32_t, std::string> create_buffer(const GlContext& gl, uint32_t target, const void* data,
                                                  size_t bytes, uint32_t usage) {
    GLuint buf = 0;
    gl.glGenBuffers(1, &buf);
    if (buf == 0) return std::string(kNoBufferObject);
    gl.glBindBuffer(target, buf);
    // With null data GL reserves the bytes and leaves their contents undefined.
    gl.glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
    return buf;
}

std::variant<MeshGpu, std::string> create_mesh_buffers(const GlContext& gl, std::span<const uint8_t> vertex_bytes,
                                                       std::span<const uint16_t> indices) {
    MeshGpu mesh;
    auto vbo = create_buffer(gl, GL_ARRAY_BUFFER, vertex_bytes.data(), vertex_bytes.size(), GL_STATIC_DRAW);
    if (auto* e = std::get_if<std::string>(&vbo)) return std::move(*e);
    mesh.vbo = std::get<uint32_t>(vbo);
    // GL wants bytes while index_count holds indices: 6 indices are 12 bytes.
    auto ibo = create_buffer(gl, GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * 2, GL_STATIC_DRAW);
    if (auto* e = std::get_if<std::string>(&ibo)) return std::move(*e);
    mesh.ibo = std::get<uint32_t>(ibo);
    mesh.index_count = static_cast<uint32_t>(indices.size());
    return mesh;
}

std::vector<uint16_t> index_list(size_t n) {
    // The largest index is n - 1, at most 65,534, so the cast below never wraps; n of 0 gives an
    // empty list.
    KALVO_INVARIANT(n <= 65535);
    std::vector<uint16_t> list(n);
    for (size_t i = 0; i < n; ++i) list[i] = static_cast<uint16_t>(i);
    return list;
}

// The indices go in unchanged, so the caller must already have added the quad's first vertex. The
// array reference makes the compiler reject any count but six.
void push_quad_indices(std::vector<uint16_t>& list, const uint16_t (&six)[6]) {
    list.insert(list.end(), std::begin(six), std::end(six));
}
