// The shared texture atlas: painted once at 256 and box-filtered for the smaller LODs.
#include "gen_mesh.h"
#include "gen_swatches.h"

#include <array>

namespace gen {

namespace {

// Each value picks one branch of the switch in paint_texel(). A pattern without a branch there
// would come out flat, because the brightness factor stays 1 and the tilt 0.
enum Pattern { kFlat, kBlocks, kPlanks, kPatches, kStripes, kScales, kSpeckle, kBorder, kEyeDot, kGlow };

// The base look of a swatch before its pattern is laid over it. The pattern may change the colour
// and the team mark from texel to texel, while shine is the same over the whole swatch.
struct SwatchLook {
    uint8_t r, g, b;
    Pattern pattern;
    bool team;
    uint8_t shine;
};

// A swatch that has no case here gets flat magenta with no shine, so it stands out on a model.
SwatchLook look(uint8_t s) {
    switch (s) {
        case kPlain: return {220, 220, 220, kFlat, false, 40};
        case kTeamCloth: return {210, 210, 210, kSpeckle, true, 30};
        case kTeamBanner: return {215, 215, 215, kBorder, true, 40};
        case kSandstone: return {196, 168, 118, kSpeckle, false, 30};
        case kSandstoneBlocks: return {188, 160, 112, kBlocks, false, 30};
        case kDarkStone: return {112, 100, 88, kBlocks, false, 25};
        case kOchrePlaster: return {204, 150, 70, kSpeckle, false, 30};
        case kBrass: return {214, 170, 78, kFlat, false, 230};
        case kBronze: return {150, 102, 52, kFlat, false, 180};
        case kTerracotta: return {170, 84, 52, kPlanks, false, 40};
        case kHeshWood: return {124, 82, 48, kPlanks, false, 30};
        case kCrystalGlow: return {110, 230, 245, kGlow, false, 255};
        case kCopper: return {190, 112, 60, kSpeckle, false, 210};
        case kLeather: return {112, 70, 40, kSpeckle, false, 50};
        case kPatchwork: return {170, 120, 70, kPatches, false, 40};
        case kCanvas: return {214, 196, 156, kSpeckle, false, 20};
        case kRope: return {168, 136, 88, kStripes, false, 20};
        case kDarkWood: return {82, 54, 34, kPlanks, false, 30};
        case kFelt: return {70, 58, 60, kSpeckle, false, 15};
        case kTeamPatch: return {205, 205, 205, kPatches, true, 40};
        case kPearl: return {232, 226, 214, kScales, false, 240};
        case kBone: return {222, 212, 184, kSpeckle, false, 60};
        case kKelp: return {64, 124, 70, kStripes, false, 60};
        case kAbyss: return {34, 44, 66, kSpeckle, false, 120};
        case kShell: return {214, 160, 160, kScales, false, 160};
        case kTideGlow: return {90, 220, 200, kGlow, false, 255};
        case kTeamScales: return {210, 210, 215, kScales, true, 140};
        case kIron: return {120, 124, 134, kFlat, false, 170};
        case kOre: return {64, 214, 238, kGlow, false, 255};
        case kRock: return {110, 106, 100, kSpeckle, false, 20};
        case kEarth: return {92, 76, 56, kSpeckle, false, 10};
        case kSkin: return {196, 150, 112, kFlat, false, 40};
        case kSkinDark: return {140, 96, 66, kFlat, false, 40};
        case kSkinPale: return {200, 206, 204, kFlat, false, 80};
        case kEye: return {240, 232, 200, kEyeDot, false, 200};
        case kMoss: return {80, 110, 60, kSpeckle, false, 10};
        default: return {255, 0, 255, kFlat, false, 0};
    }
}

// Values stay unrounded doubles so that atlas_textures() can average many texels and round only
// once, at the end.
struct Texel {
    double r, g, b;       // albedo 0..255
    double nx, ny;        // tangent-space normal tilt
    double team, shine;   // 0..255
};

// Paints one texel of swatch s. x and y are local to the swatch, 0..31, and the centres and edges
// below (15.5, 28) count on that. k scales the brightness, and nx and ny tilt the surface.
Texel paint_texel(uint8_t s, int x, int y) {
    const SwatchLook l = look(s);
    double k = 1.0, nx = 0, ny = 0;
    const double n = hash01(uint32_t(s), uint32_t(x), uint32_t(y));
    bool team = l.team;
    double r = l.r, g = l.g, b = l.b;
    switch (l.pattern) {
        case kFlat: break;
        case kSpeckle: k = 0.94 + 0.1 * n; break;
        case kBlocks: {
            // Courses are 8 texels high and stones 16 wide, with odd courses shifted by half a
            // stone. At x = 8, y = 8 the row is 1 and bx is (8 + 8) % 16 = 0, so a joint falls
            // there, in the middle of the stone above.
            const int row = y / 8;
            const int bx = (x + (row % 2) * 8) % 16, by = y % 8;
            const bool mortar = bx == 0 || by == 0;
            // The stone's own column and row go into the hash, so a whole stone shares one shade
            // and only n varies inside it. Mortar stays at a plain 0.62.
            k = mortar ? 0.62 : 0.92 + 0.08 * hash01(uint32_t(s), uint32_t((x + (row % 2) * 8) / 16), uint32_t(row)) +
                                    0.05 * n;
            // The texels next to the joints tilt in opposite directions on opposite sides, which
            // makes each stone look raised.
            if (bx == 1) nx = 0.35;
            if (bx == 15) nx = -0.35;
            if (by == 1) ny = 0.35;
            if (by == 7) ny = -0.35;
            break;
        }
        case kPlanks: {
            const int px = x % 8;
            // Boards are 8 texels wide and run along y. The hash takes only the board's number, so
            // its shade holds over the full length.
            k = px == 0 ? 0.65 : 0.9 + 0.1 * hash01(uint32_t(s), uint32_t(x / 8)) + 0.04 * n;
            if (px == 1) nx = 0.3;
            if (px == 7) nx = -0.3;
            break;
        }
        case kPatches: {
            const int px = x / 8, py = y / 8;
            const double h = hash01(uint32_t(s) + 7, uint32_t(px), uint32_t(py));
            const bool seam = x % 8 == 0 || y % 8 == 0;
            // Patchwork of copper, ochre, teal and russet pieces; team pieces on the team swatch.
            static const double tones[4][3] = {{190, 112, 60}, {200, 160, 90}, {70, 130, 120}, {150, 70, 50}};
            // 3.999 instead of 4 keeps the index at 3 even when h is exactly 1, inside the four
            // tones.
            const int t = int(h * 3.999);
            if (!l.team) {
                r = tones[t][0];
                g = tones[t][1];
                b = tones[t][2];
            } else {
                // On a team swatch the colour stays as it is and the patch index decides the mark
                // instead: patches with t = 0 are left out of the team colour.
                team = t != 0;
            }
            // Seams look stitched because the shade changes every two texels: along y = 0, x = 0
            // and 1 give 0.8, x = 2 and 3 give 0.55.
            k = seam ? (((x + y) / 2) % 2 ? 0.55 : 0.8) : 0.95 + 0.05 * n;
            break;
        }
        case kStripes: k = (x % 6 < 2 ? 0.78 : 1.0) + 0.05 * n; break;
        case kScales: {
            // Odd columns of scales are moved down by half a scale, 4 texels, so that neighbours
            // interlock.
            const int cx = x % 8, cy = (y + (x / 8) % 2 * 4) % 8;
            const double d = (cx - 3.5) * (cx - 3.5) + (cy - 3.5) * (cy - 3.5);
            k = 0.82 + 0.2 * (1.0 - clamp(d / 16.0, 0, 1));
            // The tilt grows evenly from the middle of the scale to about 0.29 at its rim, which
            // shades it as a dome.
            nx = (cx - 3.5) / 12.0;
            ny = (cy - 3.5) / 12.0;
            break;
        }
        case kBorder: {
            // The frame is three texels wide on all sides: 0..2 and 29..31. It takes the brass
            // colour and drops the team mark, so only the inner field is tinted.
            const bool edge = x < 3 || y < 3 || x > 28 || y > 28;
            if (edge) {
                r = 214;
                g = 170;
                b = 78;
                team = false;
            }
            break;
        }
        case kEyeDot: {
            const double d = (x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5);
            if (d < 60) r = g = b = 20;
            break;
        }
        case kGlow: k = 0.9 + 0.2 * (1.0 - clamp(((x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5)) / 250.0, 0, 1)); break;
    }
    // The clamp matters where k passes 1: the blue 245 of kCrystalGlow times nearly 1.1 in the
    // middle is about 269 and is cut to 255.
    return {clamp(r * k, 0, 255), clamp(g * k, 0, 255), clamp(b * k, 0, 255), nx, ny, team ? 255.0 : 0.0,
            double(l.shine)};
}

// Painted on the first call and kept for the rest of the run, so each LOD width is filtered from
// the same texels.
const std::array<Texel, 256 * 256>& full_atlas() {
    static const std::array<Texel, 256 * 256> atlas = [] {
        std::array<Texel, 256 * 256> a{};
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // The atlas is 8 by 8 cells of 32 texels. x = 40, y = 70 lies in column 1, row 2,
                // which is swatch 17. Cells past the last swatch are filled with kPlain.
                const int s = (y / 32) * 8 + x / 32;
                a[size_t(y) * 256 + size_t(x)] = paint_texel(uint8_t(s < kSwatchCount ? s : kPlain), x % 32, y % 32);
            }
        return a;
    }();
    return atlas;
}

// Rounds to the nearest byte. The clamp comes first, so 255 becomes 255.5 and truncates to 255
// without wrapping to 0.
uint8_t byte_of(double v) { return uint8_t(int(clamp(v, 0, 255) + 0.5)); }

}  // namespace

// The inverse of the cell numbering in full_atlas(): swatch 17 gives column 1, row 2. The two must
// change together, or models would sample the wrong material.
SwatchCell swatch_cell(uint8_t swatch) { return {swatch % 8, swatch / 8}; }

// Replaces both vectors with width * width texels, 2 bytes each for albedo and 4 for detail. width
// must divide 256: 0 would divide by zero, and a width such as 100 would give step 2 and cover
// only the first 200 texels. Down to width 8 each averaged block stays inside one swatch; below
// that, neighbouring materials mix.
void atlas_textures(uint32_t width, std::vector<uint8_t>& albedo, std::vector<uint8_t>& detail) {
    const auto& a = full_atlas();
    const uint32_t step = 256 / width;
    albedo.clear();
    detail.clear();
    for (uint32_t y = 0; y < width; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            Texel sum{};
            for (uint32_t j = 0; j < step; ++j)
                for (uint32_t i = 0; i < step; ++i) {
                    const Texel& t = a[size_t(y * step + j) * 256 + size_t(x * step + i)];
                    sum.r += t.r;
                    sum.g += t.g;
                    sum.b += t.b;
                    sum.nx += t.nx;
                    sum.ny += t.ny;
                    sum.team += t.team;
                    sum.shine += t.shine;
                }
            const double k = 1.0 / double(step * step);
            // Scales to 5, 6 and 5 bits with rounding: a red of 196 gives 23.8 and becomes 24.
            const uint32_t r5 = uint32_t(int(clamp(sum.r * k, 0, 255) * 31.0 / 255.0 + 0.5));
            const uint32_t g6 = uint32_t(int(clamp(sum.g * k, 0, 255) * 63.0 / 255.0 + 0.5));
            const uint32_t b5 = uint32_t(int(clamp(sum.b * k, 0, 255) * 31.0 / 255.0 + 0.5));
            const uint32_t texel = r5 << 11 | g6 << 5 | b5;
            // The 16-bit texel is stored low byte first.
            albedo.push_back(uint8_t(texel));
            albedo.push_back(uint8_t(texel >> 8));
            // Tilt -1..1 maps to 0..255, so a level surface is 128 and a tilt of 0.35 is 172. The
            // reader has to undo the same mapping. Team and shine follow in the third and fourth
            // bytes.
            detail.push_back(byte_of(127.5 + 127.5 * sum.nx * k));
            detail.push_back(byte_of(127.5 + 127.5 * sum.ny * k));
            detail.push_back(byte_of(sum.team * k));
            detail.push_back(byte_of(sum.shine * k));
        }
}

}  // namespace gen
