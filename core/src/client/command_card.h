#pragma once
// The command card: the actions the current selection offers, computed afresh from
// the Client and the match whenever it is needed (the HUD every frame, the pad
// highlight, hotkeys and HUD buttons). A button the rules would refuse stays on the
// card with its refusal; running it shows the refusal instead of acting.
#include <cstdint>
#include <string>
#include <vector>

#include "client/client.h"
#include "sim/sim.h"

constexpr uint32_t kKeyEscape = 27;

enum class CardAction : uint8_t {
    Train = 0,        // arg: unit kind
    Research = 1,     // arg: the age-up shown
    BuildMenu = 2,
    Place = 3,        // arg: building kind
    AttackMove = 4,
    Stop = 5,
    Hold = 6,
    Patrol = 7,
    Rally = 8,
    Ability = 9,
    WalkCamp = 10,
    CancelBuilding = 11,   // a site, the last queue entry or the camp's walk
    Back = 12,             // leave targeting or the build menu
};

struct CommandButton {
    std::string label;    // e.g. a unit's name and cost, "MASON 50"
    std::string reason;   // why it cannot be used now; empty when usable
    uint32_t hotkey = 0;  // a lower-case letter, or 27 for Escape
    CardAction action = CardAction::Stop;
    uint8_t arg = 0;
};

std::vector<CommandButton> build_command_card(const Client& client, const Sim& sim);
void run_button(Client& client, const CommandButton& button, Sim& sim);
// The pad's A and X on the card: confirm targeting, else run the highlighted button.
void run_button_slot(Client& client, Sim& sim);
// The first button with that hotkey; `h` falls back to the main building.
void run_button_hotkey(Client& client, uint32_t key, Sim& sim);
