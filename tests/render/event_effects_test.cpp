// The Sim's events on screen: a shot's streak along its path, the tower's burst,
// dust puffs, expanding rings and which events fog hides.
#include <gtest/gtest.h>

#include <cmath>

#include "client/client.h"
#include "render/event_effects.h"
#include "sim/sim.h"

namespace {

// Event positions are whole numbers with 1024 units to a tile, so tile 18 is 18432.
constexpr int32_t kTile = 1024;

SimEvent event(uint8_t kind, float sx, float sy, int32_t x2, int32_t y2, uint32_t tick = 0) {
    SimEvent e;
    e.x = int32_t(sx * kTile);
    e.y = int32_t(sy * kTile);
    e.x2 = x2;
    e.y2 = y2;
    e.tick = tick;
    e.kind = kind;
    return e;
}

// A shot from tile point (10, 10) to (18, 10).
SimEvent shot(uint8_t kind) { return event(kind, 10.0f, 10.0f, 18 * kTile, 10 * kTile); }

// Each call starts from an empty list, so the vertex indices in the tests count from this event's
// own first vertex.
std::vector<ColorVertex> effect(const SimEvent& e, float u) {
    std::vector<ColorVertex> list;
    push_event_effect(list, e, u);
    return list;
}

}  // namespace

// The age is (now - tick + alpha) / 8, held between 0 and 1: 12 - 5 + 0.5 = 7.5 ticks gives
// 0.9375. In the last row the event is one tick ahead of now. Both values are unsigned, so a plain
// subtraction would wrap to a huge age and give 1 where 0 is wanted.
TEST(EventAge, EightTicksFromPushToFull) {
    const struct {
        uint32_t now, tick;
        float alpha, want;
    } rows[] = {{5, 5, 0.0f, 0.0f}, {9, 5, 0.0f, 0.5f}, {12, 5, 0.5f, 0.9375f}, {13, 5, 0.0f, 1.0f},
                {40, 5, 0.9f, 1.0f}, {4, 5, 0.0f, 0.0f}};
    for (const auto& row : rows) {
        SimEvent e;
        e.tick = row.tick;
        EXPECT_FLOAT_EQ(event_age(e, row.now, row.alpha), row.want) << row.now << " - " << row.tick;
    }
}

// The path is 8 tiles long, so at 0.5 the head is at 10 + 8 * 0.5 = 14 and the tail at 10 + 8 *
// 0.15 = 11.2. Heights follow the same fractions: 1.1 - 0.3 * 0.15 = 1.055 at the tail and 0.95 at
// the head.
TEST(ShotEffect, StreakAlongThePathAtItsAge) {
    // Kind 0 (w 0.05) from height 1.1 down to 0.8: the tail trails the head by 0.35.
    const struct {
        float u, ax, bx, za, zb;
    } rows[] = {
        {0.0f, 10.0f, 10.0f, 1.1f, 1.1f},       // nothing long yet: a point at the start
        {0.5f, 11.2f, 14.0f, 1.055f, 0.95f},
        {1.0f, 15.2f, 18.0f, 0.905f, 0.8f},     // an old shot keeps the last 0.35 lit
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.u);
        const std::vector<ColorVertex> v = effect(shot(0), row.u);
        // Two quads of two triangles each: the flat one is v[0] to v[5], the upright one v[6] to
        // v[11]. Within a quad, the first and third vertices are opposite corners, one at the tail
        // and one at the head.
        ASSERT_EQ(v.size(), 12u);
        // At age 0 head and tail coincide, so there is no direction to be sideways to and the flat
        // quad has no width. The upright quad needs no direction and keeps its 0.05 above and
        // below even then.
        const float n = row.u == 0.0f ? 0.0f : 0.05f;   // sideways, across the path
        EXPECT_NEAR(v[0].x, row.ax, 1e-4f);
        EXPECT_NEAR(v[0].y, 10.0f + n, 1e-4f);
        EXPECT_NEAR(v[0].z, row.za, 1e-5f);
        EXPECT_NEAR(v[2].x, row.bx, 1e-4f);
        EXPECT_NEAR(v[2].y, 10.0f - n, 1e-4f);
        EXPECT_NEAR(v[2].z, row.zb, 1e-5f);
        // The upright quad: the same ends, w above and below.
        EXPECT_NEAR(v[6].x, row.ax, 1e-4f);
        EXPECT_NEAR(v[6].y, 10.0f, 1e-4f);
        EXPECT_NEAR(v[6].z, row.za + 0.05f, 1e-5f);
        EXPECT_NEAR(v[8].z, row.zb - 0.05f, 1e-5f);
        for (const ColorVertex& c : v) EXPECT_EQ(c.color, 0xff66dbffu);
    }
}

// The low bits choose width, colour and base heights. Flag 32 raises the start by 2.4 and flag 64
// raises the end by 2.4, each on its own: kind 5 with both goes from 3.0 and 0.9 to 5.4 and 3.3.
TEST(ShotEffect, WidthColourAndHeightsByKindAndFlier) {
    const struct {
        uint8_t kind;
        float width;
        uint32_t color;
        float hs, he;
    } rows[] = {
        {0, 0.05f, 0xff66dbffu, 1.1f, 0.8f},
        {1, 0.07f, 0xf2fff272u, 1.1f, 0.8f},
        {5, 0.09f, 0xf2ffff7fu, 3.0f, 0.9f},    // from the tower's top
        {6, 0.12f, 0xff4cb2ffu, 1.1f, 0.8f},
        {0 | 32, 0.05f, 0xff66dbffu, 3.5f, 0.8f},   // from a flier
        {6 | 64, 0.12f, 0xff4cb2ffu, 1.1f, 3.2f},   // at a glider
        {5 | 32 | 64, 0.09f, 0xf2ffff7fu, 5.4f, 3.3f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.kind));
        const std::vector<ColorVertex> v = effect(shot(row.kind), 0.5f);
        ASSERT_EQ(v.size(), 12u);
        // The shot runs along x, so the whole sideways offset shows up in y.
        EXPECT_NEAR(v[0].y - 10.0f, row.width, 1e-5f);
        EXPECT_EQ(v[0].color, row.color);
        // At age 0.5 the tail is at 0.15 of the path and the head at 0.5. For the row 0 | 32 that
        // gives 3.5 - 2.7 * 0.15 = 3.095 and 2.15.
        EXPECT_NEAR(v[0].z, row.hs + (row.he - row.hs) * 0.15f, 1e-5f);
        EXPECT_NEAR(v[2].z, row.hs + (row.he - row.hs) * 0.5f, 1e-5f);
    }
    // 31 is the highest kind that fits below the flag bits, and 2 | 32 shows that a flag does not
    // make an undrawn kind visible.
    for (const uint8_t none : {2, 7, 31, 2 | 32})
        EXPECT_TRUE(effect(shot(none), 0.5f).empty()) << "kind " << int(none) << " has no effect";
}

// The limit is strict: at exactly 0.7 there is still only the streak.
TEST(ShotEffect, TowerBurstFromSevenTenths) {
    EXPECT_EQ(effect(shot(5), 0.7f).size(), 12u) << "not yet at 0.7";
    const struct {
        float u, radius;
    } rows[] = {{0.75f, 0.1125f}, {1.0f, 0.3f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.u);
        const std::vector<ColorVertex> v = effect(shot(5), row.u);
        // The burst is a flat ring of eight segments, one quad each, appended after the streak's
        // 12 vertices, so it begins at v[12].
        ASSERT_EQ(v.size(), 12u + 8u * 6u);
        // The ring's first corner lies at angle 0, where the radius appears in x alone. The band
        // is 0.08 wide, so at age 1 it runs from 18.26 to 18.34.
        EXPECT_NEAR(v[12].x, 18.0f + row.radius - 0.04f, 1e-5f) << "inner edge, at the end point";
        EXPECT_NEAR(v[13].x, 18.0f + row.radius + 0.04f, 1e-5f);
        EXPECT_FLOAT_EQ(v[12].z, 0.9f);
        EXPECT_EQ(v[12].color, 0xccffff99u);
    }
    EXPECT_EQ(effect(shot(5 | 64), 1.0f).size(), 60u) << "the burst also at a glider";
    EXPECT_EQ(effect(shot(6), 1.0f).size(), 12u) << "only the tower bursts";
}

// x2 sets how far the puffs spread, and y2 only whether there are three (zero) or six (1 and 9
// alike). The alpha falls from 140 to 0 with age, yet at age 1 the vertices are still emitted,
// fully transparent.
TEST(DustEffect, ThreeOrSixPuffsSpreadingAndFading) {
    const struct {
        int32_t small;
        size_t puffs;
        float u;
        uint32_t alpha;
    } rows[] = {{0, 3, 0.0f, 140}, {0, 3, 0.5f, 70}, {1, 6, 0.5f, 70}, {9, 6, 1.0f, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.small << " at " << row.u);
        // The tick, 7 here, is the starting angle of the first puff in radians. The pattern thus
        // differs between ticks but is repeatable for one event.
        const SimEvent e = event(3, 10.0f, 10.0f, 2 * kTile, row.small, 7);
        const std::vector<ColorVertex> v = effect(e, row.u);
        ASSERT_EQ(v.size(), row.puffs * 6 * 6);
        // d is the distance of a puff's centre from the event, r the puff's own radius. With x2 at
        // 2 tiles, d grows from 0.3 to 1.0 and r from 0.18 to 0.48.
        const float d = 2.0f * 0.5f * (0.7f * row.u + 0.3f), r = 0.3f * row.u + 0.18f;
        for (size_t k = 0; k < row.puffs; ++k) {
            const float a = 7.0f + 1.1f * float(k);
            // Each puff is a ring of six segments, 36 vertices, and its first one is the inner
            // edge at angle 0, hence r - 0.06 in x only.
            const ColorVertex& p0 = v[k * 36];
            EXPECT_NEAR(p0.x, 10.0f + d * std::cos(a) + r - 0.06f, 1e-4f) << "puff " << k;
            EXPECT_NEAR(p0.y, 10.0f + d * std::sin(a), 1e-4f);
            EXPECT_NEAR(p0.z, 0.9f * row.u + 0.2f, 1e-5f) << "rises as it ages";
            EXPECT_EQ(p0.color, row.alpha << 24 | 0x8ca8b7u);
        }
    }
    EXPECT_EQ(effect(event(3 | 64, 10.0f, 10.0f, kTile, 0), 0.5f).size(), 108u) << "flag bits do not change the kind";
}

// The radius is x2 * (0.15 + 0.85 * u), so a ring of 2 tiles starts at 0.3 and ends at 2.0. Alpha
// drops from 229 to 0, with the fraction cut at the halfway row (114). Choice 77 gets the same
// colour as 2.
TEST(RingEffect, GrowsFadesAndItsThreeColours) {
    const struct {
        int32_t choice;
        float u, radius;
        uint32_t color;
    } rows[] = {
        {0, 0.0f, 0.3f, 229u << 24 | 0x4cccffu},
        {1, 0.0f, 0.3f, 229u << 24 | 0xff8cb2u},
        {2, 0.0f, 0.3f, 229u << 24 | 0xe5ffffu},
        {77, 0.5f, 2.0f * 0.575f, 114u << 24 | 0xe5ffffu},
        {1, 1.0f, 2.0f, 0xff8cb2u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.choice << " at " << row.u);
        const std::vector<ColorVertex> v = effect(event(4, 10.0f, 12.0f, 2 * kTile, row.choice), row.u);
        ASSERT_EQ(v.size(), 28u * 6u);
        EXPECT_NEAR(v[0].x, 10.0f + row.radius - 0.07f, 1e-5f);
        EXPECT_NEAR(v[1].x, 10.0f + row.radius + 0.07f, 1e-5f);
        EXPECT_FLOAT_EQ(v[0].y, 12.0f);
        EXPECT_FLOAT_EQ(v[0].z, 0.1f);
        EXPECT_EQ(v[0].color, row.color);
    }
}

TEST(EventFog, StartOrShotEndMustBeSeen) {
    auto sim = std::make_unique<Sim>();
    sim->fog = 1;
    Client client;
    auto& seen = sim->visible[0];
    // The index is the tile's y times 128 plus its x, so this is tile (14, 10).
    seen[10 * 128 + 14] = 1;   // the middle of the path below
    seen[20 * 128 + 20] = 1;
    // Dust and rings keep a radius in x2. Read as an end point, 2 tiles and 0 would be this lit
    // tile, and the two hidden-tile rows below would wrongly come out visible.
    seen[0 * 128 + 2] = 1;     // where a radius of 2 tiles would point
    sim->visible[1].fill(1);   // red sees all: no matter
    // A point off the map counts as unseen, leaving the other end to decide. It must not be turned
    // into an index: x = -3 in row 10 would land on x = 125 of row 9.
    const struct {
        const char* what;
        SimEvent e;
        bool want;
    } rows[] = {
        {"hidden to hidden across seen ground", shot(0), false},
        {"hidden start, seen end", event(1, 10.0f, 10.0f, 20 * kTile + 5, 20 * kTile), true},
        {"seen start, hidden end", event(6, 20.5f, 20.5f, 40 * kTile, 40 * kTile), true},
        {"from off the map to hidden", event(0, -3.0f, 10.0f, 10 * kTile, 10 * kTile), false},
        {"from off the map to seen", event(5, -3.0f, 10.0f, 20 * kTile, 20 * kTile), true},
        {"to off the map from hidden", event(0, 10.0f, 10.0f, 130 * kTile, 10 * kTile), false},
        {"dust on a seen tile", event(3, 20.5f, 20.5f, 2 * kTile, 0), true},
        {"dust on a hidden tile", event(3, 10.0f, 10.0f, 2 * kTile, 0), false},
        {"ring on a hidden tile", event(4, 10.0f, 10.0f, 2 * kTile, 0), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(event_visible(*sim, client, row.e), row.want);
    }
    sim->fog = 0;
    for (const auto& row : rows) EXPECT_TRUE(event_visible(*sim, client, row.e)) << "no fog: " << row.what;
}

// The ages are (10 - 6 + 0.5) / 8 and (10 - 9 + 0.5) / 8. The third event has a kind without an
// effect and must add nothing.
TEST(EventEffects, EveryEventInListOrderAtItsAge) {
    auto sim = std::make_unique<Sim>();
    sim->fog = 0;
    sim->tick = 10;
    sim->events = {event(4, 10.0f, 10.0f, kTile, 0, 6), event(0, 10.0f, 10.0f, 18 * kTile, 10 * kTile, 9),
                   event(2, 10.0f, 10.0f, 0, 0, 9)};
    Client client;
    std::vector<ColorVertex> list;
    build_event_effects(list, *sim, client, 0.5f);
    std::vector<ColorVertex> want = effect(sim->events[0], 4.5f / 8.0f);
    const std::vector<ColorVertex> second = effect(sim->events[1], 1.5f / 8.0f);
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(list, want);
}
