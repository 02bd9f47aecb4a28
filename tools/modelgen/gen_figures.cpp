// The skinned figures: one body builder shaped by each figure's look, bound to the
// shared 24 bones, with the clips of gen_clips.
#include "gen_clips.h"
#include "gen_mesh.h"
#include "gen_models.h"
#include "gen_rig.h"
#include "gen_swatches.h"

#include <algorithm>
#include <stdexcept>

namespace gen {

namespace {

// Plain colour paint carries 64 as its fourth value and, unless a caller passes another swatch,
// kPlain. team() uses 192 there and textured() uses 0, so take the helper that matches the kind of
// surface rather than changing r, g and b on another one.
Paint colour(uint8_t r, uint8_t g, uint8_t b, uint8_t swatch = kPlain) { return {r, g, b, 64, swatch}; }
Paint team() { return {255, 255, 255, 192, kTeamCloth}; }
// White with a fourth value of 0, so a figure's own colour has no place here; the swatch index is
// the only thing that varies.
Paint textured(uint8_t swatch) { return {255, 255, 255, 0, swatch}; }

// Each value selects one case in build_body's switch. Headgear is added over the bare skull and
// never replaces it, so each shape has to be larger than the skull where it should cover it.
enum class Head { Bare, Helm, PlumedHelm, Crest, SunDisc, Cap, TallHat, Horned, Crown, Goggles, Mask, FinHelm, Hood, BoneCrown };
// Decides what hangs from the hips and which paints cover the legs, arms, waist and belt. Tunic
// and Armour get the short kilt; the other four get a longer skirt whose hem height depends on the
// value.
enum class Body { Tunic, Robe, Apron, Armour, Coat, Wraps };

// Everything that makes one figure differ from another: build goes to make_rig, motion to
// figure_clips, and the rest is read by build_body. The five main paints have no default here, so
// each branch of look_of sets all five. The stone flag itself changes only the pauldron and spear
// paints; the sentinel's other stone surfaces come from its skin, trim and boots.
struct Look {
    Build build;
    Motion motion;
    Paint skin, cloth, trim, boots, metal;
    Head head = Head::Bare;
    Body body = Body::Tunic;
    double bulk = 1.0;        // limb and torso thickness
    bool pauldrons = false;
    bool cape = false;
    bool quiver = false;
    bool orb = false;          // glowing orb in the left hand
    bool sword = false;
    bool spear_in_hand = false;
    bool lantern = false;
    bool kelp = false;
    bool glow_eyes = false;
    bool stone = false;        // the sentinel: textured stone everywhere
};

// Maps a file name to its look by exact match, overriding only the fields that differ from the
// defaults. Each branch uses team() for either cloth or trim, which is what lets every figure show
// its owner; keep that when adding one. The comma-joined assignments are ordinary statements run
// left to right.
Look look_of(const std::string& f) {
    Look l;
    const Paint hskin = colour(196, 150, 112), oskin = colour(150, 104, 70), tskin = colour(170, 190, 196);
    const Paint ochre = colour(204, 150, 70), brass = colour(214, 170, 78), stone = colour(150, 136, 116);
    const Paint leather = colour(112, 70, 40), copper = colour(190, 112, 60), kelpc = colour(64, 124, 70);
    const Paint pearl = colour(232, 226, 214), bone = colour(222, 212, 184), abyss = colour(34, 44, 66);
    if (f == "hesh_fighter.bin") {
        l.build.height = 1.35;
        l.skin = hskin, l.cloth = team(), l.trim = ochre, l.boots = colour(120, 84, 50), l.metal = brass;
        l.head = Head::Crest, l.body = Body::Armour, l.bulk = 1.1;
        l.motion.fighting = Fighting::OneHand;
    } else if (f == "hesh_ranged.bin") {
        l.build.height = 1.3, l.build.shoulder = 0.15;
        // Cloth is ochre here, so the team colour goes to the trim, which build_body paints on the
        // thighs, hips and kilt of a Tunic.
        l.skin = hskin, l.cloth = ochre, l.trim = team(), l.boots = colour(120, 84, 50), l.metal = brass;
        l.head = Head::SunDisc, l.body = Body::Tunic, l.bulk = 0.9, l.quiver = true, l.spear_in_hand = true;
        l.motion.fighting = Fighting::Thrower;
    } else if (f == "hesh_worker.bin") {
        l.build.height = 1.2, l.build.leg = 0.46;
        l.skin = hskin, l.cloth = team(), l.trim = leather, l.boots = colour(96, 66, 40), l.metal = brass;
        l.head = Head::Cap, l.body = Body::Apron, l.bulk = 1.15;
        l.motion.fighting = Fighting::Worker;
    } else if (f == "hesh_seer.bin") {
        l.build.height = 1.4, l.build.shoulder = 0.14;
        l.skin = hskin, l.cloth = team(), l.trim = brass, l.boots = ochre, l.metal = brass;
        l.head = Head::TallHat, l.body = Body::Robe, l.bulk = 0.95, l.orb = true;
        l.motion.fighting = Fighting::Caster, l.motion.stride_lean = 0.04;
    } else if (f == "hesh_breaker.bin") {
        l.build.height = 1.6, l.build.shoulder = 0.2, l.build.hip = 0.09;
        l.skin = hskin, l.cloth = team(), l.trim = textured(kDarkStone), l.boots = colour(90, 80, 72), l.metal = stone;
        l.head = Head::Horned, l.body = Body::Armour, l.bulk = 1.45, l.pauldrons = true;
        // The arms are held out at 0.25 instead of the default 0.12 because a bulk of 1.45 widens
        // the torso they must clear, and heavy is at the top of its 0 to 1 scale.
        l.motion.fighting = Fighting::TwoHandHammer, l.motion.heavy = 1.0, l.motion.arm_out = 0.25;
    } else if (f == "hesh_hero.bin") {
        l.build.height = 1.75, l.build.shoulder = 0.17;
        l.skin = hskin, l.cloth = team(), l.trim = brass, l.boots = colour(120, 84, 50), l.metal = brass;
        l.head = Head::Crown, l.body = Body::Armour, l.bulk = 1.2, l.pauldrons = true, l.cape = true, l.sword = true;
        l.motion.fighting = Fighting::Hero, l.motion.arm_out = 0.18;
    } else if (f == "sentinel.bin") {
        l.build.height = 1.5, l.build.shoulder = 0.18;
        l.skin = textured(kSandstoneBlocks), l.cloth = team(), l.trim = textured(kDarkStone);
        l.boots = textured(kDarkStone), l.metal = brass;
        l.head = Head::Helm, l.body = Body::Armour, l.bulk = 1.35, l.pauldrons = true, l.glow_eyes = true;
        // The stone flag switches the pauldrons and spear shaft to dark stone and the spear tip to
        // the crystal glow swatch.
        l.stone = true, l.spear_in_hand = true;
        l.motion.fighting = Fighting::OneHand, l.motion.heavy = 0.7;
    } else if (f == "oru_tinker.bin") {
        l.build.height = 1.15, l.build.leg = 0.45;
        l.skin = oskin, l.cloth = textured(kTeamPatch), l.trim = team(), l.boots = leather;
        l.metal = copper, l.head = Head::Goggles, l.body = Body::Apron, l.bulk = 1.1;
        l.motion.fighting = Fighting::Worker;
    } else if (f == "oru_guard.bin") {
        l.build.height = 1.5;
        l.skin = oskin, l.cloth = textured(kPatchwork), l.trim = team(), l.boots = leather, l.metal = copper;
        l.head = Head::PlumedHelm, l.body = Body::Armour, l.bulk = 1.15;
        l.motion.fighting = Fighting::OneHand;
    } else if (f == "oru_slinger.bin") {
        l.build.height = 1.55, l.build.shoulder = 0.14;
        l.skin = oskin, l.cloth = textured(kPatchwork), l.trim = team(), l.boots = leather, l.metal = copper;
        l.head = Head::Bare, l.body = Body::Coat, l.bulk = 0.9, l.lantern = true;
        l.motion.fighting = Fighting::Thrower;
    } else if (f == "thalm_hauler.bin") {
        l.build.height = 1.35, l.build.leg = 0.44;
        l.skin = tskin, l.cloth = kelpc, l.trim = team(), l.boots = abyss, l.metal = bone;
        l.head = Head::Mask, l.body = Body::Wraps, l.bulk = 1.15, l.kelp = true;
        // Twice the default stride_lean of 0.1, so this worker leans further into its steps than
        // the other two.
        l.motion.fighting = Fighting::Worker, l.motion.stride_lean = 0.2;
    } else if (f == "thalm_guard.bin") {
        l.build.height = 1.6;
        l.skin = tskin, l.cloth = team(), l.trim = bone, l.boots = abyss, l.metal = pearl;
        l.head = Head::FinHelm, l.body = Body::Armour, l.bulk = 1.15, l.pauldrons = true;
        l.motion.fighting = Fighting::Staff;
    } else if (f == "thalm_pearl.bin") {
        l.build.height = 1.6, l.build.shoulder = 0.14;
        l.skin = tskin, l.cloth = textured(kKelp), l.trim = team(), l.boots = abyss, l.metal = pearl;
        l.head = Head::Hood, l.body = Body::Robe, l.bulk = 0.95;
        l.motion.fighting = Fighting::Thrower;
    } else if (f == "thalm_cantor.bin") {
        l.build.height = 2.05, l.build.shoulder = 0.15, l.build.arm = 0.4;
        l.skin = tskin, l.cloth = team(), l.trim = textured(kPearl), l.boots = abyss, l.metal = bone;
        l.head = Head::BoneCrown, l.body = Body::Robe, l.bulk = 1.0, l.kelp = true, l.glow_eyes = true, l.cape = true;
        l.motion.fighting = Fighting::Staff, l.motion.stride_lean = 0.06;
    } else {
        // A name without a branch stops the generator here instead of yielding a default figure,
        // so a name added to figure_files needs a branch above as well.
        throw std::runtime_error("no figure " + f);
    }
    return l;
}

// Sets the mesh's current binding, which applies to the shapes added after it until the next call,
// so bind must come before the shape it is meant for. Calling it with only a bone also resets the
// blend: 255 lies outside the 24 bone indices, and the range goes back to 0, so a blend from an
// earlier limb does not carry over.
void bind(GMesh& m, Bone b, int blend = 255, double from = 0, double to = 0) {
    m.bone = b;
    m.blend_bone = uint8_t(blend);
    m.blend_from = from;
    m.blend_to = to;
}

// Adds a tapered tube from joint a to joint b, following bone a and blending towards next over the
// range 0.75 to 1.0 so the joint bends without a hard crease. Every call here passes the same bone
// for b and next. The binding stays set afterwards, so rebind before adding a shape that belongs
// elsewhere.
void limb(GMesh& m, const Rig& r, Bone a, Bone b, Bone next, double r0, double r1, Paint p, uint32_t n = 10) {
    bind(m, a, next, 0.75, 1.0);
    tube(m, r.head[a], r.head[b], r0, r1, n, p);
}

// Builds the figure in its bind pose around the rig's joint positions: x points forward, y to the
// figure's left and z up, with the ground at 0. Each part follows the same pattern of bind, then
// shapes. Parts overlap at the joints instead of being welded, so shrinking one can open a gap
// beside its neighbour.
void build_body(GMesh& m, const Rig& r, const Look& l) {
    // Sizes are fractions of the height h, and k thickens limbs and torso without lengthening
    // them. A thigh starts at a radius of 0.058 * h * k: about 0.135 for the breaker (1.6, 1.45)
    // but 0.081 for the slinger (1.55, 0.9).
    const double h = r.build.height, k = l.bulk;
    const V3* hd = r.head.data();
    // Legs.
    for (int s = 0; s < 2; ++s) {
        const Bone up = s == 0 ? kLUpLeg : kRUpLeg;
        // Relies on the Bone enum listing upper leg, leg, foot and toe one after another on both
        // sides. Reordering the enum would bind the leg parts to the wrong bones without any
        // error.
        const Bone leg = Bone(up + 1), foot = Bone(up + 2), toe = Bone(up + 3);
        limb(m, r, up, leg, leg, 0.058 * h * k, 0.045 * h * k, l.body == Body::Armour ? l.cloth : l.trim, 10);
        limb(m, r, leg, foot, foot, 0.044 * h * k, 0.032 * h * k, l.boots, 10);
        bind(m, leg);
        // The knee ball's radius of 0.05 is larger than the two tube ends that meet here, 0.045
        // and 0.044, so it covers the seam when the leg bends.
        ellipsoid(m, hd[leg] + V3{0.012 * h, 0, 0}, V3{0.05, 0.05, 0.05} * (h * k), M3{}, 10, 6, l.boots);
        bind(m, foot);
        // Only the sideways position comes from the rig. Forward and vertical positions of the
        // foot and toe are set from the origin, which assumes the figure stands at x = 0 on the
        // ground.
        const double fy = hd[foot].y;
        box(m, {0.03 * h, fy, 0.03 * h}, V3{0.075 * h, 0.038 * h * k, 0.03 * h}, l.boots);
        bind(m, toe);
        // The centre height equals the vertical radius, 0.022 * h, so the toe just touches the
        // ground. Change the two together.
        ellipsoid(m, {0.11 * h, fy, 0.022 * h}, V3{0.04 * h, 0.036 * h * k, 0.022 * h}, M3{}, 8, 4, l.boots);
    }
    // Hips and torso.
    bind(m, kHips);
    ellipsoid(m, hd[kHips] + V3{0, 0, -0.01 * h}, V3{0.11 * h * k, 0.13 * h * k, 0.07 * h}, M3{}, 14, 8, l.trim);
    bind(m, kSpine02, kSpine01, 0.5, 1.0);
    // The profile starts 0.04 * h below the kSpine02 joint and adds the same 0.04 * h to its last
    // height, so the waist ends exactly at kSpine01, where the chest begins. Its top radius of
    // 0.11 meets the chest's 0.112.
    lathe(m, hd[kSpine02] - V3{0, 0, 0.04 * h}, M3{},
          {{0.1 * h * k, 0}, {0.105 * h * k, 0.08 * h}, {0.11 * h * k, hd[kSpine01].z - hd[kSpine02].z + 0.04 * h}}, 14,
          l.body == Body::Apron ? l.trim : l.cloth, 1.0, 1.15);
    bind(m, kSpine01, kSpine, 0.3, 1.0);
    // Profile heights are fractions of the distance from kSpine01 to the neck, so the chest closes
    // at the neck joint whatever the build. The last radius leaves out k, which keeps the collar
    // fitted to a neck that bulk does not thicken.
    const double chest_top = hd[kNeck].z - hd[kSpine01].z;
    lathe(m, hd[kSpine01], M3{},
          {{0.112 * h * k, 0}, {0.125 * h * k, 0.5 * chest_top}, {0.12 * h * k, 0.8 * chest_top},
           {0.06 * h, chest_top}},
          14, l.cloth, 1.0, 1.35);
    // Belt.
    bind(m, kSpine02);
    // At a radius of 0.112 the belt stays outside the waist, which is at most 0.105 at this
    // height, so the two surfaces do not fight.
    lathe(m, hd[kSpine02] - V3{0, 0, 0.03 * h}, M3{}, {{0.112 * h * k, 0}, {0.112 * h * k, 0.035 * h}}, 14,
          l.body == Body::Robe ? l.trim : textured(kLeather), 1.0, 1.18);
    // Skirts and robes hang from the hips.
    if (l.body == Body::Robe || l.body == Body::Coat || l.body == Body::Apron || l.body == Body::Wraps) {
        // The whole skirt follows the hips alone, so the legs swing inside it; the width at the
        // hem is what gives them room.
        bind(m, kHips);
        // Hem heights are measured from the ground, not from the hips. The seer's robe, with h =
        // 1.4, ends at 0.06 * 1.4 = 0.084, while a coat stops at 0.26 * h. The hem must stay below
        // top or the profile would turn upside down.
        const double bottom = l.body == Body::Robe ? 0.06 * h : (l.body == Body::Coat ? 0.26 * h : 0.3 * h);
        const double top = hd[kHips].z + 0.03 * h;
        const double flare = l.body == Body::Robe ? 0.2 : 0.15;
        const Paint p = l.body == Body::Apron ? l.trim : l.cloth;
        lathe(m, {0, 0, bottom}, M3{},
              {{flare * h * k, 0}, {0.14 * h * k, (top - bottom) * 0.5}, {0.115 * h * k, top - bottom}}, 16, p, 1.0,
              l.body == Body::Apron ? 1.25 : 1.15);
    } else {
        // A short kilt of plates over the thighs.
        bind(m, kHips);
        // Starts 0.16 * h below the hips and is 0.17 * h tall, so its upper edge reaches 0.01 * h
        // above the joint and overlaps the hip shape.
        lathe(m, {0, 0, hd[kHips].z - 0.16 * h}, M3{}, {{0.15 * h * k, 0}, {0.125 * h * k, 0.17 * h}}, 14, l.trim, 1.0,
              1.2);
    }
    // Neck and head.
    bind(m, kNeck);
    // Begins 0.02 * h below the neck joint so the narrower neck, 0.04 * h, is sunk into the
    // chest's 0.06 * h opening and leaves no hole.
    tube(m, hd[kNeck] - V3{0, 0, 0.02 * h}, hd[kHead], 0.04 * h, 0.038 * h, 8, l.skin);
    bind(m, kHead);
    // Centre of the skull, above the head joint; the face and all headgear are placed from it.
    // Neither hc nor hr uses bulk, so headgear fits every figure the same way.
    const V3 hc = hd[kHead] + V3{0.005 * h, 0, 0.06 * h};
    const double hr = 0.075 * h;
    // The skull reaches 1.1 * hr, or 0.0825 * h, above hc. A closed helmet has to end higher than
    // that: the plain helm ends at -0.02 + 0.13 = 0.11 times h.
    ellipsoid(m, hc, V3{hr, hr * 0.9, hr * 1.1}, M3{}, 14, 10, l.skin);
    // Face: a nose and two eyes that read at a distance.
    box(m, hc + V3{hr * 0.95, 0, -0.01 * h}, V3{0.012 * h, 0.01 * h, 0.016 * h}, l.skin);
    const Paint eye = l.glow_eyes ? Paint{110, 240, 250, 64, kCrystalGlow} : Paint{30, 24, 20, 64, kPlain};
    // Eyes sit at 0.032 * h to either side. The goggles use the same offset for their lenses, so
    // move both together.
    for (const double s : {1.0, -1.0})
        ellipsoid(m, hc + V3{hr * 0.85, s * 0.032 * h, 0.012 * h}, V3{0.014 * h, 0.016 * h, 0.016 * h}, M3{}, 6, 4, eye);
    const Paint metal = l.metal;
    // Headgear inherits the kHead binding set above. There is no default case, so a new Head value
    // without its own case would give a bare head.
    switch (l.head) {
        case Head::Bare: break;
        case Head::Helm:
            lathe(m, hc + V3{0, 0, -0.02 * h}, M3{}, {{hr * 1.12, 0}, {hr * 1.1, 0.05 * h}, {hr * 0.8, 0.1 * h}, {0, 0.13 * h}},
                  14, metal);
            break;
        case Head::PlumedHelm:
            // A copper pot helm with a brass rim and a team-coloured horsehair plume.
            lathe(m, hc + V3{0, 0, -0.02 * h}, M3{}, {{hr * 1.16, 0}, {hr * 1.12, 0.05 * h}, {hr * 0.85, 0.1 * h}, {0, 0.12 * h}},
                  14, Paint{176, 104, 56, 64, kCopper});
            lathe(m, hc + V3{0, 0, -0.025 * h}, M3{}, {{hr * 1.2, 0}, {hr * 1.2, 0.015 * h}}, 14, colour(214, 170, 84));
            tube(m, hc + V3{0.02 * h, 0, 0.1 * h}, hc + V3{-0.1 * h, 0, 0.16 * h}, 0.03 * h, 0.012 * h, 8, team());
            break;
        case Head::Crest:
            lathe(m, hc + V3{0, 0, -0.01 * h}, M3{}, {{hr * 1.1, 0}, {hr * 1.05, 0.05 * h}, {hr * 0.7, 0.1 * h}, {0, 0.12 * h}},
                  14, metal);
            box(m, hc + V3{-0.01 * h, 0, 0.1 * h}, V3{0.08 * h, 0.012 * h, 0.035 * h}, team());
            break;
        case Head::SunDisc:
            lathe(m, hc + V3{0, 0, 0.03 * h}, M3{}, {{hr * 1.05, 0}, {hr * 0.9, 0.04 * h}}, 12, metal);
            // A tube with a radius of 0.13 * h but a length of only 0.015 * h makes an upright
            // disc facing forward. It starts 0.07 * h behind the centre, just inside the back of
            // the skull, so it looks attached.
            tube(m, hc + V3{-0.07 * h, 0, 0.08 * h}, hc + V3{-0.085 * h, 0, 0.08 * h}, 0.13 * h, 0.13 * h, 16,
                 colour(232, 186, 70));
            break;
        case Head::Cap:
            lathe(m, hc + V3{0, 0, 0.02 * h}, M3{}, {{hr * 1.08, 0}, {hr * 0.95, 0.05 * h}, {0, 0.07 * h}}, 12,
                  colour(150, 110, 70));
            box(m, hc + V3{0.08 * h, 0, 0.03 * h}, V3{0.04 * h, 0.06 * h, 0.006 * h}, colour(150, 110, 70));
            break;
        case Head::TallHat:
            // The brim is 1.5 * hr wide and 0.01 * h thick, then the profile narrows sharply
            // before the long taper up to 0.02 * h.
            lathe(m, hc + V3{0, 0, 0.03 * h}, M3{}, {{hr * 1.5, 0}, {hr * 1.5, 0.01 * h}, {hr * 0.8, 0.03 * h}, {0.02 * h, 0.28 * h}},
                  14, metal);
            break;
        case Head::Horned:
            lathe(m, hc + V3{0, 0, -0.02 * h}, M3{}, {{hr * 1.15, 0}, {hr * 1.1, 0.06 * h}, {0, 0.12 * h}}, 14,
                  textured(kDarkStone));
            // An end radius of 0 closes the tube to a point, so the horns need no separate tip;
            // the spikes, arrows and spear head below use the same trick.
            for (const double s : {1.0, -1.0})
                tube(m, hc + V3{0, s * 0.07 * h, 0.06 * h}, hc + V3{0.05 * h, s * 0.16 * h, 0.16 * h}, 0.025 * h, 0, 8,
                     colour(222, 212, 184));
            break;
        case Head::Crown:
            lathe(m, hc + V3{0, 0, 0.03 * h}, M3{}, {{hr * 1.02, 0}, {hr * 1.05, 0.04 * h}}, 14, metal);
            for (int i = 0; i < 5; ++i) {
                // Five points, 72 degrees apart, with the first facing forward. They start at 0.07
                // * h, which is the ring's upper edge (0.03 + 0.04), and lean out by 5 percent.
                const double a = kTau * i / 5;
                tube(m, hc + V3{hr * gcos(a), hr * gsin(a), 0.07 * h}, hc + V3{hr * 1.05 * gcos(a), hr * 1.05 * gsin(a), 0.12 * h},
                     0.012 * h, 0, 5, metal);
            }
            break;
        case Head::Goggles:
            lathe(m, hc + V3{0, 0, 0.02 * h}, M3{}, {{hr * 1.06, 0}, {hr * 0.9, 0.05 * h}, {0, 0.075 * h}}, 12,
                  colour(112, 70, 40));
            for (const double s : {1.0, -1.0})
                tube(m, hc + V3{hr * 0.8, s * 0.032 * h, 0.02 * h}, hc + V3{hr * 1.05, s * 0.032 * h, 0.02 * h}, 0.022 * h,
                     0.022 * h, 8, Paint{214, 170, 84, 64, kCopper});
            break;
        case Head::Mask:
            box(m, hc + V3{hr * 0.8, 0, 0}, V3{0.02 * h, hr * 0.8, hr * 0.9}, colour(222, 212, 184));
            break;
        case Head::FinHelm:
            lathe(m, hc + V3{0, 0, -0.02 * h}, M3{}, {{hr * 1.12, 0}, {hr * 1.1, 0.06 * h}, {hr * 0.6, 0.11 * h}, {0, 0.12 * h}},
                  14, textured(kPearl));
            // The fin is thin sideways and long from front to back, and it sits low enough to be
            // rooted in the top of the helmet.
            box(m, hc + V3{-0.02 * h, 0, 0.12 * h}, V3{0.09 * h, 0.01 * h, 0.05 * h}, team());
            break;
        case Head::Hood:
            // Set back by 0.02 * h so that the rim, 1.3 * hr or 0.0975 * h wide, comes forward to
            // only 0.0775 * h, barely past the front of the skull.
            lathe(m, hc + V3{-0.02 * h, 0, -0.07 * h}, M3{}, {{hr * 1.3, 0}, {hr * 1.25, 0.1 * h}, {hr * 0.8, 0.17 * h}, {0, 0.2 * h}},
                  14, l.cloth, 1.0, 1.0);
            break;
        case Head::BoneCrown:
            for (int i = 0; i < 7; ++i) {
                const double a = kPi * 0.5 + kPi * (i - 3) / 5.0;
                tube(m, hc + V3{-hr * 0.6 * gcos(a), hr * 0.9 * gsin(a) * (i % 2 ? 1 : -1) * 0.9, 0.05 * h},
                     hc + V3{-hr * 0.9 * gcos(a), hr * 1.4 * gsin(a) * (i % 2 ? 1 : -1) * 0.9, 0.22 * h}, 0.016 * h, 0, 5,
                     colour(222, 212, 184));
            }
            break;
    }
    // Arms.
    for (int s = 0; s < 2; ++s) {
        const Bone sh = s == 0 ? kLShoulder : kRShoulder;
        // As with the legs, this needs shoulder, arm, forearm and hand to be consecutive in the
        // Bone enum on both sides.
        const Bone arm = Bone(sh + 1), fore = Bone(sh + 2), hand = Bone(sh + 3);
        bind(m, sh);
        tube(m, hd[sh], hd[arm], 0.045 * h * k, 0.05 * h * k, 8, l.cloth);
        limb(m, r, arm, fore, fore, 0.042 * h * k, 0.036 * h * k, l.body == Body::Robe ? l.cloth : l.skin, 10);
        limb(m, r, fore, hand, hand, 0.036 * h * k, 0.03 * h * k, l.body == Body::Armour ? l.metal : l.skin, 10);
        bind(m, arm);
        // The ball's 0.055 radius exceeds the shoulder tube's 0.05 and the upper arm's 0.042,
        // which hides the joint as the arm swings.
        ellipsoid(m, hd[arm], V3{0.055, 0.055, 0.055} * (h * k), M3{}, 10, 6, l.pauldrons ? l.metal : l.cloth);
        if (l.pauldrons) {
            // Left is +y and right is -y, so multiplying by side pushes each pauldron outwards.
            const double side = s == 0 ? 1 : -1;
            ellipsoid(m, hd[arm] + V3{0, side * 0.01 * h, 0.02 * h}, V3{0.085 * h, 0.075 * h, 0.05 * h} * k, M3{}, 12, 6,
                      l.stone ? textured(kDarkStone) : l.metal);
        }
        bind(m, hand);
        ellipsoid(m, hd[hand] + V3{0.005 * h, 0, -0.035 * h}, V3{0.03 * h, 0.025 * h, 0.04 * h} * k, M3{}, 8, 5, l.skin);
    }
    // Extras.
    if (l.cape) {
        bind(m, kSpine, kHips, 0.2, 1.0);
        // The cape runs from 0.12 * h above the ground to 0.06 * h above the kSpine joint;
        // subtracting the 0.12 * h start turns that into profile heights.
        const double top = hd[kSpine].z + 0.06 * h;
        lathe(m, {-0.1 * h * k, 0, 0.12 * h}, M3{},
              {{0.02 * h, 0}, {0.05 * h, (top - 0.12 * h) * 0.5}, {0.04 * h, top - 0.12 * h}}, 10, team(), 0.6, 3.5);
    }
    if (l.quiver) {
        bind(m, kSpine01);
        // Slants across the back from low on the right to high on the left. Its mouth is at 0.22 *
        // h, and the arrows below start at 0.2 * h so their ends are hidden inside.
        tube(m, hd[kSpine01] + V3{-0.14 * h, -0.05 * h, -0.08 * h}, hd[kSpine01] + V3{-0.16 * h, 0.07 * h, 0.22 * h},
             0.035 * h, 0.04 * h, 8, colour(112, 70, 40));
        for (int i = 0; i < 3; ++i)
            tube(m, hd[kSpine01] + V3{-0.16 * h, 0.06 * h + 0.012 * h * i, 0.2 * h},
                 hd[kSpine01] + V3{-0.17 * h, 0.1 * h + 0.012 * h * i, 0.36 * h}, 0.008 * h, 0, 5, colour(214, 170, 78));
    }
    if (l.orb) {
        bind(m, kLHand);
        ellipsoid(m, hd[kLHand] + V3{0.05 * h, 0, -0.05 * h}, V3{0.045, 0.045, 0.045} * h, M3{}, 10, 6,
                  textured(kCrystalGlow));
    }
    if (l.sword) {
        bind(m, kRHand);
        // The grip is 0.04 * h below the hand joint, inside the fist shape. The spear uses the
        // same point in the same hand, so a look should set only one of the two flags.
        const V3 g = hd[kRHand] + V3{0.01 * h, 0, -0.04 * h};
        tube(m, g + V3{0, 0, 0.05 * h}, g - V3{0, 0, 0.05 * h}, 0.014 * h, 0.014 * h, 6, colour(112, 70, 40));
        box(m, g - V3{0, 0, 0.055 * h}, V3{0.018 * h, 0.07 * h, 0.01 * h}, colour(214, 170, 78));
        // In the bind pose the blade points straight down from the grip; the clips turn it by
        // moving the hand bone.
        box(m, g - V3{0, 0, 0.3 * h}, V3{0.008 * h, 0.028 * h, 0.24 * h}, colour(200, 204, 214));
    }
    if (l.spear_in_hand) {
        bind(m, kRHand);
        const V3 g = hd[kRHand] + V3{0.01 * h, 0, -0.04 * h};
        const Paint shaft = l.stone ? textured(kDarkStone) : colour(124, 82, 48);
        // The shaft runs from 0.35 * h below the grip to 0.5 * h above, exactly where the head
        // starts, so the spear is 0.99 * h long in all.
        tube(m, g + V3{0.0, 0, -0.35 * h}, g + V3{0.0, 0, 0.5 * h}, 0.012 * h, 0.012 * h, 6, shaft);
        tube(m, g + V3{0.0, 0, 0.5 * h}, g + V3{0.0, 0, 0.64 * h}, 0.028 * h, 0, 6,
             l.stone ? Paint{120, 235, 250, 64, kCrystalGlow} : colour(232, 186, 70));
    }
    if (l.lantern) {
        bind(m, kHips);
        // Hangs at the right hip, and because it is bound to the hips it stays steady while the
        // arms move. The lid starts at 0.07 * h, the height where the glass ends.
        const V3 c = hd[kHips] + V3{0.06 * h, -0.15 * h, -0.08 * h};
        lathe(m, c, M3{}, {{0.03 * h, 0}, {0.04 * h, 0.03 * h}, {0.03 * h, 0.07 * h}}, 8, Paint{255, 200, 90, 64, kCrystalGlow});
        lathe(m, c + V3{0, 0, 0.07 * h}, M3{}, {{0.035 * h, 0}, {0, 0.03 * h}}, 8, colour(190, 112, 60));
    }
    if (l.kelp) {
        bind(m, kSpine01);
        for (int i = 0; i < 5; ++i) {
            // Spreads five strands from 108 to 252 degrees in steps of 36, centred on 180, so they
            // hang over the back and leave the chest clear.
            const double a = kPi * 0.6 + kPi * 0.8 * i / 4.0;
            const V3 base = hd[kSpine01] + V3{0.12 * h * gcos(a), 0.13 * h * gsin(a), 0.12 * h};
            tube(m, base, base + V3{0.02 * h * gcos(a), 0.03 * h * gsin(a), -0.3 * h}, 0.018 * h, 0.004 * h, 5,
                 colour(70, 140, 80));
        }
    }
}

// Builds the body twice, each time into a fresh mesh, with level 0 first. build_body never looks
// at the level and asks for the same segment counts both times, so any reduction happens in the
// shape helpers or in to_lod; that is why m.lod is set before the shapes are added.
std::vector<BakedLod> figure_lods(const Rig& rig, const Look& look) {
    std::vector<BakedLod> lods;
    for (int lod = 0; lod < 2; ++lod) {
        GMesh m;
        m.lod = lod;
        build_body(m, rig, look);
        lods.push_back(to_lod(m, lod == 0 ? 256 : 64));
    }
    return lods;
}

}  // namespace

// The list is built once and lives until the program ends, so the returned reference can be kept.
// Each name has to match a branch in look_of exactly.
const std::vector<std::string>& figure_files() {
    static const std::vector<std::string> files = {
        "hesh_fighter.bin", "hesh_ranged.bin", "hesh_worker.bin", "hesh_seer.bin", "hesh_breaker.bin",
        "hesh_hero.bin",    "sentinel.bin",    "oru_tinker.bin",  "oru_guard.bin", "oru_slinger.bin",
        "thalm_hauler.bin", "thalm_guard.bin", "thalm_pearl.bin", "thalm_cantor.bin"};
    return files;
}

// Measures how far the feet slide in the walking clips and returns the worst result, or 0 if the
// figure has neither a walk nor a carry clip. It makes its own look and rig, so it can be called
// without build_figure.
double figure_slip(const std::string& file) {
    const Look look = look_of(file);
    const Rig rig = make_rig(look.build);
    double worst = 0;
    for (const ClipPlan& plan : figure_clips(file, rig, look.motion)) {
        if (plan.name != "walk" && plan.name != "carry") continue;
        ClipPlan at_pace = plan;
        // Clips of speed 0 are made for the Renderer's top rate: their pace is the unit's.
        if (plan.speed == 0) at_pace.speed = float(file == "oru_tinker.bin" ? 215.0 * 10 / 1024 / 2.5 : 190.0 * 10 / 1024 / 2.5);
        worst = std::max(worst, foot_slip(rig, at_pace));
    }
    return worst;
}

// Assembles the asset from a single rig: skeleton, clips and meshes must all come from the same
// one, or the skin would not match the bones that move it. An unknown name throws from look_of
// before anything is built.
SkinnedAsset build_figure(const std::string& file) {
    const Look look = look_of(file);
    const Rig rig = make_rig(look.build);
    SkinnedAsset a;
    // Bones are written in enum order because the meshes and parent links refer to them by index.
    // Sorting or skipping entries here would attach the skin to the wrong bones.
    for (int b = 0; b < 24; ++b) {
        a.bone_names.push_back(kBoneNames[b]);
        a.parents.push_back(kBoneParents[b]);
        a.bind_heads.push_back({float(rig.head[b].x), float(rig.head[b].y), float(rig.head[b].z)});
    }
    for (const ClipPlan& plan : figure_clips(file, rig, look.motion)) a.clips.push_back(bake_clip(rig, plan));
    a.lods = figure_lods(rig, look);
    return a;
}

}  // namespace gen
