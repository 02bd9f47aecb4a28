#pragma once
// The HUD's passing texts: the blinking attack alert, the toast (the status
// message), the spoken line's subtitle with the briefing panel under it, and the
// big word at the end of a match.
#include <optional>
#include <string>
#include <vector>

#include "audio/shared_bytes.h"
#include "client/client.h"
#include "sim/sim.h"
#include "text/overlay.h"

// The newest alert (not a ping) younger than 6 s, blinking a third of a second on
// and off; hidden under the tactical map.
void draw_alert_line(std::vector<ColorVertex>& list, const Client& client);

// The status message while its timer runs.
void draw_toast(std::vector<ColorVertex>& list, const Client& client);

// The subtitle, lifted above the briefing panel while that is shown, then the
// panel with at most three wrapped lines.
void draw_subtitle_and_banner(std::vector<ColorVertex>& list, const Client& client,
                              const std::optional<Subtitle>& subtitle);

// VICTORY!, DEFEAT or DRAW once the match has a winner, and how to go on.
void draw_end_word(std::vector<ColorVertex>& list, const Sim& sim, const Client& client);
