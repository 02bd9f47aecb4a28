#pragma once
// The game's 38 model files: 14 skinned figures and 24 static models.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/model.h"

namespace gen {

struct GeneratedFile {
    std::string name;
    std::vector<uint8_t> bytes;   // the packed container
};

SkinnedAsset build_figure(const std::string& file);
// How far a planted foot slides in the walk and carry clips at their pace, in tiles.
double figure_slip(const std::string& file);
StaticAsset build_static(const std::string& file);
const std::vector<std::string>& figure_files();
const std::vector<std::string>& static_files();

std::vector<GeneratedFile> generate_all();
void report(const std::vector<GeneratedFile>& files);

}  // namespace gen
