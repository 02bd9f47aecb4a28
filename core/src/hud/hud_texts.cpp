/*
 * Appends the short-lived texts to the frame's vertex list, each with a backing box, or nothing
 * when its timer, age or match state says so; the timers and ages are only read here. Boxes take
 * their width from the measured text and are centred on x 320, except the briefing panel, which
 * has a fixed width and grows upward from y 370. Subtitle and briefing share one function because
 * the subtitle's height depends on how many briefing lines are shown.
 */
#include "hud/hud_texts.h"

#include <algorithm>

#include "base/invariant.h"
#include "base/saturate.h"
#include "hud/hud_draw.h"
#include "sim/tables.h"
#include "text/label_text.h"

namespace {

constexpr uint32_t kAlertBack = 0xC808083Cu, kAlertText = hud_rgba(255, 120, 100, 255);
constexpr uint32_t kToastText = 0xFF78E6FFu;
constexpr uint32_t kBannerBack = 0xD71E0E0Au, kBannerText = 0xFFD6F4FFu;
constexpr uint32_t kEndBack = 0xD10F0705u;
constexpr float kAlertSeconds = 6.0f;

// What the alert says, by the player's people and the marker's kind.
const char* alert_text(uint8_t people, uint8_t kind) {
    static constexpr const char* kTexts[3][3] = {
        {"BASE UNDER ATTACK!", "ARMY UNDER ATTACK!", "MASONS UNDER ATTACK!"},
        {"THE CAMP IS UNDER ATTACK!", "THE CARAVAN IS UNDER ATTACK!", "TINKERS UNDER ATTACK!"},
        {"THE ALTAR IS UNDER ATTACK!", "THE CHOIR IS UNDER ATTACK!", "HAULERS UNDER ATTACK!"},
    };
    // Pings are skipped by the caller; a kind of 3 or more would read past the row.
    KALVO_INVARIANT(kind < 3);
    // Like the rule tables, a people other than oru or thalm reads as hesh.
    const size_t row = (people == kPeopleOru || people == kPeopleThalm) ? people : kPeopleHesh;
    return kTexts[row][kind];
}

// An opacity 0..1 as an alpha byte of at most `top`.
uint32_t opacity_alpha(float opacity, float top) {
    // The clamp keeps the result within one byte. Without it a value of 266 would lose its high
    // bit in hud_rgba's shift by 24 and come out as a nearly transparent 10.
    return uint32_t(std::clamp(saturate_cast<int32_t>(top * opacity), 0, 255));
}

}  // namespace

void draw_alert_line(std::vector<ColorVertex>& list, const Client& client) {
    const Marker* alert = nullptr;
    // Searched from the back so that the last qualifying marker wins; pings and expired markers
    // are stepped over without ending the search.
    for (auto it = client.markers.rbegin(); it != client.markers.rend(); ++it) {
        if (it->kind != kMarkerPing && it->age < kAlertSeconds) {
            alert = &*it;
            break;
        }
    }
    if (!alert || client.tactical_open) return;
    // At age 0.1 the product is 0.3, giving 0, and the alert shows; at 0.4 it is 1.2, giving 1,
    // and it is hidden. The alert is already chosen, so an older one never fills the gap.
    if ((saturate_cast<int32_t>(3.0f * alert->age) & 1) != 0) return;   // the dark third of the blink
    const char* text = alert_text(client.people, alert->kind);
    const float w = text_width(text, 3.0f);
    const float x = 320.0f - w / 2.0f;
    hud_rect(list, kAlertBack, x - 10.0f, 62.0f, w + 20.0f, 30.0f);
    draw_text(list, text, kAlertText, x, 68.0f, 3.0f);
}

void draw_toast(std::vector<ColorVertex>& list, const Client& client) {
    // The negated comparison also treats a NaN timer as run out.
    if (!(client.toast_timer > 0.0f) || client.toast_text.empty()) return;
    const float w = text_width(client.toast_text, 3.0f);
    const float x = 320.0f - w / 2.0f;
    hud_rect(list, kHudPanel, x - 10.0f, 290.0f, w + 20.0f, 34.0f);
    draw_text(list, client.toast_text, kToastText, x, 297.0f, 3.0f);
}

void draw_subtitle_and_banner(std::vector<ColorVertex>& list, const Client& client,
                              const std::optional<Subtitle>& subtitle) {
    const bool banner = client.banner_timer > 0.0f && !client.banner_text.empty() && !client.tactical_open;
    std::vector<std::string> lines;
    if (banner) lines = word_wrap(client.banner_text, 50);
    // Lines after the third are dropped. This count sets both the subtitle's lift and the panel's
    // height, so the two stay in step.
    const size_t n = std::min<size_t>(lines.size(), 3);
    if (subtitle) {
        // Leaves a gap of 10 units above the panel for any line count. With three lines the lift
        // is 68, so the subtitle's box spans y 272 to 296 and the panel starts at 306.
        const float lift = banner ? 18.0f * float(n) + 14.0f : 0.0f;
        const float y = 344.0f - lift;
        const float w = text_width(subtitle->text, 2.0f);
        const float x = 320.0f - w / 2.0f;
        // A fading line keeps its box and text, only their alpha falls.
        hud_rect(list, hud_rgba(10, 14, 30, opacity_alpha(subtitle->opacity, 205.0f)), x - 10.0f, y - 4.0f,
                 w + 20.0f, 24.0f);
        draw_text(list, subtitle->text, hud_rgba(255, 244, 214, opacity_alpha(subtitle->opacity, 255.0f)), x, y,
                  2.0f);
    }
    if (!banner) return;
    const float h = 18.0f * float(n) + 10.0f;
    const float top = 370.0f - h;
    hud_rect(list, kBannerBack, 20.0f, top, 600.0f, h);
    hud_rect(list, kHudGold, 20.0f, top, 600.0f, 2.0f);
    for (size_t i = 0; i < n; ++i) draw_text(list, lines[i], kBannerText, 30.0f, top + 7.0f + 18.0f * float(i), 2.0f);
}

void draw_end_word(std::vector<ColorVertex>& list, const Sim& sim, const Client& client) {
    if (sim.winner == kWinnerNone) return;
    // Defeat is the default: it stands when the winner is neither a draw nor the player's own
    // team.
    const char* word = "DEFEAT";
    uint32_t color = kHudRed;
    if (sim.winner == kWinnerDraw) {
        word = "DRAW";
        color = kHudWhite;
    } else if (sim.winner == client.team) {
        word = "VICTORY!";
        color = kHudGreen;
    }
    const float w = text_width(word, 7.0f);
    const float x = 320.0f - w / 2.0f;
    // The height reaches down to y 268, so the box also lies behind the hint line at 226.
    hud_rect(list, kEndBack, x - 24.0f, 140.0f, w + 48.0f, 128.0f);
    draw_text(list, word, color, x, 158.0f, 7.0f);
    hud_text_centred(list, client.input_mode == 0 ? "START: QUIT" : "RELOAD TO REPLAY", kHudWhite, 226.0f, 3.0f);
}
