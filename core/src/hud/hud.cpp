/*
 * Fixes the order in which the HUD's regions append to one vertex list, taking the subtitle from
 * the audio engine or from the caller. Regions such as the alert line and the idle button test for
 * the tactical map themselves, while pause is settled here.
 */
#include "hud/hud.h"

#include "base/invariant.h"
#include "hud/bottom_panel.h"
#include "hud/card_panel.h"
#include "hud/hud_texts.h"
#include "hud/map_panel.h"
#include "hud/top_panel.h"

void draw_hud(std::vector<ColorVertex>& hud, const Sim& sim, const Client& client) {
    draw_hud_with(hud, sim, client, audio_subtitle());
}

// Later regions lie over earlier ones.
void draw_hud_with(std::vector<ColorVertex>& hud, const Sim& sim, const Client& client,
                   const std::optional<Subtitle>& subtitle) {
    // Checked before the first region, because the resource panel indexes the ore by team.
    KALVO_INVARIANT(client.team < 2);
    draw_resource_panel(hud, sim, client);
    draw_match_clock(hud, sim, client);
    if (client.paused) return;
    draw_map_panel(hud, sim, client);
    draw_tutorial_pointer(hud, client);
    draw_idle_button(hud, sim, client);
    draw_group_rows(hud, sim, client);
    draw_alert_line(hud, client);
    draw_bottom_panel(hud, sim, client);
    draw_command_card(hud, sim, client);
    draw_top_bar_buttons(hud, sim, client);
    draw_hover_box(hud, sim, client);
    draw_toast(hud, client);
    draw_subtitle_and_banner(hud, client, subtitle);
    draw_end_word(hud, sim, client);
}
