// The model showcase on the recording fake GL: every catalogue model by id and by
// file name with its report, the commands a script sends it with their errors,
// failed loads that leave the old model, the GL objects of replaced models, and
// the draw pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "assets/model_reader.h"
#include "base/report.h"
#include "fake_gl.h"
#include "model_files.h"
#include "render/model_passes.h"
#include "render/models.h"
#include "render/renderer.h"
#include "render/showcase.h"
#include "renderer_fixture.h"

namespace {

// The identity matrix will do, because the pass tests look at GL calls and counts, not at where
// the model lands.
const float kVp[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Buffers and textures made and not yet deleted, from the fake GL's log.
int64_t live_gl_objects() {
    // Counts over the whole log, so a test that clears fake_gl().calls cannot use this afterwards:
    // the deletions would be taken from too small a number. Calls that gave object 0 made nothing
    // and are left out; an id such as 10 does not end in a space and a 0, so it still counts.
    int64_t made = 0;
    for (const std::string& c : fake_gl().calls)
        if ((c.rfind("glGenBuffers ", 0) == 0 || c.rfind("glGenTextures ", 0) == 0) && !c.ends_with(" 0")) ++made;
    return made - int64_t(fake_gl().deleted_buffers.size() + fake_gl().deleted_textures.size());
}

// Folds both outcomes into one string. Failures start with "error: ", which is what the tests look
// for when they only need to know that a model was shown.
std::string show(Renderer& r, std::string_view name, float x = 40.0f, float y = 50.0f) {
    auto out = showcase_show(r, name, x, y);
    if (auto* e = std::get_if<std::string>(&out)) return "error: " + *e;
    return std::get<ShowcaseReport>(out).text;
}

// The report a row must give, built from the catalogue's own lists of parts and
// clips and the triangle counts of the built-in file.
// A skinned row's triangles, with its attached props, are those the peoples' own
// loader gives the same file.
std::string expected_report(const Renderer& r, const FactionAssetRow& row, std::string_view name) {
    // The report repeats the name it was asked for, so the same row gives a different text for its
    // id and for its file name.
    std::string out(name);
    if (!row.is_static) {
        const auto units = unit_slot_entries();
        const auto e = std::find_if(units.begin(), units.end(), [&](const UnitSlotEntry& u) { return u.row == row.row; });
        // This and the other early returns give texts that no report can equal, so the comparison
        // fails and prints the reason.
        if (e == units.end()) return "no unit slot";
        // Ten slots per people: people 1, kind 3 is slot 13. The slots are filled by
        // load_faction_models, which must have run on this renderer first.
        const auto& loaded = r.skinned_models[size_t(e->people) * 10 + e->kind];
        if (!loaded) return "not loaded by the peoples' loader";
        std::string clips;
        // Clips are joined by a bare comma, while the parts and triangle counts below use a comma
        // and a space.
        for (const std::string_view c : row.clips) clips += (clips.empty() ? "" : ",") + std::string(c);
        return out + ": skinned, tris " + std::to_string(loaded->lod0_triangles) + ", clips " + clips;
    }
    auto asset = parse_static_asset(row.blob);
    if (auto* e = std::get_if<std::string>(&asset)) return "unreadable: " + *e;
    const StaticAsset& a = std::get<StaticAsset>(asset);
    std::string parts, tris;
    // Walks the catalogue's parts, not the file's. That suits the built-in files; a part the file
    // lacks shows as "?" and does not read past the end. Triangles are indices divided by 3, so 36
    // indices count as 12.
    for (size_t i = 0; i < row.parts.size(); ++i) {
        parts += (i ? ", " : "") + fmt_quoted(row.parts[i].name);
        tris += (i ? ", " : "") + (i < a.parts.size() ? std::to_string(a.parts[i].lods[0].indices.size() / 3) : "?");
    }
    return out + ": static, parts [" + parts + "], LOD0 tris [" + tris + "]";
}

// What a command may change, to see that a failed one changed nothing.
struct Snapshot {
    std::optional<PoseOverride> pose;
    uint64_t lod, team;
    float yaw;
    std::vector<std::pair<float, bool>> parts;
    bool operator==(const Snapshot& o) const {
        // Once both sides are known to agree on having a pose, testing one of them is enough
        // before reading the clip and time.
        const bool same_pose = pose.has_value() == o.pose.has_value() &&
                               (!pose || (pose->clip == o.pose->clip && pose->time == o.pose->time));
        return same_pose && lod == o.lod && team == o.team && yaw == o.yaw && parts == o.parts;
    }
};

Snapshot snapshot(const Showcase& s) {
    Snapshot out{s.pose, s.lod, s.team, s.yaw, {}};
    // A skinned model has no parts, so its list stays empty and two such snapshots compare equal
    // on it.
    if (const auto* parts = std::get_if<std::vector<ShowcasePart>>(&s.model))
        for (const ShowcasePart& p : *parts) out.parts.emplace_back(p.lift, p.hidden);
    return out;
}

TEST(ShowcaseShow, EveryCatalogueModelByIdAndByFileName) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    testing::internal::CaptureStderr();
    // The shift binds tighter than the or, so this passes 1 | 512 = 513: 1 in the low byte and 2
    // in the next. Without this call expected_report finds no skinned model to take its triangle
    // counts from.
    load_faction_models(*f.r, 1 | 2 << 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const auto rows = faction_asset_rows();
    // Guards the loop below, which would pass without checking anything if the catalogue came back
    // empty.
    ASSERT_EQ(rows.size(), 20u);
    for (const FactionAssetRow& row : rows) {
        for (const std::string_view name : {row.id, row.file}) {
            SCOPED_TRACE(std::string(name));
            EXPECT_EQ(show(*f.r, name, 12.5f, 70.25f), expected_report(*f.r, row, name));
            ASSERT_TRUE(f.r->showcase);
            const Showcase& s = *f.r->showcase;
            // Compares addresses, so rows has to be a view of the catalogue's own storage; a
            // copied list would never match.
            EXPECT_EQ(s.row, &row);
            EXPECT_EQ(s.x, 12.5f);
            EXPECT_EQ(s.y, 70.25f);
            EXPECT_EQ(std::holds_alternative<std::vector<ShowcasePart>>(s.model), row.is_static != 0);
        }
    }
    EXPECT_TRUE(show(*f.r, "thalm_altar").starts_with("thalm_altar: static, parts [\"base\", \"skull\", \"heart\"], LOD0 tris ["));
    const auto& altar = std::get<std::vector<ShowcasePart>>(f.r->showcase->model);
    ASSERT_EQ(altar.size(), 3u);
    EXPECT_EQ(altar[1].slot_name, "skull");
    // The first 24 characters are the 14 of the file name, the colon and space, and "skinned,".
    EXPECT_EQ(show(*f.r, "oru_tinker.bin").substr(0, 24), "oru_tinker.bin: skinned,");
    EXPECT_TRUE(show(*f.r, "oru_tinker").ends_with(", clips idle,walk,attack,carry,work,die"));
}

// Each case arranges one failure, tries to show another model, and then checks that the old
// showcase is the same object with the same place, team and vertex buffer.
TEST(ShowcaseShow, FailuresLeaveTheOldShowcase) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    TempDir dir;
    dir.write("thalm_brood.sta", static_file({"base"}));
    // Counts on from the buffers already made, since the models shown earlier have moved the
    // fake's counter.
    const auto fail_at_buffer = [&](int n) { fake_gl().zero_buffer_at = fake_gl().buffers_made + n; };
    struct Case {
        const char* what;
        const char* name;
        std::function<void()> arrange;
        const char* error;
    } cases[] = {
        {"a hesh model is not in the catalogue", "hesh_worker.bin", [] {}, "unknown asset 'hesh_worker.bin'"},
        {"ids are exact", "ORU_CAMP", [] {}, "unknown asset 'ORU_CAMP'"},
        {"the second part's index buffer", "thalm_altar", [&] { fail_at_buffer(5); }, "Unable to create Buffer object"},
        {"a skinned model's second level", "oru_guard", [&] { fail_at_buffer(3); }, "Unable to create Buffer object"},
        {"a texture no model has yet", "thalm_brood",
         [&] {
             f.env.set("KALVO_ASSET_DIR", dir.path.string());
             fake_gl().zero_texture = true;
         },
         "Unable to create Texture object"},
    };
    // The place 3, 4 differs from the 40, 50 that show passes by default in the failing calls, so
    // a showcase moved by a failed load would be noticed.
    ASSERT_EQ(show(*f.r, "oru_loom", 3.0f, 4.0f).substr(0, 8), "oru_loom");
    ASSERT_EQ(showcase_command(*f.r, "team", std::vector<std::string_view>{"1"}), std::nullopt);
    const Showcase* before = f.r->showcase.get();
    const uint32_t first_vbo = std::get<std::vector<ShowcasePart>>(before->model)[0].model.lods[0].vbo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t live = live_gl_objects();
        // Runs after the live count is taken and just before the load, so the fault hits only this
        // case.
        c.arrange();
        EXPECT_EQ(show(*f.r, c.name), std::string("error: ") + c.error);
        // The faults and the folder are cleared before any check, because an ASSERT that fails
        // would leave the test at once and a fault left on would reach the next case.
        fake_gl().zero_buffer_at = -1;
        fake_gl().zero_texture = false;
        f.env.unset("KALVO_ASSET_DIR");
        // Equal counts mean that whatever the load had made before it failed was deleted again.
        EXPECT_EQ(live_gl_objects(), live) << "the part made before the failure stays on the GPU";
        // Has to be an ASSERT: the lines below read through before, which would dangle if the
        // showcase had been replaced.
        ASSERT_EQ(f.r->showcase.get(), before);
        EXPECT_EQ(before->team, 1u);
        EXPECT_EQ(before->x, 3.0f);
        EXPECT_EQ(std::get<std::vector<ShowcasePart>>(before->model)[0].model.lods[0].vbo, first_vbo);
    }
}

TEST(ShowcaseShow, ReplacedAndDroppedModelsGiveTheirGlObjectsBack) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    const int64_t start = live_gl_objects();
    const auto rows = faction_asset_rows();
    std::vector<int64_t> live;
    // With 20 rows this is five rounds. The first only records its counts; from the second on,
    // show 20 is held against show 0, show 21 against show 1, and so on, so a leak of one object
    // per show would be caught in round two.
    for (size_t i = 0; i < 100; ++i) {
        ASSERT_EQ(show(*f.r, rows[i % rows.size()].id).rfind("error", 0), std::string::npos) << i;
        live.push_back(live_gl_objects());
        // The same model shown a round earlier held exactly as many objects.
        if (i >= rows.size()) EXPECT_EQ(live[i], live[i - rows.size()]) << rows[i % rows.size()].id;
    }
    EXPECT_GT(live.back(), start);
    // Dropping the last model must bring the count back to where it stood before the first show,
    // textures included.
    showcase_release(*f.r);
    EXPECT_FALSE(f.r->showcase);
    EXPECT_EQ(live_gl_objects(), start);
}

TEST(ShowcaseShow, FilePartWithoutADescriptorIsTheBase) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    TempDir dir;
    // The catalogue knows "legs" for this model but not "odd". The report prints the names in the
    // file, while slot_name, which the commands search, falls back to "base" for the unknown one.
    dir.write("oru_camp.sta", static_file({"legs", "odd"}));
    f.env.set("KALVO_ASSET_DIR", dir.path.string());
    EXPECT_EQ(show(*f.r, "oru_camp"), "oru_camp: static, parts [\"legs\", \"odd\"], LOD0 tris [1, 1]");
    const auto& parts = std::get<std::vector<ShowcasePart>>(f.r->showcase->model);
    EXPECT_EQ(parts[0].slot_name, "legs");
    EXPECT_EQ(parts[1].slot_name, "base");
    // "hide base" finds the part that stands in for the base.
    EXPECT_EQ(showcase_command(*f.r, "hide", std::vector<std::string_view>{"base"}), std::nullopt);
    EXPECT_TRUE(parts[1].hidden);
}

// One command and its outcome. An accepted case must fill check, since it is called without a test
// and an empty std::function throws.
struct CommandCase {
    const char* what;
    const char* model;                   // shown first; nullptr: none
    const char* sub;
    std::vector<std::string_view> args;
    const char* error;                   // nullptr: accepted
    std::function<void(const Showcase&)> check;
};

TEST(ShowcaseCommand, EveryWordAndEveryError) {
    // Returns a copy of the part, and throws if the model is skinned, so only checks on static
    // models may use it.
    const auto part = [](const Showcase& s, size_t i) { return std::get<std::vector<ShowcasePart>>(s.model)[i]; };
    // Numbers are read as floats and then cut to whole numbers that stop at the type's limits: -2
    // gives lod 0, 7.8 gives 7 and 1e30 gives UINT64_MAX. Team keeps only odd or even of that, so
    // 3 and 1e30 give 1, and -1 stops at 0 first. The error rows also fix the order of checks: a
    // missing part name is reported before a skinned model, and a skinned model before an unknown
    // part or missing height. Extra words are ignored.
    const CommandCase cases[] = {
        {"no model loaded", nullptr, "yaw", {"90"}, "no showcase loaded (use `show NAME X Y`)", {}},
        {"pose clip and time", "oru_tinker", "pose", {"walk", "0.25", "extra"}, nullptr,
         [](const Showcase& s) { ASSERT_TRUE(s.pose); EXPECT_EQ(s.pose->clip, "walk"); EXPECT_EQ(s.pose->time, 0.25f); }},
        {"pose off clears", "oru_tinker", "pose", {"off"}, nullptr, [](const Showcase& s) { EXPECT_FALSE(s.pose); }},
        {"pose is not looked up", "oru_tinker", "pose", {"nosuch", "1"}, nullptr,
         [](const Showcase& s) { EXPECT_EQ(s.pose->clip, "nosuch"); }},
        {"pose without a clip", "oru_tinker", "pose", {}, "pose needs a clip", {}},
        {"pose without a time", "oru_tinker", "pose", {"walk"}, "missing argument 1", {}},
        {"pose with a word for a time", "oru_tinker", "pose", {"walk", "soon"}, "bad number: invalid float literal", {}},
        {"team 3 is team 1", "oru_camp", "team", {"3"}, nullptr, [](const Showcase& s) { EXPECT_EQ(s.team, 1u); }},
        {"team -1 is team 0", "oru_camp", "team", {"-1"}, nullptr, [](const Showcase& s) { EXPECT_EQ(s.team, 0u); }},
        {"team 1.9 is team 1", "oru_camp", "team", {"1.9"}, nullptr, [](const Showcase& s) { EXPECT_EQ(s.team, 1u); }},
        {"team past every integer", "oru_camp", "team", {"1e30"}, nullptr, [](const Showcase& s) { EXPECT_EQ(s.team, 1u); }},
        {"team missing", "oru_camp", "team", {}, "missing argument 0", {}},
        {"team in hex", "oru_camp", "team", {"0x1"}, "bad number: invalid float literal", {}},
        {"team nan", "oru_camp", "team", {"nan"}, "bad number: invalid float literal", {}},
        {"yaw 180 is pi", "oru_camp", "yaw", {"180"}, nullptr, [](const Showcase& s) { EXPECT_EQ(s.yaw, 3.1415927f); }},
        {"yaw past the range", "oru_camp", "yaw", {"1e39"}, nullptr, [](const Showcase& s) { EXPECT_TRUE(std::isinf(s.yaw)); }},
        {"yaw missing", "oru_camp", "yaw", {}, "missing argument 0", {}},
        {"yaw empty word", "oru_camp", "yaw", {""}, "bad number: cannot parse float from empty string", {}},
        {"lod is not capped here", "oru_camp", "lod", {"7.8"}, nullptr, [](const Showcase& s) { EXPECT_EQ(s.lod, 7u); }},
        {"lod negative", "oru_camp", "lod", {"-2"}, nullptr, [](const Showcase& s) { EXPECT_EQ(s.lod, 0u); }},
        {"lod huge", "oru_camp", "lod", {"1e30"}, nullptr, [](const Showcase& s) { EXPECT_EQ(s.lod, UINT64_MAX); }},
        {"lod inf", "oru_camp", "lod", {"inf"}, "bad number: invalid float literal", {}},
        {"hide a part", "thalm_altar", "hide", {"skull"}, nullptr,
         [&](const Showcase& s) { EXPECT_TRUE(part(s, 1).hidden); EXPECT_FALSE(part(s, 2).hidden); }},
        {"hide off shows it again", "thalm_altar", "hide", {"base", "off"}, nullptr,
         [&](const Showcase& s) { EXPECT_FALSE(part(s, 0).hidden); }},
        {"hide with any other word hides", "thalm_altar", "hide", {"skull", "on"}, nullptr,
         [&](const Showcase& s) { EXPECT_TRUE(part(s, 1).hidden); }},
        {"hide without a part", "thalm_altar", "hide", {}, "needs a part slot", {}},
        {"hide on a skinned model", "oru_tinker", "hide", {"base"}, "not a static asset", {}},
        {"hide without a part on a skinned model", "oru_tinker", "hide", {}, "needs a part slot", {}},
        {"hide an unknown part", "thalm_altar", "hide", {"Skull"}, "no part 'Skull'", {}},
        {"lift a part", "thalm_altar", "lift", {"heart", "0.5", "x"}, nullptr,
         [&](const Showcase& s) { EXPECT_EQ(part(s, 2).lift, 0.5f); EXPECT_EQ(part(s, 0).lift, 0.0f); }},
        {"lift on a skinned model", "oru_tinker", "lift", {"zzz"}, "not a static asset", {}},
        {"lift an unknown part", "thalm_altar", "lift", {"tip", "1"}, "no part 'tip'", {}},
        {"lift without a height", "thalm_altar", "lift", {"heart"}, "missing argument 1", {}},
        {"lift by a word", "thalm_altar", "lift", {"heart", "up"}, "bad number: invalid float literal", {}},
        {"an unknown word", "oru_camp", "spin", {"1"}, "unknown showcase command spin", {}},
        {"words are lower case", "oru_camp", "Yaw", {"1"}, "unknown showcase command Yaw", {}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A renderer of its own for each row, so no command acts on what an earlier one left
        // behind.
        FakeRenderer f;
        ASSERT_TRUE(f.r);
        if (c.model) {
            ASSERT_EQ(show(*f.r, c.model).rfind("error", 0), std::string::npos);
            // A state away from the start, so that a failed command could be seen to reset it.
            Showcase& s = *f.r->showcase;
            // Also gives the accepted commands something to undo: "pose off" has a pose to clear,
            // and "hide base off" finds the first part hidden.
            s.pose = PoseOverride{"idle", 0.5f};
            s.lod = 1;
            s.yaw = 0.25f;
            if (auto* parts = std::get_if<std::vector<ShowcasePart>>(&s.model)) (*parts)[0].hidden = true;
        }
        // Taken after the state above is set and before the command; it stays empty in the row
        // that shows no model, where only the error text can be checked.
        const std::optional<Snapshot> before =
            f.r->showcase ? std::optional<Snapshot>(snapshot(*f.r->showcase)) : std::nullopt;
        const auto error = showcase_command(*f.r, c.sub, c.args);
        if (c.error) {
            EXPECT_EQ(error, std::optional<std::string>(c.error));
            if (before) {
                // A command must finish reading its words before it changes anything, or a bad
                // second word would leave half of it applied.
                EXPECT_TRUE(snapshot(*f.r->showcase) == *before);
            }
        } else {
            EXPECT_EQ(error, std::nullopt);
            // Reads the live showcase, so the check sees what the command stored.
            c.check(*f.r->showcase);
        }
    }
}

TEST(ShowcasePass, StaticPartsSkipHiddenAndCapTheLevel) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    ASSERT_EQ(show(*f.r, "thalm_altar").rfind("error", 0), std::string::npos);
    auto& parts = std::get<std::vector<ShowcasePart>>(f.r->showcase->model);
    // Hides the middle part of three, so the draws expected are those of parts 0 and 2, in that
    // order.
    parts[1].hidden = true;
    // Past the last level on purpose. The lod command stores any number, so the pass has to cap
    // it.
    f.r->showcase->lod = 9;
    // Drops the calls made while loading, so the counts below cover the draw alone.
    fake_gl().calls.clear();
    DrawCounts counts;
    draw_showcase(*f.r, kVp, 0.0f, counts);
    const auto draws = calls_starting("glDrawElements");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(counts.draw_calls, 2u);
    const LodGpu& last0 = parts[0].model.lods.back();
    const LodGpu& last2 = parts[2].model.lods.back();
    EXPECT_EQ(draws[0], "glDrawElements " + std::to_string(last0.base_index_count) + " at 0");
    EXPECT_EQ(draws[1], "glDrawElements " + std::to_string(last2.base_index_count) + " at 0");
    // Each part's index count is a multiple of 3, so dividing the sum gives the same as adding the
    // parts' triangles.
    EXPECT_EQ(counts.triangles, (last0.base_index_count + last2.base_index_count) / 3);
    const auto vbos = calls_starting("glBindBuffer " + std::to_string(last0.vbo));
    EXPECT_EQ(vbos.size(), 1u);
    // The arrays the pass enabled beyond the terrain's three are off again.
    const auto disabled = calls_starting("glDisableVertexAttribArray");
    EXPECT_EQ(disabled, (std::vector<std::string>{"glDisableVertexAttribArray 3", "glDisableVertexAttribArray 4"}));
}

TEST(ShowcasePass, SkinnedModelDrawsItsBodyWithOnePalette) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    ASSERT_EQ(show(*f.r, "oru_tinker").rfind("error", 0), std::string::npos);
    // Stays valid through the loop, because only the showcase's level changes and the model is not
    // shown again.
    const SkinnedModelGpu& m = std::get<SkinnedModelGpu>(f.r->showcase->model);
    // Levels 0 and 1 are asked for directly; 5 has to fall back to the last one the model has.
    for (const uint64_t lod : {0u, 1u, 5u}) {
        SCOPED_TRACE(lod);
        f.r->showcase->lod = lod;
        fake_gl().calls.clear();
        DrawCounts counts;
        draw_showcase(*f.r, kVp, 1.5f, counts);
        const LodGpu& want = m.lods[std::min<uint64_t>(lod, m.lods.size() - 1)];
        EXPECT_EQ(calls_starting("glDrawElements"),
                  std::vector<std::string>{"glDrawElements " + std::to_string(want.base_index_count) + " at 0"});
        // One upload must serve the whole body; a second would mean the palette was sent again
        // within the same draw.
        EXPECT_EQ(calls_starting("glUniform4fv").size(), 1u);
        EXPECT_EQ(calls_starting("glUniform4fv")[0].substr(calls_starting("glUniform4fv")[0].rfind(' ')), " 72");
        // Two more arrays than the static pass switches off. One left on would still be enabled
        // for whatever is drawn next.
        EXPECT_EQ(calls_starting("glDisableVertexAttribArray").size(), 4u);
    }
    // Without the skinned program there is nothing to draw it with.
    f.r->skinned_program.reset();
    fake_gl().calls.clear();
    DrawCounts counts;
    draw_showcase(*f.r, kVp, 0.0f, counts);
    EXPECT_EQ(counts.draw_calls, 0u);
    // No calls at all, not just no draws: the pass has to give up before it touches any GL state.
    EXPECT_TRUE(fake_gl().calls.empty());
}

// showcase_clip picks the clip and the time separately. A pose's time is used even when its clip
// is unknown and idle stands in; only without a pose does the frame's time count.
TEST(ShowcasePass, PoseChoosesTheClipAndHoldsItsTime) {
    FakeRenderer f;
    ASSERT_TRUE(f.r);
    ASSERT_EQ(show(*f.r, "oru_tinker").rfind("error", 0), std::string::npos);
    const SkinnedModelGpu& m = std::get<SkinnedModelGpu>(f.r->showcase->model);
    // idle, walk, attack, carry, work, die in the file
    const struct {
        const char* what;
        std::optional<PoseOverride> pose;
        // Index into the file's clip order, counted from 0, so "work" is 4 and "die" is 5.
        uint64_t clip;
        float time;
    } cases[] = {
        {"no pose: idle at the frame's time", std::nullopt, m.idle_clip, 7.5f},
        {"a clip by its name", PoseOverride{"work", 0.25f}, 4, 0.25f},
        {"names are exact", PoseOverride{"Work", 0.25f}, m.idle_clip, 0.25f},
        {"an unknown clip holds the pose's time on idle", PoseOverride{"dance", 1.0f}, m.idle_clip, 1.0f},
        {"the last clip", PoseOverride{"die", 3.0f}, 5, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame's time, 7.5, equals none of the pose times, so the result shows which of the
        // two was taken.
        const ShowcaseClip got = showcase_clip(m, c.pose, 7.5f);
        EXPECT_EQ(got.clip, c.clip);
        EXPECT_EQ(got.time, c.time);
    }
}

}  // namespace
