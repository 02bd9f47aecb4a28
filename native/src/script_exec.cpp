/*
 * Runs one script line: the line is split into words, the first word picks a row of kCommands, and
 * that row's handler gets all the words. The handlers share the ScriptState, through which they
 * reach the Scene's Sim, the renderer when there is one, and the count of failed expectations.
 * Each answers Continue, Stop or an error text. The renderer may be null, so handlers here test it
 * before they touch it.
 */
#include "script_exec.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/report.h"
#include "base/saturate.h"
#include "lib/seeds.h"
#include "render/renderer.h"
#include "render/showcase.h"
#include "headless.h"
#include "process.h"
#include "script_commands.h"
#include "script_file.h"
#include "script_reports.h"
#include "sim/hash.h"
#include "sim/place.h"
#include "sim/proto_game.h"

namespace {

constexpr LineResult kContinue = LineEnd::Continue;
// Ore a script may set: the match adds income to it and must not overflow.
constexpr int64_t kOreLimit = 1'000'000'000;

LineResult cmd_ai(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("ai needs off|red|both");
    // One bit per team, bit 0 for blue and bit 1 for red: "red" gives 2, "both" gives 3.
    uint8_t mask = 0;
    if (w[1] == "off") mask = 0;
    else if (w[1] == "red") mask = 2;
    else if (w[1] == "both") mask = 3;
    else return "unknown ai mode " + std::string(w[1]);
    s.scene.sim->ai_mask = mask;
    return kContinue;
}

LineResult cmd_difficulty(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("difficulty needs easy|normal|hard");
    // The position in this list is the level stored in the Sim, so the order matters: "easy" is 0
    // and "chill" is 3.
    static constexpr const char* kLevels[] = {"easy", "normal", "hard", "chill"};
    const auto* it = std::find(std::begin(kLevels), std::end(kLevels), w[1]);
    if (it == std::end(kLevels)) return "unknown difficulty " + std::string(w[1]);
    const auto level = static_cast<uint8_t>(it - std::begin(kLevels));
    const std::string_view side = w.size() > 2 ? w[2] : std::string_view();
    Sim& sim = *s.scene.sim;
    // Each test only rules out the other team, so a line without a side sets both; "difficulty
    // hard red" sets ai_level[1] to 2 and leaves blue alone.
    if (side != "blue") sim.ai_level[1] = level;
    if (side != "red") sim.ai_level[0] = level;
    return kContinue;
}

// A new match on proto with these peoples and the current ore, AI and fog; the
// followed unit, pad, clock and samples stay.
LineResult cmd_faction(ScriptState& s, Words w) {
    SCRIPT_TRY(blue, people_index(w, 1));
    SCRIPT_TRY(red, people_index(w, 2));
    // A reference into the Scene that is replaced below: whatever the new match takes over must be
    // copied into setup before that assignment.
    const Sim& old = *s.scene.sim;
    GameSetup setup;
    // oreset can leave a negative ore, and the cast to unsigned would turn -5 into 4294967291.
    // Blue's ore is the one carried over.
    setup.start_ore = static_cast<uint32_t>(std::max(old.ore[0], 0));
    setup.ai_level = old.ai_level;
    setup.people = {blue, red};
    setup.ai_mask = old.ai_mask;
    setup.fog = old.fog;
    std::unique_ptr<Sim> sim = game_on_proto_map(kGameBaseSeed, setup);
    sim->clock = monotonic_ns;
    s.scene = scene_from_sim(std::move(sim));
    if (s.renderer) renderer_load_map(*s.renderer, *s.scene.sim);
    return kContinue;
}

LineResult cmd_oreset(ScriptState& s, Words w) {
    SCRIPT_TRY(n, script_arg_float(w, 1));
    // Saturating to 64 bits and then clamping makes the narrowing cast below lossless: 250.9 gives
    // 250, and 1e12 gives 1000000000.
    const int64_t ore = std::clamp(saturate_cast<int64_t>(std::trunc(n)), -kOreLimit, kOreLimit);
    s.scene.sim->ore[0] = static_cast<int32_t>(ore);
    return kContinue;
}

// Accepted with any words and without effect, so a line with it is not an unknown command.
LineResult cmd_mode(ScriptState&, Words) { return kContinue; }
LineResult cmd_quit(ScriptState&, Words) { return LineEnd::Stop; }

LineResult cmd_wait(ScriptState& s, Words w) {
    SCRIPT_TRY(n, script_arg_float(w, 1));
    // "wait 2.9" runs 2 ticks; zero, a negative number or NaN runs none.
    for (uint64_t i = 0, count = float_count(n); i < count; ++i) script_tick(s);
    return kContinue;
}

LineResult cmd_waitwin(ScriptState& s, Words w) {
    SCRIPT_TRY(n, script_arg_float(w, 1));
    const uint64_t limit = float_count(n);
    uint64_t ticks = 0;
    // The winner is tested before each tick, so a match already decided runs none and reports
    // ticks=0.
    while (ticks < limit && s.scene.sim->winner == kWinnerNone) {
        script_tick(s);
        ++ticks;
    }
    print_line("WAITWIN ticks=" + std::to_string(ticks) + " winner=" + winner_name(s.scene.sim->winner));
    return kContinue;
}

// A tile from a float: truncated toward zero, plus an offset, kept inside i32.
int32_t tile_plus(float v, int64_t offset) {
    // The sum is made in 64 bits, so an offset at the edge cannot overflow: 2147483647 plus 3 is
    // clamped back to 2147483647.
    return clamp_cast<int32_t>(int64_t{saturate_cast<int32_t>(v)} + offset);
}

LineResult cmd_spawn(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("spawn needs a team");
    SCRIPT_TRY(team, parse_team(w[1]));
    if (w.size() < 3) return std::string("spawn needs a kind");
    SCRIPT_TRY(kind, parse_unit_kind(w[2]));
    SCRIPT_TRY(x, script_arg_float(w, 3));
    SCRIPT_TRY(y, script_arg_float(w, 4));
    // A missing or unreadable count means 1, while a zero or negative one is kept and spawns
    // nothing.
    const int64_t n = w.size() > 5 ? parse_i32(w[5]).value_or(1) : 1;
    Sim& sim = *s.scene.sim;
    // Units are laid out in rows of four: six at tile (10, 20) ask for x 10 to 13 at y 20, then x
    // 10 and 11 at y 21.
    for (int64_t i = 0; i < n; ++i) {
        // Once all 512 slots are taken every later spawn would be refused too.
        if (!spawn_unit(sim, team, kind, tile_plus(x, i % 4), tile_plus(y, i / 4)).ok) break;
    }
    return kContinue;
}

LineResult cmd_spawnb(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("spawnb needs a team");
    SCRIPT_TRY(team, parse_team(w[1]));
    if (w.size() < 3) return std::string("spawnb needs a kind");
    SCRIPT_TRY(kind, parse_building_kind(w[2]));
    SCRIPT_TRY(x, script_arg_float(w, 3));
    SCRIPT_TRY(y, script_arg_float(w, 4));
    Sim& sim = *s.scene.sim;
    const int32_t tx = saturate_cast<int32_t>(x), ty = saturate_cast<int32_t>(y);
    const int32_t f = building_stats(sim.people[team], kind).footprint;
    // The footprint is subtracted from the map side instead of added to the tile, because tx may
    // be saturated at 2147483647 and tx + f would overflow. With a footprint of 3 the last tile
    // allowed is kMapSide - 3.
    if (tx < 0 || ty < 0 || tx > kMapSide - f || ty > kMapSide - f) return std::string("spawnb footprint off the map");
    if (sim.buildings.size() >= static_cast<size_t>(kMaxBuildings)) return std::string("spawnb building list full");
    place_finished_building(sim, team, kind, tx, ty);
    return kContinue;
}

LineResult cmd_show(ScriptState& s, Words w) {
    // Every successful path through this handler runs exactly one script_frame, so a script passes
    // the same number of frames here with or without a renderer. Without one the words are not
    // checked.
    if (!s.renderer) {
        script_frame(s);
        return kContinue;
    }
    if (w.size() < 2) return std::string("show needs an asset name");
    Renderer& r = *s.renderer;
    if (w[1] == "off") {
        showcase_release(r);
        r.solo_unit.reset();
        r.solo_building.reset();
        script_frame(s);
        return kContinue;
    }
    SCRIPT_TRY(x, script_arg_float(w, 2));
    SCRIPT_TRY(y, script_arg_float(w, 3));
    auto shown = showcase_show(r, w[1], x, y);
    if (auto* e = std::get_if<std::string>(&shown)) return std::move(*e);
    // No unit and no building of the match is drawn beside the model.
    r.solo_unit = UINT64_MAX;
    r.solo_building = UINT64_MAX;
    print_line("SHOW " + std::get<ShowcaseReport>(shown).text);
    script_frame(s);
    return kContinue;
}

LineResult cmd_pose(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("pose needs a clip");
    // Left empty by "off", which clears the override. The time is parsed even without a renderer,
    // so a bad number ends the run either way.
    std::optional<PoseOverride> pose;
    if (w[1] != "off") {
        SCRIPT_TRY(t, script_arg_float(w, 2));
        pose = PoseOverride{std::string(w[1]), t};
    }
    if (s.renderer) s.renderer->pose_override = std::move(pose);
    return kContinue;
}

LineResult cmd_yaw(ScriptState& s, Words w) {
    std::optional<float> yaw;
    // A bare "yaw" enters this branch on purpose: script_arg_float then reports the missing
    // argument.
    if (w.size() < 2 || w[1] != "off") {
        SCRIPT_TRY(deg, script_arg_float(w, 1));
        // Degrees to radians: 90 gives about 1.5708.
        yaw = deg * 0.017453292f;
    }
    if (s.renderer) s.renderer->yaw_override = yaw;
    return kContinue;
}

LineResult cmd_lod(ScriptState& s, Words w) {
    std::optional<uint8_t> lod;
    if (w.size() < 2 || w[1] != "off") {
        SCRIPT_TRY(n, script_arg_float(w, 1));
        // Limited before narrowing: 300 becomes 255, where a plain cast would wrap to 44.
        lod = static_cast<uint8_t>(std::min<uint64_t>(float_count(n), 255));
    }
    if (s.renderer) {
        s.renderer->force_lod = lod ? 1 : 0;
        // "off" clears only force_lod; forced_lod keeps its last value.
        if (lod) s.renderer->forced_lod = *lod;
    }
    return kContinue;
}

// showyaw, showlod, showpose, showteam, showhide, showlift: the word after "show".
LineResult cmd_showcase_sub(ScriptState& s, Words w) {
    if (!s.renderer) return kContinue;
    // "showyaw 90" passes on "yaw" and the words from "90" onward. A table row that uses this
    // handler must start with the four letters "show", since substr cuts them blindly.
    if (auto e = showcase_command(*s.renderer, w[0].substr(4), w.subspan(1))) return std::move(*e);
    return kContinue;
}

LineResult cmd_isolate(ScriptState& s, Words w) {
    if (s.renderer) {
        Renderer& r = *s.renderer;
        // A number picks that unit and "off" lifts the isolation; a missing or other word falls
        // back to the followed unit. The pose and yaw overrides are dropped in all three cases.
        if (auto n = script_arg_count(w, 1)) r.solo_unit = *n;
        else if (w.size() > 1 && w[1] == "off") r.solo_unit.reset();
        else r.solo_unit = s.follow_unit;
        r.pose_override.reset();
        r.yaw_override.reset();
    }
    script_frame(s);
    return kContinue;
}

LineResult cmd_isolateb(ScriptState& s, Words w) {
    // A missing or non-numeric word gives an empty optional, which clears the isolation, so "off"
    // needs no test of its own.
    if (s.renderer) s.renderer->solo_building = script_arg_count(w, 1);
    script_frame(s);
    return kContinue;
}

LineResult cmd_stats(ScriptState& s, Words) {
    print_line(script_stats_line(s.scene));
    return kContinue;
}

LineResult cmd_hash(ScriptState& s, Words) {
    print_line(script_hash_line(*s.scene.sim));
    return kContinue;
}

LineResult cmd_expect(ScriptState& s, Words w) {
    // An error text from script_expect ends the line here. An expectation that merely fails is
    // printed and counted, and the script goes on.
    SCRIPT_TRY(e, script_expect(s.scene, w));
    print_line(e.line);
    if (!e.pass) ++s.fails;
    return kContinue;
}

LineResult cmd_shot(ScriptState& s, Words w) {
    if (w.size() < 2) return std::string("shot needs a file name");
    script_shot(s, w[1]);
    return kContinue;
}

struct CommandRow {
    std::string_view word;
    CommandFn fn;
};

// Scanned from the top with an exact match, so a repeated word would never reach its second row.
// Words may share a handler, which then tells them apart by w[0].
constexpr CommandRow kCommands[] = {
    {"ai", cmd_ai},
    {"difficulty", cmd_difficulty},
    {"faction", cmd_faction},
    {"oreset", cmd_oreset},
    {"mode", cmd_mode},
    {"quit", cmd_quit},
    {"wait", cmd_wait},
    {"waitwin", cmd_waitwin},
    {"pan", cmd_pan},
    {"drag", cmd_drag},
    {"cursor", cmd_cursor},
    {"cursorpx", cmd_cursorpx},
    {"center", cmd_center},
    {"zoom", cmd_zoom},
    {"zoomclose", cmd_zoomclose},
    {"follow", cmd_follow},
    {"tactical", cmd_tactical},
    {"press", cmd_press},
    {"hold", cmd_hold},
    {"hot", cmd_hot},
    {"stop", cmd_stop},
    {"holdpos", cmd_holdpos},
    {"ability", cmd_ability},
    {"attackmove", cmd_attackmove},
    {"rally", cmd_rally},
    {"select", cmd_select},
    {"selectb", cmd_selectb},
    {"selectbuilding", cmd_selectbuilding},
    {"train", cmd_train},
    {"build", cmd_build},
    {"walkcamp", cmd_walkcamp},
    {"focus", cmd_focus},
    {"spawn", cmd_spawn},
    {"spawnb", cmd_spawnb},
    {"show", cmd_show},
    {"pose", cmd_pose},
    {"yaw", cmd_yaw},
    {"lod", cmd_lod},
    {"showyaw", cmd_showcase_sub},
    {"showlod", cmd_showcase_sub},
    {"showpose", cmd_showcase_sub},
    {"showteam", cmd_showcase_sub},
    {"showhide", cmd_showcase_sub},
    {"showlift", cmd_showcase_sub},
    {"isolate", cmd_isolate},
    {"isolateb", cmd_isolateb},
    {"stats", cmd_stats},
    {"hash", cmd_hash},
    {"expect", cmd_expect},
    {"shot", cmd_shot},
};

}  // namespace

LineResult script_exec_line(ScriptState& state, std::string_view line) {
    // The words are views into line and valid only as long as it is; a handler that keeps one must
    // copy it, as cmd_pose does with the clip name. A line without words is skipped.
    const std::vector<std::string_view> words = split_words(line);
    if (words.empty()) return kContinue;
    for (const CommandRow& row : kCommands)
        if (row.word == words[0]) return row.fn(state, words);
    return "unknown command " + std::string(words[0]);
}
