#pragma once
// The HUD's clickable parts: the command-card buttons along the bottom and the
// IDLE, PAUSE and MAP buttons at the top, laid out fresh from the Sim and the
// Client whenever they are needed. The HUD drawing and the dispatcher build the
// same list, so what is drawn is what a click finds; nothing is cached.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/client.h"
#include "client/command_card.h"
#include "client/vec2.h"
#include "sim/sim.h"

// Widget action kinds; kWidgetNone is "nothing under the point".
constexpr uint8_t kWidgetCard = 0, kWidgetBase = 1, kWidgetAll = 2, kWidgetClear = 3, kWidgetIdle = 4,
                  kWidgetArmy = 5, kWidgetMap = 6, kWidgetPause = 7, kWidgetNone = 255;

struct WidgetChip {           // a small badge on the second line of a card button
    std::string text;
    uint32_t color = 0;
};

struct Widget {
    std::string text;                // the label drawn on it
    std::string sub_text;            // a card button's cost; empty elsewhere
    std::vector<WidgetChip> chips;
    std::string refusal;             // why the card button cannot be used; empty when it can
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;   // virtual screen
    uint8_t kind = kWidgetNone;
    uint8_t param = 0;               // the card slot for kWidgetCard, else 0
    uint8_t enabled = 1;
    uint8_t two_line = 0;            // label line plus chip line (keyboard and touch card)
};

struct WidgetHit {
    uint8_t kind = kWidgetNone;
    uint8_t param = 0;   // the card slot for kWidgetCard; meaningless for kWidgetNone
};

// The short chip of a refusal on a crowded card; the refusal itself when it has none.
std::string_view short_refusal(std::string_view refusal);

// IDLE (with_idle and idle workers), then PAUSE and MAP while the tactical map is
// closed. Empty outside a full match or once it has a winner.
std::vector<Widget> hud_top_bar(const Sim& sim, const Client& client, bool with_idle);

// The command card as buttons: one line under a pad or while targeting, two lines
// (label and chips) otherwise, each tried wide first and narrower until it fits;
// with an empty card, the quick BASE, ARMY, ALL and CLEAR buttons. Empty while the
// tactical map is open.
std::vector<Widget> hud_command_card(const Sim& sim, const Client& client);

// The card's buttons laid out: one line (under a pad or while targeting) or two,
// three attempts each from wide to narrow; the third stands even when it overflows.
std::vector<Widget> lay_out_card(const std::vector<CommandButton>& buttons, uint8_t input_mode, bool one_line);

// Everything a pointer can hit: the card, then the top bar. Empty under a pad.
std::vector<Widget> hud_widgets(const Sim& sim, const Client& client);

// The first widget whose rectangle holds the screen point.
WidgetHit hud_hit_test(const Sim& sim, const Client& client, Vec2 point);
