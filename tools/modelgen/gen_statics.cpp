// The static models: buildings of the three peoples, the static units, map props and
// ore, each in named parts ("base" and the moving ones), textured from the atlas
// with their team areas in the detail texture's mask.
#include "gen_mesh.h"
#include "gen_models.h"
#include "gen_swatches.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace gen {

namespace {

// White, material 0 and a swatch number: the look of a static part comes wholly from its atlas
// cell, so the swatch is the only choice a builder makes.
Paint sw(uint8_t s) { return {255, 255, 255, 0, s}; }

// The named meshes of one model at one level of detail. A part is created when its name is first
// asked for, and `list` keeps that order, which build_static relies on. A reference from part()
// holds only until another new part is added, because the vector may move its elements as it
// grows; the builders therefore finish one part before asking for the next.
struct Parts {
    int lod = 0;
    std::vector<std::pair<std::string, GMesh>> list;
    GMesh& part(const std::string& name) {
        for (auto& p : list)
            if (p.first == name) return p.second;
        GMesh m;
        m.lod = lod;
        m.textured_statics = true;
        list.emplace_back(name, m);
        return list.back().second;
    }
};

using Builder = std::function<void(Parts&)>;
const M3 kId{};

// The point at radius r and height z, with the angle a in radians measured from +x toward +y.
V3 ring(double r, double a, double z) { return {r * gcos(a), r * gsin(a), z}; }

void cyl(GMesh& m, V3 base, double r, double h, uint32_t n, Paint p) { lathe(m, base, kId, {{r, 0}, {r, h}}, n, p); }
// The second ring's zero radius makes the tip, and lathe leaves out the cap there; the base is
// closed.
void cone(GMesh& m, V3 base, double r, double h, uint32_t n, Paint p) { lathe(m, base, kId, {{r, 0}, {0, h}}, n, p); }

// ---- hesh: stone, ochre and brass ----

void hesh_foundry(Parts& ps) {
    // Boxes take half sizes, so heights stack by centre and half height: the plinth spans 0 to
    // 0.4, the body 0.4 to 1.0, and the dome starts at 1.0. Changing one of them means redoing the
    // sums for whatever stands on it.
    GMesh& m = ps.part("base");
    box(m, {0, 0, 0.2}, {1.1, 1.1, 0.2}, sw(kSandstoneBlocks));
    box(m, {-0.1, 0, 0.7}, {0.85, 0.9, 0.3}, sw(kSandstoneBlocks));
    lathe(m, {-0.15, -0.05, 1.0}, kId, {{0.75, 0}, {0.72, 0.2}, {0.55, 0.5}, {0.25, 0.72}, {0, 0.78}}, 24, sw(kBrass));
    box(m, {0.86, 0, 0.55}, {0.06, 0.4, 0.3}, sw(kTeamBanner));
    box(m, {0.8, 0, 0.5}, {0.05, 0.22, 0.3}, sw(kCrystalGlow));
    for (const double y : {-0.95, 0.95}) box(m, {0.0, y, 0.75}, {0.5, 0.05, 0.22}, sw(kTeamBanner));
    // The chimney stands where the smoke rises, at the front-left corner of the roof.
    lathe(m, {0.42, 0.42, 0.35}, kId, {{0.2, 0}, {0.18, 0.9}, {0.13, 1.2}, {0.15, 1.4}, {0.15, 1.45}}, 16,
          sw(kDarkStone));
    cyl(m, {0.42, 0.42, 1.45}, 0.11, 0.05, 12, sw(kCrystalGlow));
    // The four posts stand on the diagonals and end at 0.4 + 0.7 = 1.1, where the cones begin. A
    // cone radius of 0.13 over a post of 0.11 leaves a small overhang.
    for (int i = 0; i < 4; ++i) {
        const double a = kPi * 0.25 + kPi * 0.5 * i;
        cyl(m, ring(1.0, a, 0.4), 0.11, 0.7, 10, sw(kBrass));
        cone(m, ring(1.0, a, 1.1), 0.13, 0.22, 10, sw(kBrass));
    }
    lathe(m, {-0.15, -0.05, 1.78}, kId, {{0.06, 0}, {0.02, 0.22}}, 10, sw(kCrystalGlow));
}

// One profile makes plinth, wall and lip. The roof starts at the lip's top of 1.3 and ends at 2.2,
// where the pole stands.
void hesh_granary(Parts& ps) {
    GMesh& m = ps.part("base");
    lathe(m, {0, 0, 0}, kId, {{0.85, 0}, {0.85, 0.15}, {0.72, 0.2}, {0.72, 1.25}, {0.78, 1.3}}, 24, sw(kSandstoneBlocks));
    // A radius of 0.735 against the wall's 0.72 holds the team band 0.015 clear of the stone; two
    // surfaces at the same radius would flicker through each other.
    lathe(m, {0, 0, 0.6}, kId, {{0.735, 0}, {0.735, 0.18}}, 24, sw(kTeamBanner));
    lathe(m, {0, 0, 1.3}, kId, {{0.86, 0}, {0.55, 0.45}, {0.12, 0.85}, {0.05, 0.9}}, 24, sw(kTerracotta));
    cyl(m, {0, 0, 2.2}, 0.03, 0.1, 6, sw(kBrass));
    box(m, {0.72, 0, 0.35}, {0.05, 0.2, 0.28}, sw(kHeshWood));
    for (int i = 0; i < 3; ++i) box(m, ring(0.6, -0.6 + 0.6 * i, 0.1) + V3{0.25, 0, 0}, {0.12, 0.12, 0.1}, sw(kOchrePlaster));
    cyl(m, {0, 0, 2.2}, 0.015, 0.1, 6, sw(kBrass));
    box(m, {0.12, 0, 2.2}, {0.12, 0.01, 0.07}, sw(kTeamCloth));
}

// Built upward in layers that touch: steps to 0.3 and 0.5, the hall to 1.9, the roof to 3.05 and a
// finial on its tip.
void hesh_barracks(Parts& ps) {
    GMesh& m = ps.part("base");
    box(m, {0, 0, 0.15}, {1.45, 1.4, 0.15}, sw(kSandstoneBlocks));
    box(m, {0, 0, 0.4}, {1.3, 1.25, 0.1}, sw(kSandstoneBlocks));
    box(m, {-0.2, 0, 1.2}, {1.0, 1.1, 0.7}, sw(kSandstoneBlocks));
    lathe(m, {-0.2, 0, 1.9}, kId, {{1.05, 0}, {0.8, 0.5}, {0.3, 1.0}, {0.05, 1.15}}, 4, sw(kTerracotta), 1.22, 1.32);
    // Columns stand at y = -0.9, -0.3, 0.3 and 0.9 and reach 0.5 + 1.35 = 1.85. The beam's
    // underside is at 1.84, so it overlaps them by 0.01 and no gap shows.
    for (int i = 0; i < 4; ++i) {
        const double y = -0.9 + 0.6 * i;
        lathe(m, {0.95, y, 0.5}, kId, {{0.13, 0}, {0.1, 0.1}, {0.1, 1.25}, {0.15, 1.35}}, 12, sw(kSandstone));
    }
    box(m, {0.95, 0, 1.92}, {0.2, 1.15, 0.08}, sw(kOchrePlaster));
    box(m, {0.81, 0, 0.95}, {0.03, 0.35, 0.45}, sw(kBronze));
    for (const double y : {-0.55, 0.55}) box(m, {0.83, y, 1.25}, {0.02, 0.16, 0.45}, sw(kTeamBanner));
    lathe(m, {-0.2, 0, 3.05}, kId, {{0.1, 0}, {0.02, 0.25}}, 8, sw(kBrass));
}

// The shaft and its overhanging ledges are one profile of 10 rings. At level 0 these become 9 x 3
// + 1 = 28 rows of 33 vertices, since 16 segments double to 32 and the seam repeats one; at level
// 1 they are 10 rows of 7.
void hesh_tower(Parts& ps) {
    GMesh& m = ps.part("base");
    lathe(m, {0, 0, 0}, kId,
          {{0.95, 0}, {0.95, 0.3}, {0.7, 0.35}, {0.55, 2.4}, {0.65, 2.5}, {0.65, 2.75}, {0.5, 2.8}, {0.42, 3.6},
           {0.55, 3.7}, {0.55, 3.85}},
          16, sw(kSandstoneBlocks), 1.0, 1.0);
    lathe(m, {0, 0, 1.6}, kId, {{0.6, 0}, {0.57, 0.25}}, 16, sw(kTeamBanner));
    lathe(m, {0, 0, 3.85}, kId, {{0.5, 0}, {0.3, 0.35}, {0.08, 0.75}}, 16, sw(kBrass));
    for (int i = 0; i < 4; ++i) box(m, ring(0.6, kPi * 0.5 * i, 2.62), {0.08, 0.08, 0.12}, sw(kCrystalGlow));
    box(m, {0.6, 0, 1.0}, {0.04, 0.14, 0.25}, sw(kDarkStone));
}

// ---- hesh static units ----

void hesh_jackal(Parts& ps) {
    GMesh& m = ps.part("base");
    ellipsoid(m, {0, 0, 0.55}, {0.42, 0.18, 0.17}, rot_y(0.1), 14, 8, sw(kSandstone));
    ellipsoid(m, {-0.05, 0, 0.66}, {0.3, 0.13, 0.08}, kId, 12, 6, sw(kTeamCloth));
    ellipsoid(m, {0.45, 0, 0.78}, {0.13, 0.1, 0.11}, kId, 12, 8, sw(kSandstone));
    tube(m, {0.5, 0, 0.78}, {0.72, 0, 0.72}, 0.07, 0.035, 10, sw(kSandstone));
    for (const double s : {1.0, -1.0}) {
        tube(m, {0.42, s * 0.06, 0.86}, {0.4, s * 0.1, 1.05}, 0.04, 0, 6, sw(kBrass));
        ellipsoid(m, {0.6, s * 0.05, 0.82}, {0.02, 0.02, 0.02}, kId, 6, 4, sw(kCrystalGlow));
        for (const double x : {0.28, -0.3}) {
            // Upper and lower leg share the knee point and its radius of 0.04, so the tubes meet
            // without a step. Moving a knee means changing both lines, and the loop over s mirrors
            // the change to the other flank.
            tube(m, {x, s * 0.12, 0.5}, {x + 0.06, s * 0.13, 0.24}, 0.06, 0.04, 8, sw(kSandstone));
            tube(m, {x + 0.06, s * 0.13, 0.24}, {x, s * 0.13, 0.02}, 0.04, 0.035, 8, sw(kBrass));
        }
    }
    tube(m, {-0.4, 0, 0.58}, {-0.68, 0, 0.68}, 0.05, 0.015, 8, sw(kBrass));
    box(m, {0.2, 0, 0.74}, {0.06, 0.14, 0.02}, sw(kBrass));
}

void hesh_glider(Parts& ps) {
    GMesh& m = ps.part("base");
    // Hovers at 2.4 in the game; modelled from the ground up, about 0.5 high.
    ellipsoid(m, {0, 0, 0.25}, {0.45, 0.09, 0.09}, kId, 12, 8, sw(kBrass));
    ellipsoid(m, {0.1, 0, 0.34}, {0.1, 0.07, 0.08}, kId, 10, 6, sw(kOchrePlaster));
    for (const double s : {1.0, -1.0}) {
        // quad2 shows both sides, which matters twice here: the wing can be seen from below, and
        // mirroring y by s reverses the corner order, which would turn a one-sided wing inside
        // out.
        quad2(m, {0.2, s * 0.05, 0.3}, {0.05, s * 0.55, 0.36}, {-0.2, s * 0.5, 0.34}, {-0.15, s * 0.05, 0.28}, sw(kTeamCloth));
        tube(m, {0.2, s * 0.05, 0.31}, {0.05, s * 0.56, 0.37}, 0.015, 0.01, 6, sw(kBronze));
        quad2(m, {-0.35, s * 0.02, 0.26}, {-0.45, s * 0.2, 0.3}, {-0.52, s * 0.18, 0.3}, {-0.48, s * 0.02, 0.26}, sw(kBrass));
    }
    ellipsoid(m, {0.48, 0, 0.25}, {0.04, 0.04, 0.04}, kId, 8, 4, sw(kCrystalGlow));
    for (const double s : {1.0, -1.0}) {
        for (int i = 0; i < 4; ++i) {
            // Gives 0.2, 0.4, 0.6 and 0.8, so the ribs divide the wing evenly and leave out its
            // root and tip.
            const double t = (i + 1) / 5.0;
            tube(m, lerp(V3{0.2, s * 0.05, 0.31}, V3{0.05, s * 0.56, 0.37}, t),
                 lerp(V3{-0.15, s * 0.05, 0.29}, V3{-0.2, s * 0.5, 0.35}, t), 0.008, 0.008, 8, sw(kBronze));
        }
        ellipsoid(m, {0.02, s * 0.56, 0.37}, {0.05, 0.03, 0.03}, kId, 12, 6, sw(kBrass));
    }
    ellipsoid(m, {0.13, 0, 0.45}, {0.07, 0.06, 0.07}, kId, 12, 8, sw(kSkin));
    lathe(m, {0, 0, 0.0}, kId, {{0.04, 0}, {0.02, 0.17}}, 8, sw(kCrystalGlow));
}

void hesh_ballista(Parts& ps) {
    GMesh& m = ps.part("base");
    box(m, {0, 0, 0.3}, {0.7, 0.28, 0.06}, sw(kHeshWood));
    for (const double s : {1.0, -1.0})
        for (const double x : {0.45, -0.45}) {
            // A lathe turns about z; a quarter turn about x lays that axis along y, which makes a
            // wheel. The profile runs from -0.04 to 0.04, so the base point is the wheel's middle,
            // and a radius of 0.25 at height 0.25 puts the rim on the ground.
            const M3 f = rot_x(kPi * 0.5);
            lathe(m, {x, s * 0.34, 0.25}, f, {{0.25, -0.04}, {0.25, 0.04}}, 16, sw(kHeshWood));
            cyl(m, {x, s * 0.3, 0.22}, 0.05, 0.06, 8, sw(kBrass));
        }
    box(m, {0.1, 0, 0.5}, {0.75, 0.06, 0.05}, sw(kHeshWood));
    for (const double s : {1.0, -1.0}) {
        tube(m, {0.55, 0, 0.52}, {0.35, s * 0.6, 0.6}, 0.045, 0.025, 8, sw(kBronze));
        tube(m, {0.35, s * 0.6, 0.6}, {-0.1, 0, 0.55}, 0.008, 0.008, 4, sw(kRope));
    }
    tube(m, {-0.1, 0, 0.58}, {0.95, 0, 0.58}, 0.02, 0.02, 6, sw(kHeshWood));
    tube(m, {0.95, 0, 0.58}, {1.08, 0, 0.58}, 0.04, 0, 6, sw(kBrass));
    box(m, {-0.5, 0, 0.45}, {0.12, 0.2, 0.12}, sw(kTeamCloth));
}

void hesh_kaur(Parts& ps) {
    GMesh& m = ps.part("base");
    // A walking stone colossus around a glowing core.
    for (const double s : {1.0, -1.0}) {
        tube(m, {0, s * 0.5, 1.3}, {0.1, s * 0.6, 0.7}, 0.28, 0.24, 12, sw(kSandstoneBlocks));
        tube(m, {0.1, s * 0.6, 0.7}, {0, s * 0.62, 0.05}, 0.24, 0.3, 12, sw(kSandstoneBlocks));
        box(m, {0.1, s * 0.62, 0.08}, {0.4, 0.3, 0.08}, sw(kDarkStone));
        tube(m, {0.1, s * 0.95, 2.3}, {0.35, s * 1.1, 1.5}, 0.22, 0.2, 12, sw(kSandstoneBlocks));
        tube(m, {0.35, s * 1.1, 1.5}, {0.6, s * 1.0, 0.9}, 0.2, 0.26, 12, sw(kSandstoneBlocks));
        ellipsoid(m, {0.0, s * 0.9, 2.4}, {0.35, 0.32, 0.28}, kId, 12, 8, sw(kBrass));
    }
    ellipsoid(m, {0, 0, 1.55}, {0.6, 0.7, 0.4}, kId, 16, 10, sw(kSandstoneBlocks));
    // The side scales flatten the chest: the widest ring of 0.8 becomes 0.72 front to back and 1.0
    // to each side.
    lathe(m, {0, 0, 1.7}, kId, {{0.6, 0}, {0.8, 0.5}, {0.75, 0.9}, {0.45, 1.1}}, 16, sw(kSandstoneBlocks), 0.9, 1.25);
    ellipsoid(m, {0.55, 0, 2.2}, {0.18, 0.3, 0.25}, kId, 12, 8, sw(kCrystalGlow));
    lathe(m, {0.05, 0, 2.78}, kId, {{0.35, 0}, {0.3, 0.25}, {0, 0.4}}, 14, sw(kDarkStone));
    for (const double s : {1.0, -1.0}) ellipsoid(m, {0.33, s * 0.12, 2.95}, {0.05, 0.05, 0.05}, kId, 8, 4, sw(kCrystalGlow));
    box(m, {0.45, 0, 1.8}, {0.12, 0.5, 0.25}, sw(kTeamBanner));
}

// ---- props and ore ----

void prop_ruins(Parts& ps) {
    GMesh& m = ps.part("base");
    box(m, {0, 0, 0.05}, {0.8, 0.6, 0.05}, sw(kSandstoneBlocks));
    // Three upright columns of falling height: this one reaches 1.3 and carries the slab added
    // below, the next stops at 0.7 and the last at 0.45.
    lathe(m, {-0.45, -0.3, 0.1}, kId, {{0.17, 0}, {0.14, 0.1}, {0.14, 1.1}, {0.12, 1.2}}, 14, sw(kSandstone));
    lathe(m, {0.45, -0.3, 0.1}, kId, {{0.17, 0}, {0.14, 0.1}, {0.14, 0.55}, {0.1, 0.6}}, 14, sw(kSandstone));
    lathe(m, {0.1, 0.35, 0.1}, kId, {{0.15, 0}, {0.13, 0.35}}, 14, sw(kSandstone));
    tube(m, {-0.2, 0.2, 0.16}, {0.4, 0.5, 0.14}, 0.12, 0.12, 12, sw(kSandstone));
    box(m, {-0.45, -0.3, 1.25}, {0.24, 0.22, 0.06}, sw(kSandstoneBlocks));
    box(m, {0.3, 0.15, 0.15}, {0.15, 0.12, 0.06}, sw(kDarkStone));
    ellipsoid(m, {0.5, 0.3, 0.1}, {0.18, 0.14, 0.1}, kId, 10, 6, sw(kMoss));
}

void prop_echo(Parts& ps) {
    GMesh& m = ps.part("base");
    lathe(m, {0, 0, 0}, kId, {{0.5, 0}, {0.45, 0.12}, {0.3, 0.18}}, 16, sw(kRock));
    // Six sides survive at both levels of detail, and sy = 0.7 makes the stone a flattened slab
    // instead of a regular hexagon.
    lathe(m, {0, 0, 0.15}, kId, {{0.22, 0}, {0.2, 0.8}, {0.15, 1.35}, {0.02, 1.6}}, 6, sw(kDarkStone), 1.0, 0.7);
    for (int i = 0; i < 3; ++i) lathe(m, {0, 0, 0.45 + 0.3 * i}, kId, {{0.215 - 0.02 * i, 0}, {0.21 - 0.02 * i, 0.04}}, 6, sw(kCrystalGlow), 1.0, 0.72);
    for (int i = 0; i < 5; ++i) box(m, ring(0.42, kTau * i / 5, 0.12), {0.07, 0.07, 0.07}, sw(kCrystalGlow));
    for (int i = 0; i < 7; ++i) ellipsoid(m, ring(0.55, kTau * i / 7 + 0.4, 0.04), {0.1, 0.08, 0.06}, kId, 10, 6, sw(kRock));
    lathe(m, {0, 0, 1.62}, kId, {{0.0, 0}, {0.08, 0.08}, {0.0, 0.2}}, 6, sw(kCrystalGlow));
}

// Its one part is named "ore" instead of "base"; build_static accepts either as the main part.
void prop_ore(Parts& ps) {
    GMesh& m = ps.part("ore");
    lathe(m, {0, 0, 0}, kId, {{0.5, 0}, {0.42, 0.12}, {0.2, 0.2}}, 14, sw(kRock), 1.0, 0.8);
    // x and y place a crystal, lx and ly say how far its axis leans sideways per unit of height,
    // and r and h are its radius and its length along that axis.
    struct C { double x, y, lx, ly, r, h; };
    const C cs[] = {{0, 0, 0.05, 0, 0.16, 0.85}, {0.22, 0.12, 0.15, 0.08, 0.1, 0.5}, {-0.2, 0.1, -0.12, 0.1, 0.1, 0.55},
                    {0.05, -0.22, 0.02, -0.15, 0.11, 0.45}, {-0.15, -0.15, -0.1, -0.1, 0.08, 0.35}};
    for (int i = 0; i < 8; ++i) {
        const double a = kTau * i / 8 + 0.3;
        // Going 0.5 outward for each 1 upward tilts these small crystals about 27 degrees away
        // from the middle. turn_between carries the lathe's z axis onto that direction.
        const M3 f = turn_between({0, 0, 1}, unit({0.5 * gcos(a), 0.5 * gsin(a), 1}));
        lathe(m, ring(0.32, a, 0.02), f, {{0.06, 0}, {0.06, 0.12}, {0, 0.2 + 0.05 * (i % 3)}}, 6, sw(kOre));
        ellipsoid(m, ring(0.45, a + 0.4, 0.03), {0.08, 0.07, 0.05}, kId, 10, 6, sw(kRock));
    }
    for (const C& c : cs) {
        const M3 f = turn_between({0, 0, 1}, unit({c.lx, c.ly, 1}));
        // A straight prism for 70% of the length, then a point: the tallest, with h = 0.85, starts
        // to narrow at 0.595. The foot is at 0.05, inside the rock, so a leaning base leaves no
        // gap.
        lathe(m, {c.x, c.y, 0.05}, f, {{c.r, 0}, {c.r, c.h * 0.7}, {0, c.h}}, 6, sw(kOre));
    }
}

// ---- oru: the copper-and-leather patchwork caravan ----

void stilt_legs(GMesh& m, double spread, double top, int n, double r) {
    // The half step kPi / n puts four legs at 45 degrees, toward the corners of a deck. Knees sit
    // 15% outside the feet and hips 30% inside, which gives the bowed stance.
    for (int i = 0; i < n; ++i) {
        const double a = kPi / n + kTau * i / n;
        const V3 foot = ring(spread, a, 0), knee = ring(spread * 1.15, a, top * 0.55);
        // Lowered by r * 1.2, the radius of the ball drawn here below, so the ball's top ends
        // exactly at `top`.
        const V3 hip = ring(spread * 0.7, a, top - r * 1.2);
        tube(m, hip, knee, r, r * 0.85, 8, sw(kCopper));
        tube(m, knee, foot, r * 0.85, r * 0.7, 8, sw(kDarkWood));
        ellipsoid(m, knee, {r * 1.3, r * 1.3, r * 1.3}, kId, 8, 4, sw(kBronze));
        box(m, foot + V3{0, 0, 0.02}, {r * 1.6, r * 1.6, 0.02}, sw(kDarkWood));
        ellipsoid(m, hip, {r * 1.2, r * 1.2, r * 1.2}, kId, 8, 4, sw(kCopper));
    }
}

// With top = 0.626 the hip balls reach just past the deck's underside at 0.7 - 0.08 = 0.62, so
// legs and body look joined though they are separate parts.
void oru_camp(Parts& ps) {
    stilt_legs(ps.part("legs"), 0.85, 0.626, 4, 0.07);
    GMesh& m = ps.part("base");
    box(m, {-0.1, 0, 0.7}, {0.95, 0.85, 0.08}, sw(kDarkWood));
    lathe(m, {-0.2, 0, 0.78}, kId, {{0.75, 0}, {0.72, 0.3}, {0.5, 0.75}, {0.1, 0.95}}, 20, sw(kPatchwork), 1.2, 1.05);
    lathe(m, {-0.2, 0, 1.1}, kId, {{0.68, 0}, {0.64, 0.12}}, 20, sw(kTeamPatch), 1.2, 1.05);
    box(m, {0.62, 0, 0.95}, {0.1, 0.25, 0.18}, sw(kLeather));
    // The stove pipe where the smoke rises.
    cyl(m, {0.42, 0.42, 0.78}, 0.08, 0.78, 12, sw(kCopper));
    cone(m, {0.42, 0.42, 1.56}, 0.13, 0.1, 12, sw(kBronze));
    for (const double s : {1.0, -1.0}) box(m, {-0.5, s * 0.7, 0.95}, {0.2, 0.12, 0.16}, sw(kCanvas));
    tube(m, {-0.2, 0, 1.73}, {-0.2, 0, 1.75}, 0.06, 0.06, 8, sw(kCopper));
    box(m, {-0.9, 0, 0.92}, {0.1, 0.3, 0.15}, sw(kRope));
}

void oru_loom(Parts& ps) {
    GMesh& legs = ps.part("legs");
    for (const double x : {-0.9, 0.9})
        for (const double s : {1.0, -1.0}) {
            const M3 f = rot_x(kPi * 0.5);
            lathe(legs, {x, s * 1.1, 0.15}, f, {{0.15, -0.05}, {0.15, 0.05}}, 14, sw(kDarkWood));
            // The posts end at 0.299, which is 0.009 above the deck's underside at 0.29 and hides
            // the joint between the two parts.
            cyl(legs, {x, s * 1.05, 0.0}, 0.04, 0.299, 6, sw(kCopper));
        }
    GMesh& m = ps.part("base");
    box(m, {0, 0, 0.33}, {1.3, 1.2, 0.04}, sw(kDarkWood));
    lathe(m, {0, 0, 0.37}, kId, {{1.1, 0}, {1.05, 0.6}, {0.8, 1.2}, {0.3, 1.7}, {0.05, 1.93}}, 6, sw(kPatchwork), 1.1, 1.0);
    lathe(m, {0, 0, 0.9}, kId, {{1.02, 0}, {0.98, 0.15}}, 6, sw(kTeamPatch), 1.1, 1.0);
    for (const double y : {-0.5, 0.5}) {
        tube(m, {1.15, y, 0.37}, {1.15, y, 1.3}, 0.04, 0.04, 6, sw(kDarkWood));
        // For y = 0.5 this centres the cloth at 0.25 + 0.25 = 0.5, and for y = -0.5 at -0.5, so
        // each hanging spans 0.4 around its own post.
        box(m, {1.15, y * 0.5 + (y > 0 ? 0.25 : -0.25), 1.0}, {0.02, 0.2, 0.3}, sw(kTeamCloth));
    }
    tube(m, {1.15, -0.55, 1.3}, {1.15, 0.55, 1.3}, 0.04, 0.04, 6, sw(kDarkWood));
    cyl(m, {0, 0, 2.2}, 0.03, 0.1, 6, sw(kCopper));
    box(m, {0.12, 0, 2.22}, {0.12, 0.01, 0.07}, sw(kTeamCloth));
    for (int i = 0; i < 4; ++i) {
        const double y = -0.9 + 0.6 * i;
        tube(m, {-1.2, y, 0.45}, {-1.2, y + 0.35, 0.45}, 0.09, 0.09, 12, sw(i % 2 ? kTeamCloth : kCanvas));
        tube(m, {1.0, y, 0.45}, {1.0, y + 0.3, 0.45}, 0.07, 0.07, 12, sw(kPatchwork));
    }
}

void oru_beacon(Parts& ps) {
    GMesh& legs = ps.part("legs");
    for (int i = 0; i < 3; ++i) {
        const double a = kTau * i / 3;
        tube(legs, ring(0.3, a, 0.415), ring(0.85, a, 0.0), 0.07, 0.05, 8, sw(kCopper));
        box(legs, ring(0.85, a, 0.02), {0.1, 0.1, 0.02}, sw(kDarkWood));
    }
    // The plate tops out at 0.385 + 0.1 = 0.485, exactly where the base part begins; the legs'
    // upper ends at 0.415 lie inside it.
    cyl(legs, {0, 0, 0.385}, 0.36, 0.1, 14, sw(kBronze));
    GMesh& m = ps.part("base");
    lathe(m, {0, 0, 0.485}, kId, {{0.38, 0}, {0.35, 0.15}}, 14, sw(kBronze));
    for (int i = 0; i < 4; ++i) {
        const double a = kPi * 0.25 + kPi * 0.5 * i;
        tube(m, ring(0.32, a, 0.55), ring(0.16, a, 3.3), 0.04, 0.03, 6, sw(kDarkWood));
    }
    // The hoops shrink by 0.03 a step to follow the leaning poles: at height 0.9 the poles' centre
    // lines are at radius 0.30 and at 3.1 at 0.17, against hoops of 0.30 and 0.18.
    for (int k = 0; k < 5; ++k) lathe(m, {0, 0, 0.9 + 0.55 * k}, kId, {{0.3 - 0.03 * k, 0}, {0.29 - 0.03 * k, 0.05}}, 12, sw(kCopper));
    lathe(m, {0, 0, 1.9}, kId, {{0.25, 0}, {0.24, 0.35}}, 12, sw(kTeamPatch));
    lathe(m, {0, 0, 3.3}, kId, {{0.3, 0}, {0.32, 0.1}, {0.26, 0.55}, {0.33, 0.65}, {0.05, 1.1}}, 14, sw(kCopper));
    ellipsoid(m, {0, 0, 3.65}, {0.22, 0.22, 0.22}, kId, 12, 8, sw(kCrystalGlow));
}

void oru_gatherer(Parts& ps) {
    GMesh& legs = ps.part("legs");
    for (int i = 0; i < 4; ++i) {
        const double a = kPi * 0.25 + kPi * 0.5 * i;
        tube(legs, ring(0.55, a, 0.653), ring(0.72, a, 0), 0.06, 0.05, 8, sw(kDarkWood));
        // Each rope runs from one leg to the next, a quarter turn on, so four of them close a
        // square. At height 0.35 the legs are at radius 0.63, next to the rope's 0.62.
        tube(legs, ring(0.62, a, 0.35), ring(0.62, a + kPi * 0.5, 0.35), 0.025, 0.025, 6, sw(kRope));
    }
    box(legs, {0, 0, 0.683}, {0.62, 0.62, 0.03}, sw(kDarkWood));
    tube(legs, {0.6, 0, 0.0}, {0.9, 0, 0.0}, 0.03, 0.03, 4, sw(kRope));
    GMesh& m = ps.part("base");
    box(m, {0, 0, 0.75}, {0.8, 0.8, 0.04}, sw(kDarkWood));
    lathe(m, {0, 0, 0.79}, kId, {{0.6, 0}, {0.58, 0.45}}, 16, sw(kCanvas), 1.0, 1.0);
    lathe(m, {0, 0, 1.2}, kId, {{0.85, 0}, {0.5, 0.35}, {0.05, 0.75}}, 16, sw(kPatchwork));
    lathe(m, {0, 0, 1.22}, kId, {{0.8, 0}, {0.72, 0.1}}, 16, sw(kTeamPatch));
    for (int i = 0; i < 3; ++i) lathe(m, ring(0.7, -0.7 + 0.7 * i, 0.79), kId, {{0.1, 0}, {0.13, 0.16}}, 10, sw(kRope));
    box(m, {0.6, 0, 0.95}, {0.02, 0.15, 0.15}, sw(kLeather));
    // Bundles of gathered stalks leaning on the hut.
    for (int i = 0; i < 4; ++i) {
        const double a = -2.2 + 0.5 * i;
        tube(m, ring(0.68, a, 0.79), ring(0.62, a, 1.45), 0.05, 0.03, 10, sw(kRope));
    }
    cyl(m, {0, 0, 1.9}, 0.04, 0.05, 8, sw(kCopper));
}

void oru_rustbiter(Parts& ps) {
    GMesh& m = ps.part("base");
    ellipsoid(m, {0, 0, 0.55}, {0.4, 0.35, 0.2}, kId, 14, 8, sw(kPatchwork));
    lathe(m, {0, 0, 0.6}, kId, {{0.38, 0}, {0.3, 0.12}, {0.1, 0.2}}, 14, sw(kCopper), 1.05, 0.95);
    ellipsoid(m, {0.3, 0, 0.7}, {0.08, 0.15, 0.06}, kId, 10, 6, sw(kTeamPatch));
    for (const double s : {1.0, -1.0}) {
        ellipsoid(m, {0.33, s * 0.08, 0.78}, {0.03, 0.03, 0.03}, kId, 6, 4, sw(kCrystalGlow));
        for (int i = 0; i < 3; ++i) {
            const double x = 0.2 - 0.22 * i;
            tube(m, {x, s * 0.28, 0.5}, {x + 0.05, s * 0.55, 0.55}, 0.04, 0.035, 8, sw(kCopper));
            tube(m, {x + 0.05, s * 0.55, 0.55}, {x - 0.02, s * 0.65, 0.0}, 0.035, 0.01, 8, sw(kIron));
        }
    }
    // The claws are a part of their own so that they can move apart from the body. `m` must not be
    // used from here on, since adding this part may have moved the list's elements.
    GMesh& c = ps.part("claws");
    for (const double s : {1.0, -1.0}) {
        tube(c, {0.3, s * 0.25, 0.62}, {0.45, s * 0.3, 0.95}, 0.05, 0.045, 8, sw(kCopper));
        ellipsoid(c, {0.5, s * 0.3, 1.05}, {0.1, 0.07, 0.12}, kId, 10, 6, sw(kCopper));
        tube(c, {0.52, s * 0.3, 1.12}, {0.7, s * 0.28, 1.28}, 0.05, 0.005, 8, sw(kIron));
        tube(c, {0.55, s * 0.3, 1.0}, {0.72, s * 0.28, 1.08}, 0.04, 0.005, 8, sw(kIron));
    }
}

void oru_windspeaker(Parts& ps) {
    GMesh& m = ps.part("base");
    // Floats: the robe tapers to a point above the ground, ribbons stream behind.
    lathe(m, {0, 0, 0.2}, kId, {{0.02, 0}, {0.2, 0.25}, {0.27, 0.6}, {0.2, 0.95}, {0.15, 1.1}}, 16, sw(kPatchwork));
    lathe(m, {0, 0, 0.75}, kId, {{0.26, 0}, {0.24, 0.12}}, 16, sw(kTeamPatch));
    ellipsoid(m, {0.02, 0, 1.38}, {0.12, 0.11, 0.13}, kId, 12, 8, sw(kSkinDark));
    lathe(m, {0, 0, 1.27}, kId, {{0.24, 0}, {0.26, 0.03}, {0.1, 0.12}, {0.02, 0.42}}, 16, sw(kFelt));
    for (const double s : {1.0, -1.0}) {
        tube(m, {0, s * 0.16, 1.08}, {0.15, s * 0.35, 0.85}, 0.05, 0.04, 8, sw(kPatchwork));
        ellipsoid(m, {0.17, s * 0.37, 0.82}, {0.04, 0.04, 0.04}, kId, 8, 4, sw(kSkinDark));
        quad2(m, {-0.1, s * 0.1, 1.0}, {-0.55, s * 0.25, 1.2}, {-0.6, s * 0.28, 1.05}, {-0.12, s * 0.12, 0.85}, sw(kTeamCloth));
    }
    // Passes through the hand built for s = -1, which is centred on the same x and y; moving one
    // means moving the other.
    tube(m, {0.17, -0.37, 0.3}, {0.17, -0.37, 1.5}, 0.02, 0.02, 6, sw(kDarkWood));
    lathe(m, {0.17, -0.37, 1.5}, kId, {{0.04, 0}, {0.18, 0.08}, {0.02, 0.2}}, 8, sw(kCopper), 1.0, 0.3);
    ellipsoid(m, {0.0, 0, 0.1}, {0.09, 0.09, 0.05}, kId, 8, 4, sw(kCrystalGlow));
}

void oru_vael2(Parts& ps) {
    GMesh& legs = ps.part("legs");
    for (int i = 0; i < 6; ++i) {
        // The legs start at 30 degrees, so two flank the front instead of one pointing along +x.
        // The ball at each knee, 0.1 against tube radii of 0.08, hides the bend.
        const double a = kPi / 6 + kTau * i / 6;
        const V3 hip = ring(0.55, a, 0.84), knee = ring(1.0, a, 0.7), foot = ring(1.15, a, 0.0);
        tube(legs, hip, knee, 0.09, 0.08, 10, sw(kCopper));
        tube(legs, knee, foot, 0.08, 0.05, 10, sw(kDarkWood));
        ellipsoid(legs, knee, {0.1, 0.1, 0.1}, kId, 8, 6, sw(kBronze));
        box(legs, foot + V3{0, 0, 0.02}, {0.1, 0.1, 0.02}, sw(kDarkWood));
    }
    tube(legs, {0, 0, 0.7}, {0, 0, 0.938}, 0.3, 0.4, 12, sw(kBronze));
    GMesh& m = ps.part("base");
    box(m, {0, 0, 1.0}, {0.8, 0.7, 0.07}, sw(kDarkWood));
    // The half width of 0.55 ties the house to its roof: a ring of 0.85 turned by 45 degrees has
    // half sides of 0.85 x 0.707 = 0.60, so the eaves stand out by 0.05.
    box(m, {-0.1, 0, 1.4}, {0.55, 0.55, 0.35}, sw(kPatchwork));
    // The four-sided roof turns so its corners stand over the house's corners.
    lathe(m, {-0.1, 0, 1.75}, rot_z(kPi / 4), {{0.85, 0}, {0.4, 0.35}, {0.05, 0.55}}, 4, sw(kTeamPatch), 1.0, 1.0);
    box(m, {0.46, 0, 1.35}, {0.02, 0.15, 0.22}, sw(kLeather));
    // The matriarch rides up front.
    lathe(m, {0.55, 0, 1.07}, kId, {{0.25, 0}, {0.22, 0.4}, {0.14, 0.75}}, 14, sw(kTeamCloth));
    ellipsoid(m, {0.57, 0, 2.0}, {0.14, 0.13, 0.16}, kId, 12, 8, sw(kSkinDark));
    lathe(m, {0.56, 0, 2.08}, kId, {{0.3, 0}, {0.32, 0.03}, {0.13, 0.12}, {0.03, 0.82}}, 16, sw(kCopper));
    for (const double s : {1.0, -1.0}) tube(m, {0.55, s * 0.17, 1.75}, {0.75, s * 0.3, 1.55}, 0.05, 0.04, 8, sw(kPatchwork));
    cyl(m, {-0.5, 0.4, 1.07}, 0.07, 0.9, 10, sw(kCopper));
}

// ---- thalm: pearl, bone and kelp green ----

void thalm_altar(Parts& ps) {
    GMesh& m = ps.part("base");
    lathe(m, {0, 0, 0}, kId, {{1.12, 0}, {1.1, 0.2}, {0.9, 0.3}, {0.85, 0.5}, {0.6, 0.6}}, 20, sw(kAbyss));
    for (int i = 0; i < 6; ++i) {
        const double a = kTau * i / 6 + 0.3;
        // Each rib is two tubes sharing the bend at radius 0.65 and height 2.6; the upper one
        // leans in more steeply and tapers to nothing.
        tube(m, ring(0.85, a, 0.4), ring(0.65, a, 2.6), 0.1, 0.05, 8, sw(kBone));
        tube(m, ring(0.65, a, 2.6), ring(0.45, a, 3.1), 0.05, 0.0, 8, sw(kBone));
    }
    lathe(m, {0, 0, 0.6}, kId, {{0.35, 0}, {0.3, 0.2}}, 16, sw(kPearl));
    lathe(m, {0, 0, 0.28}, kId, {{0.95, 0}, {0.93, 0.1}}, 20, sw(kTeamScales));
    // The vent where the altar's smoke rises, at the front-left corner.
    tube(m, {0.7, 0.7, 0.3}, {0.42, 0.42, 3.3}, 0.12, 0.06, 10, sw(kBone));
    lathe(m, {0.42, 0.42, 3.3}, kId, {{0.06, 0}, {0.14, 0.12}}, 10, sw(kTideGlow));
    // The central spike crowns the altar.
    tube(m, {0, 0, 2.5}, {0, 0, 3.8}, 0.09, 0.0, 10, sw(kPearl));
    lathe(m, {0, 0, 2.4}, kId, {{0.5, 0}, {0.45, 0.1}}, 14, sw(kTeamScales));
    GMesh& skull = ps.part("skull");
    ellipsoid(skull, {0.024, -0.001, 2.16}, {0.2, 0.17, 0.18}, kId, 14, 10, sw(kBone));
    ellipsoid(skull, {0.12, -0.001, 2.06}, {0.12, 0.12, 0.08}, kId, 10, 6, sw(kBone));
    for (const double s : {1.0, -1.0}) ellipsoid(skull, {0.17, s * 0.07, 2.18}, {0.04, 0.04, 0.04}, kId, 8, 4, sw(kTideGlow));
    GMesh& heart = ps.part("heart");
    ellipsoid(heart, {-0.1, -0.001, 1.02}, {0.22, 0.2, 0.26}, kId, 14, 10, sw(kShell));
    // Smaller than the shell in x and z but 0.24 against 0.2 in y, so the glow shows only at the
    // two sides.
    ellipsoid(heart, {-0.1, -0.001, 1.02}, {0.12, 0.24, 0.12}, kId, 10, 6, sw(kTideGlow));
}

void thalm_brood(Parts& ps) {
    GMesh& m = ps.part("base");
    // The profile climbs the outside to 0.5 and then comes back down to 0.2, which makes a bowl:
    // lathe turns the wall of the falling stretch inward, and its last cap, facing up at radius
    // 0.5, is the floor.
    lathe(m, {0, 0, 0}, kId, {{1.45, 0}, {1.4, 0.25}, {1.2, 0.45}, {0.9, 0.5}, {0.7, 0.3}, {0.5, 0.2}}, 24, sw(kAbyss));
    lathe(m, {0, 0, 0.4}, kId, {{1.28, 0}, {1.24, 0.1}}, 24, sw(kTeamScales));
    for (int i = 0; i < 7; ++i) {
        const double a = kTau * i / 7;
        ellipsoid(m, ring(0.4 + 0.15 * (i % 2), a, 0.35), {0.2, 0.2, 0.28}, kId, 10, 8, sw(kPearl));
    }
    for (int i = 0; i < 8; ++i) {
        const double a = kTau * i / 8 + 0.2;
        tube(m, ring(1.1, a, 0.4), ring(1.0, a + 0.1, 1.4), 0.06, 0.03, 6, sw(kKelp));
        tube(m, ring(1.0, a + 0.1, 1.4), ring(0.8, a + 0.25, 1.8), 0.03, 0.0, 6, sw(kBone));
    }
    ellipsoid(m, {0, 0, 0.45}, {0.25, 0.25, 0.35}, kId, 12, 8, sw(kTideGlow));
}

void thalm_spire(Parts& ps) {
    GMesh& m = ps.part("base");
    lathe(m, {0, 0, 0}, kId, {{0.95, 0}, {0.9, 0.2}, {0.6, 0.3}}, 18, sw(kAbyss));
    for (int i = 0; i < 3; ++i) {
        const double a = kTau * i / 3;
        V3 prev = ring(0.45, a, 0.2);
        for (int k = 1; k <= 6; ++k) {
            // Six steps climb from 0.2 to 3.9, each 0.5 radians further round and 13% of 0.45
            // closer to the middle, so a strand ends at radius 0.099 after about 172 degrees.
            const double z = 0.2 + 3.7 * k / 6.0;
            const V3 next = ring(0.45 * (1.0 - 0.13 * k), a + 0.5 * k, z);
            // The end radius uses k + 1, which is the next segment's start: step 1 goes from 0.108
            // to 0.096 and step 2 begins at 0.096.
            tube(m, prev, next, 0.12 - 0.012 * k, 0.12 - 0.012 * (k + 1), 8, sw(k % 2 ? kBone : kPearl));
            prev = next;
        }
    }
    lathe(m, {0, 0, 0.3}, kId, {{0.3, 0}, {0.25, 1.5}, {0.12, 3.0}, {0.08, 3.7}}, 12, sw(kPearl));
    lathe(m, {0, 0, 1.2}, kId, {{0.3, 0}, {0.29, 0.3}}, 12, sw(kTeamScales));
    lathe(m, {0, 0, 3.75}, kId, {{0.25, 0}, {0.3, 0.08}, {0.1, 0.17}}, 12, sw(kBone));
    GMesh& tip = ps.part("tip");
    // Zero radius at both ends closes the crystal without caps. It starts at 3.928, just over the
    // bone ring's top at 3.92.
    lathe(tip, {-0.022, 0.002, 3.928}, kId, {{0.0, 0}, {0.2, 0.2}, {0.18, 0.4}, {0.0, 0.672}}, 8, sw(kTideGlow));
}

void thalm_farm(Parts& ps) {
    GMesh& m = ps.part("base");
    lathe(m, {0, 0, 0}, kId, {{0.95, 0}, {0.95, 0.25}, {0.85, 0.3}, {0.8, 0.15}}, 24, sw(kBone));
    // The water's top at 0.18 lies above the basin's floor at 0.15. Its radius of 0.82 is a little
    // more than the inner wall's 0.81 at that height, so no gap opens at the edge.
    cyl(m, {0, 0, 0.0}, 0.82, 0.18, 24, sw(kTideGlow));
    lathe(m, {0, 0, 0.2}, kId, {{0.955, 0}, {0.955, 0.06}}, 24, sw(kTeamScales));
    for (int i = 0; i < 9; ++i) {
        // Multiplying by 5 or 7 modulo 9 visits each of 0 to 8 once, since neither shares a factor
        // with 9. That scatters the stalks in a repeatable way: i = 1 gives r = 0.25 + 0.4 x 5/9 =
        // 0.47 and top = 1.2 + 0.8 x 7/8 = 1.9.
        const double a = kTau * i / 9, r = 0.25 + 0.4 * ((i * 5) % 9) / 9.0;
        const double top = 1.2 + 0.8 * ((i * 7) % 9) / 8.0;
        const V3 b = ring(r, a, 0.18), mid = ring(r + 0.1, a + 0.3, top * 0.55), t = ring(r, a + 0.5, top);
        tube(m, b, mid, 0.05, 0.035, 6, sw(kKelp));
        tube(m, mid, t, 0.035, 0.0, 6, sw(kKelp));
        ellipsoid(m, mid, {0.06, 0.04, 0.1}, kId, 6, 4, sw(kMoss));
    }
    for (int i = 0; i < 3; ++i) ellipsoid(m, ring(0.6, kTau * i / 3 + 1.0, 0.25), {0.09, 0.09, 0.09}, kId, 10, 6, sw(kPearl));
}

void thalm_hookmaw(Parts& ps) {
    GMesh& m = ps.part("base");
    for (const double s : {1.0, -1.0}) {
        tube(m, {-0.05, s * 0.18, 0.65}, {0.05, s * 0.2, 0.32}, 0.12, 0.1, 10, sw(kAbyss));
        tube(m, {0.05, s * 0.2, 0.32}, {0.0, s * 0.22, 0.05}, 0.1, 0.09, 10, sw(kAbyss));
        box(m, {0.06, s * 0.22, 0.04}, {0.14, 0.09, 0.04}, sw(kBone));
        tube(m, {0.1, s * 0.42, 1.25}, {0.3, s * 0.5, 0.85}, 0.13, 0.12, 10, sw(kSkinPale));
        tube(m, {0.3, s * 0.5, 0.85}, {0.5, s * 0.45, 0.5}, 0.12, 0.1, 10, sw(kSkinPale));
        tube(m, {0.5, s * 0.45, 0.5}, {0.68, s * 0.4, 0.62}, 0.05, 0.0, 8, sw(kBone));
        ellipsoid(m, {0.05, s * 0.4, 1.3}, {0.17, 0.15, 0.12}, kId, 10, 6, sw(kBone));
    }
    ellipsoid(m, {0.05, 0, 1.0}, {0.35, 0.4, 0.42}, rot_y(0.3), 14, 10, sw(kSkinPale));
    // Turned by the same 0.3 as the body beneath it, so the plates follow its stoop.
    ellipsoid(m, {-0.05, 0, 1.1}, {0.3, 0.36, 0.3}, rot_y(0.3), 12, 8, sw(kTeamScales));
    ellipsoid(m, {0.38, 0, 1.3}, {0.17, 0.16, 0.15}, kId, 12, 8, sw(kSkinPale));
    tube(m, {0.45, 0, 1.22}, {0.62, 0, 1.05}, 0.07, 0.01, 8, sw(kBone));
    for (const double s : {1.0, -1.0}) ellipsoid(m, {0.5, s * 0.07, 1.36}, {0.03, 0.03, 0.03}, kId, 6, 4, sw(kTideGlow));
    for (int i = 0; i < 4; ++i) tube(m, {-0.2, -0.2 + 0.13 * i, 1.3}, {-0.35, -0.25 + 0.17 * i, 1.7}, 0.05, 0.0, 6, sw(kBone));
}

void thalm_tidecaller(Parts& ps) {
    GMesh& m = ps.part("base");
    lathe(m, {0, 0, 0.25}, kId, {{0.03, 0}, {0.22, 0.3}, {0.26, 0.7}, {0.19, 1.15}, {0.12, 1.3}}, 16, sw(kKelp));
    lathe(m, {0, 0, 0.9}, kId, {{0.24, 0}, {0.22, 0.12}}, 16, sw(kTeamScales));
    lathe(m, {0, 0, 1.3}, kId, {{0.22, 0}, {0.2, 0.04}}, 16, sw(kShell));
    ellipsoid(m, {0.02, 0, 1.5}, {0.12, 0.11, 0.14}, kId, 12, 8, sw(kSkinPale));
    lathe(m, {-0.02, 0, 1.42}, kId, {{0.17, 0}, {0.16, 0.15}, {0.08, 0.28}, {0, 0.3}}, 14, sw(kKelp));
    for (const double s : {1.0, -1.0}) {
        tube(m, {0, s * 0.17, 1.25}, {0.12, s * 0.4, 1.45}, 0.05, 0.04, 8, sw(kKelp));
        ellipsoid(m, {0.14, s * 0.42, 1.48}, {0.04, 0.04, 0.04}, kId, 8, 4, sw(kSkinPale));
        ellipsoid(m, {0.06, s * 0.04, 1.53}, {0.02, 0.02, 0.02}, kId, 6, 4, sw(kTideGlow));
    }
    // The pearls hang in a ring of radius 0.4 just above the cowl's top at 1.72, each raised or
    // lowered by up to 0.04 so the ring looks uneven.
    for (int i = 0; i < 8; ++i) ellipsoid(m, ring(0.4, kTau * i / 8, 1.75 + 0.04 * gsin(i * 1.7)), {0.05, 0.05, 0.05}, kId, 8, 4, sw(kPearl));
    ellipsoid(m, {0, 0, 0.12}, {0.1, 0.1, 0.05}, kId, 8, 4, sw(kTideGlow));
}

// Built on first use and kept for the whole run. Being a std::map, it hands its names out sorted
// whatever the order of the entries, so static_files does not change when lines are moved. A new
// model needs an entry here to be found.
const std::map<std::string, Builder>& builders() {
    static const std::map<std::string, Builder> b = {
        {"hesh_foundry.sta", hesh_foundry},     {"hesh_granary.sta", hesh_granary},
        {"hesh_barracks.sta", hesh_barracks},   {"hesh_tower.sta", hesh_tower},
        {"hesh_jackal.sta", hesh_jackal},       {"hesh_glider.sta", hesh_glider},
        {"hesh_ballista.sta", hesh_ballista},   {"hesh_kaur.sta", hesh_kaur},
        {"prop_ruins.sta", prop_ruins},         {"prop_echo.sta", prop_echo},
        {"prop_ore.sta", prop_ore},             {"oru_rustbiter.sta", oru_rustbiter},
        {"oru_windspeaker.sta", oru_windspeaker}, {"oru_vael2.sta", oru_vael2},
        {"thalm_hookmaw.sta", thalm_hookmaw},   {"thalm_tidecaller.sta", thalm_tidecaller},
        {"oru_camp.sta", oru_camp},             {"oru_loom.sta", oru_loom},
        {"oru_beacon.sta", oru_beacon},         {"oru_gatherer.sta", oru_gatherer},
        {"thalm_altar.sta", thalm_altar},       {"thalm_brood.sta", thalm_brood},
        {"thalm_spire.sta", thalm_spire},       {"thalm_farm.sta", thalm_farm},
    };
    return b;
}

}  // namespace

const std::vector<std::string>& static_files() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> f;
        for (const auto& [name, b] : builders()) f.push_back(name);
        return f;
    }();
    return files;
}

// Runs the builder once per level of detail, into two separate Parts. The builders make the same
// parts in the same order at both levels, leaving the reduction to segs, bands and ellipsoid, and
// that is why one index k picks matching parts from both lists. An unknown name throws before
// anything is built.
StaticAsset build_static(const std::string& file) {
    const auto it = builders().find(file);
    if (it == builders().end()) throw std::runtime_error("no static model " + file);
    Parts lod0, lod1;
    lod0.lod = 0;
    lod1.lod = 1;
    it->second(lod0);
    it->second(lod1);
    // "base" (or "ore") first, the moving parts after it.
    StaticAsset a;
    for (size_t i = 0; i < lod0.list.size(); ++i) {
        size_t k = i;
        if (lod0.list.size() > 1) {
            // Put the main part first whatever order the builder made them in.
            const bool base_later = lod0.list[0].first != "base" && lod0.list[0].first != "ore";
            // Swaps the first two entries and leaves the others: legs, base comes out as base,
            // legs. A builder must therefore make its main part first or second.
            if (base_later) k = i == 0 ? 1 : (i == 1 ? 0 : i);
        }
        StaticPart p;
        p.name = lod0.list[k].first;
        p.values = {1, 1, 1, 1, 1};
        // The detailed level gets textures 256 wide and the coarse one 64; texture coordinates are
        // fractions of the width, so the same mapping serves both.
        p.lods.push_back(to_lod(lod0.list[k].second, 256));
        p.lods.push_back(to_lod(lod1.list[k].second, 64));
        a.parts.push_back(std::move(p));
    }
    return a;
}

}  // namespace gen
