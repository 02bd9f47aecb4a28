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

struct AssetBytes {
    std::vector<uint8_t> owned;            // a file's bytes
    std::span<const uint8_t> embedded;     // or the built-in copy
    bool from_file = false;
    std::span<const uint8_t> bytes() const { return from_file ? std::span<const uint8_t>(owned) : embedded; }
};

// Reads KALVO_ASSET_DIR afresh on every call; an empty value looks the name up
// relative to the working directory.
AssetBytes read_asset(std::string_view name, std::span<const uint8_t> embedded);

// A whole file, or the system's text for why it could not be read.
std::variant<std::vector<uint8_t>, std::string> read_whole_file(const std::string& path);
