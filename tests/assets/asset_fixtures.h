/*
 * Builds skinned and static assets in memory whose values follow from their vertex, texel or frame
 * number, so a test can tell which element it is looking at. The LOD and clip builders are the
 * base, and the two asset builders combine them with the bone tables. Everything is returned by
 * value, so a test may change its copy freely.
 */
#pragma once
// Small models for the reader tests, written with the project's asset writer.
#include "assets/asset_writer.h"
#include "assets/model.h"

#include <cstring>
#include <string>
#include <vector>

inline const char* const kFixtureBones[24] = {
    "Hips", "Spine02", "Spine01", "Spine", "neck", "Head", "head_end", "headfront",
    "LeftShoulder", "LeftArm", "LeftForeArm", "LeftHand", "RightShoulder", "RightArm", "RightForeArm", "RightHand",
    "LeftUpLeg", "LeftLeg", "LeftFoot", "LeftToeBase", "RightUpLeg", "RightLeg", "RightFoot", "RightToeBase"};
// Each parent comes before its children and -1 marks the root, so one forward pass can resolve the
// whole chain. For example LeftHand (11) hangs from LeftForeArm (10).
inline const int16_t kFixtureParents[24] = {-1, 0, 1, 2, 3, 4, 5, 5, 3, 8, 9, 10,
                                            3, 12, 13, 14, 0, 16, 17, 18, 0, 20, 21, 22};

// A LOD of `verts` vertices in a fan of triangles, with a width x height texture.
inline BakedLod fixture_lod(uint32_t verts, uint32_t width, uint32_t height = 0, uint8_t bone = 0) {
    // A height of 0 means a square texture.
    if (height == 0) height = width;
    BakedLod lod;
    for (uint32_t i = 0; i < verts; ++i) {
        BakedVertex v{};
        v.pos[0] = float(i);
        v.pos[1] = 0.5f * float(i);
        v.pos[2] = -0.25f;
        v.normal[2] = 127;
        v.tangent[0] = 127;
        v.tangent[3] = -127;
        // Wraps from vertex 66 on: 66000 is stored as 464.
        v.uv[0] = static_cast<uint16_t>(i * 1000);
        v.uv[1] = 65535;
        v.bones[0] = bone;
        v.weights[0] = 255;
        v.color[0] = v.color[1] = v.color[2] = 255;
        lod.vertices.push_back(v);
    }
    // Five vertices give (0,1,2), (0,2,3), (0,3,4). Writing the test as i + 1 < verts avoids
    // unsigned underflow when verts is 0.
    for (uint32_t i = 1; i + 1 < verts; ++i) lod.indices.insert(lod.indices.end(), {0, uint16_t(i), uint16_t(i + 1)});
    // Two albedo bytes and four detail bytes per texel; the counter byte repeats after 256 texels.
    for (uint32_t t = 0; t < width * height; ++t) {
        lod.albedo.insert(lod.albedo.end(), {uint8_t(t), 0xF8});
        lod.detail.insert(lod.detail.end(), {uint8_t(t), 1, 2, 255});
    }
    lod.triangle_count = lod.indices.size() / 3;
    lod.texture_width = width;
    return lod;
}

// A clip whose entry k of frame f holds f * 1000 + k, so a sample names its frames.
inline Clip fixture_clip(const std::string& name, uint64_t frames, float fps, bool loops, int32_t event = -1,
                         float speed = 0.0f) {
    Clip c;
    c.name = name;
    c.frame_count = frames;
    c.fps = fps;
    c.loops = loops;
    c.event_frame = event;
    c.speed = speed;
    // Frame 2, entry 5 holds 2005. This stays unambiguous while a frame has fewer than 1000
    // floats.
    for (uint64_t f = 0; f < frames; ++f)
        for (size_t k = 0; k < kFloatsPerFrame; ++k) c.frames.push_back(float(f) * 1000.0f + float(k));
    return c;
}

inline SkinnedAsset fixture_skinned() {
    SkinnedAsset a;
    for (int b = 0; b < 24; ++b) {
        a.bone_names.push_back(kFixtureBones[b]);
        a.parents.push_back(kFixtureParents[b]);
        a.bind_heads.push_back({0.0f, 0.01f * float(b), 0.05f * float(b)});
    }
    a.clips.push_back(fixture_clip("idle", 4, 20.0f, true));
    a.clips.push_back(fixture_clip("walk", 3, 30.0f, true, -1, 1.3f));
    a.clips.push_back(fixture_clip("die", 2, 25.0f, false));
    // The height is spelled out only to reach the last argument: bone 23 is the highest valid
    // index.
    a.lods.push_back(fixture_lod(5, 4, 4, 23));
    a.lods.push_back(fixture_lod(3, 2));
    return a;
}

inline StaticAsset fixture_static() {
    StaticAsset a;
    StaticPart base;
    base.name = "base";
    base.values = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    base.lods.push_back(fixture_lod(6, 4));
    base.lods.push_back(fixture_lod(3, 2));
    StaticPart tip;
    tip.name = "tip";
    tip.values = {0.5f, -2.0f, 3.0f, 0.0f, 1e-3f};
    // One texel wide and two high, so swapping width and height shows.
    tip.lods.push_back(fixture_lod(4, 1, 2));
    a.parts.push_back(base);
    a.parts.push_back(tip);
    return a;
}

inline bool same_vertices(const std::vector<BakedVertex>& a, const std::vector<BakedVertex>& b) {
    // The empty test keeps memcmp from being handed the null pointer that data() may return for an
    // empty vector.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(BakedVertex)) == 0);
}
