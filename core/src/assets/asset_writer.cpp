/*
 * Serialises assets field by field into a growing byte buffer and wraps the result in a compressed
 * container. The body writers emit a four-byte tag, a 1 and then counted lists, with put_lod and
 * put_clip handling the nested blocks. Nothing is padded or tagged inside a body, so the order of
 * the put calls is the format itself, and a changed order or width has to be matched by the
 * reader. The pack functions then add the header and the zlib stream.
 */
#include "assets/asset_writer.h"

#include "base/invariant.h"

#include <zlib.h>

#include <bit>
#include <cstring>

void put_u32(ByteWriter& w, uint32_t v) {
    for (int s = 0; s < 32; s += 8) w.bytes.push_back(static_cast<uint8_t>(v >> s));
}

void put_f32(ByteWriter& w, float v) { put_u32(w, std::bit_cast<uint32_t>(v)); }

void put_u16(ByteWriter& w, uint16_t v) {
    w.bytes.push_back(static_cast<uint8_t>(v));
    w.bytes.push_back(static_cast<uint8_t>(v >> 8));
}

void put_bytes(ByteWriter& w, std::span<const uint8_t> b) { w.bytes.insert(w.bytes.end(), b.begin(), b.end()); }

void put_str8(ByteWriter& w, std::string_view s) {
    // The length goes into one byte; a text of 256 bytes would be recorded as length 0 and shift
    // what follows.
    KALVO_INVARIANT(s.size() <= 255);
    w.bytes.push_back(static_cast<uint8_t>(s.size()));
    put_bytes(w, {reinterpret_cast<const uint8_t*>(s.data()), s.size()});
}

// Writes four counts, then vertices, indices, albedo and detail in that order.
void put_lod(ByteWriter& w, const BakedLod& lod) {
    const uint64_t width = lod.texture_width;
    // Albedo takes 2 bytes a texel and detail 4. At width 64, 8192 albedo bytes give height 64,
    // and detail must then hold 16384. Width 0 gives height 0, so both must be empty.
    const uint64_t height = width == 0 ? 0 : lod.albedo.size() / (2 * width);
    // The division drops a partial row; multiplying back exposes it.
    KALVO_INVARIANT(lod.albedo.size() == 2 * width * height);
    KALVO_INVARIANT(lod.detail.size() == 4 * width * height);
    put_u32(w, static_cast<uint32_t>(lod.vertices.size()));
    put_u32(w, static_cast<uint32_t>(lod.indices.size()));
    put_u32(w, static_cast<uint32_t>(width));
    put_u32(w, static_cast<uint32_t>(height));
    const auto* vb = reinterpret_cast<const uint8_t*>(lod.vertices.data());
    // Vertices are copied as they lie in memory, so the layout of BakedVertex is also the file
    // layout.
    put_bytes(w, {vb, lod.vertices.size() * sizeof(BakedVertex)});
    for (const uint16_t i : lod.indices) put_u16(w, i);
    put_bytes(w, lod.albedo);
    put_bytes(w, lod.detail);
}

void put_clip(ByteWriter& w, const Clip& clip) {
    put_str8(w, clip.name);
    put_f32(w, clip.fps);
    put_u32(w, static_cast<uint32_t>(clip.frame_count));
    put_u32(w, clip.loops ? 1 : 0);
    put_u32(w, static_cast<uint32_t>(clip.event_frame));  // -1, none, is 0xFFFFFFFF in the file
    put_f32(w, clip.speed);
    // No float count is written; frame_count alone tells how many follow, so the two must agree.
    for (const float f : clip.frames) put_f32(w, f);
}

std::vector<uint8_t> write_static_body(const StaticAsset& a) {
    ByteWriter w;
    put_bytes(w, {reinterpret_cast<const uint8_t*>("SSTA"), 4});
    put_u32(w, 1);
    put_u32(w, static_cast<uint32_t>(a.parts.size()));
    for (const StaticPart& p : a.parts) {
        put_str8(w, p.name);
        for (const float v : p.values) put_f32(w, v);
        put_u32(w, static_cast<uint32_t>(p.lods.size()));
        for (const BakedLod& lod : p.lods) put_lod(w, lod);
    }
    // A member of a local is not moved implicitly on return; without std::move the buffer would be
    // copied.
    return std::move(w.bytes);
}

std::vector<uint8_t> write_skinned_body(const SkinnedAsset& a) {
    // The loop below indexes the three lists with the same b.
    KALVO_INVARIANT(a.bone_names.size() == a.parents.size() && a.parents.size() == a.bind_heads.size());
    ByteWriter w;
    put_bytes(w, {reinterpret_cast<const uint8_t*>("HESH"), 4});
    put_u32(w, 1);
    put_u32(w, static_cast<uint32_t>(a.bone_names.size()));
    for (size_t b = 0; b < a.bone_names.size(); ++b) {
        put_str8(w, a.bone_names[b]);
        put_u16(w, static_cast<uint16_t>(a.parents[b]));
        for (const float f : a.bind_heads[b]) put_f32(w, f);
    }
    put_u32(w, static_cast<uint32_t>(a.clips.size()));
    for (const Clip& c : a.clips) put_clip(w, c);
    put_u32(w, static_cast<uint32_t>(a.lods.size()));
    for (const BakedLod& lod : a.lods) put_lod(w, lod);
    put_u32(w, 0);  // the embedded skinned files end with four zero bytes
    return std::move(w.bytes);
}

std::vector<uint8_t> pack_asset_blob(std::span<const uint8_t> unpacked, uint32_t stored_length) {
    uLongf packed_len = compressBound(static_cast<uLong>(unpacked.size()));
    // Room for the 8 header bytes plus zlib's worst case, since the packed size is unknown until
    // compress2 returns.
    std::vector<uint8_t> out(8 + packed_len);
    std::memcpy(out.data(), "HZ01", 4);
    // Low byte first: 300 is stored as 2C 01 00 00. The value is the caller's and may differ from
    // the real size, which unpack_asset_blob reports as a length mismatch.
    for (int s = 0; s < 4; ++s) out[4 + s] = static_cast<uint8_t>(stored_length >> (8 * s));
    const int ret = compress2(out.data() + 8, &packed_len, unpacked.data(), static_cast<uLong>(unpacked.size()), 9);
    KALVO_INVARIANT(ret == Z_OK);
    // compress2 has replaced packed_len with the size used, so the spare room is cut off.
    out.resize(8 + packed_len);
    return out;
}

std::vector<uint8_t> pack_asset_blob(std::span<const uint8_t> unpacked) {
    // The header has 32 bits for the length, so a larger size would be truncated.
    KALVO_INVARIANT(unpacked.size() <= UINT32_MAX);
    return pack_asset_blob(unpacked, static_cast<uint32_t>(unpacked.size()));
}

std::vector<uint8_t> pack_static_asset(const StaticAsset& a) { return pack_asset_blob(write_static_body(a)); }

std::vector<uint8_t> pack_skinned_asset(const SkinnedAsset& a) { return pack_asset_blob(write_skinned_body(a)); }
