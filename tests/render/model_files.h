#pragma once
// Small model files for tests: static assets with named one-LOD parts, skinned
// assets with chosen clips and LOD counts, and a temporary asset directory.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/asset_writer.h"
#include "assets/model.h"

BakedLod tiny_lod(uint32_t width = 4, uint32_t height = 4);
StaticAsset static_asset(const std::vector<std::string>& part_names);
std::vector<uint8_t> static_file(const std::vector<std::string>& part_names);
std::vector<uint8_t> skinned_file(const std::vector<std::string>& clips, int lods);

struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;
};

// A file that is not a model under the name of every model of the tables, so each
// load falls back with "not a baked asset (bad magic)".
void write_junk_models(const TempDir& dir);
