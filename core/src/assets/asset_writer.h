#pragma once
// Writer of the same formats the model readers take: the "HZ01" container and the
// "SSTA" static and "HESH" skinned bodies. Tests, fuzz seeds and the model
// generator build their assets with it.
#include "assets/model.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Little-endian bytes appended one field at a time; also used to write broken files.
struct ByteWriter {
    std::vector<uint8_t> bytes;
};

void put_u32(ByteWriter& w, uint32_t v);
void put_f32(ByteWriter& w, float v);
void put_u16(ByteWriter& w, uint16_t v);
void put_bytes(ByteWriter& w, std::span<const uint8_t> b);
void put_str8(ByteWriter& w, std::string_view s);  // at most 255 bytes
// A LOD block; the texture height is what the albedo bytes hold at the LOD's width.
void put_lod(ByteWriter& w, const BakedLod& lod);
void put_clip(ByteWriter& w, const Clip& clip);

// Unpacked bodies of the two formats.
std::vector<uint8_t> write_static_body(const StaticAsset& a);
std::vector<uint8_t> write_skinned_body(const SkinnedAsset& a);

// The container around unpacked bytes: "HZ01", the stored length, one zlib stream.
std::vector<uint8_t> pack_asset_blob(std::span<const uint8_t> unpacked, uint32_t stored_length);
std::vector<uint8_t> pack_asset_blob(std::span<const uint8_t> unpacked);

// Whole asset files, ready for the readers or the asset directory.
std::vector<uint8_t> pack_static_asset(const StaticAsset& a);
std::vector<uint8_t> pack_skinned_asset(const SkinnedAsset& a);
