/*
 * Turns a seed code into a whole map by drawing features into the left half of a layout, which
 * finish_map then mirrors. Within an attempt the start, expansion, centre and middle-lane tiles
 * are reserved first, then one style routine fills the rest, mostly through write_feature, which
 * skips reserved tiles. Random choices come from the single stream in layout.rng, so adding,
 * dropping or reordering a draw shifts those after it and changes the maps of existing codes. The
 * retry loop gives attempts their own streams and stops at the first accepted map.
 */
#include "lib/generator.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/invariant.h"
#include "lib/finish.h"
#include "lib/map_layout.h"
#include "lib/seeds.h"

namespace {

// Odd, so multiplying by it modulo 2^64 gives different attempts different stream seeds.
constexpr uint64_t kAttemptStep = 0xa24baed4963ee407ull;

// m is the first playable tile, e one past the last, diff their distance, and h the area in units
// of 64x64, which scales the feature counts. Size 96 gives 16, 112, 96 and 2 (2.25 cut off); size
// 128 gives 2, 126, 124 and 4, so diff is not s there.
struct Attempt {
    MapLayout layout;
    std::vector<MapOreNode> nodes;
    int32_t m = 0, e = 0, s = 0, diff = 0, h = 1;
};

int32_t draw_below(Attempt& a, int32_t n) { return static_cast<int32_t>(rng_below(a.layout.rng, n)); }
uint64_t top_bit(Attempt& a) { return rng_next(a.layout.rng) >> 63; }
uint64_t top_two_bits(Attempt& a) { return rng_next(a.layout.rng) >> 62; }

void small_blobs(Attempt& a, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // The highest column is 62 at every size, as m cancels out. Column and row are drawn in
        // separate statements because C++ leaves the evaluation order of arguments open.
        const int32_t col = a.m + 3 + draw_below(a, 60 - a.m);
        const int32_t row = a.m + 3 + draw_below(a, a.diff - 5);
        scatter_disc(a.layout, col, row, 1);
    }
}

// Columns 62 and 63 walled from top to bottom except for the gates' six rows;
// the wall ignores reservations and crosses the middle lane.
void central_wall(Attempt& a, int32_t gates) {
    const MapBounds b = a.layout.bounds;
    const int32_t lo = b.y0 + 1;
    // Spreads the gates so that they never overlap. With two gates on size 64, span is 50: the
    // first gate starts in rows 39 to 58 and so ends by row 63, and the second starts in rows 64
    // to 83.
    const int32_t span = (b.y1 - 1) - lo - 12;
    std::vector<int32_t> gate(static_cast<size_t>(gates));
    for (int32_t k = 1; k <= gates; ++k) {
        const int32_t base = b.y0 + 7 + (k - 1) * span / gates;
        const int32_t n = std::max(lo + k * span / gates, base) - base + 1;
        gate[static_cast<size_t>(k - 1)] = base + draw_below(a, n);
    }
    for (int32_t row = b.y0 + 1; row <= b.y1 - 2; ++row) {
        bool open = false;
        for (int32_t g : gate) open = open || (g <= row && row < g + 6);
        if (open) continue;
        // Mirroring doubles these columns into a wall four tiles thick. Gate rows are only
        // skipped, so features drawn there earlier remain.
        a.layout.grid[row * kMapSide + 62] = static_cast<uint8_t>(TileClass::Wall);
        a.layout.grid[row * kMapSide + 63] = static_cast<uint8_t>(TileClass::Wall);
    }
}

void dunes(Attempt& a) {
    for (int32_t i = 0; i < 14 * a.h + 6; ++i) {
        const int32_t col = a.m + 3 + draw_below(a, 60 - a.m);
        const int32_t row = a.m + 3 + draw_below(a, a.diff - 5);
        const int32_t r = 1 + draw_below(a, 3);
        scatter_disc(a.layout, col, row, r);
    }
    // Bars two tiles thick and 4 to 9 long. One starting at column 56 can reach column 64;
    // write_feature drops such tiles past the middle or the rim.
    for (int32_t i = 0; i < 3 * a.h + 2; ++i) {
        const int32_t col = a.m + 6 + draw_below(a, 51 - a.m);
        const int32_t row = a.m + 6 + draw_below(a, a.diff - 11);
        const int32_t length = 4 + draw_below(a, 6);
        const bool vertical = top_bit(a) != 0;
        for (int32_t k = 0; k < length; ++k) {
            if (vertical) {
                write_feature(a.layout, col, row + k, TileClass::Wall);
                write_feature(a.layout, col + 1, row + k, TileClass::Wall);
            } else {
                write_feature(a.layout, col + k, row, TileClass::Wall);
                write_feature(a.layout, col + k, row + 1, TileClass::Wall);
            }
        }
    }
    central_wall(a, 2);
}

void mesa(Attempt& a) {
    // The ranges keep a block off the rim and the middle: its right edge is at most column 52 + 9
    // = 61, its bottom row at most e - 4.
    for (int32_t i = 0; i < 5 * a.h + 2; ++i) {
        const int32_t col = a.m + 4 + draw_below(a, 49 - a.m);
        const int32_t row = a.m + 4 + draw_below(a, a.diff - 15);
        const int32_t width = 5 + draw_below(a, 6);
        const int32_t height = 5 + draw_below(a, 5);
        for (int32_t r = row; r < row + height; ++r)
            for (int32_t c = col; c < col + width; ++c) write_feature(a.layout, c, r, TileClass::Wall);
    }
    small_blobs(a, 6 * a.h + 3);
    central_wall(a, 3);
}

void ruins(Attempt& a) {
    for (int32_t i = 0; i < 4 * a.h + 2; ++i) {
        const int32_t l = a.m + 5 + draw_below(a, 46 - a.m);
        const int32_t t = a.m + 5 + draw_below(a, a.diff - 18);
        const int32_t w = 7 + draw_below(a, 5);
        const int32_t v = 7 + static_cast<int32_t>(top_two_bits(a));
        for (int32_t c = l; c < l + w; ++c) {
            write_feature(a.layout, c, t, TileClass::Wall);
            write_feature(a.layout, c, t + v - 1, TileClass::Wall);
        }
        for (int32_t r = t; r < t + v; ++r) {
            write_feature(a.layout, l, r, TileClass::Wall);
            write_feature(a.layout, l + w - 1, r, TileClass::Wall);
        }
        // The gap leaves both corners standing: for w = 7 the wall runs from l to l + 6 and g is l
        // + 2 or l + 3. Gaps are cut after the four sides because the last write to a tile wins.
        const int32_t g = l + 2 + draw_below(a, w - 5);
        for (int32_t c = g; c <= g + 2; ++c) write_feature(a.layout, c, t, TileClass::Floor);
        const int32_t gh = t + 2 + draw_below(a, v - 5);
        for (int32_t r = gh; r <= gh + 2; ++r) write_feature(a.layout, l, r, TileClass::Floor);
        // The bottom gap has a fixed place and takes no draw; the right side gets no gap.
        for (int32_t c = l + 2; c <= l + 4; ++c) write_feature(a.layout, c, t + v - 1, TileClass::Floor);
        const int32_t px = l + w / 2, py = t + v / 2;
        if (!tile_reserved(a.layout, px, py)) a.layout.props.push_back({px, py, kPropRuins});
    }
    small_blobs(a, 8 * a.h);
    central_wall(a, 2);
}

void crystal_forest(Attempt& a) {
    for (int32_t i = 0; i < 34 * a.h + 10; ++i) {
        const int32_t col = a.m + 3 + draw_below(a, 61 - a.m);
        const int32_t row = a.m + 3 + draw_below(a, a.diff - 5);
        const int32_t r = 1 + static_cast<int32_t>(top_bit(a));
        scatter_disc(a.layout, col, row, r);
    }
    // Crystal veins: two extra ore pairs where they do not crowd a reserved site.
    for (int32_t i = 0; i < 2; ++i) {
        // Both coordinates are drawn before the test, so a rejected vein still uses two draws. vx
        // is at most 56, which keeps the pair inside the half that is mirrored.
        const int32_t vx = a.m + 12 + draw_below(a, 45 - a.m);
        const int32_t vy = a.m + 8 + draw_below(a, a.diff - 15);
        if (tile_reserved(a.layout, vx, vy) || tile_reserved(a.layout, vx + 2, vy + 1)) continue;
        a.nodes.push_back({vx, vy, 4000});
        a.nodes.push_back({vx + 2, vy + 1, 4000});
        // The rocks are already down, so this only keeps the second vein's ore off the first;
        // finish_map clears the tiles around the nodes.
        reserve_rect(a.layout, vx - 2, vx + 4, vy - 2, vy + 2);
    }
}

void abyss(Attempt& a) {
    for (int32_t i = 0; i < 4 * a.h + 2; ++i) {
        const int32_t col = a.m + 10 + draw_below(a, 51 - a.m);
        const int32_t row = a.m + 4 + draw_below(a, a.diff - 7);
        const int32_t r = 3 + static_cast<int32_t>(top_two_bits(a));
        scatter_disc(a.layout, col, row, r, TileClass::Void);
    }
    small_blobs(a, 8 * a.h);
    // The chasm down the middle, crossed by two bridges of six rows; reserved
    // tiles (the middle lane among them) keep their class.
    const int32_t c = a.m + draw_below(a, 49 - a.m);
    // c lies in m to 48 and j in 0 to e - 84, so the upper bridge ends by row 61 and the lower
    // starts at row 72 or later. On size 64, c = 40 and j = 5 leave rows 48 to 53 and 77 to 82
    // unwritten.
    const int32_t j = draw_below(a, a.e - 83);
    const int32_t first_col = std::max(a.layout.bounds.x0 + 1, 60);
    const auto chasm_rows = [&](int32_t r0, int32_t r1) {
        for (int32_t row = r0; row <= r1; ++row)
            for (int32_t col = first_col; col <= 63; ++col) write_feature(a.layout, col, row, TileClass::Void);
    };
    chasm_rows(a.m + 1, c + 7);
    chasm_rows(c + 14, j + 71);
    chasm_rows(j + 78, a.e - 2);
}

// Each attempt's stream: the code's fields mixed into one key, two SplitMix64
// rounds, then a fixed step per attempt.
uint64_t attempt_stream_seed(const SeedCode& code, uint32_t attempt) {
    KALVO_INVARIANT(code.style < kMapStyleCount);
    const char* letters = kMapStyles[code.style].code;
    const uint64_t key = code.seed ^ (static_cast<uint64_t>(code.version) << 56) ^
                         (static_cast<uint64_t>(static_cast<uint8_t>(letters[0])) << 48) ^
                         (static_cast<uint64_t>(static_cast<uint8_t>(letters[1])) << 40) ^
                         ((static_cast<uint64_t>(code.size) + 2) << 37) ^ (static_cast<uint64_t>(code.players) << 24);
    uint64_t state = key;
    const uint64_t r1 = rng_next(state);
    // The second round starts from the first one's output, not from the advanced state.
    state = r1;
    const uint64_t base = rng_next(state);
    return (base + static_cast<uint64_t>(attempt) * kAttemptStep) ^ kGameBaseSeed;
}

}  // namespace

GameMap generate_attempt(const SeedCode& code, uint32_t attempt) {
    KALVO_INVARIANT(code.style < kMapStyleCount && code.size < kMapSizeCount);
    Attempt a;
    a.s = static_cast<int32_t>(kMapSizes[code.size].nominal_size);
    a.layout = layout_new(kMapSizes[code.size].nominal_size);
    a.layout.code = format_seed_code(code);
    // Needs a formatted code of at least 12 characters; substr throws std::out_of_range on a
    // shorter one.
    a.layout.name = std::string(kMapStyles[code.style].name) + " " + a.layout.code.substr(12);
    a.layout.rng = attempt_stream_seed(code, attempt);
    a.m = a.layout.bounds.x0;
    a.e = a.layout.bounds.x1;
    a.diff = a.e - a.m;
    a.h = a.s * a.s / 4096;
    const int32_t s = a.s;
    MapLayout& l = a.layout;

    // Percentages are cut to whole tiles: size 64 gives 32 + 10 = 42, size 128 gives 2 + 21 = 23.
    const int32_t x = a.m + std::max(17 * s / 100, 10);
    const int32_t y = code.players <= 2 ? 63 : a.m + std::max(22 * s / 100, 11);
    reserve_rect(l, x - 4, x + 13, y - 11, y + 13);
    a.nodes = {{x + 7, y - 5, 4000}, {x + 9, y + 1, 4000}, {x + 7, y + 7, 4000}, {x + 1, y - 7, 4000}};

    const int32_t ey = top_bit(a) != 0 ? y + 18 * s / 100 : y - 18 * s / 100;
    const int32_t ex = x + 22 * s / 100;
    reserve_rect(l, ex - 4, ex + 4, ey - 4, ey + 4);
    a.nodes.push_back({ex, ey, 4000});
    a.nodes.push_back({ex + 2, ey + 1, 4000});
    a.nodes.push_back({ex + 1, ey - 2, 4000});

    // The centre sites lie on the far side of the expansion.
    const int32_t d = ey > 63 ? -(14 * s / 100) : 14 * s / 100;
    // On a two-player size-64 map ey is 74 or 52, so d is -8 or 8 and the ore lies in rows 56 and
    // 58 or 72 and 74. With more players ey stays below 64 and d is positive.
    reserve_rect(l, 55, 60, 61 + d, 66 + d);
    a.nodes.push_back({58, 64 + d, 6000});
    a.nodes.push_back({59, 66 + d, 6000});

    reserve_rect(l, a.m, 63, 61, 66);   // the middle lane

    // The site and lane reservations must be in place by now, since write_feature spares only
    // tiles reserved before it runs.
    switch (code.style) {
        case kStyleDunes: dunes(a); break;
        case kStyleMesa: mesa(a); break;
        case kStyleRuins: ruins(a); break;
        case kStyleCrystalForest: crystal_forest(a); break;
        default: abyss(a); break;
    }

    const TilePos start{x, y};
    return finish_map(l, std::span<const TilePos>(&start, 1), a.nodes, code.players);
}

// accept is not called again after its first yes; an empty one throws std::bad_function_call.
GeneratedMap generate_first_accepted(const SeedCode& code, const std::function<bool(const GameMap&)>& accept) {
    GeneratedMap out;
    for (uint32_t a = 0; a < kMapAttempts; ++a) {
        out.map = generate_attempt(code, a);
        if (accept(out.map)) {
            out.attempt = static_cast<int32_t>(a);
            return out;
        }
    }
    return out;
}

// validate_map returns a reason on failure, so an empty result means the map is accepted.
GameMap generate_map(const SeedCode& code) {
    return generate_first_accepted(code, [](const GameMap& m) { return !validate_map(m).has_value(); }).map;
}
