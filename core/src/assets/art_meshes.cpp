/*
 * Builds five vertex lists by appending flat-shaded triangles through the art_primitives helpers;
 * nothing is loaded, and no state outlives a call apart from the constant profiles. A builder
 * reserves its exact final vertex count, then adds its shapes one after another. The helpers
 * append without looking at earlier triangles, so parts may overlap or sink into each other and
 * nothing is merged or cut. Heights run along z.
 */
#include "assets/art_meshes.h"

#include <cmath>

// Spins the profile round the z axis. A band between two rows takes the colour of its upper row:
// the brown row at 0.60 colours the stretch from 0.52 to 0.60.
std::vector<ArtVertex> build_art_figure() {
    // Feet, boots, a team-coloured robe with a brown belt, face, then a wide golden hat.
    static const LatheRing kProfile[] = {
        {0.30f, 0.00f, art_rgb(70, 52, 40)},    {0.32f, 0.05f, art_rgb(84, 62, 44)},
        {0.27f, 0.16f, kArtTeam},               {0.30f, 0.34f, kArtTeam},
        {0.31f, 0.52f, kArtTeam},               {0.27f, 0.60f, art_rgb(120, 84, 52)},
        {0.29f, 0.72f, kArtTeam},               {0.20f, 0.82f, art_rgb(205, 165, 130)},
        {0.19f, 0.98f, art_rgb(215, 175, 140)}, {0.40f, 1.02f, art_rgb(214, 184, 96)},
        {0.44f, 1.05f, art_rgb(226, 196, 108)}, {0.20f, 1.14f, art_rgb(214, 184, 96)},
        {0.04f, 1.26f, art_rgb(200, 170, 90)},
    };
    std::vector<ArtVertex> out;
    // 13 rows make 12 bands of 12 segments with two triangles each, 288, and the cap adds 12: 300
    // triangles, 900 vertices. Recount when the profile or segment count changes.
    out.reserve(900);
    art_lathe(out, kProfile, 12, {0.0f, 0.0f, 0.0f});
    return out;
}

std::vector<ArtVertex> build_art_gem() {
    static const LatheRing kProfile[] = {
        {0.05f, 0.00f, art_rgb(70, 160, 175)},  {0.17f, 0.08f, art_rgb(90, 205, 220)},
        {0.20f, 0.22f, art_rgb(120, 230, 240)}, {0.13f, 0.36f, art_rgb(170, 245, 250)},
        {0.03f, 0.44f, art_rgb(220, 255, 255)},
    };
    std::vector<ArtVertex> out;
    // Four bands of 6 segments give 48 triangles and the cap 6; 54 times 3 is 162.
    out.reserve(162);
    // Off the axis, so the gem floats beside whatever it is drawn with.
    art_lathe(out, kProfile, 6, {-0.3f, 0.0f, 0.5f});
    return out;
}

std::vector<ArtVertex> build_art_blocks() {
    std::vector<ArtVertex> out;
    // Two plate triangles, nine boxes of ten and four roof sides: 96 triangles, 288 vertices.
    out.reserve(288);
    const uint32_t plate = art_rgb(58, 64, 46);
    // The reference point lies below the plate, so both halves face up.
    art_triangle(out, {-1.7f, -1.7f, 0.02f}, {1.7f, -1.7f, 0.02f}, {1.7f, 1.7f, 0.02f}, plate, {0.0f, 0.0f, -1.0f});
    art_triangle(out, {-1.7f, -1.7f, 0.02f}, {1.7f, 1.7f, 0.02f}, {-1.7f, 1.7f, 0.02f}, plate, {0.0f, 0.0f, -1.0f});

    art_box(out, {-1.3f, -1.3f, 0.0f}, {1.3f, 1.3f, 0.45f}, art_rgb(150, 140, 125), art_rgb(176, 166, 148));
    art_box(out, {-1.0f, -1.0f, 0.45f}, {1.0f, 1.0f, 1.4f}, art_rgb(196, 170, 128), art_rgb(214, 190, 146));
    // Stands 0.05 out from the walls, so its sides do not share a plane with theirs and flicker.
    art_box(out, {-1.05f, -1.05f, 0.85f}, {1.05f, 1.05f, 1.25f}, kArtTeam, kArtTeam);
    // Reaches y = 1.06, just past the team band's 1.05, so it covers the band where they cross.
    art_box(out, {-0.28f, 1.0f, 0.45f}, {0.28f, 1.06f, 1.0f}, art_rgb(58, 40, 30), art_rgb(58, 40, 30));
    art_box(out, {-0.78f, 1.0f, 0.7f}, {-0.5f, 1.05f, 1.0f}, art_rgb(60, 70, 90), art_rgb(60, 70, 90));
    art_box(out, {0.5f, 1.0f, 0.7f}, {0.78f, 1.05f, 1.0f}, art_rgb(60, 70, 90), art_rgb(60, 70, 90));

    const uint32_t roof[4] = {art_rgb(104, 110, 124), art_rgb(126, 132, 146), art_rgb(104, 110, 124),
                              art_rgb(86, 92, 106)};
    art_pyramid(out, roof, 0.0f, 0.0f, 1.2f, 1.4f, 2.35f);

    art_box(out, {1.15f, 1.15f, 0.0f}, {1.27f, 1.27f, 2.7f}, art_rgb(96, 74, 52), art_rgb(96, 74, 52));
    art_box(out, {0.62f, 1.18f, 2.0f}, {1.15f, 1.22f, 2.6f}, kArtTeam, kArtTeam);
    // Starts at the roof's base; the roof is at most about 1.95 high here, so the top at 2.2
    // sticks out.
    art_box(out, {-0.8f, -0.7f, 1.4f}, {-0.5f, -0.4f, 2.2f}, art_rgb(110, 100, 92), art_rgb(60, 56, 52));
    return out;
}

std::vector<ArtVertex> build_art_crystal() {
    std::vector<ArtVertex> out;
    out.reserve(144);
    art_octahedron(out, {0.0f, 0.0f, 3.0f}, art_rgb(80, 190, 210), art_rgb(150, 240, 250), 0.34f, 0.6f);
    for (int k = 0; k < 4; ++k) {
        const float theta = 0.4f + float(k) * kPi / 2.0f;
        // A cube corner pointing inward is still about 0.54 from the axis, clear of the 0.34
        // equator.
        const float cx = 0.68f * cosf(theta), cy = 0.68f * sinf(theta);
        art_box(out, {cx - 0.1f, cy - 0.1f, 2.9f}, {cx + 0.1f, cy + 0.1f, 3.1f}, art_rgb(255, 214, 110),
                art_rgb(255, 240, 170));
    }
    return out;
}

std::vector<ArtVertex> build_art_spires() {
    std::vector<ArtVertex> out;
    out.reserve(156);
    // The mound is double-sided: each segment once facing up and once facing down.
    const uint32_t mound = art_rgb(92, 90, 98);
    const Vec3 c = {0.0f, 0.0f, 0.12f};
    for (int i = 0; i < 8; ++i) {
        const float a0 = (float(i) / 8.0f) * kTwoPi;
        const float a1 = (float(i + 1) / 8.0f) * kTwoPi;
        const Vec3 p0 = {0.55f * cosf(a0), 0.55f * sinf(a0), 0.0f};
        const Vec3 p1 = {0.55f * cosf(a1), 0.55f * sinf(a1), 0.0f};
        art_triangle(out, c, p0, p1, mound, {0.0f, 0.0f, -0.2f});
        art_triangle(out, c, p1, p0, mound, {0.0f, 0.0f, 1.0f});
    }
    art_spire(out, 0.05f, -0.04f, art_rgb(70, 190, 205), art_rgb(170, 245, 252), 0.0f, 0.0f, 0.2f, 1.05f);
    art_spire(out, 0.1f, 0.05f, art_rgb(60, 170, 195), art_rgb(140, 230, 245), 0.3f, 0.12f, 0.14f, 0.66f);
    art_spire(out, -0.06f, 0.08f, art_rgb(80, 200, 215), art_rgb(180, 250, 255), -0.22f, -0.2f, 0.15f, 0.55f);
    return out;
}
