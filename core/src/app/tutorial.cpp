/*
 * Runs the tutorial as a chain of tasks, each with a text, a test for completion and a short
 * praise. tutorial_update switches between two states kept in the shell: with tutorial_step at 0
 * it tests the current task, with 1 it waits after the praise and then shows the next text. Tests
 * for orders and training compare with counts saved when the text appeared, so earlier actions do
 * not count. Output goes to the client's banner and marker.
 */
#include "app/tutorial.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/app.h"
#include "sim/tables.h"

namespace {

// The first index is the task, counted from 0 while the texts count from 1. The second is the
// input mode: gamepad, mouse and keyboard, touch.
constexpr std::string_view kTexts[kTutorialLastIndex][3] = {
    {"1/8 SELECT: MOVE THE CURSOR WITH THE LEFT STICK, THEN TAP A ON ONE OF YOUR MASONS.",
     "1/8 SELECT: CLICK ONE OF YOUR MASONS, OR DRAG A BOX AROUND SEVERAL.",
     "1/8 SELECT: TAP ONE OF YOUR MASONS, OR DRAG A BOX AROUND SEVERAL."},
    {"2/8 MOVE: AIM AT EMPTY GROUND AND PRESS X TO SEND THEM THERE.",
     "2/8 MOVE: RIGHT-CLICK EMPTY GROUND TO SEND THEM THERE.",
     "2/8 MOVE: TAP AND HOLD ON EMPTY GROUND (OR TAP WITH TWO FINGERS)."},
    {"3/8 MINE: AIM AT A TEAL ORE CRYSTAL AND PRESS X. MASONS CARRY ORE HOME.",
     "3/8 MINE: RIGHT-CLICK A TEAL ORE CRYSTAL. MASONS CARRY THE ORE HOME BY THEMSELVES.",
     "3/8 MINE: TAP AND HOLD ON A TEAL ORE CRYSTAL. MASONS CARRY THE ORE HOME."},
    {"4/8 BUILD: WITH MASONS SELECTED PRESS Y, CHOOSE BUILD, THEN GRANARY AND PLACE IT WITH A.",
     "4/8 BUILD A GRANARY: SELECT A MASON, PRESS B (OR THE BUILD BUTTON), CHOOSE GRANARY, CLICK A SPOT.",
     "4/8 BUILD A GRANARY: SELECT A MASON, TAP BUILD, GRANARY, THEN TAP A SPOT."},
    {"5/8 TRAIN: PRESS Y TO SELECT THE FOUNDRY, THEN L1 TRAINS A MASON. IF SUPPLY IS FULL, THE GRANARY ADDS MORE.",
     "5/8 TRAIN: PRESS H TO SELECT THE FOUNDRY, THEN Q TRAINS A MASON. IF SUPPLY IS FULL, THE GRANARY ADDS MORE.",
     "5/8 TRAIN: TAP THE FOUNDRY, THEN THE MASON BUTTON. IF SUPPLY IS FULL, THE GRANARY ADDS MORE."},
    {"6/8 RALLY: WITH THE FOUNDRY SELECTED OPEN ITS CARD (Y) AND CHOOSE RALLY, THEN PICK A SPOT.",
     "6/8 RALLY: WITH THE FOUNDRY SELECTED PRESS F, THEN CLICK WHERE NEW UNITS SHOULD GATHER.",
     "6/8 RALLY: TAP THE FOUNDRY, THEN RALLY, THEN TAP A SPOT."},
    {"7/8 ATTACK: PRESS L1 FOR YOUR FIGHTERS. THE RED ENEMIES ARE MARKED: HOLD SELECT FOR THE MAP, AIM AT THE "
     "MARKER, PRESS X.",
     "7/8 ATTACK: PRESS L (ALL ARMY), THEN RIGHT-CLICK THE RED MARKER ON THE MINIMAP, OR THE ENEMIES THEMSELVES.",
     "7/8 ATTACK: TAP ARMY, THEN TAP AND HOLD ON THE RED MARKER ON THE MINIMAP, OR ON THE ENEMIES."},
};
constexpr std::string_view kClosingText =
    "8/8 WELL DONE! YOU KNOW THE BASICS. PAUSE (START / P) TO LEAVE, OR KEEP PLAYING.";

// The task shown as 7/8. It is the last one with a test, and the only one that sets a marker.
constexpr int64_t kAttackIndex = 6;

// An order given since the text appeared, and the last one of that command.
bool ordered_since(const AppShell& shell, const Client& client, std::string_view command) {
    // The count alone would accept any order, and the text alone an old one. Just the latest order
    // is looked at, so a Move followed by a Gather no longer passes as a Move.
    return client.orders_issued > shell.orders_at_step && client.last_order_text.starts_with(command);
}

// Used for both the marker and the completion test, so the marker disappears under the same
// condition that ends the task. Other kinds of red units do not hold it up.
bool red_fighter(const Unit& u) { return u.team == 1 && u.kind == kUnitInfantry && unit_live(u); }

// The red fighters' mean position in tiles, summed in f32; none once all are down.
std::optional<Vec2> red_fighters_centre(const Sim& sim) {
    Vec2 sum{0.0f, 0.0f};
    uint32_t n = 0;
    for (const Unit& u : sim.units) {
        if (!red_fighter(u)) continue;
        // Unit positions count 1024 to a tile: 3584 is 3.5 tiles.
        sum.x += static_cast<float>(u.x) / 1024.0f;
        sum.y += static_cast<float>(u.y) / 1024.0f;
        ++n;
    }
    // Returns before the division when there is nobody to average.
    if (n == 0) return std::nullopt;
    return Vec2{sum.x / static_cast<float>(n), sum.y / static_cast<float>(n)};
}

// Replaces whatever banner is showing and restarts its time.
void show(Client& client, std::string_view text) {
    client.banner_text = std::string(text);
    client.banner_timer = kTutorialBannerSeconds;
}

}  // namespace

std::string_view tutorial_text(int64_t index, uint8_t input_mode) {
    // Past the last task there is one closing text for all input modes.
    if (index >= kTutorialLastIndex) return kClosingText;
    // A negative index gives the first task, and an unknown mode gets the mouse and keyboard
    // wording.
    return kTexts[std::max<int64_t>(index, 0)][input_mode <= 2 ? input_mode : 1];
}

std::string_view tutorial_praise(int64_t index) {
    return index == kAttackIndex ? "ENEMIES DOWN. WELL DONE!" : "GOOD! NEXT STEP COMING UP.";
}

// Looks at the present state without changing anything, so it can be asked on each update. An
// index without a task is never done.
bool tutorial_task_done(const AppShell& shell, const Sim& sim, const Client& client, int64_t index) {
    switch (index) {
        // One selected unit is enough.
        case 0: return std::any_of(client.selected.begin(), client.selected.end(), [](uint8_t f) { return f != 0; });
        case 1: return ordered_since(shell, client, "Move");
        case 2: return ordered_since(shell, client, "Gather");
        case 3:
            // Finished or still going up, but not one already collapsing.
            return std::any_of(sim.buildings.begin(), sim.buildings.end(), [](const Building& b) {
                return b.team == 0 && b.kind == kBuildingSupply && building_standing(b);
            });
        case 4:
            // A mason in the queue counts before it is trained.
            return sim.stats[0].units_trained > shell.trained_at_step ||
                   std::any_of(sim.buildings.begin(), sim.buildings.end(), [](const Building& b) {
                       return b.team == 0 && b.kind == kBuildingMain && b.queue_len > 0;
                   });
        case 5: return ordered_since(shell, client, "Rally");
        // Also true for an empty unit list.
        case kAttackIndex: return std::none_of(sim.units.begin(), sim.units.end(), red_fighter);
        default: return false;
    }
}

// Needs a scene with a simulation, which it reads but does not change. One call makes at most one
// change of state, so praise and the next text cannot fall into the same call.
void tutorial_update(AppShell& shell, Scene& scene) {
    Client& client = scene.client;
    const Sim& sim = *scene.sim;
    if (shell.tutorial_step == 1) {
        shell.tutorial_delay += shell.frame_dt;
        client.tutorial_marker.reset();
        // Strictly more than the wait: a frame landing on it exactly still waits.
        if (!(shell.tutorial_delay > kTutorialWaitSeconds)) return;
        shell.tutorial_step = 0;
        // Both counts are saved together with the change of text. Orders given during the wait are
        // already included and do not complete the new task.
        shell.orders_at_step = client.orders_issued;
        shell.tutorial_index += 1;
        shell.trained_at_step = sim.stats[0].units_trained;
        // The wording is the one of this moment; a later change of mode keeps it.
        show(client, tutorial_text(shell.tutorial_index, shell.input_mode));
        return;
    }
    // Any state other than 0 and 1 leaves the tutorial at rest.
    if (shell.tutorial_step != 0) return;
    const int64_t i = shell.tutorial_index;
    // Set anew on each call, so the marker follows the fighters as they move and is cleared for
    // the other tasks.
    client.tutorial_marker = i == kAttackIndex ? red_fighters_centre(sim) : std::nullopt;
    // After the attack the index becomes 7, which fails this test, so the closing text is not
    // followed by praise or a further step.
    if (i <= kAttackIndex && tutorial_task_done(shell, sim, client, i)) {
        shell.tutorial_step = 1;
        // The wait starts from zero with the praise; the time passed is added from the next call
        // on.
        shell.tutorial_delay = 0.0f;
        show(client, tutorial_praise(i));
    }
}
