/*
 * Turns one frame's pointer movement into a yaw step or a new pitch, as `axes` selects.
 */
#include "soldier/NewBehaviourScript.h"

#include "battle/names.h"
#include "engine/core/Transform.h"
#include "engine/input/DeviceInput.h"

namespace kv {

void NewBehaviourScript::update() {
    Transform& t = transform();
    if (axes == rotationAxis::MouseX) {
        t.rotate(Vec3(0, DeviceInput::getAxis(names::input::MouseX) * sensHorizontal, 0));
    } else if (axes == rotationAxis::MouseY) {
        // Pitch is summed in its own field, so it does not depend on how a rotation reads back as
        // Euler angles.
        _rotationX -= DeviceInput::getAxis(names::input::MouseY) * sensVertical;
        t.setLocalEulerAngles({_rotationX, t.localEulerAngles().y, 0});
    }
}

} // namespace kv
