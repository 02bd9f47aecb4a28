#pragma once
// Where model bytes come from: the file of that name in KALVO_ASSET_DIR when it is
// set and readable, else the copy built into the executable.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "assets/container.h"

struct AssetBytes {
    std::vector<uint8_t> owned;            // a file's bytes
    std::span<const uint8_t> embedded;     // or the built-in copy
    bool from_file = false;
    std::span<const uint8_t> bytes() const { return from_file ? std::span<const uint8_t>(owned) : embedded; }
};

// Reads KALVO_ASSET_DIR afresh on every call; an empty value looks the name up
// relative to the working directory.
AssetBytes read_asset(std::string_view name, std::span<const uint8_t> embedded);

// Largest model file we read: the biggest unpacked length a container may claim
// and its 8 header bytes. Nothing bigger can hold a model the readers take.
inline constexpr uint64_t kMaxModelFileBytes = 8 + uint64_t(kMaxUnpackedBytes);

// A whole model file, or the text for why it could not be read. Only a regular file
// of at most kMaxModelFileBytes is read: a directory, a device, a FIFO or a larger
// file is refused before any byte is taken, so a wrong path neither blocks start-up
// nor fills memory.
std::variant<std::vector<uint8_t>, std::string> read_whole_file(const std::string& path);

// The paths of a KALVO_STATIC_PARTS value (null: unset): the text split at every
// comma, empty pieces skipped, nothing trimmed. A value that is not valid UTF-8
// counts as unset.
std::vector<std::string> static_part_paths(const char* value);
