/*
 * Turns an object from look input, one axis per component: the Mouse_x case rotates and returns,
 * and other settings go on to the pitch. The scope toggle comes before that split, so it works
 * with either axis.
 */
#include "combat/Rotationzpu.h"

#include <algorithm>

#include "battle/names.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"
#include "engine/render/Camera.h"

namespace kv {

namespace {
// std::clamp needs its lower bound first, so the limits may be given in either order: (50, 45,
// -45) gives 45.
float clampEither(float v, float a, float b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }
} // namespace

void Rotationzpu::start() {
    if (cameraSen) Camera = getComponent<kv::Camera>();
}

void Rotationzpu::update() {
    if (cameraSen && OnScreenInput::getButtonDown(names::input::Scop)) {
        if (kv::Camera* c = Camera.get()) {
            Scop_on = !Scop_on;
            c->fieldOfView = Scop_on ? FeldOfView : kUnscopedFieldOfView;
        }
    }
    if (axes == RotationAxis::Mouse_x) {
        transform().rotate(Vec3{0, OnScreenInput::getAxis(names::input::MouseXLower), 0});
        return;
    }
    if (WeaponCamera_PlayerCamera) {
        const float aimUp = animator ? animator->getFloat(names::anim::AimingUp) : 0.0f;
        // The pitch is computed afresh from the pose, not added up: an aim value of 0.5 gives 22.5
        // degrees.
        _rotationX = clampEither(aimUp * 45.0f, minimumVert, maximumVert);
    } else {
        // A positive axis value lowers the angle: from -44, an input of 3 gives -47, which is held
        // at -45 with the default limits.
        _rotationX = clampEither(_rotationX - OnScreenInput::getAxis(names::input::MouseYLower), minimumVert, maximumVert);
    }
    transform().setLocalEulerAngles({_rotationX, transform().localEulerAngles().y, 0});
}

} // namespace kv
