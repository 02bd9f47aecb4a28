/*
 * Reads the match and turns it into one-line texts and pass-or-fail verdicts for scripts. The
 * stats and hash lines are built straight from the counters and the state hash. An expectation
 * takes a longer path: script_expect settles the two winner names itself, then parses the wanted
 * number and asks measure for the current value and the direction in which to compare it. Errors
 * travel back as strings inside ScriptResult, so a badly written line stays distinct from one that
 * was checked and failed. Blue is player 0 and red is player 1 throughout.
 */
#include "script_reports.h"

#include <cstdint>
#include <optional>

#include "base/invariant.h"
#include "base/report.h"
#include "headless.h"
#include "process.h"
#include "script_filters.h"
#include "sim/hash.h"
#include "sim/rules.h"

namespace {

// Puts a comma and a space between values, so {3, 0, 1, 0} reads "[3, 0, 1, 0]"; pair_text leaves
// the space out. Anything that parses the STATS line has to accept both forms.
template <typename T, size_t N>
std::string list_text(const std::array<T, N>& values) {
    std::string s = "[";
    for (size_t i = 0; i < N; ++i) s += (i ? ", " : "") + std::to_string(values[i]);
    return s + "]";
}

std::string pair_text(int64_t a, int64_t b) { return "[" + std::to_string(a) + "," + std::to_string(b) + "]"; }

// Blue's first finished main building, read from the list it indexes.
const Building* blue_main(const Sim& sim) {
    // The building is found by index, and the answer points into sim.buildings, so it holds only
    // until that list changes. Callers must handle null, which means blue has no finished main
    // building.
    const std::optional<uint16_t> i = first_main_building(sim, 0);
    if (!i) return nullptr;
    KALVO_INVARIANT(*i < sim.buildings.size());
    return &sim.buildings[*i];
}

// The direction belongs to the expectation's name, not to the script line: measure picks it and
// script_expect applies it.
enum class Compare : uint8_t { AtLeast, AtMost, Equal };

// The value is kept signed and 64 bits wide so that ore and the unsigned counts fit one type;
// script_expect decides how to read it for the comparison.
struct Measured {
    int64_t got = 0;
    Compare compare = Compare::AtLeast;
};

// The value an expectation NAME reads and how it compares; none for an unknown NAME.
ScriptResult<std::optional<Measured>> measure(const Scene& scene, std::string_view name, Words words) {
    const Sim& sim = *scene.sim;
    const Client& client = scene.client;
    using C = Compare;
    auto at_least = [](int64_t g) { return std::optional<Measured>(Measured{g, C::AtLeast}); };
    auto at_most = [](int64_t g) { return std::optional<Measured>(Measured{g, C::AtMost}); };
    auto equal = [](int64_t g) { return std::optional<Measured>(Measured{g, C::Equal}); };
    auto blue_units = [&](uint8_t kind) { return at_least(count_units(sim, 0, kind)); };

    struct UnitRow {
        const char* name;
        uint8_t kind;
    };
    // The names map to unit kind numbers and the first match wins. Both workers_min and
    // tinkers_min read kind 2, so they always give the same count.
    static constexpr UnitRow kBlueKinds[] = {
        {"fighters_min", 0}, {"archers_min", 1},  {"workers_min", 2},   {"tinkers_min", 2},   {"seers_min", 3},
        {"heroes_min", 4},   {"breakers_min", 5}, {"jackals_min", 6},   {"ballistas_min", 7}, {"gliders_min", 8},
        {"kaurs_min", 9},
    };
    for (const UnitRow& row : kBlueKinds)
        if (name == row.name) return blue_units(row.kind);

    struct BuildingRow {
        const char* name;
        uint8_t kind;
    };
    static constexpr BuildingRow kBlueBuildings[] = {
        {"granaries_min", 1}, {"barracks_min", 2}, {"towers_min", 3}, {"weights_min", 4}};
    for (const BuildingRow& row : kBlueBuildings)
        if (name == row.name) return at_least(count_buildings(sim, 0, row.kind, true));

    if (name == "ore_min") return at_least(sim.ore[0]);
    if (name == "age_min") return at_least(sim.age[0]);
    if (name == "red_age_min") return at_least(sim.age[1]);
    if (name == "red_fighters_min") return at_least(count_units(sim, 1, 0));
    if (name == "red_workers_min") return at_least(count_units(sim, 1, 2));
    // The same count as red_workers_min, compared the other way; using both names in a script
    // brackets the number from two sides.
    if (name == "red_workers_max") return at_most(count_units(sim, 1, 2));
    if (name == "red_hero_max") return at_most(count_units(sim, 1, 4));
    if (name == "red_kind_min") {
        // Word 0 is the command, 1 the name, 2 the wanted value and 3 the kind, so four words are
        // needed before words[3] may be read.
        if (words.size() < 4) return std::string("red_kind_min needs a unit kind");
        const auto kind = parse_unit_kind(words[3]);
        if (auto* e = std::get_if<std::string>(&kind)) return *e;
        return at_least(static_cast<int64_t>(count_alive_units(sim.units, std::get<uint8_t>(kind))));
    }
    if (name == "blue_alive_min") return at_least(static_cast<int64_t>(count_live_units(sim, 0)));
    if (name == "red_alive_max") return at_most(static_cast<int64_t>(count_live_units(sim, 1)));
    if (name == "buildings_min") return at_least(count_standing_buildings(sim, 0));
    if (name == "enemy_buildings_max") return at_most(count_standing_buildings(sim, 1));
    if (name == "sites_min") return at_least(static_cast<int64_t>(count_construction_sites(sim.buildings)));
    if (name == "queue_min") {
        // Without a main building the queue counts as 0: queue_min 0 passes and queue_min 1 fails,
        // and neither is an error.
        const Building* b = blue_main(sim);
        return at_least(b ? b->queue_len : 0);
    }
    if (name == "camp_walking") {
        const Building* b = blue_main(sim);
        // Any nonzero walking value becomes 1, so the exact comparison works with 0 and 1. A
        // missing main building also reads as 0, so camp_walking 0 passes then.
        return equal(b && b->walking != 0 ? 1 : 0);
    }
    if (name == "camp_moved_min")
        return at_least(unit_tile_distance(first_main_building(sim, 0), sim.buildings, sim.start[0]));
    if (name == "supply_cap_min") return at_least(supply_used_and_cap(sim, 0).cap);
    if (name == "selected_min") return at_least(static_cast<int64_t>(selected_count(client)));
    if (name == "commands_min") return at_least(client.orders_issued);
    if (name == "red_waves_min") return at_least(sim.waves_sent[1]);
    if (name == "red_waves_max") return at_most(sim.waves_sent[1]);
    if (name == "kelp_min" || name == "farm_nodes_min") {
        // One pass serves both names. Nodes whose kelp_link is 0 are skipped; linked nodes holding
        // 30, 0 and 12 give kelp_min 42 and farm_nodes_min 2, because an empty node is not
        // counted.
        int64_t ore = 0, nodes = 0;
        for (const OreNode& n : sim.ore_nodes) {
            if (n.kelp_link == 0) continue;
            ore += n.amount;
            nodes += n.amount > 0;
        }
        return at_least(name == "kelp_min" ? ore : nodes);
    }
    if (name == "faction_blue") return equal(sim.people[0]);
    if (name == "faction_red") return equal(sim.people[1]);
    // An empty optional means the name is unknown, while a string means a known name had a bad
    // word. script_expect words the two differently.
    return std::optional<Measured>();
}

}  // namespace

std::string script_stats_line(const Scene& scene) {
    const Sim& sim = *scene.sim;
    const Client& client = scene.client;
    // The braces start the counts at zero. The test against 4 keeps the index inside the array, so
    // a living unit in a higher state appears in none of the four numbers.
    std::array<uint64_t, 4> states{};
    for (const Unit& u : sim.units)
        if (u.alive != 0 && u.state < 4) ++states[u.state];
    // May be null, in which case the line prints queue=[0,0] instead of leaving the field out.
    const Building* main = blue_main(sim);
    return "STATS tick=" + std::to_string(sim.tick) + " states[idle,move,attack,die]=" + list_text(states) +
           " orders[none,move,attack,auto,amove]=" + list_text(count_units_by_activity(sim.units)) +
           " blue_alive=" + std::to_string(count_live_units(sim, 0)) +
           " red_alive=" + std::to_string(count_live_units(sim, 1)) +
           " selected=" + std::to_string(selected_count(client)) +
           " commands_sent=" + std::to_string(client.orders_issued) +
           " last_command=" + fmt_quoted(client.last_order_text) +
           " flow_fields=" + std::to_string(sim.flow_cache.fields_built) + " ore=" + pair_text(sim.ore[0], sim.ore[1]) +
           " workers=" + pair_text(count_units(sim, 0, 2), count_units(sim, 1, 2)) +
           " fighters=" + pair_text(count_units(sim, 0, 0), count_units(sim, 1, 0)) +
           " buildings=" + pair_text(count_standing_buildings(sim, 0), count_standing_buildings(sim, 1)) +
           " queue=" + pair_text(main ? main->queue_len : 0, main ? main->production_progress : 0) +
           " winner=" + winner_name(sim.winner);
}

std::string script_hash_line(const Sim& sim) {
    return "HASH tick=" + std::to_string(sim.tick) + " hash=" + fmt_hash(state_hash(sim));
}

ScriptResult<Expectation> script_expect(const Scene& scene, Words words) {
    if (words.size() < 2) return std::string("expect needs a name");
    const std::string_view name = words[1];
    const char* winner = winner_name(scene.sim->winner);
    // The winner names come before the number is parsed because their words differ: winner takes a
    // colour and winner_any takes nothing, so script_arg_float must not see them.
    if (name == "winner") {
        if (words.size() < 3) return std::string("expect winner needs blue|red");
        // Compares the text exactly, letter case included. The word is not checked against
        // blue|red first, so a misspelt colour gives a FAIL verdict rather than an error.
        const bool pass = words[2] == winner;
        return Expectation{"EXPECT winner " + std::string(words[2]) + ": got " + winner + " -> " +
                               (pass ? "PASS" : "FAIL"),
                           pass};
    }
    if (name == "winner_any") {
        const bool pass = scene.sim->winner == kWinnerBlue || scene.sim->winner == kWinnerRed;
        return Expectation{std::string("EXPECT winner_any: got ") + winner + " -> " + (pass ? "PASS" : "FAIL"), pass};
    }
    // The value is parsed before the name is looked up, so a line with both a bad value and an
    // unknown name reports the value's error.
    const auto value = script_arg_float(words, 2);
    if (auto* e = std::get_if<std::string>(&value)) return *e;
    // The verdict line prints this converted count, not the word typed. Passing through a float
    // also limits precision: above 16777216 not every whole number survives.
    const uint64_t want = float_count(std::get<float>(value));
    const auto measured = measure(scene, name, words);
    if (auto* e = std::get_if<std::string>(&measured)) return *e;
    // Refers into measured, which must stay alive until the verdict is built.
    const std::optional<Measured>& m = std::get<std::optional<Measured>>(measured);
    if (!m) return "unknown expectation " + std::string(name);

    bool pass = false;
    // A want of 3000000000 becomes -1294967296 here, so even zero ore passes, while the line still
    // prints 3000000000.
    if (name == "ore_min") {
        // Ore is an i32: the wanted value is cut to its low 32 bits and read signed.
        pass = m->got >= static_cast<int32_t>(static_cast<uint32_t>(want));
    } else {
        const uint64_t got = static_cast<uint64_t>(m->got);   // counts are never negative
        // Whatever is neither AtLeast nor AtMost is compared for equality, so a new Compare value
        // would need its own branch. For red_waves_max 2 with 3 waves sent, 3 <= 2 is false and
        // the verdict is FAIL.
        pass = m->compare == Compare::AtLeast ? got >= want : m->compare == Compare::AtMost ? got <= want : got == want;
    }
    return Expectation{"EXPECT " + std::string(name) + " " + std::to_string(want) + ": got " + std::to_string(m->got) +
                           " -> " + (pass ? "PASS" : "FAIL"),
                       pass};
}
