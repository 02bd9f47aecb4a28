#pragma once
// The swatches of the shared texture atlas: the peoples' materials, each a cell of
// 32 by 32 texels at width 256 with its colour, pattern, team mask and shine.
#include <cstdint>

namespace gen {

enum Swatch : uint8_t {
    kPlain,         // light grey, takes colour from the vertex
    kTeamCloth,     // team-masked cloth
    kTeamBanner,    // team-masked with a brass border
    // hesh: stone, ochre and brass
    kSandstone, kSandstoneBlocks, kDarkStone, kOchrePlaster, kBrass, kBronze, kTerracotta, kHeshWood,
    kCrystalGlow,
    // oru: copper and leather patchwork
    kCopper, kLeather, kPatchwork, kCanvas, kRope, kDarkWood, kFelt, kTeamPatch,
    // thalm: pearl, bone and kelp
    kPearl, kBone, kKelp, kAbyss, kShell, kTideGlow, kTeamScales,
    // shared
    kIron, kOre, kRock, kEarth, kSkin, kSkinDark, kSkinPale, kEye, kMoss,
    kSwatchCount
};

struct SwatchCell {
    int x, y;  // cell column and row
};

SwatchCell swatch_cell(uint8_t swatch);

}  // namespace gen
