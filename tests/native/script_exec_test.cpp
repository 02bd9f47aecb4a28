/*
 * Runs single script lines against a battle scene and looks at what they leave behind. One
 * ScriptState carries the scene, the pad, the clock and the followed unit from line to line; run
 * feeds it a line and reduces the outcome to a text, empty when all went well. Frames are counted
 * through the clock, and events are read from the scene's own list. The table of commands gives
 * each line a fresh state, while tests such as the spawn ones send many lines to one state, so
 * their checks depend on the order.
 */
#include "script_exec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "script_steps.h"

namespace {

// Gives each caller its own scene, with four units unless it asks for more. Spawned units are
// appended behind them, so their indices start at that count.
ScriptState battle(uint64_t units = 4) {
    ScriptState s;
    s.scene = scene_new_bench(units);
    return s;
}

// Returns an error text, stop for a line that ends the script, or nothing for one that lets it go
// on.
std::string run(ScriptState& s, std::string_view line) {
    const LineResult r = script_exec_line(s, line);
    if (const auto* e = std::get_if<std::string>(&r)) return *e;
    return std::get<LineEnd>(r) == LineEnd::Stop ? "stop" : "";
}

// The clock is a float in seconds at 30 frames per second, so the product may miss a whole number
// slightly; rounding, not truncation, gets the count back.
int frames_of(const ScriptState& s) { return static_cast<int>(std::lround(s.clock * 30.0f)); }

bool last_frame_has(const ScriptState& s, const InputEvent& e) {
    for (const InputEvent& x : s.scene.events)
        if (x == e) return true;
    return false;
}

InputEvent key(char32_t c) { return input_event_code(InputTag::Hotkey, static_cast<uint32_t>(c)); }

}  // namespace

// No value in last means that the events of the row are not compared. In error, an empty text
// means success and stop means that the script ends.
struct FrameCase {
    const char* line;
    int frames;                       // client frames the line runs
    std::optional<InputEvent> last;   // an event of its last frame
    const char* error;
};
TEST(ScriptExecLine, FramesAndEventsOfEachCommand) {
    // Counts that follow a rule: wait N takes 3N frames, pan N + 1 with N = 30 when it is missing
    // or no number, drag N + 11 (14 without N, 11 with 0). Rows with both frames and an error,
    // such as attackmove 5 x or walkcamp, show that what a line did before the bad word stays
    // done.
    const FrameCase cases[] = {
        {"cursorpx 1 2", 1, input_event_xy(InputTag::PointerMove, 1.0f, 2.0f), ""},
        {"center 5 6", 1, input_event_xy(InputTag::CameraTo, 5.0f, 6.0f), ""},
        {"zoom", 30, std::nullopt, ""},
        {"zoomclose", 1, std::nullopt, ""},
        {"tactical", 1, input_event(InputTag::Tactical, 1), ""},
        {"tactical off", 1, input_event(InputTag::Tactical, 0), ""},
        {"press a", 3, std::nullopt, ""},
        {"press z", 0, std::nullopt, "unknown button Z"},
        {"press", 0, std::nullopt, "press needs a button"},
        {"hold b 2", 7, std::nullopt, ""},
        {"hold l2 2", 0, std::nullopt, "unknown button L2"},
        {"hold", 0, std::nullopt, "hold needs a button"},
        {"hot \xc3\xa9t\xc3\xa9", 1, key(0xE9), ""},
        {"hot", 0, std::nullopt, "hot needs a key"},
        {"stop", 1, key('s'), ""},
        {"holdpos", 1, key('h'), ""},
        {"ability", 1, key('q'), ""},
        {"ability 5 5", 5, std::nullopt, ""},
        {"attackmove 5", 1, key('a'), ""},
        {"attackmove 5 x", 1, key('a'), "invalid float literal"},
        {"rally 5 5", 5, std::nullopt, ""},
        {"pan 1 0 3", 4, std::nullopt, ""},
        {"pan 1 0", 31, std::nullopt, ""},
        {"pan 1 0 x", 31, std::nullopt, ""},
        {"pan 1 0 0", 1, std::nullopt, ""},
        {"pan 1", 0, std::nullopt, "missing argument"},
        {"drag 10 10", 14, std::nullopt, ""},
        {"drag 10 10 0", 11, std::nullopt, ""},
        {"drag 10", 0, std::nullopt, "missing argument"},
        {"cursor 1 nan", 0, std::nullopt, "invalid float literal"},
        {"select all", 1, std::nullopt, ""},
        {"select", 0, std::nullopt, "select needs a kind"},
        {"selectb hut", 1, std::nullopt, ""},
        {"selectb wall", 0, std::nullopt, "unknown building kind wall"},
        {"selectb", 0, std::nullopt, "selectb needs a building kind"},
        {"selectbuilding", 1, input_event(InputTag::CardOrBase), ""},
        {"train mason 0", 0, std::nullopt, ""},
        {"train mason x", 1, input_event(InputTag::TrainKind, 2), ""},
        {"train age3 2", 2, input_event(InputTag::TrainKind, 101), ""},
        {"train dragon", 0, std::nullopt, "unknown unit kind dragon"},
        {"train", 0, std::nullopt, "train needs a unit kind or age2|age3|age4"},
        {"build hut 10 10", 7, std::nullopt, ""},
        {"build foundry 10 10", 0, std::nullopt, "the Foundry cannot be built"},
        {"build foundry x 10", 0, std::nullopt, "invalid float literal"},
        {"build", 0, std::nullopt, "build needs a building kind"},
        {"walkcamp", 2, key('t'), "missing argument"},
        {"focus idle", 1, std::nullopt, ""},
        {"focus", 0, std::nullopt, "focus needs a state"},
        {"focus run", 0, std::nullopt, "unknown state run"},
        {"wait 2", 6, std::nullopt, ""},
        {"wait 0", 0, std::nullopt, ""},
        {"wait -3", 0, std::nullopt, ""},
        {"show x 1 1", 1, std::nullopt, ""},
        {"isolate", 1, std::nullopt, ""},
        {"isolateb 2", 1, std::nullopt, ""},
        {"lod 3", 0, std::nullopt, ""},
        {"lod", 0, std::nullopt, "missing argument"},
        {"pose walk 0.5", 0, std::nullopt, ""},
        {"pose walk", 0, std::nullopt, "missing argument"},
        {"pose", 0, std::nullopt, "pose needs a clip"},
        {"yaw off", 0, std::nullopt, ""},
        {"showlift 1", 0, std::nullopt, ""},
        {"spawn blue mason 10 10", 0, std::nullopt, ""},
        {"stats", 0, std::nullopt, ""},
        {"mode game", 0, std::nullopt, ""},
        {"quit", 0, std::nullopt, "stop"},
        {"Wait 1", 0, std::nullopt, "unknown command Wait"},
        {"waiting 1", 0, std::nullopt, "unknown command waiting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A new state each time, because frames_of measures the clock from zero.
        ScriptState s = battle();
        EXPECT_EQ(run(s, c.line), c.error);
        EXPECT_EQ(frames_of(s), c.frames);
        if (c.last) {
            EXPECT_TRUE(last_frame_has(s, *c.last));
        }
        // Not asked of failed lines, since an error may leave a stick or a button as it was at
        // that moment.
        if (*c.error == '\0') {
            EXPECT_FALSE(s.pad.a || s.pad.b || s.pad.r1 || s.pad.rx != 0.0f) << "pad back at rest";
        }
    }
}

// Words are applied as they are read, and an error returns at once without putting the pad back.
// In pan 0.5 x the 0.5 has reached the stick before x is refused.
TEST(ScriptExecLine, PadStateAfterAnError) {
    ScriptState s = battle();
    EXPECT_EQ(run(s, "pan 0.5 x"), "invalid float literal");
    EXPECT_EQ(s.pad.rx, 0.5f) << "the stick already holds DX";
    ScriptState h = battle();
    EXPECT_EQ(run(h, "hold x nan"), "invalid float literal");
    EXPECT_TRUE(h.pad.x) << "the button stays held; the run stops anyway";
}

// ai_mask holds a bit per team, so red, team 1, gives 2. ai_level is indexed by team, blue first;
// easy is 0, hard 2 and chill 3.
TEST(ScriptExecLine, AiDifficultyAndOre) {
    ScriptState s = battle();
    Sim& sim = *s.scene.sim;
    EXPECT_EQ(run(s, "ai red"), "");
    EXPECT_EQ(sim.ai_mask, 2);
    EXPECT_EQ(run(s, "ai"), "ai needs off|red|both");
    EXPECT_EQ(run(s, "ai sometimes"), "unknown ai mode sometimes");
    sim.ai_level = {1, 1};
    EXPECT_EQ(run(s, "difficulty hard blue"), "");
    EXPECT_EQ(sim.ai_level, (std::array<uint8_t, 2>{2, 1}));
    EXPECT_EQ(run(s, "difficulty chill red"), "");
    EXPECT_EQ(sim.ai_level, (std::array<uint8_t, 2>{2, 3}));
    EXPECT_EQ(run(s, "difficulty easy both"), "");
    EXPECT_EQ(sim.ai_level, (std::array<uint8_t, 2>{0, 0}));
    EXPECT_EQ(run(s, "difficulty"), "difficulty needs easy|normal|hard");
    EXPECT_EQ(run(s, "difficulty insane"), "unknown difficulty insane");
    EXPECT_EQ(run(s, "oreset 1e30"), "");
    EXPECT_EQ(sim.ore[0], 1'000'000'000) << "kept where income cannot overflow it";
    // Truncated toward zero, where rounding or flooring would give -8.
    EXPECT_EQ(run(s, "oreset -7.9"), "");
    EXPECT_EQ(sim.ore[0], -7);
}

// A value that cannot be used is replaced by 7 without an error. 1e39 is among them, as it reads
// as infinity.
TEST(ScriptExecLine, ZoomCloseTakesOnlyAFiniteZoomAboveZero) {
    const std::pair<const char*, float> cases[] = {
        {"zoomclose 3.5", 3.5f}, {"zoomclose", 7.0f}, {"zoomclose 0", 7.0f},
        {"zoomclose -5", 7.0f},  {"zoomclose x", 7.0f}, {"zoomclose 1e39", 7.0f},
    };
    for (const auto& [line, want] : cases) {
        ScriptState s = battle();
        EXPECT_EQ(run(s, line), "") << line;
        EXPECT_EQ(s.scene.client.zoom_target, want) << line;
    }
}

// Unit i goes to column 10 + i % 4 and row 10 + i / 4, so the sixth, i = 5, lands on 11, 11.
TEST(ScriptExecLine, SpawnTriesTilesInRowsOfFour) {
    ScriptState s = battle();
    const Sim& sim = *s.scene.sim;
    EXPECT_EQ(run(s, "spawn blue mason 10 10 6"), "");
    ASSERT_EQ(sim.units.size(), 10u);
    const std::pair<int32_t, int32_t> want[] = {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {10, 11}, {11, 11}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(tile_of(sim.units[4 + i].x), want[i].first) << i;
        EXPECT_EQ(tile_of(sim.units[4 + i].y), want[i].second) << i;
    }
    // A count of 0 or below adds nothing, and a count that is no number adds one, so 10 units
    // become 11.
    EXPECT_EQ(run(s, "spawn blue mason 10 10 0"), "");
    EXPECT_EQ(run(s, "spawn red mason 10 10 -4"), "");
    EXPECT_EQ(run(s, "spawn red mason 10 10 x"), "") << "no count: one unit";
    EXPECT_EQ(sim.units.size(), 11u);
    // Stops at 512 units without an error, unlike spawnb, which reports a full list.
    EXPECT_EQ(run(s, "spawn red fighter 1e30 -1e30 2000"), "") << "far off the map and past the list";
    EXPECT_EQ(sim.units.size(), 512u);
    EXPECT_EQ(run(s, "spawn"), "spawn needs a team");
    EXPECT_EQ(run(s, "spawn green"), "team must be blue|red, got green");
    EXPECT_EQ(run(s, "spawn blue"), "spawn needs a kind");
    EXPECT_EQ(run(s, "spawn blue elf 1 1"), "unknown unit kind elf");
    EXPECT_EQ(run(s, "spawn blue mason 1"), "missing argument");
}

TEST(ScriptExecLine, SpawnBuildingChecksTheGridAndTheList) {
    ScriptState s = battle();
    const Sim& sim = *s.scene.sim;
    // The map is 128 tiles wide: from 126 two tiles cover 126 and 127, while a start at 127 would
    // need 128.
    EXPECT_EQ(run(s, "spawnb blue hut 126 126"), "") << "hesh's 2-tile footprint fits at 126";
    EXPECT_EQ(run(s, "spawnb blue hut 127 10"), "spawnb footprint off the map");
    EXPECT_EQ(run(s, "spawnb blue hut -1 10"), "spawnb footprint off the map");
    EXPECT_EQ(run(s, "spawnb red tower 1e30 1e30"), "spawnb footprint off the map");
    // Starts at 1 as the hut above is already in the list: 1 + 63 = 64 fills it. Steps of 4 tiles
    // in rows of 30 keep the towers apart and on the map; the last, i = 63, stands at 12, 8.
    for (int i = 1; i < 64; ++i) {
        const std::string line = "spawnb red tower " + std::to_string(4 * (i % 30)) + " " + std::to_string(4 * (i / 30));
        ASSERT_EQ(run(s, line), "") << line;
    }
    EXPECT_EQ(sim.buildings.size(), 64u);
    EXPECT_EQ(run(s, "spawnb red tower 100 100"), "spawnb building list full");
    EXPECT_EQ(run(s, "spawnb"), "spawnb needs a team");
    EXPECT_EQ(run(s, "spawnb blue"), "spawnb needs a kind");
    EXPECT_EQ(run(s, "spawnb blue wall 1 1"), "unknown building kind wall");
}

TEST(ScriptExecLine, SelectFollowAndFocus) {
    ScriptState s = battle(130);
    const Client& client = s.scene.client;
    EXPECT_EQ(run(s, "select all 3"), "");
    int flagged = 0;
    // Each flag is 0 or 1, so the sum is the number of selected units.
    for (uint8_t f : client.selected) flagged += f;
    EXPECT_EQ(flagged, 3);
    EXPECT_EQ(client.selected[0] + client.selected[2] + client.selected[4], 3) << "blue's first three, by index";
    EXPECT_EQ(run(s, "select dragons"), "");
    flagged = 0;
    for (uint8_t f : client.selected) flagged += f;
    EXPECT_EQ(flagged, 0) << "a word of no kind selects nothing and is no error";

    EXPECT_EQ(run(s, "follow 7"), "");
    EXPECT_EQ(s.follow_unit, 7u);
    EXPECT_EQ(run(s, "follow off"), "");
    EXPECT_EQ(s.follow_unit, std::nullopt);
    EXPECT_EQ(run(s, "focus idle 2 fighter"), "");
    ASSERT_TRUE(s.follow_unit.has_value());
    EXPECT_EQ(s.scene.sim->units[*s.follow_unit].kind, 0);
    // No unit is dying in this scene, so the search finds none and the followed unit is cleared
    // without an error.
    EXPECT_EQ(run(s, "focus die"), "");
    EXPECT_EQ(s.follow_unit, std::nullopt);
}

TEST(ScriptExecLine, FactionReplacesTheMatchAndKeepsTheRest) {
    ScriptState s = battle();
    s.scene.sim->ore[0] = 450;
    s.scene.sim->ai_mask = 3;
    s.follow_unit = 2;
    // Runs one tick and records one sample, so that the checks below can tell a restarted tick
    // count from a kept sample list.
    EXPECT_EQ(run(s, "wait 1"), "");
    EXPECT_EQ(run(s, "faction thalm oru"), "");
    // Looked up after the faction line, so the checks read the match it set up.
    const Sim& sim = *s.scene.sim;
    EXPECT_EQ(sim.people, (std::array<uint8_t, 2>{2, 1}));
    EXPECT_EQ(sim.ore[0], 450);
    EXPECT_EQ(sim.ai_mask, 3);
    EXPECT_EQ(sim.tick, 0u);
    EXPECT_NE(sim.full_match, 0);
    EXPECT_EQ(s.follow_unit, 2u);
    EXPECT_EQ(s.samples.tick_ms.size(), 1u);
    EXPECT_EQ(run(s, "faction hesh"), "faction needs two peoples");
    EXPECT_EQ(run(s, "faction elves hesh"), "unknown people elves");
}
