/*
 * Computes on demand how strongly a limb's tip is pulled and where it would end up, without moving
 * any transform.
 */
#include "engine/anim/TwoBoneIKConstraint.h"

#include <cmath>

#include "engine/anim/Rig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

namespace kv {

float TwoBoneIKConstraint::effectiveWeight() const {
    if (!target) return 0.0f;
    float w = std::isfinite(weight) ? weight : 0.0f;
    // Clamping comes after the product, so weight 2 under a rig at 0.25 gives 0.5.
    if (Rig* rig = gameObject().getComponentInParent<Rig>()) w *= std::isfinite(rig->weight) ? rig->weight : 0.0f;
    return Mathf::clamp01(w);
}

Vec3 TwoBoneIKConstraint::solvedTipPosition() const {
    Transform* t = target.get();
    Transform* end = tip.get();
    if (!t) return end ? end->position() : transform().position();
    if (!end) return t->position();
    return Vec3::lerp(end->position(), t->position(), effectiveWeight());
}

} // namespace kv
