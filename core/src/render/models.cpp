/*
 * Turns asset bytes into GPU models and puts them into the Renderer's slots. An asset is read and
 * parsed, its levels are uploaded one at a time with textures shared by content, and the finished
 * model replaces whatever its slot held. Upload functions return either a model or an error text
 * and free the levels of a model that fails halfway; the people loaders print the error and carry
 * on with the next row. Models hold bare GL handles without destructors, so a slot has to be
 * released before it is overwritten. The programs are expected to exist already, except that
 * install_static_parts can build the baked one.
 */
#include "render/models.h"

#include <algorithm>
#include <span>

#include "assets/clips.h"
#include "assets/faction_props.h"
#include "assets/fighter_props.h"
#include "assets/model_reader.h"
#include "assets/tool_attach.h"
#include "base/report.h"
#include "render/asset_source.h"
#include "render/renderer.h"

namespace {

// The texture with these bytes, uploaded when no LOD has it yet.
std::variant<uint32_t, std::string> acquire_texture(Renderer& r, uint32_t width, uint32_t format, uint32_t type,
                                                    std::span<const uint8_t> bytes) {
    // The cheap fields are compared first so that the byte comparison runs just for likely
    // matches. The same bytes under another format or type are a different texture and do not
    // match.
    for (SharedTexture& t : r.model_textures) {
        if (t.width != width || t.format != format || t.type != type) continue;
        // The four-iterator form also compares lengths, so a shorter texture that is a prefix of a
        // longer one does not match.
        if (!std::equal(t.bytes.begin(), t.bytes.end(), bytes.begin(), bytes.end())) continue;
        ++t.users;
        return t.id;
    }
    // The width is passed as the height too; check_lod_textures has already made sure the bytes
    // fill a square.
    auto made = create_texture(r.gl, width, width, format, type, bytes.data());
    if (auto* e = std::get_if<std::string>(&made)) return std::move(*e);
    const uint32_t id = std::get<uint32_t>(made);
    // The bytes are copied because the caller's span points into an asset that is emptied or
    // destroyed after the upload. The count starts at 1 for the level that asked.
    r.model_textures.push_back(SharedTexture{id, width, format, type, {bytes.begin(), bytes.end()}, 1});
    return id;
}

void release_texture(Renderer& r, uint32_t id) {
    // An id of 0 marks a texture that was never made, as in a level whose upload stopped early.
    if (id == 0) return;
    const auto t = std::find_if(r.model_textures.begin(), r.model_textures.end(),
                                [&](const SharedTexture& s) { return s.id == id; });
    if (t == r.model_textures.end()) return;
    // Each acquire needs exactly one release. If two levels share a texture the count is 2: the
    // first release leaves 1 and returns, and the second deletes it. Releasing the same level
    // twice would take a texture away from another user.
    if (--t->users != 0) return;
    r.gl.glDeleteTextures(1, &id);
    r.model_textures.erase(t);
}

void delete_lod(Renderer& r, const LodGpu& lod) {
    // Handles still at 0 are skipped, which lets this clean up a level that was only partly
    // uploaded.
    const uint32_t buffers[2] = {lod.vbo, lod.ibo};
    for (const uint32_t b : buffers)
        if (b != 0) r.gl.glDeleteBuffers(1, &b);
    release_texture(r, lod.albedo_tex);
    release_texture(r, lod.detail_tex);
}

// Asset files come from outside: a LOD whose textures are not w by w is refused
// before anything reads its bytes.
std::optional<std::string> check_lod_textures(const BakedLod& lod) {
    // The product is computed in 64 bits, since 65536 * 65536 does not fit in 32. A width of 256
    // gives 65536 texels and so needs 131072 bytes of albedo at two per texel and 262144 of detail
    // at four.
    const uint64_t texels = uint64_t(lod.texture_width) * lod.texture_width;
    if (lod.albedo.size() != texels * 2 || lod.detail.size() != texels * 4)
        return "LOD textures are not " + std::to_string(lod.texture_width) + " by " +
               std::to_string(lod.texture_width);
    return std::nullopt;
}

// Steps shared by static and skinned uploads; what was made is in `out` on failure.
std::optional<std::string> upload_lod(Renderer& r, const BakedLod& lod, LodGpu& out) {
    // The size check comes before any GL object is made, because the texture upload reads as many
    // bytes as the width implies, not as many as the span holds.
    if (auto e = check_lod_textures(lod)) return e;
    const GlContext& gl = r.gl;
    auto vbo = create_buffer(gl, GL_ARRAY_BUFFER, lod.vertices.data(), lod.vertices.size() * sizeof(BakedVertex),
                             GL_STATIC_DRAW);
    if (auto* e = std::get_if<std::string>(&vbo)) return *e;
    // Each handle is stored as soon as it exists, so after a later failure the caller can pass
    // `out` to delete_lod and lose nothing.
    out.vbo = std::get<uint32_t>(vbo);
    auto ibo = create_buffer(gl, GL_ELEMENT_ARRAY_BUFFER, lod.indices.data(), lod.indices.size() * 2,
                             GL_STATIC_DRAW);
    if (auto* e = std::get_if<std::string>(&ibo)) return *e;
    out.ibo = std::get<uint32_t>(ibo);
    const uint32_t w = lod.texture_width;
    auto albedo = acquire_texture(r, w, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, lod.albedo);
    if (auto* e = std::get_if<std::string>(&albedo)) return *e;
    out.albedo_tex = std::get<uint32_t>(albedo);
    auto detail = acquire_texture(r, w, GL_RGBA, GL_UNSIGNED_BYTE, lod.detail);
    if (auto* e = std::get_if<std::string>(&detail)) return *e;
    out.detail_tex = std::get<uint32_t>(detail);
    return std::nullopt;
}

// The body is everything before the first attached tool.
void set_tool_ranges(const BakedLod& lod, LodGpu& out) {
    // The smallest start among the tools in use ends the body. With 900 indices and tools starting
    // at 600 and 750, the body is the first 600; without tools it is all 900. Ranges with a count
    // of 0 are left out, as a start of 0 there would leave no body to draw.
    uint64_t base = lod.indices.size();
    for (const ToolRange& t : lod.tool_ranges)
        if (t.count != 0) base = std::min(base, t.start);
    out.base_index_count = static_cast<uint32_t>(base);
    // At most five ranges fit. Entries the asset does not have stay at zero, and the skinned pass
    // skips them.
    for (size_t k = 0; k < 5 && k < lod.tool_ranges.size(); ++k) {
        out.tool_ranges[2 * k] = static_cast<uint32_t>(lod.tool_ranges[k].start);
        out.tool_ranges[2 * k + 1] = static_cast<uint32_t>(lod.tool_ranges[k].count);
    }
}

// The model that was in the slot goes with its buffers and textures.
void replace_static(Renderer& r, std::optional<StaticModelGpu>& slot, StaticModelGpu model) {
    // Releasing has to come first: after the assignment the old handles would be gone and their
    // buffers could no longer be deleted.
    release_static(r, slot);
    slot = std::move(model);
}

}  // namespace

// The handles stay in the list after this call, so the caller has to drop or overwrite the model
// and must not draw or release it again.
void release_lods(Renderer& r, const std::vector<LodGpu>& lods) {
    for (const LodGpu& lod : lods) delete_lod(r, lod);
}

void release_static(Renderer& r, const std::optional<StaticModelGpu>& model) {
    if (model) release_lods(r, model->lods);
}

void release_skinned(Renderer& r, const std::optional<SkinnedModelGpu>& model) {
    if (model) release_lods(r, model->lods);
}

std::variant<StaticModelGpu, std::string> upload_static_model(Renderer& r, const StaticPart& part) {
    StaticModelGpu model;
    model.factors = part.values;
    for (const BakedLod& lod : part.lods) {
        LodGpu gpu;
        if (auto e = upload_lod(r, lod, gpu)) {
            // The failing level is not yet in model.lods, so it is deleted on its own before the
            // finished ones are released.
            delete_lod(r, gpu);
            release_lods(r, model.lods);
            return *e;
        }
        // Static models have no tools, so the body is the whole index list.
        gpu.base_index_count = static_cast<uint32_t>(lod.indices.size());
        model.lods.push_back(gpu);
    }
    return model;
}

std::variant<StaticModelGpu, std::string> upload_static_parts(Renderer& r, StaticAsset asset) {
    if (asset.parts.empty()) return std::string("no part");
    // Just the first part is used, so an asset with several parts yields a single model here;
    // static_model_from_row is the path that keeps more.
    return upload_static_model(r, asset.parts.front());
}

std::variant<StaticModelGpu, std::string> load_static_model(Renderer& r, std::string_view file,
                                                            std::span<const uint8_t> blob) {
    const AssetBytes bytes = read_asset(file, blob);
    auto parsed = parse_static_asset(bytes.bytes());
    if (auto* e = std::get_if<std::string>(&parsed)) return std::move(*e);
    return upload_static_parts(r, std::move(std::get<StaticAsset>(parsed)));
}

std::variant<FactionStaticModel, std::string> static_model_from_row(Renderer& r, const FactionAssetRow& row,
                                                                    float scale) {
    if (!r.baked_program) return std::string("static shader unavailable");
    const AssetBytes bytes = read_asset(row.file, row.blob);
    auto parsed = parse_static_asset(bytes.bytes());
    if (auto* e = std::get_if<std::string>(&parsed)) return std::move(*e);
    const StaticAsset& asset = std::get<StaticAsset>(parsed);
    FactionStaticModel model;
    model.height = row.height;
    model.scale = scale;
    model.second = row.second;
    // Parts beyond the third are ignored, matching the size of the parts array.
    for (size_t p = 0; p < asset.parts.size() && p < 3; ++p) {
        const StaticPart& part = asset.parts[p];
        // The part is matched by name, so the file may list its parts in another order than the
        // table. The pivot comes from the table row, not from the file.
        const auto desc = std::find_if(row.parts.begin(), row.parts.end(),
                                       [&](const PartDescriptor& d) { return d.name == part.name; });
        if (desc == row.parts.end())
            return std::string(row.file) + ": part " + part.name + " not in the table";
        auto up = upload_static_model(r, part);
        if (auto* e = std::get_if<std::string>(&up)) return std::move(*e);
        r.static_slots.emplace_back(std::move(std::get<StaticModelGpu>(up)));
        // An empty instance list is added along with the slot, because draw_static_instances walks
        // both arrays with one index.
        r.static_instances.emplace_back();
        // The slot is kept as an index because static_slots may move in memory when it grows. The
        // name is taken from the table since the text in the asset is destroyed when this function
        // returns.
        model.parts[p] = FactionStaticPart{desc->name, r.static_slots.size() - 1,
                                           {desc->values[0], desc->values[1], desc->values[2]}};
        model.part_count = p + 1;
    }
    return model;
}

std::variant<SkinnedModelGpu, std::string> upload_skinned_model(Renderer& r, const SkinnedModelRow& row) {
    const AssetBytes bytes = read_asset(row.file, row.blob);
    auto parsed = parse_skinned_asset(bytes.bytes());
    if (auto* e = std::get_if<std::string>(&parsed)) return std::move(*e);
    SkinnedModelGpu model;
    model.asset = std::move(std::get<SkinnedAsset>(parsed));
    SkinnedAsset& asset = model.asset;
    // The prop, faction and tool steps work on the parsed asset and have to run before the upload
    // loop, which copies the geometry to the GPU and reads the tool ranges. Nothing is on the GPU
    // yet, so errors here need no cleanup.
    if (row.file == "hesh_fighter.bin" && row.kind == 0)
        if (auto e = attach_two_hand_prop(asset)) return std::move(*e);
    if (auto e = attach_faction_props(row.file, asset)) return std::move(*e);
    if (auto e = attach_tools(row.file, asset)) return std::move(*e);
    for (const BakedLod& lod : asset.lods) {
        LodGpu gpu;
        if (auto e = upload_lod(r, lod, gpu)) {
            delete_lod(r, gpu);
            release_lods(r, model.lods);
            return *e;
        }
        set_tool_ranges(lod, gpu);
        model.lods.push_back(gpu);
    }
    // From here on all levels are uploaded, so every failure has to go through this helper to
    // release them.
    auto fail = [&](std::string text) -> std::variant<SkinnedModelGpu, std::string> {
        release_lods(r, model.lods);
        return text;
    };
    // The skinned pass keeps separate lists for levels 0 and 1, and both are read just below.
    if (asset.lods.size() < 2) return fail("skinned asset needs two LODs");
    // The triangle counts are taken now because the index lists are emptied in the next loop.
    model.lod0_triangles = asset.lods[0].indices.size() / 3;
    model.lod1_triangles = asset.lods[1].indices.size() / 3;
    for (BakedLod& lod : asset.lods) {
        lod.vertices = {};
        lod.indices = {};
        lod.albedo = {};
        lod.detail = {};
    }
    // These three clips have no substitute, so a missing one rejects the model. The two arrays are
    // matched by position and have to stay in the same order.
    uint64_t* required[3] = {&model.idle_clip, &model.walk_clip, &model.die_clip};
    const char* names[3] = {"idle", "walk", "die"};
    for (int k = 0; k < 3; ++k) {
        auto found = find_clip(asset.clips, names[k], row.file);
        if (auto* e = std::get_if<std::string>(&found)) return fail(std::move(*e));
        *required[k] = std::get<size_t>(found);
    }
    const auto attack = find_clip_opt(asset.clips, row.attack);
    const auto ability = find_clip_opt(asset.clips, row.ability);
    // One of the two is enough. If there is no attack clip the ability clip stands in for it, but
    // a missing ability clip is left unset and not replaced by the attack.
    if (!attack && !ability) return fail(std::string(row.file) + ": no attack clip");
    model.attack_clip = attack ? *attack : *ability;
    const auto carry = find_clip_opt(asset.clips, row.carry);
    // A model without a carry clip walks as usual while carrying. A missing work clip leaves
    // work_clip empty, so users of it have to check first.
    model.carry_clip = carry ? *carry : model.walk_clip;
    if (const auto work = find_clip_opt(asset.clips, row.work)) model.work_clip = *work;
    if (ability) model.ability_clip = *ability;
    model.scale = row.scale;
    model.tint = row.tint;
    return model;
}

namespace {

void load_hesh(Renderer& r) {
    if (r.skinned_program) {
        for (const SkinnedModelRow& row : hesh_skinned_rows()) {
            // Slots from 10 upwards belong to the catalogue peoples and the sentinel, so this
            // loader keeps to the first ten.
            if (row.kind >= 10) continue;
            auto up = upload_skinned_model(r, row);
            if (auto* e = std::get_if<std::string>(&up)) {
                // A failed row costs just that model: its slot keeps what it had and the loop goes
                // on.
                print_error_line("skinned " + std::string(row.file) + " disabled: " + *e);
                continue;
            }
            release_skinned(r, r.skinned_models[row.kind]);
            r.skinned_models[row.kind] = std::move(std::get<SkinnedModelGpu>(up));
        }
    }
    if (!r.baked_program) return;
    for (const HeshBuildingRow& row : hesh_building_rows()) {
        auto up = load_static_model(r, row.file, row.blob);
        if (auto* e = std::get_if<std::string>(&up)) {
            print_error_line("building " + std::string(row.file) + " disabled: " + *e);
            continue;
        }
        replace_static(r, r.static_slots[row.kind], std::move(std::get<StaticModelGpu>(up)));
    }
    size_t slot = 8;
    for (const StaticModelRow& row : hesh_static_unit_rows()) {
        auto up = load_static_model(r, row.file, row.blob);
        if (auto* e = std::get_if<std::string>(&up)) {
            print_error_line("static unit " + std::string(row.file) + " disabled: " + *e);
        } else {
            replace_static(r, r.static_slots[slot], std::move(std::get<StaticModelGpu>(up)));
        }
        // The slot advances after a failure too. If the glider cannot be loaded, slot 9 is left
        // alone and the ballista still lands in slot 10.
        ++slot;
    }
}

void load_catalogue_people(Renderer& r, uint8_t people) {
    const auto rows = faction_asset_rows();
    for (const UnitSlotEntry& e : unit_slot_entries()) {
        if (e.people != people) continue;
        const FactionAssetRow& row = rows[e.row];
        // Every people gets a block of ten, so people 2 kind 4 gives 24. The same index serves
        // unit_models for static units and skinned_models for characters.
        const size_t index = size_t(people) * 10 + e.kind;
        if (row.is_static) {
            auto up = static_model_from_row(r, row, 1.0f);
            if (auto* err = std::get_if<std::string>(&up))
                print_error_line("static unit " + std::string(row.file) + " disabled: " + *err);
            else
                r.unit_models[index] = std::get<FactionStaticModel>(up);
            continue;
        }
        if (!r.skinned_program) continue;
        // All four clip names are offered for every character. Those the file lacks are handled by
        // the fallbacks in upload_skinned_model, so a fighter without a carry clip needs no row of
        // its own.
        const SkinnedModelRow srow{row.file, row.blob, "attack", "carry", "work", "ability",
                                   1.0f,     {1.0f, 1.0f, 1.0f}, e.kind};
        auto up = upload_skinned_model(r, srow);
        if (auto* err = std::get_if<std::string>(&up)) {
            print_error_line("skinned " + std::string(row.file) + " disabled: " + *err);
            continue;
        }
        release_skinned(r, r.skinned_models[index]);
        r.skinned_models[index] = std::move(std::get<SkinnedModelGpu>(up));
    }
    for (const BuildingSlotEntry& e : building_slot_entries()) {
        if (e.people != people) continue;
        const FactionAssetRow& row = rows[e.row];
        // Buildings are scaled by the slot entry, whereas static units above are loaded at 1.0.
        auto up = static_model_from_row(r, row, e.scale);
        if (auto* err = std::get_if<std::string>(&up))
            print_error_line("building " + std::string(row.file) + " disabled: " + *err);
        else
            r.building_models[size_t(people) * 5 + e.kind] = std::get<FactionStaticModel>(up);
    }
}

}  // namespace

void load_faction_models(Renderer& r, uint16_t people_pair) {
    // The pair packs one people per byte, low byte first: 0x0201 gives people 1 and then people 2.
    // If both bytes are equal, the second pass finds the flag set and does nothing.
    const uint8_t peoples[2] = {uint8_t(people_pair & 0xFF), uint8_t(people_pair >> 8)};
    for (const uint8_t people : peoples) {
        // Values of 3 and above name no people and are ignored, which also keeps the people_loaded
        // index in range.
        if (people >= 3 || r.people_loaded[people]) continue;
        // Set first: a people whose models failed is not tried again.
        r.people_loaded[people] = 1;
        if (people == 0) load_hesh(r);
        else load_catalogue_people(r, people);
    }
    // The pair is recorded even if some models failed or both peoples were loaded before.
    r.people_pair_loaded = people_pair;
}

std::variant<uint64_t, std::string> install_static_parts(Renderer& r, std::span<const uint8_t> bytes) {
    auto parsed = parse_static_asset(bytes);
    if (auto* e = std::get_if<std::string>(&parsed)) return std::move(*e);
    // The program is built after the parse, so unreadable bytes do not cause a shader build. Once
    // made it is kept in the Renderer, where the loaders and the static passes test for it.
    if (!r.baked_program) {
        auto built = static_mesh_program(r.gl);
        if (auto* e = std::get_if<std::string>(&built)) return std::move(*e);
        r.baked_program = std::get<BakedProgram>(built);
    }
    const StaticAsset& asset = std::get<StaticAsset>(parsed);
    for (const StaticPart& part : asset.parts) {
        const auto names = part_slot_names();
        const auto slot = std::find_if(names.begin(), names.end(), [&](const PartSlotName& n) { return n.name == part.name; });
        // Parts are installed one at a time, so those ahead of an unknown name are already in
        // their slots when the error is returned.
        if (slot == names.end())
            return "static part slot '" + part.name + "' unknown (base | spin | crystal | ore)";
        auto up = upload_static_model(r, part);
        if (auto* e = std::get_if<std::string>(&up)) return std::move(*e);
        replace_static(r, r.part_slots[slot->slot], std::move(std::get<StaticModelGpu>(up)));
    }
    // The result is the number of parts in the asset, which is 0 for an asset without parts.
    return static_cast<uint64_t>(asset.parts.size());
}

std::variant<uint64_t, std::string> load_static_part_file(Renderer& r, std::vector<uint8_t> bytes) {
    // The vector is passed on as a span, so it has to stay untouched until the call returns;
    // taking it by value makes sure no one else changes it meanwhile.
    auto result = install_static_parts(r, bytes);
    bytes = {};
    return result;
}
