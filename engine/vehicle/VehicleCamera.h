#pragma once
// The vehicle package's chase camera: follows a car from behind and above, damped, looking at
// it. Its object carries the package's camera tag (VehicleCamera::Tag), set when it wakes, so
// game code can find or remove every vehicle camera. With canInputMouseXY the on-screen touch-
// look pad ("Mouse x", "Mouse y") orbits it around the car.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace kv {

class VehicleCamera : public Component {
public:
    static constexpr const char* Tag = "VehicleCamera";
    static constexpr const char* OrbitXAxis = "Mouse x";
    static constexpr const char* OrbitYAxis = "Mouse y";

    Ref<Transform> playerCar;      // unset: the CarController found in this object's parents
    float distance = 6.0f;         // metres behind the car
    float height = 2.0f;           // metres above it
    float lookAtHeight = 1.0f;     // metres above its origin
    float rotationDamping = 3.0f;  // how fast the camera swings behind the car (1/s)
    float heightDamping = 2.0f;
    bool canInputMouseXY = false;
    float orbitSensitivity = 3.0f; // degrees per unit of the look axes
    float orbitX = 0;              // degrees around the car
    float orbitY = 0;              // degrees above the chase angle, -10..40

    void awake() override;
    void lateUpdate() override;
    // Puts the camera at its resting place behind the car at once (after a teleport).
    void snap();

private:
    Transform* resolveCar();
    void place(float dt, bool immediate);
    float yaw_ = 0;
    float height_ = 0;
    bool placed_ = false;
};

} // namespace kv
