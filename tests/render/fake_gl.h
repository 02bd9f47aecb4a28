#pragma once
// A recording GL for tests without a context: every entry point the Renderer calls
// appends its name (and the arguments that matter) to a log, hands out increasing
// ids, and fails where a test asks it to.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "render/gl_api.h"

struct FakeGlState {
    std::vector<std::string> calls;
    uint32_t next_id = 1;
    // A shader whose text contains this fails to compile with its kind's log.
    std::string fail_compile_if_contains;
    // A program whose vertex text contains this fails to link.
    std::string fail_link_if_contains;
    bool zero_shader = false, zero_program = false, zero_texture = false;
    int zero_buffer_at = -1;          // the n-th glGenBuffers call (from 0) answers 0
    int buffers_made = 0;
    std::set<std::string> absent_uniforms;
    GLint max_vertex_texture_units = 4;
    std::vector<std::string> uniform_lookups;
    std::vector<uint32_t> deleted_buffers, deleted_textures;
};

FakeGlState& fake_gl();
// A context whose every used entry point records into fake_gl(); the state is reset.
GlContext fake_gl_context();
// Calls whose names start with the prefix, in order.
std::vector<std::string> calls_starting(const std::string& prefix);
