// Fuzzes the static and skinned model readers, which read files a player can drop
// into the asset directory. Raw inputs exercise the container; the other modes pack
// fuzzed or patched bodies with the asset writer so the readers themselves get
// deep coverage even without a corpus, starting from small valid models.
#include "assets/asset_writer.h"
#include "assets/clips.h"
#include "assets/faction_props.h"
#include "assets/fighter_props.h"
#include "assets/tool_attach.h"
#include "assets/model_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace {

BakedLod seed_lod(uint32_t verts, uint32_t width, uint8_t bone) {
    BakedLod lod;
    for (uint32_t i = 0; i < verts; ++i) {
        BakedVertex v{};
        v.pos[0] = float(i);
        v.normal[2] = 127;
        v.tangent[0] = 127;
        v.tangent[3] = 127;
        v.bones[0] = bone;
        v.weights[0] = 255;
        lod.vertices.push_back(v);
    }
    for (uint32_t i = 1; i + 1 < verts; ++i) lod.indices.insert(lod.indices.end(), {0, uint16_t(i), uint16_t(i + 1)});
    lod.albedo.assign(size_t(width) * width * 2, 0x5A);
    lod.detail.assign(size_t(width) * width * 4, 0xA5);
    lod.texture_width = width;
    lod.triangle_count = lod.indices.size() / 3;
    return lod;
}

const std::vector<uint8_t>& static_seed() {
    static const std::vector<uint8_t> body = [] {
        StaticAsset a;
        StaticPart p;
        p.name = "base";
        p.values = {1, 1, 1, 1, 1};
        p.lods = {seed_lod(5, 2, 0), seed_lod(3, 1, 0)};
        a.parts.push_back(p);
        p.name = "tip";
        p.lods = {seed_lod(3, 1, 0)};
        a.parts.push_back(p);
        return write_static_body(a);
    }();
    return body;
}

const std::vector<uint8_t>& skinned_seed() {
    static const std::vector<uint8_t> body = [] {
        SkinnedAsset a;
        static const char* const kBones[24] = {
            "Hips", "Spine02", "Spine01", "Spine", "neck", "Head", "head_end", "headfront",
            "LeftShoulder", "LeftArm", "LeftForeArm", "LeftHand", "RightShoulder", "RightArm", "RightForeArm",
            "RightHand", "LeftUpLeg", "LeftLeg", "LeftFoot", "LeftToeBase", "RightUpLeg", "RightLeg", "RightFoot",
            "RightToeBase"};
        for (int b = 0; b < 24; ++b) {
            a.bone_names.push_back(kBones[b]);
            a.parents.push_back(static_cast<int16_t>(b - 1));
            a.bind_heads.push_back({0.01f * float(b % 3), 0.02f * float(b % 5), 0.05f * float(b)});
        }
        for (const char* name : {"idle", "attack", "work", "carry"}) {
            Clip c;
            c.name = name;
            c.fps = 20.0f;
            c.frame_count = 2;
            c.loops = name[0] == 'i';
            c.event_frame = c.loops ? -1 : 1;
            c.frames.assign(2 * kFloatsPerFrame, 0.5f);
            a.clips.push_back(c);
        }
        a.lods = {seed_lod(4, 2, 23), seed_lod(3, 1, 5)};
        return write_skinned_body(a);
    }();
    return body;
}

// Changes a valid body: groups of four bytes (operation, offset low, offset high,
// value) flip a byte or write a telling count; a first byte above 127 also cuts it.
std::vector<uint8_t> patched(const std::vector<uint8_t>& seed, std::span<const uint8_t> ops) {
    static const uint32_t kWords[] = {0, 1, 2, 3, 23, 24, 25, 255, 65535, 65536, 0x7FFFFFFFu, 0xFFFFFFFFu};
    std::vector<uint8_t> body = seed;
    for (size_t i = 0; i + 4 <= ops.size(); i += 4) {
        if (body.empty()) break;
        const size_t at = (size_t(ops[i + 1]) | size_t(ops[i + 2]) << 8) % body.size();
        const uint8_t op = ops[i], value = ops[i + 3];
        if (op < 128) {
            body[at] ^= value;
        } else if (op < 192) {
            const uint32_t w = kWords[value % (sizeof kWords / sizeof kWords[0])];
            for (size_t k = 0; k < 4 && at + k < body.size(); ++k) body[at + k] = uint8_t(w >> (8 * k));
        } else {
            body.resize(at);
        }
    }
    return body;
}

// A parsed model must be usable as the Renderer uses it.
void use(const SkinnedAsset& a) {
    float out[kFloatsPerFrame];
    for (size_t c = 0; c < a.clips.size(); ++c)
        for (const float t : {-1.0f, 0.0f, 0.37f, 1e9f})
            sample_clip(a, c, out, t);
    (void)find_clip(a.clips, "idle", "fuzz.bin");
    (void)find_clip_opt(a.clips, "walk");
    // The attachers run on every model the Renderer loads, in its order.
    static const char* const kNames[] = {"hesh_fighter.bin", "hesh_breaker.bin", "hesh_worker.bin",
                                         "oru_tinker.bin",   "oru_guard.bin",    "oru_slinger.bin",
                                         "thalm_hauler.bin", "thalm_guard.bin",  "thalm_pearl.bin",
                                         "thalm_cantor.bin"};
    for (const char* name : kNames) {
        SkinnedAsset copy = a;
        if (name == kNames[0] && attach_two_hand_prop(copy)) continue;
        if (attach_faction_props(name, copy)) continue;
        (void)attach_tools(name, copy);
    }
}

void parse_both(std::span<const uint8_t> container) {
    (void)parse_static_asset(container);
    auto r = parse_skinned_asset(container);
    if (auto* a = std::get_if<SkinnedAsset>(&r)) use(*a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0: parse_both(rest); break;
        case 1: parse_both(pack_asset_blob(rest)); break;
        case 2: (void)parse_static_asset(pack_asset_blob(patched(static_seed(), rest))); break;
        default: {
            auto r = parse_skinned_asset(pack_asset_blob(patched(skinned_seed(), rest)));
            if (auto* a = std::get_if<SkinnedAsset>(&r)) use(*a);
            break;
        }
    }
    return 0;
}
