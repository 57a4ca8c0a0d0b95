#pragma once
// Settings of the vehicle package shared by every car of a world: the driving-behaviour preset
// (0 to 5) and the controller type (where the driven car takes its input from). Both are
// class-wide: one value per world, read by every CarController each physics step.

#include "engine/core/World.h"

namespace kv {

enum class DrivingBehavior { Standard = 0, Sport = 1, Arcade = 2, Drift = 3, OffRoad = 4, Heavy = 5 };

// How a preset scales the car's own settings.
struct BehaviorPreset {
    const char* name;
    float torque;           // engine torque
    float topSpeed;         // top speed
    float forwardGrip;      // tyre grip along the wheel
    float sidewaysGrip;     // front tyres across the wheel
    float rearSidewaysGrip; // rear tyres across the wheel
    float steerAngle;       // steering lock
    float steerHelper;      // 0..1: how much the velocity turns with the body
    float tractionControl;  // 0..1: how much wheel spin cuts the torque
};

enum class CarControllerType {
    Keyboard = 0, // device axes "Vertical" and "Horizontal", Space for the handbrake
    Mobile = 1,   // on-screen axes "Vertical" and "Horizantal", on-screen button "handbrake"
    Gamepad = 2,  // device axes "Vertical" and "Horizontal", device button "Handbrake"
    Custom = 3,   // no input is read: code sets the car's inputs
};

class VehicleSettings {
public:
    static constexpr int BehaviorCount = 6;
    static constexpr int ControllerTypeCount = 4;

    // The preset of that index (0 for an index out of range).
    static const BehaviorPreset& preset(int index);
    static const BehaviorPreset& currentPreset() { return preset(behaviorIndex()); }

    static int behaviorIndex() { return behavior_.get(); }
    // False, and nothing changes, for an index outside 0 to 5.
    static bool setBehavior(int index);

    static CarControllerType controllerType() { return controllerType_.get(); }
    // False, and nothing changes, for an index outside the controller types.
    static bool setControllerType(int index);
    static void setControllerType(CarControllerType type) { controllerType_ = type; }

private:
    static inline ClassWide<int> behavior_{0};
    static inline ClassWide<CarControllerType> controllerType_{CarControllerType::Keyboard};
};

} // namespace kv
