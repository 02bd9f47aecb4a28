/*
 * Turns a menu choice into a running match. The setup builders fill a MatchSetup from a mission,
 * the tutorial or the settings; start_match resolves its map and seed through
 * launch_generated_map, builds the Sim, wraps it in a new Scene and then resets the shell's match
 * state. The Scene is replaced whole, so what is written to its client or pad mapper has to come
 * after that assignment. attract_match takes a similar path with both sides played by the
 * computer, but leaves the screen and the last setup alone. If the map cannot be built, the old
 * Scene stays.
 */
#include "app/launch.h"

#include <bit>
#include <variant>

#include "app/app.h"
#include "app/menu_paint.h"
#include "app/tutorial.h"
#include "audio/shared_bytes.h"
#include "lib/builtin_maps.h"
#include "lib/generator.h"
#include "lib/seeds.h"
#include "render/renderer.h"
#include "sim/place.h"

const Mission kMissions[kMissionCount] = {
    {"karn-ur-landing", 0, "THE LANDING. LEARN THE GROUND, BUILD UP, BREAK THE EASY RAIDERS."},
    {"obelisk-ridge", 1, "HOLD THE RAMPS OF THE BROKEN RIDGE AGAINST A STEADY FOE."},
    {"hollow-bazaar", 1, "OPEN MARKET GROUND. EXPAND FAST OR BE OUTFLANKED."},
    {"proto", 2, "THE PROTOTYPE GAP. TWO GATES, ONE HARD OPPONENT."},
};

const char* const kHandMapIds[4] = {"proto", "karn-ur-landing", "obelisk-ridge", "hollow-bazaar"};

namespace {

uint64_t splitmix_step(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The match seed of a seed code: its fields mixed into the 40-bit seed, stirred twice.
uint64_t code_seed(const SeedCode& c) {
    const char* letters = kMapStyles[c.style % kMapStyleCount].code;
    // The size lands on bits 37 to 39 and the players from bit 24 up, inside the seed's own 40
    // bits, while version and letters sit above them. Changing a shift gives existing codes
    // another match.
    uint64_t x = (c.seed & kSeedCodeMask) ^ (uint64_t{c.version} << 56) ^
                 (uint64_t{static_cast<uint8_t>(letters[0])} << 48) ^
                 (uint64_t{static_cast<uint8_t>(letters[1])} << 40) ^ (uint64_t{c.size + 2u} << 37) ^
                 (uint64_t{c.players} << 24);
    return splitmix_step(splitmix_step(x));
}

const char* kInputHints[3] = {
    "PRESS Y FOR YOUR FOUNDRY, THEN L1 TRAINS MASONS.",
    "PRESS H FOR YOUR FOUNDRY, THEN Q TRAINS MASONS.",
    "TAP YOUR FOUNDRY, THEN MASON, TO TRAIN MASONS.",
};

// Gives 0, 1 or 2. Both sides share roll and clock in one start, so only the constant k lets their
// results differ.
uint8_t roll_people(uint64_t roll, float clock, uint64_t k) {
    const uint64_t r = (roll * 0x9e3779b9ull) ^ uint64_t{std::bit_cast<uint32_t>(clock)} ^ k;
    return static_cast<uint8_t>(r % 3);
}

// The tutorial's extra fighters: three blue beside the base, two held red ones
// left of the map's middle.
void add_tutorial_units(Sim& sim) {
    const int32_t x = sim.start[0].x, y = sim.start[0].y;
    const int32_t m = (sim.bounds.x0 + sim.bounds.x1) / 2;
    spawn_unit(sim, 0, 0, x + 8, y - 1);
    spawn_unit(sim, 0, 0, x + 9, y - 1);
    spawn_unit(sim, 0, 0, x + 8, y);
    for (const auto& [tx, ty] : {std::pair{m - 14, y - 2}, std::pair{m - 13, y}}) {
        const SpawnResult s = spawn_unit(sim, 1, 0, tx, ty);
        // The index is used only after a successful spawn; a failed one just leaves the tutorial a
        // red fighter short.
        if (s.ok) sim.units[s.index].hold = 1;
    }
}

void set_briefing(const AppShell& shell, const MatchSetup& setup, Client& client) {
    if (setup.tutorial) {
        client.banner_text = std::string(tutorial_text(0, shell.input_mode));
        client.banner_timer = kTutorialBannerSeconds;
        return;
    }
    if (setup.ai) {
        client.banner_text = match_banner_text(true, false, shell.settings.colorblind) + " " +
                             kInputHints[shell.input_mode <= 2 ? shell.input_mode : 1];
    } else {
        client.banner_text = match_banner_text(false, false, shell.settings.colorblind);
    }
    client.banner_timer = 16.0f;
}

}  // namespace

// The prefix keeps a hand map and a code with equal text apart, which matters because the preview
// cache compares these strings as keys. An id a"b comes out as Hand("a\"b").
std::string map_choice_text(const MapChoice& choice) {
    const bool hand = std::holds_alternative<MapHand>(choice);
    const std::string& inner = hand ? std::get<MapHand>(choice).id : std::get<MapCode>(choice).code;
    std::string out = hand ? "Hand(\"" : "Code(\"";
    for (const char c : inner) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\")";
}

// Forces the stored settings into range: cu_size 4 becomes 4 % 3 = 1, and 7 players become 4. Size
// 0 has two players whatever the setting says.
SeedCode custom_seed_code(const Settings& s) {
    SeedCode c;
    c.version = 1;
    c.style = s.cu_style % kMapStyleCount;
    c.size = static_cast<uint8_t>(s.cu_size % 3);
    c.players = c.size == 0 ? 2 : std::clamp<uint8_t>(s.cu_players, 2, 4);
    c.seed = s.cu_seed & kSeedCodeMask;
    return c;
}

std::string hand_map_title(std::string_view id) {
    for (const BuiltinMapRow& row : kBuiltinMaps) {
        if (id == row.id) return row.title;
    }
    return "?";
}

MatchSetup campaign_setup(uint8_t n) {
    const Mission& m = kMissions[n % kMissionCount];
    MatchSetup s;
    s.map = MapHand{m.map_id};
    s.start_ore = 300;
    s.campaign = true;
    s.mission = n;
    s.ai = true;
    s.fog = true;
    s.difficulty = m.difficulty;
    return s;
}

MatchSetup tutorial_setup() {
    MatchSetup s;
    s.map = MapHand{"proto"};
    s.start_ore = 500;
    s.ai = false;
    s.fog = false;
    s.tutorial = true;
    return s;
}

MatchSetup skirmish_setup(const Settings& st) {
    constexpr uint32_t kOre[3] = {150, 300, 600};
    MatchSetup s;
    // Rows 0 to 3 are hand maps and 4 is the custom map; sk_map 7 wraps to 2, obelisk-ridge.
    const uint8_t row = st.sk_map % 5;
    if (row < 4) s.map = MapHand{kHandMapIds[row]};
    else s.map = MapCode{format_seed_code(custom_seed_code(st))};
    s.start_ore = kOre[st.sk_ore % 3];
    // A people value of 3 or more passes through here and is rolled in start_match.
    s.people_blue = st.sk_fac;
    s.people_red = st.sk_fac_en;
    s.ai = st.sk_ai;
    s.fog = st.sk_fog;
    s.difficulty = st.sk_diff;
    return s;
}

MatchSetup custom_map_setup(const Settings& st) {
    MatchSetup s = skirmish_setup(st);
    s.map = MapCode{format_seed_code(custom_seed_code(st))};
    return s;
}

std::optional<std::pair<GameMap, uint64_t>> launch_generated_map(const MapChoice& choice) {
    if (const auto* hand = std::get_if<MapHand>(&choice)) {
        std::optional<GameMap> map = builtin_map(hand->id, kGameBaseSeed);
        if (!map) return std::nullopt;
        return std::pair{std::move(*map), kGameBaseSeed};
    }
    auto parsed = parse_seed_code(std::get<MapCode>(choice).code);
    const auto* code = std::get_if<SeedCode>(&parsed);
    if (!code) return std::nullopt;
    return std::pair{generate_map(*code), code_seed(*code)};
}

// setup is a copy, so shell.last_setup itself may be passed in to play the same setup again.
void start_match(AppShell& shell, MatchSetup setup, Scene& scene, Renderer& renderer) {
    auto launched = launch_generated_map(setup.map);
    if (!launched) return;
    GameSetup g;
    g.start_ore = setup.start_ore;
    g.ai_level = {1, setup.difficulty};
    g.people = {setup.people_blue, setup.people_red};
    if (g.people[0] >= 3) g.people[0] = roll_people(shell.roll, shell.clock, 0x85ebca6bull);
    if (g.people[1] >= 3) g.people[1] = roll_people(shell.roll, shell.clock, 0x10bd794d6ull);
    // One bit per computer side: 2 is side 1 alone, and attract_match uses 3 for both.
    g.ai_mask = setup.ai ? 2 : 0;
    g.fog = setup.fog ? 1 : 0;
    std::unique_ptr<Sim> sim = game_new(launched->first, g, launched->second);
    sim->clock = shell.sim_clock;
    if (setup.tutorial) add_tutorial_units(*sim);
    scene = scene_from_sim(std::move(sim));
    // The press that started the match is no press in it: its buttons count as
    // held already, and its A, when let go, neither clicks nor paints.
    scene.pad_mapper.prev = shell.prev_pad;
    scene.pad_mapper.a_in_layer = shell.prev_pad.a;
    renderer_load_map(renderer, *scene.sim);
    apply_settings(shell, scene, renderer);

    shell.summary.tutorial = 2;
    scene.client.minimap_shown = shell.settings.minimap;
    shell.end_timer = 0.0f;
    shell.tutorial_step = setup.tutorial ? 0 : -1;
    shell.tutorial_index = 0;
    shell.orders_at_step = 0;
    shell.trained_at_step = 0;
    set_briefing(shell, setup, scene.client);
    music_mood.store(1, std::memory_order_relaxed);
    if (setup.campaign) post_sound_event(sound_event(kSoundNarrator, setup.mission));
    // Moved only here, after the briefing and the narrator sound have read setup.
    shell.last_setup = std::move(setup);
    shell.screen = Screen::InGame;
}

void attract_match(AppShell& shell, Scene& scene, Renderer& renderer) {
    const uint64_t k = shell.roll;
    const char* id = kHandMapIds[k % 4];
    // Advanced before the map is looked up, so an id without a map is passed over on the next call
    // instead of being tried forever.
    shell.roll = k + 1;
    const uint64_t seed = (k + 1) ^ kGameBaseSeed;
    std::optional<GameMap> map = builtin_map(id, seed);
    if (!map) return;
    const uint64_t a = k + 1;
    GameSetup g;
    g.start_ore = 600;
    g.ai_level = {1, 1};
    // The second side's offset from the first grows by one every three matches, so nine matches in
    // a row show all nine pairings: a = 1 gives 1 and 2, a = 5 gives 2 and 1, a = 6 gives 0 and 0.
    g.people = {static_cast<uint8_t>(a % 3), static_cast<uint8_t>((a % 3 + a / 3 + 1) % 3)};
    g.ai_mask = 3;
    g.fog = 0;
    std::unique_ptr<Sim> sim = game_new(*map, g, seed);
    sim->clock = shell.sim_clock;
    scene = scene_from_sim(std::move(sim));
    scene.client.minimap_shown = false;
    scene.client.zoom = 14.0f;
    scene.client.zoom_target = 14.0f;
    renderer_load_map(renderer, *scene.sim);
    apply_settings(shell, scene, renderer);
    // Set again because apply_settings is handed this Scene too; the minimap stays hidden whatever
    // the settings ask for.
    scene.client.minimap_shown = false;
    shell.attract_time = 0.0f;
}
