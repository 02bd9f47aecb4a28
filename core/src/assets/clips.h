#pragma once
// Clip lookup by name when a model loads, and per-frame sampling of a clip into the
// 24 bone matrices the skinning shader takes.
#include "assets/model.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

// Index of the first clip named exactly `name`, or "<asset>: asset has no '<name>' clip".
std::variant<size_t, std::string> find_clip(std::span<const Clip> clips, std::string_view name,
                                            std::string_view asset_name);
// The same search for clips a model may lack; an empty name is never found.
std::optional<size_t> find_clip_opt(std::span<const Clip> clips, std::string_view name);

// Writes out[0..287]: the clip's bone matrices at t seconds, blending the two nearest
// frames. A looping clip wraps; any other holds its last frame.
void sample_clip(std::span<const Clip> clips, uint64_t clip, std::span<float> out, float t);
void sample_clip(const SkinnedAsset& asset, uint64_t clip, std::span<float> out, float t);
