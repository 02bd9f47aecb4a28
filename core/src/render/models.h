#pragma once
// Loading the peoples' models and uploading decoded models to the GPU. Every
// failure is a text; the loaders print one line for each model they leave out and
// the drawing falls back to the plain meshes for it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "render/model_gpu.h"
#include "render/model_tables.h"

struct Renderer;

// Every LOD of one static part: buffers and both textures.
std::variant<StaticModelGpu, std::string> upload_static_model(Renderer& r, const StaticPart& part);
// The first part of the asset read from the directory or the blob.
std::variant<StaticModelGpu, std::string> load_static_model(Renderer& r, std::string_view file,
                                                            std::span<const uint8_t> blob);
// The first part of an already read asset.
std::variant<StaticModelGpu, std::string> upload_static_parts(Renderer& r, StaticAsset asset);
// Up to three parts of a catalogue row, each appended as a new static slot.
std::variant<FactionStaticModel, std::string> static_model_from_row(Renderer& r, const FactionAssetRow& row,
                                                                    float scale);
std::variant<SkinnedModelGpu, std::string> upload_skinned_model(Renderer& r, const SkinnedModelRow& row);
// The models of both peoples of the pair (team 0 in the low byte), each people once.
void load_faction_models(Renderer& r, uint16_t people_pair);
// A static asset's parts into the named part slots; the number installed.
std::variant<uint64_t, std::string> install_static_parts(Renderer& r, std::span<const uint8_t> bytes);
std::variant<uint64_t, std::string> load_static_part_file(Renderer& r, std::vector<uint8_t> bytes);

// Deletes the buffers and textures of uploaded levels of detail.
void release_lods(Renderer& r, const std::vector<LodGpu>& lods);
void release_static(Renderer& r, const std::optional<StaticModelGpu>& model);
void release_skinned(Renderer& r, const std::optional<SkinnedModelGpu>& model);
