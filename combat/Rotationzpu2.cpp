/*
 * Applies look input scaled by its own sensitivities, adding up a clamped pitch in _rotationX or
 * turning the object directly about its vertical axis.
 */
#include "combat/Rotationzpu2.h"

#include <algorithm>

#include "battle/names.h"
#include "engine/core/Transform.h"
#include "engine/input/DeviceInput.h"
#include "engine/input/OnScreenInput.h"

namespace kv {

void Rotationzpu2::update() {
    if (axes == RotationAxis::Mouse_y) {
        const float lo = std::min(minimumVert, maximumVert), hi = std::max(minimumVert, maximumVert);
        _rotationX = std::clamp(_rotationX - DeviceInput::getAxis(names::input::MouseYLower) * sensVertical, lo, hi);
        // The pitch is written from _rotationX, while the current yaw is read back and kept and
        // the roll is held at zero.
        transform().setLocalEulerAngles({_rotationX, transform().localEulerAngles().y, 0});
    } else {
        transform().rotate(Vec3{0, OnScreenInput::getAxis(names::input::MouseXLower) * sensHorizontal, 0});
    }
}

} // namespace kv
