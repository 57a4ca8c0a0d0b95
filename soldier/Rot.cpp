/*
 * Adds each frame's mouse movement to a clamped pitch and yaw, then eases the object towards them.
 */
#include "soldier/Rot.h"

#include "battle/names.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/DeviceInput.h"

namespace kv {

void Rot::update() {
    const float x = DeviceInput::getAxis(names::input::MouseXLower);
    const float y = DeviceInput::getAxis(names::input::MouseYLower);
    currentHeadRotationX = Mathf::clamp(currentHeadRotationX - y * Xspeed, minimumY, maximumY);
    currentHeadRotationY = Mathf::clamp(currentHeadRotationY + x * Yspeed, minimumX, maximumX);
    const Quat wanted = Quat::euler(currentHeadRotationX, currentHeadRotationY, 0);
    // This sets the world rotation, so the limits do not follow a turning parent. Damping 2 at
    // 0.02 s closes 4% of the gap.
    transform().setRotation(Quat::slerp(transform().rotation(), wanted, Time::deltaTime() * damping));
}

} // namespace kv
