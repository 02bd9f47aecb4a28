#pragma once
// The command card as it is drawn, with the tooltip that says why a greyed-out
// button cannot be used, and the small box naming the building or ore under the
// cursor.
#include <vector>

#include "client/client.h"
#include "client/hud_widgets.h"
#include "sim/sim.h"
#include "text/overlay.h"

// The card's buttons in their states (lit under the cursor, or at the pad's
// highlight), then the refusal tooltip of the last hovered disabled button whose
// chips do not already say it.
void draw_command_card(std::vector<ColorVertex>& list, const Sim& sim, const Client& client);

// The same for any widget list, in list order.
void draw_card_widgets(std::vector<ColorVertex>& list, const std::vector<Widget>& widgets, const Client& client);

// Owner, name, build percentage and hit points of the hovered building, else the
// hovered ore node's amount; never under a finger.
void draw_hover_box(std::vector<ColorVertex>& list, const Sim& sim, const Client& client);
