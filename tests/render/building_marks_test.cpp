// Building marks: scaffolding while built, worker dust, the decorations of the
// kinds, the selection and hover rings, the rally flag and the two bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "client/camera.h"
#include "client/client.h"
#include "render/building_marks.h"
#include "render/buildings.h"
#include "render/renderer.h"
#include "render/world_markers.h"
#include "sim/tables.h"
#include "renderer_fixture.h"

namespace {

constexpr float kPi = 3.14159265f;

// Triangles of a list whose colour word is `color`; a quad is two.
size_t triangles_of(const std::vector<ColorVertex>& list, uint32_t color) {
    // The lists hold three vertices for a triangle with no index list, so vertices divided by
    // three gives triangles; a quad is six vertices and counts as two.
    return size_t(std::count_if(list.begin(), list.end(), [&](const ColorVertex& v) { return v.color == color; })) /
           3;
}

// Masks off the top byte, the alpha. Marks that fade give each puff its own alpha, so comparing
// the whole word would miss them.
size_t triangles_of_rgb(const std::vector<ColorVertex>& list, uint32_t rgb) {
    return size_t(std::count_if(list.begin(), list.end(),
                                [&](const ColorVertex& v) { return (v.color & 0xffffffu) == rgb; })) / 3;
}

// An empty list gives -1, which lies below every height expected here and so cannot pass for a
// real top.
float top_of(const std::vector<ColorVertex>& list) {
    float z = -1.0f;
    for (const ColorVertex& v : list) z = std::max(z, v.z);
    return z;
}

// A procedural oru barracks (no model), 3 tiles, at (21.5, 31.5); its height is 2.35.
struct MarksFixture {
    FakeRenderer f;
    Sim& sim = *f.sim;
    Renderer& r = *f.r;
    Client client;
    static constexpr float kHeight = 0.45f * 3.0f + 1.0f;

    MarksFixture() {
        // Emptying the slots while keeping their number sends the barracks down the procedural
        // path, and indexing by people and kind stays in range.
        r.building_models.assign(r.building_models.size(), std::nullopt);
        sim.people = {1, 1};
        Building b;
        b.alive = 1;
        b.people = 1;
        b.kind = 2;
        b.footprint = 3;
        b.hp = b.max_hp = 900;
        // A building is complete at ten times its build_time, so this one starts exactly finished;
        // rows that need a site lower the value.
        b.build_progress = uint16_t(10 * building_stats(1, 2).build_time);
        // Positions count 1024 to a tile: 20 * 1024 + 1536 = 22016, and 22016 / 1024 = 21.5, the
        // middle of a 3-tile footprint that starts at tile 20.
        b.centre_x = 20 * 1024 + 1536;
        b.centre_y = 30 * 1024 + 1536;
        sim.buildings.assign(1, b);
        sim.units.clear();
        client.camera = {21.5f, 31.5f};
        client.zoom = 14.0f;
    }
    Building& b() { return sim.buildings[0]; }
    // The build call appends to these lists, so they are emptied first. Without that, a second
    // draw on the same fixture would count the marks of the first one too.
    void draw(float time = 0.0f) {
        r.world_overlay.clear();
        r.hud_overlay.clear();
        for (auto& list : r.mesh_instances) list.clear();
        for (auto& list : r.static_instances) list.clear();
        build_world_overlay(r, sim, client, 0, 0.0f, time);
    }
};

}  // namespace

TEST(BuildingMarks, ScaffoldPolesRiseWithProgress) {
    const struct {
        float progress, height, want_top;
    } rows[] = {
        {0.0f, 2.0f, 0.4f + 0.35f},                       // 0.1 H below the floor of 0.4
        {0.0f, 6.0f, 0.6f + 0.35f},
        {0.99f, 2.0f, 2.0f * (0.95f * 0.99f + 0.1f) + 0.35f},
        {0.99f, 0.2f, 0.4f + 0.35f},
    };
    for (const auto& row : rows) {
        std::vector<ColorVertex> list;
        push_scaffolding(list, {{10.0f, 10.0f}, 3.0f, row.height, 1.0f, 0.0f}, row.progress);
        SCOPED_TRACE(testing::Message() << row.progress << " of " << row.height);
        EXPECT_NEAR(top_of(list), row.want_top, 1e-5f);
        // Eight pole quads and two bands of four quads make 16 quads, or 32 triangles. The braces
        // have their own colour word and are counted apart.
        EXPECT_EQ(triangles_of(list, 0xf242729eu), 2u * (8 + 8)) << "eight pole quads and two four-sided bands";
        EXPECT_EQ(triangles_of(list, 0xf22d5175u), 2u * 4) << "four braces";
        // The lower band alone lies at half height: a square turned 45 degrees whose
        // points lie just outside the middles of the footprint's sides.
        float reach = 0.0f;
        // On a square turned 45 degrees |x| + |y| is the same all along an edge, so its largest
        // value is the distance from the centre to a point. For 3 tiles that is 1.02 * 1.78 +
        // 0.025 = 1.8406.
        for (const ColorVertex& v : list)
            if (v.color == 0xf242729eu && std::abs(v.z - row.want_top / 2.0f) < 1e-5f)
                reach = std::max(reach, std::abs(v.x - 10.0f) + std::abs(v.y - 10.0f));
        EXPECT_NEAR(reach, 1.02f * (0.5f * 3.0f + 0.28f) + 0.025f, 1e-4f);
    }
}

// The marks share two vertex lists and carry no tag, so each one is recognised by its colour word.
// A colour changed in the drawing code has to be changed here as well, or its row fails.
TEST(BuildingMarks, WhatAStandingBuildingShows) {
    // Each row sets up the one building and lists which marks appear.
    struct Case {
        const char* what;
        bool selected, hovered, enemy, finished;
        int16_t hp;
        uint8_t queue;
        int16_t rally_x;
        bool scaffold, select_ring, own_hover, enemy_hover, rally, health, production;
    };
    const Case cases[] = {
        {"plain finished: nothing but its decoration", false, false, false, true, 900, 0, -1,
         false, false, false, false, false, false, false},
        {"selected over hovered, bar at full health", true, true, false, true, 900, 0, 4,
         false, true, false, false, true, true, false},
        {"rally x 0 counts, only when selected", false, true, false, true, 900, 0, 0,
         false, false, true, false, false, true, false},
        {"an enemy hovered", false, true, true, true, 900, 0, -1, false, false, false, true, false, true, false},
        {"damaged", false, false, false, true, 899, 0, -1, false, false, false, false, false, true, false},
        {"producing: the production bar alone", false, false, false, true, 900, 1, 3,
         false, false, false, false, false, false, true},
        {"under construction: scaffold and progress bar", false, false, false, false, 300, 0, -1,
         true, false, false, false, false, true, false},
        {"selected site: no rally flag before it is finished", true, false, false, false, 300, 0, 5,
         true, true, false, false, false, true, false},
        {"a site without hit points: scaffold only", true, true, false, false, 0, 0, 5,
         true, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each row, so that selection, hover and building state cannot carry
        // over from the row before.
        MarksFixture m;
        Building& b = m.b();
        b.team = c.enemy ? 1 : 0;
        b.hp = c.hp;
        // A site is complete at ten times its build_time, and 7 is below that for a build time of
        // even one tick.
        if (!c.finished) b.build_progress = 7;
        b.queue_len = c.queue;
        // A negative rally x means that no point is set, so -1 hides the flag while 0 is a real
        // column of the map.
        b.rally_x = c.rally_x;
        b.rally_y = -1;   // rally y is never tested
        if (c.selected) m.client.selected_building = 0;
        if (c.hovered) m.client.hovered_building = 0;
        m.draw();
        const auto& w = m.r.world_overlay;
        const auto& hud = m.r.hud_overlay;
        EXPECT_EQ(triangles_of(w, 0xf242729eu) > 0, c.scaffold);
        // Exact counts rather than "more than none", so a ring drawn twice, or a hover ring drawn
        // over the selection ring, also fails.
        EXPECT_EQ(triangles_of(w, 0xf23feaffu), c.select_ring ? 64u : 0u);
        EXPECT_EQ(triangles_of(w, 0xe5ffff66u), c.own_hover ? 64u : 0u);
        EXPECT_EQ(triangles_of(w, 0xf24c59ffu), c.enemy_hover ? 64u : 0u);
        EXPECT_EQ(triangles_of(w, 0xe566ff4cu), c.rally ? 24u : 0u);
        EXPECT_EQ(triangles_of(w, 0xffe5e5e5u), c.rally ? 2u : 0u) << "the rally pole";
        // This word belongs to the quad behind the health bar. It stands for the whole bar,
        // whatever the fill's length or colour.
        EXPECT_EQ(triangles_of(hud, 0xbf000000u), c.health ? 2u : 0u);
        EXPECT_EQ(triangles_of(hud, 0xffffe566u), c.production ? 2u : 0u);
    }
}

TEST(BuildingMarks, RallyFlagStandsOnItsTileInTheTeamColour) {
    MarksFixture m;
    m.b().rally_x = 40;
    m.b().rally_y = 12;
    m.client.selected_building = 0;
    m.draw();
    const uint32_t team = color_word(m.r.team_colors[0], 0xff);
    std::vector<ColorVertex> flag;
    for (const ColorVertex& v : m.r.world_overlay)
        if (v.color == team) flag.push_back(v);
    // The banner of the barracks is in the team colour too: the rally flag is the last quad.
    ASSERT_GE(flag.size(), 6u);
    // The assertion before this keeps size() - 6 from wrapping around, as the size is unsigned.
    const ColorVertex* q = &flag[flag.size() - 6];
    // Tile 40, 12 has its middle at 40.5, 12.5, where the pole stands. The flag starts there and
    // its second corner lies half a tile further along x and 0.15 lower, so its upper edge slopes
    // down.
    EXPECT_FLOAT_EQ(q[0].x, 40.5f);
    EXPECT_FLOAT_EQ(q[0].y, 12.5f);
    EXPECT_FLOAT_EQ(q[0].z, 1.1f);
    EXPECT_FLOAT_EQ(q[1].x, 41.0f);
    EXPECT_FLOAT_EQ(q[1].z, 0.95f);
}

// The health bar shows progress on a site and hit points once finished. The first row tells the
// two apart: progress gives 4 / 10 = 0.4, while hit points would give 100 / 900 = 0.11. The
// production bar divides by the total of the queued item, so 375 of 750 is half, and 700 of 600
// stops at 1 instead of running past the frame.
TEST(BuildingMarks, BarsFillBySourceAndSitUnderEachOther) {
    const uint16_t build = building_stats(1, 2).build_time;
    // A quarter of this is taken in whole numbers, so the table repeats the same division for the
    // expected fill instead of writing 0.25, which would be off when the time is not a multiple of
    // four.
    const uint16_t train = unit_stats(1, 0).train_time;
    struct Case {
        const char* what;
        uint16_t build_progress;
        int16_t hp;
        uint8_t item;
        uint16_t production;
        float health, produced;   // fill fractions; -1 = no such bar
    };
    const Case cases[] = {
        {"site at 40 %: progress, not hit points", uint16_t(4 * build), 100, 0, 0, 0.4f, -1.0f},
        {"age-up 101 at 375 of 750: half", uint16_t(10 * build), 450, kItemAgeIII, 375, 0.5f, 0.5f},
        {"age-up 100 past its 600: full", uint16_t(10 * build), 900, kItemAgeII, 700, -1.0f, 1.0f},
        {"a unit a quarter trained", uint16_t(10 * build), 900, 0, uint16_t(train / 4), -1.0f,
         float(train / 4) / float(train)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarksFixture m;
        Building& b = m.b();
        b.build_progress = c.build_progress;
        b.hp = c.hp;
        // A queue length above zero is what brings up the production bar; the item and its
        // progress only decide how full it is.
        b.queue_len = c.produced >= 0.0f ? 1 : 0;
        b.queue[0] = c.item;
        b.production_progress = c.production;
        m.draw();
        const auto& hud = m.r.hud_overlay;
        // The bar's width in pixels grows with the footprint: 10 * 3 + 22 = 52 for three tiles.
        constexpr float kWidth = 10.0f * 3.0f + 22.0f;
        // Clip coordinates run from -1 to 1 across a screen 640 pixels wide, so one unit is 320
        // pixels. A fill of 0.4 spans 52 * 0.4 = 20.8 pixels.
        const auto span = [](const ColorVertex* q) { return (q[1].x - q[0].x) * 320.0f; };
        // Index at which the production quad is expected: 12 after a health bar, whose back and
        // fill take six vertices each, and 0 when there is none.
        size_t at = 0;
        if (c.health >= 0.0f) {
            ASSERT_GE(hud.size(), 12u);
            EXPECT_NEAR(span(&hud[6]), kWidth * c.health, 1e-3f) << "health fill";
            at = 12;
        }
        if (c.produced < 0.0f) {
            EXPECT_EQ(hud.size(), at);
            continue;
        }
        // The exact size also shows that the production bar is a single quad, with no back of its
        // own.
        ASSERT_EQ(hud.size(), at + 6);
        EXPECT_NEAR(span(&hud[at]), kWidth * c.produced, 1e-3f) << "production fill";
        EXPECT_EQ(hud[at].color, 0xffffe566u);
        // Its top lies 4 pixels below the health bar's top, 1 below its frame.
        const Vec2 s = map_to_screen(m.client.camera, m.client.zoom, {21.5f, 31.5f}, MarksFixture::kHeight + 0.7f);
        // Screen y runs down while clip y runs up, hence 1 - y, times 240 for a height of 480. The
        // offset of 4 holds in the rows without a health bar too, so the production bar keeps its
        // place when the other one is absent.
        EXPECT_NEAR((1.0f - hud[at].y) * 240.0f, std::round(s.y) + 4.0f, 1e-3f);
        EXPECT_NEAR((hud[at].x + 1.0f) * 320.0f, std::round(s.x - kWidth / 2.0f), 1e-3f);
    }
}

TEST(BuildingMarks, CollapsingBuildingShowsNoMarksEvenSelected) {
    MarksFixture m;
    m.b().collapse = 1;
    m.b().rally_x = 3;
    m.b().hp = 0;
    m.client.selected_building = 0;
    m.client.hovered_building = 0;
    // The list copies the finished progress before the body overwrites the field, so the second
    // pass really tests a completed building and not the 0 written by the first.
    for (const uint16_t progress : {uint16_t(0), m.b().build_progress}) {
        m.b().build_progress = progress;
        m.draw();
        EXPECT_TRUE(m.r.world_overlay.empty()) << progress;
        EXPECT_TRUE(m.r.hud_overlay.empty()) << progress;
        // Keeps the empty overlays from passing merely because the building was skipped: its
        // procedural block must still be in mesh list 3.
        EXPECT_EQ(m.r.mesh_instances[3].size(), 1u) << "the model itself still falls";
    }
}

// A puff climbs 2.2 over its phase from 0.9 of the building's height and fades to nothing. Idle at
// phase 0.4, the first one is at 1.8 + 0.88 = 2.68 with alpha 0.6 * 0.5 * 255 = 76.5, cut to 76.
// Producing at phase 0.7, it is at 3.34 with alpha 38.
TEST(BuildingMarks, SmokeDoublesRisesFasterAndDarkensWhileProducing) {
    const struct {
        bool producing;
        size_t puffs;
        uint32_t grey;     // blue << 16 | green << 8 | red
        float first_f;     // phase of puff 0 at t = 1
    } rows[] = {
        {false, 3, 133u << 16 | 136u << 8 | 140u, 0.4f},
        {true, 6, 67u << 16 | 69u << 8 | 71u, 0.7f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.producing ? "producing" : "idle");
        std::vector<ColorVertex> list;
        BuildingLook look;
        look.finished = look.standing = true;
        look.producing = row.producing;
        const BuildingPlace at{{10.0f, 10.0f}, 3.0f, 2.0f, 1.0f, 0.0f};
        push_kind_decoration(list, at, 0, look, 0xffffffffu, 0, 1.0f);
        // Sixteen triangles to a puff: 48 for the three idle ones and 96 for the six while
        // producing.
        EXPECT_EQ(triangles_of_rgb(list, row.grey), 2 * 8 * row.puffs);
        ASSERT_FALSE(list.empty());
        // Reads the very first vertex, so the smoke has to be pushed before the glow or any other
        // part of the decoration.
        EXPECT_NEAR(list[0].z, 0.9f * 2.0f + 2.2f * row.first_f, 1e-4f) << "the first puff's height";
        EXPECT_EQ(list[0].color >> 24, uint32_t((1.0f - row.first_f) * 0.5f * 255.0f)) << "and its fade";
        EXPECT_EQ(triangles_of_rgb(list, 0x267fffu), row.producing ? 32u : 0u) << "the glow on the ground";
    }
}

TEST(BuildingMarks, DecorationsTurnWithTheBuilding) {
    BuildingLook look;
    look.finished = look.standing = true;
    for (const float yaw : {0.0f, kPi}) {
        SCOPED_TRACE(yaw);
        // The place carries the cosine and sine of the yaw rather than the angle, so turning by pi
        // only flips the sign of both offsets from the centre.
        const BuildingPlace at{{10.0f, 10.0f}, 3.0f, 2.0f, std::cos(yaw), std::sin(yaw)};
        std::vector<ColorVertex> banner, pistons;
        push_kind_decoration(banner, at, 2, look, 0xff123456u, 0, 0.0f);
        // The banner pole stands at the foot 0.9 (cos + sin, sin - cos) from the centre.
        const float side = yaw == 0.0f ? 1.0f : -1.0f;
        ASSERT_FALSE(banner.empty());
        EXPECT_EQ(banner[0].color, 0xff3f668cu);
        // The foot moves from 10.9 to 9.1 with the turn, but the 0.03 to the first corner is taken
        // off in both cases: the pole's place turns, its own quad does not.
        EXPECT_NEAR(banner[0].x, 10.0f + 0.9f * side - 0.03f, 1e-5f);
        EXPECT_NEAR(banner[0].y, 10.0f - 0.9f * side, 1e-5f);
        EXPECT_EQ(triangles_of(banner, 0xff123456u), 10u) << "five flag quads in the team word";
        push_kind_decoration(pistons, at, 4, look, 0xff123456u, 0, 0.0f);
        ASSERT_FALSE(pistons.empty());
        // The same holds for the piston: 10 + 1.75 - 0.22 = 11.53 unturned and 10 - 1.75 - 0.22 =
        // 8.03 turned.
        EXPECT_NEAR(pistons[0].x, 10.0f + side * 1.75f - 0.22f, 1e-5f) << "the first piston on the turned side";
    }
}

// Task, team and site must all match before dust appears. Each failing row breaks just one of the
// three, so a dropped condition shows up under its own name.
TEST(BuildingMarks, WorkerDustOnlyWhileAWorkerOfItsTeamBuilds) {
    const struct {
        const char* what;
        uint8_t task, team;
        int16_t site;
        bool dust;
    } rows[] = {
        {"building it", kTaskBuilding, 0, 0, true},
        {"walking to it", kTaskToBuilding, 0, 0, false},
        {"another site", kTaskBuilding, 0, 3, false},
        {"an enemy's task", kTaskBuilding, 1, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        MarksFixture m;
        m.b().build_progress = 5;
        Unit u;
        u.alive = 1;
        u.team = row.team;
        u.worker_task = row.task;
        u.task_building = row.site;
        m.sim.units.assign(2, u);   // two workers still raise one cloud
        m.draw(0.5f);
        // Thirty-six triangles for one cloud; if every worker raised its own, the two units would
        // give 72.
        EXPECT_EQ(triangles_of_rgb(m.r.world_overlay, 0x8cb7ccu), row.dust ? 2u * 3 * 6 : 0u);
    }
}

TEST(BuildingMarks, ProductionTotals) {
    EXPECT_EQ(production_total(kItemAgeII, 0), 600);
    EXPECT_EQ(production_total(kItemAgeIII, 1), 750);
    EXPECT_EQ(production_total(kItemAgeIV, 2), 900);
    EXPECT_EQ(production_total(9, 2), unit_stats(2, 9).train_time);
    // Item 10 is neither a unit kind, which ends at 9, nor an age-up, which starts at 100. The
    // lookup must stop the program there; the death test runs it in a child process, so the other
    // tests go on.
    EXPECT_DEATH(production_total(10, 0), "");
}
