#pragma once
// The clips of the figures: idle, walk, attack or cast, carry, work, ability, die,
// made from a few motions shared by every figure and shaped by its style.
#include "gen_rig.h"

#include <vector>

namespace gen {

enum class Fighting { OneHand, TwoHandHammer, Thrower, Caster, Worker, Hero, Staff };

struct Motion {
    Fighting fighting = Fighting::OneHand;
    double hold_elbow = 0.3;    // the weapon arm's elbow at rest
    double arm_out = 0.12;      // arms held away from a bulky body
    double stride_lean = 0.1;
    double heavy = 0.0;         // 0 light .. 1 heavy: slower, lower, wider
};

// The figure's clips in file order; `file` chooses the table's rows.
std::vector<ClipPlan> figure_clips(const std::string& file, const Rig& rig, const Motion& m);

}  // namespace gen
