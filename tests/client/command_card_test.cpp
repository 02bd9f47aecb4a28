/*
 * Builds the command card from the client's selection and the Sim, then presses its buttons by
 * hotkey. The table tests turn a card into one line of text, so labels, prices, keys, order and
 * refusal reasons are compared together. The press tests follow run_button_hotkey to its results:
 * an order in the Sim, a target mode, an open build menu or a toast. Table rows run in a new World
 * of their own, and the player is index 0 throughout.
 */
#include "client/command_card.h"

#include <gtest/gtest.h>

#include "client_fixture.h"

namespace {

// The card written as "LABEL/key/reason" per button, ';' between buttons.
std::string card_text(const std::vector<CommandButton>& card) {
    std::string s;
    for (const CommandButton& b : card) {
        if (!s.empty()) s += ";";
        // Escape has no readable character, so it is spelled out; other hotkeys are written as the
        // character they stand for.
        s += b.label + "/" + (b.hotkey == kKeyEscape ? std::string("esc") : std::string(1, static_cast<char>(b.hotkey)));
        // The third part appears only when the button has a reason, so an entry that ends with its
        // key is a button that can be pressed.
        if (!b.reason.empty()) s += "/" + b.reason;
    }
    return s;
}

struct CardCase {
    const char* what;
    uint8_t people;
    // A plain function pointer: the lambdas in the table can't capture anything and must reach all
    // they need through the World.
    void (*setup)(World&);
    const char* want;
};

void select_new(World& w, Building b) {
    // Copies the player's people into the building before it is added, so card and building agree
    // on whose building it is. The World must already have its people set.
    b.people = w.sim->people[0];
    w.client.selected_building = add_building(w, b);
}

TEST(BuildCommandCard, BySelectionPeopleAgeAndOre) {
    // The price is part of the label, so a changed cost fails here as well. Ore is set row by row
    // to choose the reason: with 60 ore MASON at 50 is free to press, while AGE III at 725 is
    // refused. Where both the age and the ore fall short, the age is named, as for WEIGHT WORKS at
    // 90 ore and age 1.
    const CardCase cases[] = {
        {"nothing selected", 1, [](World&) {}, ""},
        {"targeting shows CANCEL whatever is selected", 1,
         [](World& w) { w.client.selected[add_unit(w, unit_at(0, 2, 60, 60))] = 1; w.client.target_mode = {TargetKind::Patrol, 0}; },
         "CANCEL/esc"},
        {"a site under construction", 0, [](World& w) { select_new(w, building_at(0, 2, 60, 60, 0)); }, "CANCEL SITE/x"},
        {"hesh main building at age 1", 0, [](World& w) { w.sim->ore[0] = 1000; select_new(w, building_at(0, 0, 60, 60)); },
         "MASON 50/q;AGE II 300/e;HERO 400/r/NEEDS AGE II;RALLY/f"},
        {"hesh main building at age 2, ore short", 0,
         [](World& w) { w.sim->age[0] = 2; w.sim->ore[0] = 60; select_new(w, building_at(0, 0, 60, 60)); },
         "MASON 50/q;AGE III 725/e/NOT ENOUGH ORE;HERO 400/r/NOT ENOUGH ORE;RALLY/f"},
        {"something queued adds UNDO", 0,
         [](World& w) {
             // Enough for each price on this card, so the only reason left is the missing age.
             w.sim->ore[0] = 1000;
             Building b = building_at(0, 0, 60, 60);
             b.queue_len = 1;
             select_new(w, b);
         },
         "MASON 50/q;AGE II 300/e;HERO 400/r/NEEDS AGE II;RALLY/f;UNDO/x"},
        {"oru camp: WALK CAMP", 1, [](World& w) { w.sim->ore[0] = 1000; select_new(w, building_at(0, 0, 60, 60)); },
         "TINKER 50/q;AGE II 300/e;ORU-VAEL 400/r/NEEDS AGE II;WALK CAMP/t;RALLY/f"},
        {"oru camp walking: PLANT CAMP, and UNDO would stop the walk", 1,
         [](World& w) {
             w.sim->ore[0] = 1000;
             Building b = building_at(0, 0, 60, 60);
             // Walking refuses training and UNDO, but leaves the next age and RALLY open. HERO's
             // place shows the walk as its reason and no longer the missing age.
             b.walking = kWalkWalking;
             b.queue_len = 1;
             select_new(w, b);
         },
         "TINKER 50/q/CAMP IS WALKING;AGE II 300/e;ORU-VAEL 400/r/CAMP IS WALKING;PLANT CAMP/t;RALLY/f;UNDO/x/"
         "CAMP IS WALKING"},
        {"hesh weight works", 0,
         [](World& w) { w.sim->ore[0] = 1000; w.sim->age[0] = 3; select_new(w, building_at(0, 4, 60, 60)); },
         "BREAKER 225/q/SUPPLY FULL;BALLISTA 325/e/SUPPLY FULL;GLIDER 220/r/SUPPLY FULL;KA-UR 1050/t/NEEDS AGE IV;"
         "RALLY/f"},
        {"oru weight works trains nothing", 1, [](World& w) { select_new(w, building_at(0, 4, 60, 60)); }, ""},
        {"a supply hut has an empty card", 1, [](World& w) { select_new(w, building_at(0, 1, 60, 60)); }, ""},
        {"workers only", 1, [](World& w) { w.client.selected[add_unit(w, unit_at(0, 2, 60, 60))] = 1; }, "BUILD/b;STOP/s"},
        {"soldiers", 1, [](World& w) { w.client.selected[add_unit(w, unit_at(0, 0, 60, 60))] = 1; },
         "ATTACK/a;HOLD/h;PATROL/v;STOP/s"},
        {"oru build menu: three buildings and BACK", 1,
         [](World& w) { w.sim->ore[0] = 120; w.client.selected[add_unit(w, unit_at(0, 2, 60, 60))] = 1; w.client.build_menu = true; },
         "GATHERER HUT 100/q;LOOM HALL 150/e/NOT ENOUGH ORE;BEACON TOWER 150/r/NEEDS A LOOM HALL;BACK/esc"},
        {"hesh build menu at 90 ore: four buildings", 0,
         [](World& w) { w.sim->ore[0] = 90; w.client.selected[add_unit(w, unit_at(0, 2, 60, 60))] = 1; w.client.build_menu = true; },
         "GRANARY 100/q/NOT ENOUGH ORE;BARRACKS 150/e/NOT ENOUGH ORE;TOWER 150/r/NEEDS A BARRACKS;WEIGHT WORKS 275/t/"
         "NEEDS AGE II;BACK/esc"},
        {"hesh build menu at age 2 with a barracks", 0,
         [](World& w) {
             // Between the prices: 200 covers the buildings at 100 and 150 but not WEIGHT WORKS at
             // 275.
             w.sim->ore[0] = 200;
             w.sim->age[0] = 2;
             add_building(w, building_at(0, 2, 40, 40));
             // This barracks is not added through select_new, so its people are set by hand. They
             // have to match the ones used for the build time in the next line.
             w.sim->buildings[0].people = 0;
             w.sim->buildings[0].build_progress = 10 * building_stats(0, 2).build_time;
             w.client.selected[add_unit(w, unit_at(0, 2, 60, 60))] = 1;
             w.client.build_menu = true;
         },
         "GRANARY 100/q;BARRACKS 150/e;TOWER 150/r;WEIGHT WORKS 275/t/NOT ENOUGH ORE;BACK/esc"},
        {"the build menu without a worker is the unit card", 1,
         [](World& w) { w.client.selected[add_unit(w, unit_at(0, 0, 60, 60))] = 1; w.client.build_menu = true; },
         "ATTACK/a;HOLD/h;PATROL/v;STOP/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w = world(true, c.people);
        c.setup(w);
        // Comparing the whole text also catches a button too many or in the wrong place.
        EXPECT_EQ(card_text(build_command_card(w.client, *w.sim)), c.want);
    }
}

// Both worlds select a soldier, who would otherwise give a card of four buttons. The first is the
// benchmark battle, the second a match that already has a winner.
TEST(BuildCommandCard, NoCardOutsideAPlayedMatch) {
    World w = world(false);
    w.client.selected[add_unit(w, unit_at(0, 0, 60, 60))] = 1;
    EXPECT_TRUE(build_command_card(w.client, *w.sim).empty());
    World won = world();
    won.client.selected[add_unit(won, unit_at(0, 0, 60, 60))] = 1;
    won.sim->winner = kWinnerBlue;
    EXPECT_TRUE(build_command_card(won.client, *won.sim).empty());
}

// The ability's label follows the people and a hero in the selection; its reason
// speaks for the caster with the most energy, then the shortest cooldown.
TEST(BuildCommandCard, AbilityButtonAndItsCaster) {
    struct Case {
        const char* what;
        uint8_t people;
        std::vector<std::array<int, 3>> units;   // kind, energy, cooldown
        const char* want;
    };
    // Energy is compared before cooldown: 90 energy with cooldown 5 is chosen over 80 with none,
    // so the button says COOLING DOWN. Only between equal energies does the cooldown decide, as
    // with 9 against 3. For TAILWIND 45 energy is too little and 60 is enough.
    const Case cases[] = {
        {"hesh caster with energy", 0, {{3, 60, 0}}, "TILT/q"},
        {"hesh hero", 0, {{4, 60, 0}}, "OVERCLOCK/q"},
        {"oru without a hero", 1, {{3, 60, 0}}, "TAILWIND/q"},
        {"oru with a hero", 1, {{3, 60, 0}, {4, 0, 0}}, "LANTERN RUN/q"},
        {"thalm", 2, {{3, 60, 0}}, "UNDERTOW/q"},
        {"thalm hero", 2, {{4, 60, 0}}, "DROWN/q"},
        {"the fuller caster speaks: energy short", 1, {{3, 40, 0}, {3, 45, 0}}, "TAILWIND/q/NOT ENOUGH ENERGY"},
        {"equal energy: the shorter cooldown", 1, {{3, 80, 9}, {3, 80, 3}}, "TAILWIND/q/COOLING DOWN"},
        {"equal in all: the first selected", 1, {{3, 80, 0}, {3, 80, 0}}, "TAILWIND/q"},
        {"more energy wins over a cooldown", 1, {{3, 90, 5}, {3, 80, 0}}, "TAILWIND/q/COOLING DOWN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w = world(true, c.people);
        // Units are added in the order of the row, so their indices, and with them the order of
        // selection, follow the table.
        for (const auto& k : c.units) {
            Unit u = unit_at(0, static_cast<uint8_t>(k[0]), 60, 60);
            u.energy = static_cast<uint8_t>(k[1]);
            u.ability_cooldown = static_cast<uint16_t>(k[2]);
            w.client.selected[add_unit(w, u)] = 1;
        }
        const std::vector<CommandButton> card = build_command_card(w.client, *w.sim);
        // Stops this test before card[0] is read from an empty card. Only the first button is
        // compared; the rest of the card is covered by the table above.
        ASSERT_GE(card.size(), 1u);
        EXPECT_EQ(card_text({card[0]}), c.want);
        EXPECT_EQ(card[0].action, CardAction::Ability);
    }
}

int orders_written(const Sim& sim) {
    int n = 0;
    // The comparison counts as 0 or 1, so the sum is the number of slots in use, whatever state
    // they are in.
    for (const OrderSlot& o : sim.orders) n += o.state != kOrderFree;
    return n;
}

TEST(RunButton, AbilityCastsOrAims) {
    struct Case { const char* what; uint8_t people; uint8_t kind; int want_orders; TargetKind want_mode; };
    // Casting at once writes an order and leaves no target mode. Aiming does the reverse: it sets
    // the mode, and no order exists until a target is given.
    const Case cases[] = {
        {"a hesh hero casts at once", 0, 4, 1, TargetKind::None},
        {"a thalm hero aims", 2, 4, 0, TargetKind::Ability},
        {"a caster aims", 1, 3, 0, TargetKind::Ability},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w = world(true, c.people);
        Unit u = unit_at(0, c.kind, 60, 60);
        // Full enough that no energy reason gets in the way of the press.
        u.energy = 100;
        w.client.selected[add_unit(w, u)] = 1;
        run_button_hotkey(w.client, 'q', *w.sim);
        EXPECT_EQ(orders_written(*w.sim), c.want_orders);
        EXPECT_EQ(w.client.target_mode.kind, c.want_mode);
    }
}

TEST(RunButtonHotkey, FallbacksAndReasons) {
    World w = world();
    add_building(w, building_at(0, 0, 60, 60));
    // With nothing selected the card is empty and z has no other meaning, so the player is told to
    // select something.
    run_button_hotkey(w.client, 'z', *w.sim);
    EXPECT_EQ(w.client.toast_text, "SELECT A BUILDING OR UNITS FIRST");
    // Workers have no HOLD: h selects the main building.
    w.client.selected[add_unit(w, unit_at(0, 2, 50, 50))] = 1;
    run_button_hotkey(w.client, 'h', *w.sim);
    EXPECT_EQ(w.client.selected_building, std::optional<uint16_t>{0});
    // Taking the building also drops the worker: the fallback replaces the selection and does not
    // add to it.
    EXPECT_EQ(w.client.selected[0], 0);
    // A refused button shows its reason and changes nothing else.
    w.sim->ore[0] = 10;
    // Kept to show that the refused press wrote no order: the sequence number must not move.
    const uint16_t seq = w.client.order_seq;
    run_button_hotkey(w.client, 'q', *w.sim);
    EXPECT_EQ(w.client.toast_text, "NOT ENOUGH ORE");
    EXPECT_EQ(w.client.order_seq, seq);
    // A key the card does not have, with a card shown: nothing at all.
    w.client.toast_text.clear();
    // The toast was emptied first, since the old text would hide whether this key set one.
    run_button_hotkey(w.client, 'z', *w.sim);
    EXPECT_EQ(w.client.toast_text, "");
    // Escape runs CANCEL during targeting.
    w.client.target_mode = TargetMode{TargetKind::Rally, 0};
    w.client.card_highlight = 2;
    run_button_hotkey(w.client, kKeyEscape, *w.sim);
    EXPECT_EQ(w.client.target_mode.kind, TargetKind::None);
    // CANCEL is the only button while targeting, so index 2 has no button there and the highlight
    // lands on 0.
    EXPECT_EQ(w.client.card_highlight, std::optional<uint8_t>{0});
}

TEST(RunButton, ModesAndOrders) {
    World w = world();
    w.client.selected[add_unit(w, unit_at(0, 2, 50, 50))] = 1;
    w.client.card_highlight = 1;
    run_button_hotkey(w.client, 'b', *w.sim);
    EXPECT_TRUE(w.client.build_menu);
    // The build menu replaces the card under the highlight, which goes back to the first button.
    EXPECT_EQ(w.client.card_highlight, std::optional<uint8_t>{0});
    // Covers the 100 ore of the first building, so q is not refused.
    w.sim->ore[0] = 500;
    run_button_hotkey(w.client, 'q', *w.sim);
    EXPECT_EQ(w.client.target_mode, (TargetMode{TargetKind::Place, 1}));
    EXPECT_FALSE(w.client.build_menu);
    EXPECT_FALSE(w.client.card_highlight);
    // Targeting leaves only CANCEL on the card, so the mode has to be cleared before s can find
    // STOP.
    w.client.target_mode = TargetMode{};
    run_button_hotkey(w.client, 's', *w.sim);
    EXPECT_EQ(w.client.last_order_text, "Stop x1");
    // A building's UNDO writes a Cancel for it.
    World b = world();
    Building camp = building_at(0, 0, 60, 60);
    // Something must be queued, or the card has no UNDO and x finds no button.
    camp.queue_len = 2;
    b.client.selected_building = add_building(b, camp);
    run_button_hotkey(b.client, 'x', *b.sim);
    // The number at the end counts the units ordered. A building's order names the building inside
    // the order itself, so the count is 0, where the worker's Stop above had 1.
    EXPECT_EQ(b.client.last_order_text, "Cancel { building: 0 } x0");
    run_button_hotkey(b.client, 'f', *b.sim);
    EXPECT_EQ(b.client.target_mode, (TargetMode{TargetKind::Rally, 0}));
    b.client.target_mode = TargetMode{};
    run_button_hotkey(b.client, 't', *b.sim);
    EXPECT_EQ(b.client.target_mode, (TargetMode{TargetKind::Relocate, 0}));
}

}  // namespace
