// Fuzzes the upload of static part files a player can name in KALVO_STATIC_PARTS or
// drop into the asset directory: textures of any width and height, any number of
// LODs and parts, named or not. The GL here reads every byte the upload hands it,
// so an upload that passes more bytes than a LOD holds shows as an overflow.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "assets/asset_writer.h"
#include "render/models.h"
#include "render/renderer.h"

namespace {

volatile uint8_t g_sink;
GLuint g_next = 1;

void read_all(const void* data, size_t n) {
    if (!data) return;
    const auto* p = static_cast<const uint8_t*>(data);
    uint8_t x = 0;
    for (size_t i = 0; i < n; ++i) x ^= p[i];
    g_sink = x;
}

size_t texel_bytes(GLenum format, GLenum type) {
    if (type == GL_UNSIGNED_SHORT_5_6_5) return 2;
    return format == GL_RGBA ? 4 : 3;
}

GlContext reading_gl() {
    GlContext gl;
    GlApi& a = gl.api;
    a.glGenBuffers = [](GLsizei, GLuint* out) { *out = g_next++; };
    a.glBindBuffer = [](GLenum, GLuint) {};
    a.glBufferData = [](GLenum, GLsizeiptr n, const void* data, GLenum) { read_all(data, size_t(n)); };
    a.glGenTextures = [](GLsizei, GLuint* out) { *out = g_next++; };
    a.glBindTexture = [](GLenum, GLuint) {};
    a.glPixelStorei = [](GLenum, GLint) {};
    a.glTexImage2D = [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum format, GLenum type,
                        const void* px) { read_all(px, size_t(w) * size_t(h) * texel_bytes(format, type)); };
    a.glGenerateMipmap = [](GLenum) {};
    a.glTexParameteri = [](GLenum, GLenum, GLint) {};
    a.glDeleteBuffers = [](GLsizei, const GLuint*) {};
    a.glDeleteTextures = [](GLsizei, const GLuint*) {};
    return gl;
}

struct Input {
    const uint8_t* p;
    size_t n;
    uint8_t next() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
};

const char* const kNames[] = {"base", "spin", "crystal", "ore", "wheel", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    StaticAsset asset;
    const int parts = in.next() % 4;
    for (int k = 0; k < parts; ++k) {
        StaticPart part;
        part.name = kNames[in.next() % 6];
        const int lods = 1 + in.next() % 3;
        for (int l = 0; l < lods; ++l) {
            BakedLod lod;
            const uint32_t w = in.next() % 9;
            const uint32_t h = in.next() % 9;
            lod.texture_width = w;
            lod.albedo.assign(size_t(w) * h * 2, in.next());
            lod.detail.assign(size_t(w) * h * 4, in.next());
            const uint32_t verts = 3 + in.next() % 4;
            lod.vertices.assign(verts, BakedVertex{});
            for (uint32_t i = 0; i < 3; ++i) lod.indices.push_back(static_cast<uint16_t>(in.next() % verts));
            lod.triangle_count = 1;
            part.lods.push_back(std::move(lod));
        }
        asset.parts.push_back(std::move(part));
    }
    Renderer r;
    r.gl = reading_gl();
    r.baked_program = BakedProgram{};
    r.part_slots.resize(kPartSlots);
    std::vector<uint8_t> bytes = pack_static_asset(asset);
    // A few raw flips after packing reach the readers' own refusals too.
    if (!bytes.empty() && in.n > 0) bytes[in.next() % bytes.size()] ^= in.next();
    install_static_parts(r, bytes);
    return 0;
}
