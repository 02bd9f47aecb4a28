#pragma once
// One catalogue model alone on the map, for a tuner's script: loaded by name, then
// posed, tinted, turned, shown at a level of detail, with static parts hidden or
// lifted. The Renderer holds it in its showcase slot and draws it after the opaque
// models.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "render/frame_types.h"

struct Renderer;

struct ShowcaseReport {
    std::string text;   // what the SHOW line prints
};

// Loads the catalogue row whose id (or, failing that, file name) is `name` and puts
// it at (x, y) tiles in place of the showcase there was: the report line's text, or
// the error, with the old showcase left as it was.
std::variant<ShowcaseReport, std::string> showcase_show(Renderer& r, std::string_view name, float x, float y);

// Changes the loaded showcase: "pose", "team", "hide", "lift", "yaw" or "lod" with
// its argument words; extra words are ignored and a failed command changes nothing.
std::optional<std::string> showcase_command(Renderer& r, std::string_view sub, std::span<const std::string_view> args);

struct ShowcaseClip {
    uint64_t clip = 0;
    float time = 0.0f;
};
// The clip a skinned showcase is drawn in: the posed clip by its exact name, else
// idle; a pose holds its time even when no clip has its name, else the frame's
// time runs the clip.
ShowcaseClip showcase_clip(const SkinnedModelGpu& model, const std::optional<PoseOverride>& pose, float time);

// Drops the showcase with its buffers and textures.
void showcase_release(Renderer& r);

// Argument `index` (from 0, after the command word) as an f32 decimal number.
std::variant<float, std::string> parse_f32_arg(std::span<const std::string_view> args, size_t index);

// The first part whose slot name is `name`, in load order.
ShowcasePart* find_showcase_part(std::vector<ShowcasePart>& parts, std::string_view name);

