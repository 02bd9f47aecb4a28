#pragma once
// The compressed container every model is stored in, and the byte cursor the model
// readers walk the unpacked bytes with. Container: "HZ01", the unpacked length as a
// little-endian u32, then one zlib stream.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

inline constexpr const char* kAssetTruncated = "asset truncated";
// Largest unpacked length we agree to allocate: the biggest model is about a
// megabyte, so anything near this is a broken or hostile file.
inline constexpr uint32_t kMaxUnpackedBytes = 64u * 1024u * 1024u;

// Inflates a container into exactly its stored length of bytes, or returns why not.
std::variant<std::vector<uint8_t>, std::string> unpack_asset_blob(std::span<const uint8_t> bytes);

// A read-only view of unpacked bytes and the position of the next read. A read that
// would run past the end returns nothing; the readers then stop with "asset truncated".
struct ByteCursor {
    std::span<const uint8_t> bytes;
    uint64_t pos = 0;
};

uint64_t cursor_remaining(const ByteCursor& c);
std::optional<uint32_t> read_u32(ByteCursor& c);
std::optional<float> read_f32(ByteCursor& c);
std::optional<uint16_t> read_u16(ByteCursor& c);
std::optional<std::span<const uint8_t>> read_bytes(ByteCursor& c, uint64_t n);
// A length byte, then that many bytes of text; broken UTF-8 reads as U+FFFD.
std::optional<std::string> read_str8(ByteCursor& c);

// Every whole 4-byte group as a little-endian f32; a short tail is ignored.
std::vector<float> bytes_to_f32s(std::span<const uint8_t> bytes);
// Every whole 2-byte group as a little-endian u16; an odd last byte is ignored.
std::vector<uint16_t> bytes_to_u16s(std::span<const uint8_t> bytes);
