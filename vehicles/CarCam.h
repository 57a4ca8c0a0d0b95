#pragma once
// A chase camera rig whose parent is the vehicle. Every physics step the rig closes on the
// vehicle's position (cameraStickiness times the step of the remaining way) and turns toward the
// direction of travel, or the vehicle's forward axis below rotationThreshold (units/s), by
// cameraRotationSpeed times the step. A rig whose parent has no body stays where it is (one
// log line).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Camera;
class Rigidbody;
class Transform;

class CarCam : public Component {
public:
    Ref<Transform> rootNode;
    Ref<Camera> carCam; // not read
    Ref<Transform> car;
    Ref<Rigidbody> carPhysics;
    float rotationThreshold = 1;
    float cameraStickiness = 10;
    float cameraRotationSpeed = 5;

    void awake() override;
    void fixedUpdate() override;
};

} // namespace kv
