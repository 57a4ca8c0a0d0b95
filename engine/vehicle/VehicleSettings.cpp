#include "engine/vehicle/VehicleSettings.h"

namespace kv {

namespace {

// Each preset differs from the others in pull, top speed, grip and steering, so switching
// presets is felt at once.
const BehaviorPreset kPresets[VehicleSettings::BehaviorCount] = {
    //  name        torque top   fGrip sGrip rearS steer helper traction
    {"Standard", 1.00f, 1.00f, 1.00f, 1.00f, 1.00f, 1.00f, 0.30f, 0.6f},
    {"Sport", 1.35f, 1.15f, 1.10f, 1.10f, 1.05f, 0.90f, 0.40f, 0.8f},
    {"Arcade", 1.20f, 1.05f, 1.30f, 1.40f, 1.40f, 1.15f, 0.90f, 1.0f},
    {"Drift", 1.10f, 0.95f, 0.95f, 0.90f, 0.55f, 1.25f, 0.00f, 0.0f},
    {"OffRoad", 0.90f, 0.75f, 1.15f, 1.15f, 1.10f, 1.00f, 0.50f, 0.8f},
    {"Heavy", 0.70f, 0.85f, 0.90f, 0.90f, 0.90f, 0.80f, 0.20f, 0.5f},
};

} // namespace

const BehaviorPreset& VehicleSettings::preset(int index) {
    return index >= 0 && index < BehaviorCount ? kPresets[index] : kPresets[0];
}

bool VehicleSettings::setBehavior(int index) {
    if (index < 0 || index >= BehaviorCount) return false;
    behavior_ = index;
    return true;
}

bool VehicleSettings::setControllerType(int index) {
    if (index < 0 || index >= ControllerTypeCount) return false;
    controllerType_ = static_cast<CarControllerType>(index);
    return true;
}

} // namespace kv
