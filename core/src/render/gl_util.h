#pragma once
// The small GL helpers every part of the Renderer shares: linking a program from
// two texts, uniform look-ups, textures, static mesh buffers and index lists. They
// fail with fixed texts; the caller decides whether a failure ends start-up.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "render/gl_api.h"

inline constexpr const char* kNoShaderObject = "Unable to create Shader object";
inline constexpr const char* kNoProgramObject = "Unable to create Program object";
inline constexpr const char* kNoBufferObject = "Unable to create Buffer object";
inline constexpr const char* kNoTextureObject = "Unable to create Texture object";

struct AttribBinding {
    const char* name;
    uint32_t location;
};

// Compiles both texts, binds the attributes and links: the program id, or the
// first failure's text ("shader compile failed: {log}", "program link failed: {log}").
std::variant<uint32_t, std::string> link_program(const GlContext& gl, std::string_view vertex_text,
                                                 std::string_view fragment_text,
                                                 std::span<const AttribBinding> bindings);

// A uniform's location; absent when the GL answers with a negative one.
using UniformLoc = std::optional<int32_t>;
UniformLoc uniform_location(const GlContext& gl, uint32_t program, const char* name);

struct MeshGpu {
    uint32_t vbo = 0;
    uint32_t ibo = 0;
    uint32_t index_count = 0;
};

// A 2D texture with mipmaps, clamped at the edges; format is both the internal and
// the pixel format.
std::variant<uint32_t, std::string> create_texture(const GlContext& gl, uint32_t width, uint32_t height,
                                                   uint32_t format, uint32_t type, const void* pixels);
// A 128 by 128 RGBA image of exactly 65,536 bytes, linear without mipmaps.
std::variant<uint32_t, std::string> create_texture_128(std::span<const uint8_t> pixels, const GlContext& gl);
// Vertices of 28 bytes and u16 indices, each in its own static buffer.
std::variant<MeshGpu, std::string> create_mesh_buffers(const GlContext& gl, std::span<const uint8_t> vertex_bytes,
                                                       std::span<const uint16_t> indices);
// 0, 1, ..., n - 1 for meshes drawn as plain triangle lists; n is at most 65,535.
std::vector<uint16_t> index_list(size_t n);
void push_quad_indices(std::vector<uint16_t>& list, const uint16_t (&six)[6]);
// A new buffer id or 0; a static buffer filled with bytes, or a dynamic one reserved.
std::variant<uint32_t, std::string> create_buffer(const GlContext& gl, uint32_t target, const void* data,
                                                  size_t bytes, uint32_t usage);
