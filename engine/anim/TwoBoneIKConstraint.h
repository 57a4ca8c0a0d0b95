#pragma once
// A two-bone limb constraint (arm or leg): the tip reaches for `target`, bending toward
// `hint`, by `weight` times the weight of the rig above it.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace kv {

class TwoBoneIKConstraint : public Component {
public:
    float weight = 1;
    Ref<Transform> root, mid, tip;
    Ref<Transform> target, hint;

    // weight x the nearest Rig's weight (1 without one), clamped to [0, 1]; 0 without target.
    float effectiveWeight() const;
    // Where the tip is pulled: from the tip's position toward the target by the effective
    // weight (the target itself without a tip, the tip's position without a target).
    Vec3 solvedTipPosition() const;
};

} // namespace kv
