/*
 * Accumulates vertical input into a clamped pitch and feeds it to an animator, taken from the
 * parents unless already assigned.
 */
#include "combat/Aiming_position.h"

#include <algorithm>

#include "battle/names.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/input/OnScreenInput.h"

namespace kv {

void Aiming_position::start() {
    if (!animator) animator = gameObject().getComponentInParent<Animator>();
}

void Aiming_position::update() {
    if (axes != RotationAxis::Mouse_y) return;
    // std::clamp needs its low bound no greater than its high one, so limits entered in reverse
    // are ordered first.
    const float lo = std::min(minimumVert, maximumVert), hi = std::max(minimumVert, maximumVert);
    // An axis reading of 9 lowers the pitch by 0.2.
    _rotationX = std::clamp(_rotationX + OnScreenInput::getAxis(names::input::MouseYLower) / -45.0f, lo, hi);
    if (Animator* a = animator.get()) a->setFloat(names::anim::AimingUp, _rotationX);
}

} // namespace kv
