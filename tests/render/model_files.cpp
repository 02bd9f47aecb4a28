/*
 * Builds very small static and skinned assets in memory, packs them to bytes with the asset writer
 * and puts files into a temporary directory for loaders to read. Both kinds of asset share the
 * single triangle of tiny_lod. TempDir deletes its directory with everything in it when it goes
 * out of scope, so paths returned by write must not be used after that.
 */
#include "model_files.h"

#include <cstdio>
#include <cstdlib>

#include "assets/asset_writer.h"
#include "render/model_tables.h"
#include "test_support.h"

BakedLod tiny_lod(uint32_t width, uint32_t height) {
    BakedLod lod;
    BakedVertex v{};
    // The other weights are zero, so the vertex hangs fully on its first bone.
    v.weights[0] = 255;
    lod.vertices = {v, v, v};
    lod.indices = {0, 1, 2};
    lod.texture_width = width;
    // Albedo takes two bytes a texel and detail four: 32 and 64 bytes at 4 by 4.
    lod.albedo.assign(size_t(width) * height * 2, 0x11);
    lod.detail.assign(size_t(width) * height * 4, 0x22);
    lod.triangle_count = 1;
    return lod;
}

StaticAsset static_asset(const std::vector<std::string>& part_names) {
    StaticAsset a;
    for (const auto& n : part_names) {
        StaticPart p;
        p.name = n;
        p.lods = {tiny_lod(), tiny_lod(2, 2)};
        p.values = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        a.parts.push_back(p);
    }
    return a;
}

std::vector<uint8_t> static_file(const std::vector<std::string>& part_names) {
    return pack_static_asset(static_asset(part_names));
}

std::vector<uint8_t> skinned_file(const std::vector<std::string>& clips, int lods) {
    SkinnedAsset a;
    for (uint32_t b = 0; b < kSkinnedBones; ++b) {
        a.bone_names.push_back("bone" + std::to_string(b));
        // Bone 0 is the root, marked by parent -1, and the others hang directly on it, so a parent
        // precedes its children.
        a.parents.push_back(static_cast<int16_t>(b == 0 ? -1 : 0));
        a.bind_heads.push_back({0.0f, 0.0f, 0.0f});
    }
    for (const auto& name : clips) {
        Clip c;
        c.name = name;
        c.frame_count = 1;
        c.fps = 10.0f;
        c.frames.assign(kFloatsPerFrame, 0.0f);
        a.clips.push_back(c);
    }
    for (int k = 0; k < lods; ++k) a.lods.push_back(tiny_lod());
    return pack_skinned_asset(a);
}

TempDir::TempDir() {
    std::string tmpl = temp_dir() + "kalvo_render_XXXXXX";
    const char* made = mkdtemp(tmpl.data());
    path = made ? made : temp_dir();
}

TempDir::~TempDir() {
    std::error_code ec;
    // Passing ec makes filesystem errors come back as a value instead of an exception thrown from
    // the destructor.
    std::filesystem::remove_all(path, ec);
}

std::string TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string p = (path / name).string();
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (f) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return p;
}

void write_junk_models(const TempDir& dir) {
    const std::vector<uint8_t> junk = {'j', 'u', 'n', 'k', 0, 0, 0, 0};
    for (const auto& r : hesh_skinned_rows()) dir.write(std::string(r.file), junk);
    for (const auto& r : hesh_building_rows()) dir.write(std::string(r.file), junk);
    for (const auto& r : hesh_static_unit_rows()) dir.write(std::string(r.file), junk);
    for (const auto& r : prop_rows()) dir.write(std::string(r.file), junk);
    for (const auto& r : faction_asset_rows()) dir.write(std::string(r.file), junk);
    dir.write(std::string(kOrePropFile), junk);
}
