/*
 * Turns or tilts a vehicle camera once a frame; both classes share update, and Car_Inside_Cam_X
 * replaces only the sources of input and sensitivity.
 */
#include "vehicles/Car_Camrea_Rotation.h"

#include <algorithm>
#include <cmath>

#include "battle/names.h"
#include "engine/core/Transform.h"
#include "engine/input/DeviceInput.h"
#include "engine/input/OnScreenInput.h"
#include "engine/settings/Settings.h"

namespace kv {

namespace {
// The tilt builds on its last value, so a single NaN let into _rotationX would stay there.
float finite(float v) { return std::isfinite(v) ? v : 0.0f; }
} // namespace

float Car_Camrea_Rotation::turnInput() const { return DeviceInput::getAxis(names::input::MouseL); }
float Car_Camrea_Rotation::tiltInput() const { return DeviceInput::getAxis(names::input::MouseU); }

float Car_Inside_Cam_X::turnInput() const { return OnScreenInput::getAxis(names::input::MouseXLower); }
float Car_Inside_Cam_X::tiltInput() const { return OnScreenInput::getAxis(names::input::MouseYLower); }

void Car_Inside_Cam_X::readSensitivity() {
    if (!Settings::hasKey(names::key::slider22.name)) return;
    sensHorizontal = sensVertical = Settings::getFloat(names::key::slider22.name);
}

void Car_Camrea_Rotation::update() {
    readSensitivity();
    if (axes == 2) {
        // std::clamp needs its lower bound first, so the limits are sorted and may be set either
        // way round.
        const float lo = std::min(minimumVert, maximumVert), hi = std::max(minimumVert, maximumVert);
        // The tilt is kept in _rotationX instead of being read back from the transform. An input
        // of 0.5 at sensitivity 10 takes 5 degrees off it.
        _rotationX = std::clamp(_rotationX - finite(tiltInput()) * sensVertical, lo, hi);
        transform().setLocalEulerAngles({_rotationX, transform().localEulerAngles().y, 0});
    } else if (axes == 1) {
        transform().rotate(Vec3{0, finite(turnInput()) * sensHorizontal, 0});
    }
}

} // namespace kv
