/*
 * Both components seed camRotation from their local rotation at start, then add scaled horizontal
 * input to its y each frame; only Aiming_position1 passes the result to an animator.
 */
#include "combat/Aiming_position1.h"

#include <algorithm>
#include <string>

#include "battle/names.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"

namespace kv {

namespace {

// A unit quaternion's y lies within -1..1, so the traverse begins within one degree of zero: an
// object turned 90 degrees about y starts at about 0.71.
CamRotation startingRotation(const Transform& t) {
    const Quat q = t.localRotation();
    return {q.x, q.y, q.z, q.w};
}

// Accepts the limits in either order. From 58 with axis 5, factor 1 and limits -60..60 the sum 63
// stops at 60.
float traverse(float y, float factor, float lo, float hi) {
    return std::clamp(y + OnScreenInput::getAxis(names::input::MouseXLower) * factor, std::min(lo, hi),
                      std::max(lo, hi));
}

} // namespace

void Aiming_position1::start() {
    camRotation = startingRotation(transform());
    if (!animator) animator = getComponent<Animator>();
}

void Aiming_position1::update() {
    camRotation.y = traverse(camRotation.y, cameraSmoothingFactor, lookUpMin, lookUpMax);
    if (Animator* a = animator.get()) a->setFloat(names::anim::Aiming_R_L, camRotation.y);
}

void roat_Left_Right_Player::start() { camRotation = startingRotation(transform()); }

void roat_Left_Right_Player::update() {
    const float x = OnScreenInput::getAxis(names::input::MouseXLower);
    if (x > 0) Log::info("MOUSE X" + std::to_string(x));
    camRotation.y = traverse(camRotation.y, cameraSmoothingFactor, lookUpMin, lookUpMax);
}

} // namespace kv
