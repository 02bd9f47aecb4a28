/*
 * Builds the list of command buttons that fits the Client's current state, and carries out the one
 * chosen. Nothing is cached: run_button_slot and run_button_hotkey each rebuild the card, find a
 * button by position or key, and hand it to run_button. A button that can't be used stays on the
 * card with a reason text, and that text alone makes run_button refuse it. Buttons either issue an
 * order at once or set a target mode that a later confirmation completes. The order of buttons is
 * also their slot order for the highlight.
 */
#include "client/command_card.h"

#include <algorithm>
#include <optional>

#include "client/orders.h"
#include "client/selection.h"
#include "sim/rules.h"
#include "sim/tables.h"

namespace {

constexpr uint8_t kAbilityEnergy = 50;
constexpr int32_t kWorkshopOre = 275;

struct Slot {
    uint32_t key;
    uint8_t item;   // unit kind or age-up
};

// The next age-up of a team: AGE II from the first age, then III, then IV.
uint8_t next_age_up(uint8_t age) {
    if (age <= 1) return kItemAgeII;
    // Any age from 3 up yields the last age-up, so the main building's card always has a research
    // slot.
    return age == 2 ? kItemAgeIII : kItemAgeIV;
}

// The mask keeps the index at 0 or 1 for any team value.
uint8_t team_people(const Sim& sim, uint8_t team) { return sim.people[team & 1]; }
uint8_t team_age(const Sim& sim, uint8_t team) { return sim.age[team & 1]; }
int32_t team_ore(const Sim& sim, uint8_t team) { return sim.ore[team & 1]; }

std::string item_label(uint8_t people, uint8_t item) {
    // Age-ups share the item number with unit kinds, so they must be sorted out before the item is
    // used to look up unit stats.
    if (is_age_up(item)) return std::string(kind_label(item)) + " " + std::to_string(age_up(item).ore_cost);
    const UnitStats& s = unit_stats(people, item);
    return std::string(s.name) + " " + std::to_string(s.ore_cost);
}

// The train and research slots of a finished building, by kind and people.
std::vector<Slot> production_slots(const Building& b, uint8_t age) {
    switch (b.kind) {
        case kBuildingMain: return {{'q', kUnitWorker}, {'e', next_age_up(age)}, {'r', kUnitHero}};
        case kBuildingBarracks:
            if (b.people == kPeopleOru || b.people == kPeopleThalm) return {{'q', 0}, {'e', 1}, {'r', 3}, {'t', 5}};
            return {{'q', 0}, {'e', 1}, {'r', 3}, {'t', 6}};
        case kBuildingWorkshop:
            // An empty list also removes the RALLY button, since building_card offers it only
            // where something can be produced.
            if (b.people == kPeopleOru || b.people == kPeopleThalm) return {};
            return {{'q', 5}, {'e', 7}, {'r', 8}, {'t', 9}};
        default: return {};
    }
}

void building_card(const Client& c, const Sim& sim, uint16_t index, std::vector<CommandButton>& card) {
    const Building& b = sim.buildings[index];
    // An unfinished site can only be cancelled, so the production, rally and undo buttons below
    // can assume a finished building.
    if (!building_finished(b)) {
        card.push_back({"CANCEL SITE", "", 'x', CardAction::CancelBuilding, 0});
        return;
    }
    const std::vector<Slot> slots = production_slots(b, team_age(sim, c.team));
    for (const Slot& s : slots) {
        // A refusal from check_train becomes the button's reason; no refusal becomes an empty
        // text, which run_button takes as permission.
        const std::optional<std::string> no = check_train(sim, c.team, index, s.item);
        const CardAction action = is_age_up(s.item) ? CardAction::Research : CardAction::Train;
        card.push_back({item_label(b.people, s.item), no.value_or(""), s.key, action, s.item});
    }
    const bool walking = b.walking != kWalkSettled;
    if (b.kind == kBuildingMain && b.people == kPeopleOru) {
        // Planting reuses the cancel action, because cancelling a walking camp ends its walk. The
        // key 't' is free here: the main building's own slots take only q, e and r.
        card.push_back(walking ? CommandButton{"PLANT CAMP", "", 't', CardAction::CancelBuilding, 0}
                               : CommandButton{"WALK CAMP", "", 't', CardAction::WalkCamp, 0});
    }
    if (!slots.empty()) card.push_back({"RALLY", "", 'f', CardAction::Rally, 0});
    // A walking camp's cancel stops the walk instead of undoing the queue.
    if (b.queue_len > 0) card.push_back({"UNDO", walking ? "CAMP IS WALKING" : "", 'x', CardAction::CancelBuilding, 0});
}

// The text follows the people alone, so it holds only while each people's buildings share this one
// prerequisite.
const char* prerequisite_text(uint8_t people) {
    switch (people) {
        case kPeopleOru: return "NEEDS A LOOM HALL";
        case kPeopleThalm: return "NEEDS A BROOD PIT";
        default: return "NEEDS A BARRACKS";
    }
}

void build_menu_card(const Client& c, const Sim& sim, std::vector<CommandButton>& card) {
    const uint8_t people = team_people(sim, c.team);
    const uint8_t age = team_age(sim, c.team);
    const int32_t ore = team_ore(sim, c.team);
    const uint32_t keys[] = {'q', 'e', 'r'};
    for (uint8_t kind = kBuildingSupply; kind <= kBuildingTower; ++kind) {
        const BuildingStats& row = building_stats(people, kind);
        std::string reason;
        // Only the first obstacle is reported, in the order age, prerequisite, ore. A player short
        // of all three sees the age text first.
        if (age < row.age) {
            reason = "NEEDS AGE II";
        } else if (row.prerequisite != kNoPrerequisite && !has_finished_building(sim, c.team, row.prerequisite)) {
            reason = prerequisite_text(people);
        } else if (ore < row.ore_cost) {
            reason = "NOT ENOUGH ORE";
        }
        // The key lookup needs the kinds from supply to tower to be 1 to 3; a further kind in this
        // loop would need another entry in keys.
        card.push_back({std::string(row.name) + " " + std::to_string(row.ore_cost), reason, keys[kind - 1],
                        CardAction::Place, kind});
    }
    // These two peoples get no workshop button, in step with production_slots, which gives them
    // nothing to train there.
    if (people != kPeopleOru && people != kPeopleThalm) {
        const BuildingStats& row = building_stats(people, kBuildingWorkshop);
        std::string reason;
        if (age <= 1) {
            reason = "NEEDS AGE II";
        } else if (ore < kWorkshopOre) {
            reason = "NOT ENOUGH ORE";
        }
        card.push_back({std::string(row.name) + " " + std::to_string(row.ore_cost), reason, 't', CardAction::Place,
                        kBuildingWorkshop});
    }
    card.push_back({"BACK", "", kKeyEscape, CardAction::Back, 0});
}

const char* ability_label(uint8_t people, bool hero) {
    switch (people) {
        case kPeopleOru: return hero ? "LANTERN RUN" : "TAILWIND";
        case kPeopleThalm: return hero ? "DROWN" : "UNDERTOW";
        default: return hero ? "OVERCLOCK" : "TILT";
    }
}

// One pass gathers what the selection contains, and the card is the union: a worker with a soldier
// gets BUILD as well as ATTACK, HOLD and PATROL. Heroes and casters count as fighters too. STOP is
// added without a condition, so this card is never empty.
void unit_card(const Client& c, const Sim& sim, const std::vector<uint16_t>& sel, std::vector<CommandButton>& card) {
    bool worker = false, fighter = false, hero = false;
    std::optional<uint16_t> caster;
    for (uint16_t i : sel) {
        const Unit& u = sim.units[i];
        worker |= u.kind == kUnitWorker;
        fighter |= u.kind != kUnitWorker;
        hero |= u.kind == kUnitHero;
        if (u.kind != kUnitCaster && u.kind != kUnitHero) continue;
        // The caster the reason speaks for: the most energy, then the shortest cooldown.
        if (!caster) {
            caster = i;
            continue;
        }
        const Unit& best = sim.units[*caster];
        // With two casters at 80 energy and cooldowns of 30 and 0, the second replaces the first
        // and the button carries no cooldown reason.
        if (u.energy > best.energy || (u.energy == best.energy && u.ability_cooldown < best.ability_cooldown)) {
            caster = i;
        }
    }
    if (worker) card.push_back({"BUILD", "", 'b', CardAction::BuildMenu, 0});
    if (caster) {
        const Unit& u = sim.units[*caster];
        std::string reason;
        if (u.ability_cooldown > 0) {
            reason = "COOLING DOWN";
        } else if (u.energy < kAbilityEnergy) {
            reason = "NOT ENOUGH ENERGY";
        }
        // One hero in the selection is enough to give the button the hero's ability name, even
        // when the reason comes from a caster.
        card.push_back({ability_label(team_people(sim, c.team), hero), reason, 'q', CardAction::Ability, 0});
    }
    if (fighter) {
        card.push_back({"ATTACK", "", 'a', CardAction::AttackMove, 0});
        card.push_back({"HOLD", "", 'h', CardAction::Hold, 0});
        card.push_back({"PATROL", "", 'v', CardAction::Patrol, 0});
    }
    card.push_back({"STOP", "", 's', CardAction::Stop, 0});
}

bool has_worker(const Sim& sim, const std::vector<uint16_t>& sel) {
    return std::any_of(sel.begin(), sel.end(), [&](uint16_t i) { return sim.units[i].kind == kUnitWorker; });
}

void card_home(Client& c) {
    // Only an existing highlight moves to the first button; without one, opening a menu doesn't
    // create it.
    if (c.card_highlight) c.card_highlight = 0;
}

// A mixed selection can do both halves. Outside the thalm, a hero with two casters casts at once
// through an order sent to the hero alone, and target mode then starts for the casters. A hero
// alone never enters target mode there, while a thalm hero always aims.
void run_ability(Client& c, Sim& sim) {
    c.card_highlight.reset();
    const std::vector<uint16_t> sel = selected_units(c, sim.units);
    const bool thalm = team_people(sim, c.team) == kPeopleThalm;
    std::vector<uint16_t> heroes;
    bool aims = false;
    for (uint16_t i : sel) {
        const uint8_t k = sim.units[i].kind;
        if (k == kUnitHero) heroes.push_back(i);
        aims |= k == kUnitCaster || (thalm && k == kUnitHero);
    }
    // Heroes outside the thalm cast on themselves at once; the rest aim.
    if (!thalm && !heroes.empty()) issue_order(c, sim, cmd_ability(0, 0), heroes, false);
    if (aims) c.target_mode = TargetMode{TargetKind::Ability, 0};
}

}  // namespace

// The first matching state wins: pending targeting hides everything except CANCEL, then a standing
// selected building, then the selected units. Outside a full match, or once there is a winner, the
// card is empty, which leaves the highlight and hotkeys no button to run.
std::vector<CommandButton> build_command_card(const Client& c, const Sim& sim) {
    std::vector<CommandButton> card;
    if (sim.full_match == 0 || sim.winner != kWinnerNone) return card;
    if (c.target_mode.kind != TargetKind::None) {
        card.push_back({"CANCEL", "", kKeyEscape, CardAction::Back, 0});
        return card;
    }
    if (c.selected_building && standing_at(sim.buildings, *c.selected_building)) {
        building_card(c, sim, *c.selected_building, card);
        return card;
    }
    const std::vector<uint16_t> sel = selected_units(c, sim.units);
    if (sel.empty()) return card;
    // The worker test is repeated here because the card can be built before follow_selection has
    // closed the menu for a changed selection.
    if (c.build_menu && has_worker(sim, sel)) {
        build_menu_card(c, sim, card);
    } else {
        unit_card(c, sim, sel, card);
    }
    return card;
}

void run_button(Client& c, const CommandButton& button, Sim& sim) {
    // A reason means the button is blocked: its text goes to the status message, and no order or
    // mode change follows.
    if (!button.reason.empty()) {
        set_toast(c, button.reason);
        return;
    }
    switch (button.action) {
        case CardAction::Train: request_train(c, sim, button.arg); break;
        // The age-up is worked out again from the team's current age, by the same function that
        // filled the slot.
        case CardAction::Research: request_train(c, sim, next_age_up(team_age(sim, c.team))); break;
        case CardAction::BuildMenu:
            c.build_menu = true;
            card_home(c);
            break;
        case CardAction::Place:
            c.card_highlight.reset();
            c.build_menu = false;
            // For placement the payload is a building kind, whereas Rally and Relocate below store
            // the index of the selected building.
            c.target_mode = TargetMode{TargetKind::Place, button.arg};
            break;
        case CardAction::AttackMove:
            c.card_highlight.reset();
            c.target_mode = TargetMode{TargetKind::AttackMove, 0};
            break;
        case CardAction::Stop: issue_order(c, sim, cmd_stop(), selected_units(c, sim.units), false); break;
        case CardAction::Hold: issue_order(c, sim, cmd_hold(), selected_units(c, sim.units), false); break;
        case CardAction::Patrol:
            c.card_highlight.reset();
            c.target_mode = TargetMode{TargetKind::Patrol, 0};
            break;
        case CardAction::Rally:
            c.card_highlight.reset();
            if (c.selected_building) c.target_mode = TargetMode{TargetKind::Rally, *c.selected_building};
            break;
        case CardAction::Ability: run_ability(c, sim); break;
        case CardAction::WalkCamp:
            c.card_highlight.reset();
            if (c.selected_building) c.target_mode = TargetMode{TargetKind::Relocate, *c.selected_building};
            break;
        case CardAction::CancelBuilding:
            // This one command serves CANCEL SITE, UNDO and PLANT CAMP. The unit list is empty
            // because the command itself names the building.
            if (c.selected_building) issue_order(c, sim, cmd_cancel(*c.selected_building), {}, false);
            break;
        // Both CANCEL and BACK arrive here, so the target mode and the menu are cleared together.
        // Choosing a building to place has already closed the menu, so cancelling a placement
        // returns to the unit card.
        case CardAction::Back:
            card_home(c);
            c.target_mode = TargetMode{};
            c.build_menu = false;
            break;
    }
}

void run_button_slot(Client& c, Sim& sim) {
    // While targeting, the card holds only CANCEL, so the slot press confirms the target instead
    // of running that button.
    if (c.target_mode.kind != TargetKind::None) {
        confirm_target(c, sim);
        return;
    }
    if (!c.card_highlight) return;
    const std::vector<CommandButton> card = build_command_card(c, sim);
    // The card may have shrunk since the highlight was last clamped, so the index is checked
    // again.
    if (*c.card_highlight < card.size()) run_button(c, card[*c.card_highlight], sim);
}

void run_button_hotkey(Client& c, uint32_t key, Sim& sim) {
    const std::vector<CommandButton> card = build_command_card(c, sim);
    for (const CommandButton& b : card) {
        if (b.hotkey == key) {
            run_button(c, b, sim);
            return;
        }
    }
    // A button with the same key takes precedence: with fighters selected 'h' means HOLD, and it
    // selects the base only when no button claims it. Another unmatched key is ignored while the
    // card has buttons.
    if (key == 'h') {
        select_base(c, sim.buildings);
    } else if (card.empty()) {
        set_toast(c, "SELECT A BUILDING OR UNITS FIRST");
    }
}
