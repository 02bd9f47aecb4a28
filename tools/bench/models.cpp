// The game's own model files: inflating and reading all 38 built-in copies, and the
// attachments of the skinned ones, as a model load does them.
#include <benchmark/benchmark.h>

#include <string>

#include "assets/faction_props.h"
#include "assets/fighter_props.h"
#include "assets/model_reader.h"
#include "assets/tool_attach.h"
#include "render/embedded_models.h"
#include "render/model_tables.h"

namespace {

// Times two stages of a model load. all_files collects the file names from the model tables, and
// the name's ending decides which parser a file gets. The first benchmark goes from embedded bytes
// to parsed asset for every file, while the second parses the skinned ones beforehand and times
// only the copying and attaching.
std::vector<std::string> all_files() {
    std::vector<std::string> f;
    auto add = [&](std::string_view n) {
        // Several rows may name the same file; the scan keeps the first mention, so each file is
        // read once per pass.
        for (const auto& x : f)
            if (x == n) return;
        f.emplace_back(n);
    };
    for (const auto& r : hesh_skinned_rows()) add(r.file);
    for (const auto& r : hesh_building_rows()) add(r.file);
    for (const auto& r : hesh_static_unit_rows()) add(r.file);
    for (const auto& r : prop_rows()) add(r.file);
    for (const auto& r : faction_asset_rows()) add(r.file);
    add(kOrePropFile);
    return f;
}

// The length test comes first because size() - 4 would wrap round for a shorter name.
bool skinned(const std::string& f) { return f.size() > 4 && f.compare(f.size() - 4, 4, ".bin") == 0; }

void BM_InflateAndParseAll38(benchmark::State& state) {
    const auto files = all_files();
    for (auto _ : state) {
        for (const auto& f : files) {
            if (skinned(f)) benchmark::DoNotOptimize(parse_skinned_asset(embedded_model(f)));
            else benchmark::DoNotOptimize(parse_static_asset(embedded_model(f)));
        }
    }
    state.counters["files"] = double(files.size());
}
BENCHMARK(BM_InflateAndParseAll38)->Unit(benchmark::kMillisecond);

void BM_AttachAllSkinned(benchmark::State& state) {
    // Parsed outside the timed loop; std::get throws if a file did not parse, which stops the run
    // before anything is measured.
    std::vector<std::pair<std::string, SkinnedAsset>> assets;
    for (const auto& f : all_files())
        if (skinned(f)) assets.emplace_back(f, std::get<SkinnedAsset>(parse_skinned_asset(embedded_model(f))));
    for (auto _ : state) {
        for (const auto& [f, a] : assets) {
            // Each pass attaches to a fresh copy, so props do not pile up on the parsed asset; the
            // time therefore includes the copy.
            SkinnedAsset copy = a;
            if (f == "hesh_fighter.bin") (void)attach_two_hand_prop(copy);
            (void)attach_faction_props(f, copy);
            (void)attach_tools(f, copy);
            benchmark::DoNotOptimize(copy);
        }
    }
}
BENCHMARK(BM_AttachAllSkinned)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
