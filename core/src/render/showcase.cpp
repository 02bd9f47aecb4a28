/*
 * Loads one catalogue model by name into the renderer's showcase slot and changes it by text
 * commands. showcase_show finds the row, uploads the model through the static or the skinned path,
 * and swaps it in only once everything has succeeded. showcase_command then edits pose, team, yaw,
 * level of detail and part state on the loaded object. The model is a variant of a static part
 * list or a skinned model, and both release and the part commands branch on which one it holds.
 * Errors travel as strings, and GPU data is released explicitly through the Renderer.
 */
#include "render/showcase.h"

#include <algorithm>

#include "assets/model_reader.h"
#include "base/decimal_float.h"
#include "base/report.h"
#include "base/saturate.h"
#include "render/asset_source.h"
#include "render/models.h"
#include "render/renderer.h"

namespace {

// Catalogue skinned models take no hesh weapon rule: any kind but 0 will do.
constexpr uint64_t kShowcaseKind = 200;
// Pi / 180.
constexpr float kDegToRad = 0.017453292f;

// Makes one pass and tests both names on each row, so the earliest row that matches either way
// wins.
const FactionAssetRow* find_row(std::string_view name) {
    for (const FactionAssetRow& row : faction_asset_rows())
        if (name == row.id || name == row.file) return &row;
    return nullptr;
}

// Frees only the GPU side. The records stay in the vector, so the caller has to drop them
// afterwards and not draw them again.
void release_parts(Renderer& r, const std::vector<ShowcasePart>& parts) {
    for (const ShowcasePart& p : parts) release_lods(r, p.model.lods);
}

void release_model(Renderer& r, const Showcase& s) {
    if (const auto* parts = std::get_if<std::vector<ShowcasePart>>(&s.model)) release_parts(r, *parts);
    else release_lods(r, std::get<SkinnedModelGpu>(s.model).lods);
}

uint64_t lod0_triangles(const StaticPart& part) {
    return part.lods.empty() ? 0 : part.lods.front().indices.size() / 3;
}

// Every part of the file with its slot name, or the first failure with nothing
// of this model left on the GPU.
std::variant<std::vector<ShowcasePart>, std::string> load_static(Renderer& r, const FactionAssetRow& row,
                                                                 std::string& report) {
    // The baked program is linked on first need and kept in the Renderer. It stays there even if
    // the rest of this load fails, so a later load does not link it again.
    if (!r.baked_program) {
        auto built = static_mesh_program(r.gl);
        if (auto* e = std::get_if<std::string>(&built)) return std::move(*e);
        r.baked_program = std::get<BakedProgram>(built);
    }
    const AssetBytes bytes = read_asset(row.file, row.blob);
    auto parsed = parse_static_asset(bytes.bytes());
    if (auto* e = std::get_if<std::string>(&parsed)) return std::move(*e);
    const StaticAsset& asset = std::get<StaticAsset>(parsed);
    std::vector<ShowcasePart> parts;
    std::string names, tris;
    for (const StaticPart& part : asset.parts) {
        auto up = upload_static_model(r, part);
        StaticModelGpu* model = std::get_if<StaticModelGpu>(&up);
        if (!model) {
            // The part that failed was never added to the list, so this frees exactly the parts
            // uploaded before it.
            release_parts(r, parts);
            return std::move(std::get<std::string>(up));
        }
        const auto desc = std::find_if(row.parts.begin(), row.parts.end(),
                                       [&](const PartDescriptor& d) { return d.name == part.name; });
        // A part without a descriptor gets the slot name "base". Several such parts share that
        // name, and find_showcase_part then reaches only the first of them.
        const std::string_view slot = desc == row.parts.end() ? std::string_view("base") : desc->name;
        parts.push_back(ShowcasePart{std::move(*model), std::string(slot), 0.0f, false});
        // Both lists grow together, so the test on names decides the separator for tris too.
        if (!names.empty()) names += ", ", tris += ", ";
        names += fmt_quoted(part.name);
        tris += std::to_string(lod0_triangles(part));
    }
    // Starts with a colon because showcase_show puts the asset name in front. Parts of 360 and 144
    // indices give "LOD0 tris [120, 48]".
    report = ": static, parts [" + names + "], LOD0 tris [" + tris + "]";
    return parts;
}

std::variant<SkinnedModelGpu, std::string> load_skinned(Renderer& r, const FactionAssetRow& row,
                                                        std::string& report) {
    // The initialiser is positional, so its values must keep the order of SkinnedModelRow's
    // fields.
    const SkinnedModelRow srow{row.file, row.blob, "attack", "carry", "work", "ability",
                               1.0f,     {1.0f, 1.0f, 1.0f}, kShowcaseKind};
    auto up = upload_skinned_model(r, srow);
    if (auto* e = std::get_if<std::string>(&up)) return std::move(*e);
    // The reference points into up, so the report has to be finished before up is returned.
    const SkinnedModelGpu& model = std::get<SkinnedModelGpu>(up);
    std::string clips;
    for (const Clip& c : model.asset.clips) {
        if (!clips.empty()) clips += ",";
        clips += c.name;
    }
    report = ": skinned, tris " + std::to_string(model.lod0_triangles) + ", clips " + clips;
    return up;
}

// The static parts of the showcase, or the error for a skinned one.
std::variant<std::vector<ShowcasePart>*, std::string> static_parts(Showcase& s) {
    // The pointer leads into the showcase itself, so it is good only until the showcase is
    // replaced or released.
    if (auto* parts = std::get_if<std::vector<ShowcasePart>>(&s.model)) return parts;
    return std::string("not a static asset");
}

// The part "hide" and "lift" name: a part word, a static model, a part of that name.
std::variant<ShowcasePart*, std::string> named_part(Showcase& s, std::span<const std::string_view> args) {
    if (args.empty()) return std::string("needs a part slot");
    auto parts = static_parts(s);
    if (auto* e = std::get_if<std::string>(&parts)) return std::move(*e);
    ShowcasePart* part = find_showcase_part(*std::get<std::vector<ShowcasePart>*>(parts), args[0]);
    if (!part) return "no part '" + std::string(args[0]) + "'";
    return part;
}

}  // namespace

// Index counts from 0 after the command word. A missing argument, an empty one and a malformed one
// each get their own message, and none of them throws.
std::variant<float, std::string> parse_f32_arg(std::span<const std::string_view> args, size_t index) {
    if (index >= args.size()) return "missing argument " + std::to_string(index);
    if (args[index].empty()) return std::string("bad number: cannot parse float from empty string");
    if (auto v = parse_decimal_f32(args[index])) return *v;
    return std::string("bad number: invalid float literal");
}

ShowcasePart* find_showcase_part(std::vector<ShowcasePart>& parts, std::string_view name) {
    for (ShowcasePart& p : parts)
        if (p.slot_name == name) return &p;
    return nullptr;
}

// Without a pose the idle clip runs on the caller's time. With one, the clip's index is its offset
// in the list, so the third clip gives 2.
ShowcaseClip showcase_clip(const SkinnedModelGpu& model, const std::optional<PoseOverride>& pose, float time) {
    if (!pose) return {model.idle_clip, time};
    const std::vector<Clip>& clips = model.asset.clips;
    const auto named = std::find_if(clips.begin(), clips.end(), [&](const Clip& c) { return c.name == pose->clip; });
    return {named != clips.end() ? uint64_t(named - clips.begin()) : model.idle_clip, pose->time};
}

void showcase_release(Renderer& r) {
    if (r.showcase) release_model(r, *r.showcase);
    r.showcase.reset();
}

std::variant<ShowcaseReport, std::string> showcase_show(Renderer& r, std::string_view name, float x, float y) {
    const FactionAssetRow* row = find_row(name);
    if (!row) return "unknown asset '" + std::string(name) + "'";
    // Built apart from r.showcase, so each early return below leaves the current showcase
    // untouched. A new object also means that the old pose, yaw and hidden parts do not carry
    // over.
    auto shown = std::make_unique<Showcase>();
    std::string report;
    if (row->is_static) {
        auto parts = load_static(r, *row, report);
        if (auto* e = std::get_if<std::string>(&parts)) return std::move(*e);
        shown->model = std::move(std::get<std::vector<ShowcasePart>>(parts));
    } else {
        auto model = load_skinned(r, *row, report);
        if (auto* e = std::get_if<std::string>(&model)) return std::move(*e);
        shown->model = std::move(std::get<SkinnedModelGpu>(model));
    }
    // This is a pointer into the catalogue table, not a copy, so the table must outlive the
    // showcase.
    shown->row = row;
    shown->x = x;
    shown->y = y;
    // The old model is released only after the new one has loaded, so for a moment both occupy GPU
    // memory. The release must come before the assignment, which would otherwise drop the old
    // object with its GPU data unreleased.
    showcase_release(r);
    r.showcase = std::move(shown);
    return ShowcaseReport{std::string(name) + report};
}

// An empty optional means success; a string is the error to show.
std::optional<std::string> showcase_command(Renderer& r, std::string_view sub, std::span<const std::string_view> args) {
    if (!r.showcase) return std::string("no showcase loaded (use `show NAME X Y`)");
    Showcase& s = *r.showcase;
    // Every subcommand reads all it needs before it changes anything.
    auto number = [&](size_t index) { return parse_f32_arg(args, index); };
    if (sub == "pose") {
        if (args.empty()) return std::string("pose needs a clip");
        if (args[0] == "off") {
            s.pose.reset();
            return std::nullopt;
        }
        auto t = number(1);
        if (auto* e = std::get_if<std::string>(&t)) return std::move(*e);
        // The clip name is not checked here. An unknown name is accepted, and showcase_clip falls
        // back to idle at the given time.
        s.pose = PoseOverride{std::string(args[0]), std::get<float>(t)};
        return std::nullopt;
    }
    if (sub == "hide" || sub == "lift") {
        auto part = named_part(s, args);
        if (auto* e = std::get_if<std::string>(&part)) return std::move(*e);
        ShowcasePart& p = *std::get<ShowcasePart*>(part);
        if (sub == "hide") {
            // Only a second word "off" shows the part again; no second word, or any other, hides
            // it.
            p.hidden = !(args.size() > 1 && args[1] == "off");
            return std::nullopt;
        }
        // The number is at index 1 because index 0 is the part slot.
        auto h = number(1);
        if (auto* e = std::get_if<std::string>(&h)) return std::move(*e);
        p.lift = std::get<float>(h);
        return std::nullopt;
    }
    if (sub == "team" || sub == "yaw" || sub == "lod") {
        auto v = number(0);
        if (auto* e = std::get_if<std::string>(&v)) return std::move(*e);
        const float f = std::get<float>(v);
        // The team is the low bit of the number, so 2 selects team 0 and 3 selects team 1. Yaw
        // arrives in degrees and is stored in radians: 90 becomes about 1.571.
        if (sub == "team") s.team = saturate_cast<uint64_t>(f) & 1;
        else if (sub == "yaw") s.yaw = f * kDegToRad;
        else s.lod = saturate_cast<uint64_t>(f);
        return std::nullopt;
    }
    return "unknown showcase command " + std::string(sub);
}
