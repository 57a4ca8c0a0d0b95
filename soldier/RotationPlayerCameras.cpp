/*
 * Applies on-screen look input every frame, either as a turn of this object or as a pitch shared
 * by two cameras, depending on axes. The scope toggle is independent of that choice.
 */
#include "soldier/RotationPlayerCameras.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"
#include "engine/render/Camera.h"

namespace kv {

void RotationPlayerCameras::start() {
    if (cameraSen) Camera = getComponent<kv::Camera>();
}

void RotationPlayerCameras::update() {
    if (cameraSen && OnScreenInput::getButtonDown(names::input::Scop)) {
        Scop_on = !Scop_on;
        if (kv::Camera* cam = Camera.get()) cam->fieldOfView = Scop_on ? FeldOfView : kUnscopedFieldOfView;
    }
    if (axes == RotationAxis::Mouse_y) {
        // The clamped value is what is stored, so pushing past a limit builds up no excess: 44.5
        // with an axis of -1 becomes 45, and the next opposite drag acts at once.
        _rotationX = Mathf::clamp(_rotationX - OnScreenInput::getAxis(names::input::MouseYLower), minimumVert, maximumVert);
        const float yaw = transform().localEulerAngles().y;
        if (Transform* w = WeaponCamera.get()) w->setLocalEulerAngles({_rotationX, yaw, 0});
        if (Transform* p = PlayerCamera.get()) p->setLocalEulerAngles({_rotationX, yaw, 0});
    } else if (axes == RotationAxis::Mouse_x) {
        transform().rotate(Vec3(0, OnScreenInput::getAxis(names::input::MouseXLower), 0));
    }
}

} // namespace kv
