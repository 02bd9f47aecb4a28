#pragma once
// A skinned model posed in every clip the attachers read: 24 named bones of a
// standing figure and clips whose bone matrices turn and move each bone by an
// amount of its own, so a wrong bone, frame or inverse shows in the results.
#include "asset_fixtures.h"
#include "assets/model.h"
#include "assets/poses.h"

#include <cmath>
#include <string>
#include <vector>

inline const float kFixtureHeads[24][3] = {
    {0, 0, 0.62f},       {0, 0, 0.72f},       {0, 0, 0.82f},        {0, 0, 0.92f},       {0, 0, 1.02f},
    {0, 0, 1.08f},       {0, 0, 1.30f},       {0.1f, 0, 1.15f},     {0, 0.08f, 1.00f},   {0, 0.17f, 0.98f},
    {0.05f, 0.2f, 0.78f}, {0.12f, 0.2f, 0.62f}, {0, -0.08f, 1.00f},  {0, -0.17f, 0.98f},  {0.05f, -0.2f, 0.78f},
    {0.12f, -0.2f, 0.62f}, {0, 0.09f, 0.60f},  {0, 0.09f, 0.32f},    {0, 0.09f, 0.05f},   {0.1f, 0.09f, 0.0f},
    {0, -0.09f, 0.60f},  {0, -0.09f, 0.32f},  {0, -0.09f, 0.05f},   {0.1f, -0.09f, 0.0f},
};

// A rigid matrix: a turn about z, then a tilt about x, then a shift; angles in radians.
inline BoneMatrix fixture_matrix(float yaw, float tilt, Vec3 shift) {
    const float cz = cosf(yaw), sz = sinf(yaw), cx = cosf(tilt), sx = sinf(tilt);
    // R = Rx(tilt) * Rz(yaw)
    return {cz,      -sz,     0,   shift.x,  //
            cx * sz, cx * cz, -sx, shift.y,  //
            sx * sz, sx * cz, cx,  shift.z};
}

inline Clip posed_clip(const std::string& name, uint64_t frames, float seed) {
    Clip c;
    c.name = name;
    c.frame_count = frames;
    c.fps = 25.0f;
    c.loops = true;
    for (uint64_t f = 0; f < frames; ++f)
        for (int k = 0; k < 24; ++k) {
            const float a = seed + 0.07f * float(k) + 0.01f * float(f);
            const BoneMatrix m = fixture_matrix(a, 0.5f * a, {0.01f * float(k), -0.02f * a, 0.03f});
            c.frames.insert(c.frames.end(), m.begin(), m.end());
        }
    return c;
}

// Bones, clips idle, walk, work, carry, attack, die and `lods` LODs of `verts` vertices.
inline SkinnedAsset posed_fixture(int lods = 2, uint32_t verts = 0) {
    SkinnedAsset a;
    for (int b = 0; b < 24; ++b) {
        a.bone_names.push_back(kFixtureBones[b]);
        a.parents.push_back(kFixtureParents[b]);
        a.bind_heads.push_back({kFixtureHeads[b][0], kFixtureHeads[b][1], kFixtureHeads[b][2]});
    }
    const char* clips[] = {"idle", "walk", "work", "carry", "attack", "die"};
    for (int i = 0; i < 6; ++i) a.clips.push_back(posed_clip(clips[i], 30, 0.3f * float(i + 1)));
    for (int l = 0; l < lods; ++l) {
        BakedLod lod;
        BakedVertex v{};
        v.weights[0] = 255;
        v.material = 64;
        lod.vertices.assign(verts, v);
        lod.texture_width = 1;
        lod.albedo.assign(2, 0);
        lod.detail.assign(4, 0);
        a.lods.push_back(lod);
    }
    return a;
}

// The same posed heads in every frame, but reached by shifts alone: builders bound
// in this model keep their points as built, up to the shift.
inline SkinnedAsset shift_only_twin(const SkinnedAsset& a) {
    SkinnedAsset b = a;
    for (size_t c = 0; c < a.clips.size(); ++c)
        for (uint64_t f = 0; f < a.clips[c].frame_count; ++f)
            for (size_t k = 0; k < 24; ++k) {
                float* m = b.clips[c].frames.data() + (f * 24 + k) * 12;
                const auto& h = a.bind_heads[k];
                const Vec3 p = transform_point(a.clips[c].frames.data() + (f * 24 + k) * 12, {h[0], h[1], h[2]});
                const float id[12] = {1, 0, 0, p.x - h[0], 0, 1, 0, p.y - h[1], 0, 0, 1, p.z - h[2]};
                for (int i = 0; i < 12; ++i) m[i] = id[i];
            }
    return b;
}
