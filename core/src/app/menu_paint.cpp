/*
 * Builds the shared ornaments of the menu pages, the emblem, divider and panel, as plain
 * rectangles appended to the caller's list. Curves and slants are made of one-unit rows, centred
 * on x = 320 where no x is given. Later rectangles are meant to cover earlier ones, so the order
 * of the calls makes the picture. Two small helpers supply the match banner text and a menu row.
 */
#include "app/menu_paint.h"

#include <algorithm>
#include <cmath>

#include "base/saturate.h"

namespace {

constexpr uint32_t kGold = 0x5ad6ff, kBronze = 0x3e76a8, kNavy = 0x2e120a, kBlue = 0x80381c;   // without alpha
constexpr uint32_t kOpaque = 0xff000000u;

// The colour's top byte has to be zero, since the alpha is only OR-ed in.
uint32_t rgb_alpha(uint32_t rgb, uint8_t alpha) { return rgb | (uint32_t(alpha) << 24); }

// A filled disc of one-unit rows centred on x = 320; nothing for a radius that is
// not positive.
void disc(std::vector<ColorRect>& list, float r, float c, uint32_t color) {
    if (!(r > 0.0f)) return;
    const int64_t n = saturate_cast<int32_t>(std::ceil(r));
    for (int64_t m = -n; m <= n; ++m) {
        const float fm = float(m);
        // For r = 3 the middle row is 6 wide and the rows at distance 2 are 2 * sqrt(5), about
        // 4.5; at distance 3 the square is 0 and the row is skipped.
        const float q = r * r - fm * fm;
        if (!(q > 0.0f)) continue;
        const float h = std::sqrt(q);
        list.push_back({320.0f - h, c + fm, 2.0f * h, 1.0f, color});
    }
}

// A diamond of one-unit rows centred on (cx, c).
void diamond(std::vector<ColorRect>& list, float r, float cx, float c, uint32_t color) {
    if (!(r > 0.0f)) return;
    const int64_t n = saturate_cast<int32_t>(std::ceil(r));
    for (int64_t m = -n; m <= n; ++m) {
        const float fm = float(m);
        const float h = r - std::fabs(fm);
        if (!(h > 0.0f)) continue;
        list.push_back({cx - h, c + fm, 2.0f * h, 1.0f, color});
    }
}

}  // namespace

void emblem_rects(std::vector<ColorRect>& list, uint8_t alpha, float c, float r) {
    const uint32_t gold = rgb_alpha(kGold, alpha), bronze = rgb_alpha(kBronze, alpha);
    const uint32_t navy = rgb_alpha(kNavy, alpha), blue = rgb_alpha(kBlue, alpha);
    // Painted from the rim inwards, so each shape leaves part of the one before visible. A small
    // radius drops shapes: at r = 8 the blue diamond would have radius -2 and adds nothing.
    disc(list, r, c, bronze);
    disc(list, r - 3.0f, c, navy);
    diamond(list, r - 6.0f, 320.0f, c, gold);
    diamond(list, r - 10.0f, 320.0f, c, blue);
    diamond(list, r / 2.0f, 320.0f, c, navy);
    disc(list, 0.28f * r, c, gold);
    disc(list, 0.12f * r, c, navy);
    // Eight rays of small squares just outside the rim, between the compass points.
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    for (int32_t k = 0; k < 8; ++k) {
        const float a = (22.5f + 45.0f * float(k)) * kDegToRad;
        const float ca = std::cos(a), sa = std::sin(a);
        const float sx = 320.0f + (r + 3.0f) * ca, sy = c + (r + 3.0f) * sa;
        const float ex = 320.0f + (r + 9.0f) * ca, ey = c + (r + 9.0f) * sa;
        const float dx = ex - sx, dy = ey - sy;
        // A ray is 6 long, so at 22.5 degrees its larger part is about 5.5, halved and rounded up
        // to 3 steps, which makes 4 squares. The lower limit of 1 keeps the division below valid.
        const int32_t steps =
            std::clamp(saturate_cast<int32_t>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * 0.5f)), 1, 400);
        for (int32_t o = 0; o <= steps; ++o) {
            const float px = sx + dx * float(o) / float(steps), py = sy + dy * float(o) / float(steps);
            list.push_back({px - 1.0f, py - 1.0f, 2.0f, 2.0f, gold});
        }
    }
}

// w is half the width. The thin second line is inset by 8 at both ends, so w has to be above 8 for
// it to have a width.
void divider_rects(std::vector<ColorRect>& list, uint32_t a, uint32_t b, float y, float w) {
    list.push_back({320.0f - w, y, 2.0f * w, 2.0f, a});
    list.push_back({320.0f - w + 8.0f, y + 4.0f, 2.0f * w - 16.0f, 1.0f, b});
    diamond(list, 6.0f, 320.0f, y + 2.0f, b);
    // The core stays opaque while the page fades in, so the ornament reads first.
    const uint32_t core = kOpaque | kBlue;
    list.push_back({319.0f, y, 2.0f, 1.0f, core});
    list.push_back({318.0f, y + 1.0f, 4.0f, 1.0f, core});
    list.push_back({317.0f, y + 2.0f, 6.0f, 1.0f, core});
    list.push_back({318.0f, y + 3.0f, 4.0f, 1.0f, core});
    list.push_back({319.0f, y + 4.0f, 2.0f, 1.0f, core});
    for (const float e : {320.0f - w, 320.0f + w}) {
        list.push_back({e - 1.0f, y - 1.0f, 2.0f, 1.0f, b});
        list.push_back({e - 2.0f, y, 4.0f, 1.0f, b});
        list.push_back({e - 3.0f, y + 1.0f, 6.0f, 1.0f, b});
        list.push_back({e - 2.0f, y + 2.0f, 4.0f, 1.0f, b});
        list.push_back({e - 1.0f, y + 3.0f, 2.0f, 1.0f, b});
    }
}

void panel_rects(std::vector<ColorRect>& list, bool selected, bool enabled, float x, float y, float w, float h) {
    const uint32_t frame = selected ? kOpaque | kGold : enabled ? kOpaque | kBronze : 0xff544646u;
    const uint32_t fill = selected ? 0xf59c502eu : enabled ? 0xe6481e10u : 0xe1221816u;
    // The frame is a full rectangle under the fill, and the fill is not quite opaque, so a little
    // of the frame colour shows through.
    list.push_back({x - 2.0f, y - 2.0f, w + 4.0f, h + 4.0f, frame});
    list.push_back({x, y, w, h, fill});
    list.push_back({x, y, w, 1.0f, 0x1affffffu});
    if (selected) {
        // The markers reach 16 units beyond the panel on both sides, room the caller has to leave.
        diamond(list, 6.0f, x - 10.0f, y + h / 2.0f, kOpaque | kGold);
        diamond(list, 6.0f, x + w + 10.0f, y + h / 2.0f, kOpaque | kGold);
    }
}

std::string match_banner_text(bool opponent_ai, bool tutorial, bool colorblind) {
    // The tutorial text wins even with an opponent set.
    if (tutorial) return "TUTORIAL: FOLLOW THE STEPS ON SCREEN.";
    if (opponent_ai) {
        return std::string("GOAL: DESTROY ") + (colorblind ? "THE ENEMY" : "THE RED") + " BASE AND ALL ITS UNITS.";
    }
    return "PRACTICE: NO OPPONENT. BUILD AND TRAIN FREELY.";
}

MenuRow next_mission_row() { return MenuRow{"NEXT MISSION", "", true, true}; }
