/*
 * Unpacks an asset blob and decodes it strictly front to back through a single cursor, so the
 * order of the read calls is the file layout. Both parsers check the header first, then loop over
 * counted records and hand each mesh block to the same LOD reader. The first error string ends the
 * parse and is passed up unchanged, so a caller gets either a complete model or a message, not a
 * partial one.
 */
#include "assets/model_reader.h"

#include <cstring>
#include <optional>

namespace {

using Fail = std::string;

// Reads a 4-byte word and checks it equals `magic`; a short input is truncation.
std::optional<Fail> read_magic(ByteCursor& c, const char* magic, const char* bad) {
    const auto m = read_bytes(c, 4);
    if (!m) return Fail(kAssetTruncated);
    if (std::memcmp(m->data(), magic, 4) != 0) return Fail(bad);
    // A version word follows the magic and must be 1. Another version gives the same message as a
    // wrong magic, and on success the cursor stands at the first field of the body.
    const auto version = read_u32(c);
    if (!version) return Fail(kAssetTruncated);
    if (*version != 1) return Fail(bad);
    return std::nullopt;
}

// A run of count elements of `size` bytes each; the size is never multiplied past
// 64 bits because the count is compared with what remains first.
std::optional<std::span<const uint8_t>> read_run(ByteCursor& c, uint64_t count, uint64_t size) {
    // Dividing instead of multiplying keeps a huge count from wrapping. With 100 bytes left and
    // 36-byte vertices, 100 / 36 = 2, so a count of 3 is refused. The size must not be zero.
    if (count > cursor_remaining(c) / size) return std::nullopt;
    return read_bytes(c, count * size);
}

}  // namespace

// The four header words are followed by vertices, indices, albedo and detail, in that order. All
// four runs are located before the LOD is filled, so a truncated block fails before its vectors
// are allocated.
std::variant<BakedLod, std::string> read_lod(ByteCursor& c) {
    const auto v = read_u32(c), i = read_u32(c), w = read_u32(c), h = read_u32(c);
    if (!v || !i || !w || !h) return Fail(kAssetTruncated);
    if (*v > kMaxLodVertices) return Fail("LOD has more than 65535 vertices");
    // Widened before multiplying: 65536 x 65536 in 32 bits would wrap to 0 and let a texture of no
    // bytes through.
    const uint64_t texels = uint64_t(*w) * uint64_t(*h);
    const auto vb = read_run(c, *v, sizeof(BakedVertex));
    if (!vb) return Fail(kAssetTruncated);
    const auto ib = read_run(c, *i, 2);
    if (!ib) return Fail(kAssetTruncated);
    const auto ab = read_run(c, texels, 2);
    if (!ab) return Fail(kAssetTruncated);
    const auto db = read_run(c, texels, 4);
    if (!db) return Fail(kAssetTruncated);

    BakedLod lod;
    lod.vertices.resize(*v);
    // An empty vector may hand out a null pointer, which memcpy does not accept even for zero
    // bytes.
    if (*v > 0) std::memcpy(lod.vertices.data(), vb->data(), vb->size());
    lod.indices = bytes_to_u16s(*ib);
    lod.albedo.assign(ab->begin(), ab->end());
    lod.detail.assign(db->begin(), db->end());
    lod.triangle_count = *i / 3;
    // The height is not kept; for a nonzero width it follows from the albedo size as bytes / 2 /
    // width.
    lod.texture_width = *w;
    // The GPU reads whatever these point at: refuse any that point past the mesh or
    // past the bone palette.
    for (const uint16_t idx : lod.indices)
        if (idx >= *v) return Fail("LOD index out of range");
    // All four bone slots are tested, even those with weight 0, and for static models too.
    for (const BakedVertex& vx : lod.vertices)
        for (const uint8_t b : vx.bones)
            if (b >= kSkinnedBones) return Fail("LOD bone index out of range");
    return lod;
}

std::variant<StaticAsset, std::string> parse_static_asset(std::span<const uint8_t> bytes) {
    auto unpacked = unpack_asset_blob(bytes);
    if (auto* e = std::get_if<std::string>(&unpacked)) return std::move(*e);
    const auto& data = std::get<std::vector<uint8_t>>(unpacked);
    ByteCursor c{data};
    if (auto e = read_magic(c, "SSTA", "bad static asset header")) return *e;
    const auto parts = read_u32(c);
    if (!parts) return Fail(kAssetTruncated);

    StaticAsset asset;
    // The count is not used to reserve memory, so an absurd value just runs into the first short
    // read.
    for (uint32_t p = 0; p < *parts; ++p) {
        StaticPart part;
        auto name = read_str8(c);
        if (!name) return Fail(kAssetTruncated);
        part.name = std::move(*name);
        // Five 4-byte floats, hence 20 bytes and exactly the five values copied below.
        const auto vb = read_bytes(c, 20);
        if (!vb) return Fail(kAssetTruncated);
        const std::vector<float> values = bytes_to_f32s(*vb);
        for (size_t k = 0; k < 5; ++k) part.values[k] = values[k];
        const auto lods = read_u32(c);
        if (!lods) return Fail(kAssetTruncated);
        if (*lods == 0) return "static part '" + part.name + "' has no LODs";
        for (uint32_t l = 0; l < *lods; ++l) {
            auto lod = read_lod(c);
            if (auto* e = std::get_if<std::string>(&lod)) return std::move(*e);
            part.lods.push_back(std::move(std::get<BakedLod>(lod)));
        }
        asset.parts.push_back(std::move(part));
    }
    return asset;
}

namespace {

std::variant<Clip, std::string> read_clip(ByteCursor& c) {
    Clip clip;
    auto name = read_str8(c);
    if (!name) return Fail(kAssetTruncated);
    clip.name = std::move(*name);
    const auto fps = read_f32(c);
    const auto frames = read_u32(c), loops = read_u32(c), event = read_u32(c);
    const auto speed = read_f32(c);
    if (!fps || !frames || !loops || !event || !speed) return Fail(kAssetTruncated);
    // A clip without frames has nothing to sample; refuse it here rather than
    // meet it every frame in the Renderer.
    if (*frames == 0) return "clip '" + clip.name + "' has no frames";
    // One frame takes 288 floats, or 1152 bytes, so a 30-frame clip needs 34560 bytes here.
    const auto data = read_run(c, *frames, kFloatsPerFrame * 4);
    if (!data) return Fail(kAssetTruncated);
    clip.frames = bytes_to_f32s(*data);
    clip.frame_count = *frames;
    clip.fps = *fps;
    clip.event_frame = static_cast<int32_t>(*event);  // 0xFFFFFFFF, "none", becomes -1
    clip.speed = *speed;
    clip.loops = *loops != 0;
    return clip;
}

}  // namespace

std::variant<SkinnedAsset, std::string> parse_skinned_asset(std::span<const uint8_t> bytes) {
    auto unpacked = unpack_asset_blob(bytes);
    if (auto* e = std::get_if<std::string>(&unpacked)) return std::move(*e);
    const auto& data = std::get<std::vector<uint8_t>>(unpacked);
    ByteCursor c{data};
    if (auto e = read_magic(c, "HESH", "bad skinned asset header")) return *e;
    const auto bones = read_u32(c);
    if (!bones) return Fail(kAssetTruncated);
    // The count must match exactly, which lets the loop below and the frame size in read_clip use
    // the constant.
    if (*bones != kSkinnedBones)
        return "asset has " + std::to_string(*bones) + " bones, renderer supports " + std::to_string(kSkinnedBones);

    SkinnedAsset asset;
    // Names, parents and heads grow together, so one bone index serves all three vectors.
    for (uint32_t b = 0; b < kSkinnedBones; ++b) {
        auto name = read_str8(c);
        if (!name) return Fail(kAssetTruncated);
        const auto parent = read_u16(c);
        const auto head = read_bytes(c, 12);
        if (!parent || !head) return Fail(kAssetTruncated);
        const std::vector<float> xyz = bytes_to_f32s(*head);
        asset.bone_names.push_back(std::move(*name));
        // The stored 0xFFFF of a root becomes -1 in this cast.
        asset.parents.push_back(static_cast<int16_t>(*parent));
        asset.bind_heads.push_back({xyz[0], xyz[1], xyz[2]});
    }
    const auto clips = read_u32(c);
    if (!clips) return Fail(kAssetTruncated);
    for (uint32_t k = 0; k < *clips; ++k) {
        auto clip = read_clip(c);
        if (auto* e = std::get_if<std::string>(&clip)) return std::move(*e);
        asset.clips.push_back(std::move(std::get<Clip>(clip)));
    }
    const auto lods = read_u32(c);
    if (!lods) return Fail(kAssetTruncated);
    for (uint32_t l = 0; l < *lods; ++l) {
        auto lod = read_lod(c);
        if (auto* e = std::get_if<std::string>(&lod)) return std::move(*e);
        asset.lods.push_back(std::move(std::get<BakedLod>(lod)));
    }
    // Counts of zero simply skip the loops above, so empty lists are caught here.
    if (asset.clips.empty() || asset.lods.empty()) return Fail("asset has no clips or no meshes");
    return asset;
}
